#pragma once
// A shot fired by the command "ショット", or a sword swing of "ソード" that
// sticks to its wielder. Both live in the play field's shot list, indexed
// by group beside it (ShotList below); the play frame moves them once per
// sub-step (MoveShots) and draws them once per frame (DrawShots). Firing,
// formations and the summon commands that share the shot parameters are in
// shot_fire.h.
//
// A shot moves by two velocities: its own velocity (pixels per sub-step,
// turned by its movement kind and its acceleration) and the cObject
// velocity, recomputed every sub-step from the own velocity and, for a shot
// that moves with the auto-scroll, the scroll speed.

#include <cstdint>
#include <list>

#include "data/shot_params.h"
#include "draw/dd_surface_data.h"
#include "support/checked_vector.h"
#include "support/double_to_int.h"
#include "world/object.h"

class cGameObj;
class cPlayField;
class cShot;
struct ShotLaunch;

// Where a shot last found no block in its way: the cells (or, for a box
// wider than a block, the pixel corner) it was tested at, its size and
// group, and the block map's version before the test. The same place tested
// again while none of these has changed is free again. Version 0 never
// occurs: no place is known.
struct cFreeSpot {
  int32_t x = 0;
  int32_t y = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t group = 0;
  uint64_t mapVersion = 0;
  bool operator==(const cFreeSpot&) const = default;
};

// The sword pictures, four per SwordType entry t from 0: 4t the picture
// drawn while the wielder faces left, 4t + 1 facing right, 4t + 2 and
// 4t + 3 their companions for stretched drawing. The stage presentation
// loads them.
extern cSurfaceVector SwordSD;

// Movement kinds of a shot (cEdShot::movement).
enum ShotMovement : int8_t {
  kShotStraight = 0,
  kShotAimHero = 1,
  kShotAimNearest = 2,
  kShotAimTarget = 3,
  kShotHomeHero = 4,
  kShotHomeNearest = 5,
  kShotHomeTarget = 6,
  kShotHomeNearestAny = 7,
  kShotWave = 8,
  kShotFall = 9,
};

// A shot is drawn from a 16 x 16 cell of the shot picture.
inline constexpr int32_t kShotCell = 16;

// Where a shot stands in the lists it is linked into (its owner's and its
// target's relation lists, its group's index list), so that taking it out
// needs no search. A copy of a shot is linked nowhere.
struct cShotPlaces {
  cShotPlaces() = default;
  cShotPlaces(const cShotPlaces& /*other*/) {}
  cShotPlaces& operator=(const cShotPlaces&) = delete;

  int32_t ownerEntry = -1;  // index in the owner's m_ShotRelations
  int32_t targetEntry = -1;
  cCheckedList<cShot*>* groupList = nullptr;  // the group's index list holding groupEntry
  std::list<cShot*>::iterator groupEntry{};
  std::list<cShot>::iterator listEntry{};  // the shot's node in the shot list, while groupList is set
};

class cShot : public cObject {
 public:
  cShot() = default;
  cShot(const cShot&) = default;
  cShot& operator=(const cShot&) = delete;
  // Detaches the shot from its owner and its target.
  ~cShot() override;

  void ScaleHitBoxes(int32_t factor) override;
  void ReCenterY(int32_t newFactor, int32_t oldFactor) override;
  void UpdateHitBoxX() override;
  void UpdateHitBoxY() override;

  // Sets up a new shot (command kind 11) or sword swing (12) fired by
  // `firer` from a copy of `command` (whose size factor 0 becomes 1) and
  // the launch record of its volley: position, size, hit box, velocity,
  // acceleration, lifetime and range countdowns, links. A swing takes the
  // size of frame 0 of its sword type, which must exist.
  void Init(int32_t id, cGameObj& firer, int32_t kind, cEdShot& command, const ShotLaunch& launch);
  // The acceleration magnitude split along (vx, vy) into ax, ay.
  void SetAccel(double& ax, double& ay, double vx, double vy) const;

  // One sub-step of movement before gravity and the moves along the axes:
  // 1 when the shot is over (lifetime or range used up, swing over).
  int32_t Move();
  // The velocity applied along one axis (capped to the speed limit along
  // x), then the clamps; always 0.
  int32_t MoveX();
  int32_t MoveY();
  // Keeps the box inside the map; 3 when it had to be moved, else 0. Then
  // x2, the hit box and the cell columns follow x1.
  int32_t ClampX();
  // 1 when a block stops the shot.
  int32_t HitBlock();
  // 1 when `hitTypeAt`(column, row), the hit type of a block cell for the
  // shot's group, is not none for a cell the shot is tested against: the
  // four corners of its cell box, or for a box wider than a block a grid of
  // samples 32 pixels apart whose last ones lie on the far edges.
  template <typename HitTypeAt>
  int32_t FindStoppingCell(HitTypeAt&& hitTypeAt) const;

  // One sub-step of a sword swing: placed by its wielder and the current
  // frame of its sword type; 1 when the swing is over or its wielder gone.
  int32_t SwingSword();
  // The step before drawing: unless `paused`, a visible shot's animation
  // (not a swing's) runs a frame.
  void StepLook(int32_t paused);
  // Draws the shot or swing at its screen rectangle; an invisible one not
  // at all.
  void Draw(DDSURFACEDATA* target) const;

  // Turns the shot toward the centre of `object` (homing).
  void SteerTo(cGameObj& object);
  // Leaves the relation lists of the owner and the target and clears both
  // links.
  void Detach();

  int32_t m_nOwnerId = 0;     // the firer; a swing looks its wielder up by it
  int32_t m_bProjectile = 0;  // 1 a shot, 0 a sword swing
  int32_t m_nRangeLeft = 0;   // sub-steps until the range ends
  int32_t m_nLifeLeft = 0;    // sub-steps until the shot expires
  int32_t m_nStepCount = 0;   // shots: sub-steps since launch; swings: on the sword frame
  int32_t m_nSwordFrame = 0;
  double m_dAccel = 0;      // acceleration magnitude, per sub-step
  double m_dMoveSpeed = 0;  // speed of the movement routines, pixels per sub-step
  double m_dOwnVX = 0;      // the shot's own velocity, pixels per sub-step
  double m_dOwnVY = 0;
  int32_t m_bAccelerating = 0;
  int32_t m_nMoveStart = 0;  // sub-step count at which the movement kind acts
  int32_t m_nMoveEnd = 0;    // sub-step count at which homing stops
  int32_t m_bMoveDone = 0;
  double m_dWavePhase = 0;  // sub-steps
  double m_dWaveSin = 0;    // across the launch velocity
  double m_dWaveCos = 0;
  cHitBox m_Hit;                      // the shot's hit box
  cCheckedVector<cGameObj*> m_HitList;  // characters already hit, in the order hit
  cEdShot m_Params;                   // the command's parameters at launch
  cGameObj* m_pTarget = nullptr;      // target link of the homing movements
  cGameObj* m_pOwner = nullptr;       // the firer, null once it went
  int32_t m_bFinished = 0;            // removed while the collision pass ran
  int32_t m_bAttackTriggers = 0;      // hits raise the owner's attack triggers
  int8_t m_cAttackFlow = 0;           // flow number of those triggers
  cShotPlaces m_Places;
  cFreeSpot m_FreeSpot;  // the last place HitBlock found free

 private:
  // The movement kinds (shot_movement.cpp), once per sub-step.
  void RunMovement();
  void ShotMoveAimHero();
  void ShotMoveAimNearest();
  void ShotMoveAimTarget();
  void ShotMoveHomeHero();
  void ShotMoveHomeNearest();
  void ShotMoveHomeTarget();
  void ShotMoveWave();
  void ShotMoveFall();

  // Who the aiming and homing kinds turn to.
  enum class Aim { kHero, kNearest, kLink };
  cGameObj* FindAimTarget(Aim aim, int16_t group);
  void AimOnce(Aim aim, int16_t group);
  void Home(Aim aim, int16_t group);
  // First call of a movement kind: its speed and its distances as
  // sub-step counts.
  void SetUpMovement(bool homing);
  int32_t DistanceSteps(int16_t halfBlocks) const;
  // The velocity toward the centre of `object` at the movement speed.
  void AimAt(const cGameObj& object, double& vx, double& vy);

  // Sword swings (sword.cpp).
  void TakeSwordFrameSize(int32_t width, int32_t height);
  void PlaceBySwordFrame(const cObject& wielder, int32_t anchor);
  void DrawSword(DDSURFACEDATA* target) const;
};

template <typename HitTypeAt>
int32_t cShot::FindStoppingCell(HitTypeAt&& hitTypeAt) const {
  if (m_nWidth <= 32) {
    for (const int32_t row : {m_Cells.y1, m_Cells.y2})
      for (const int32_t column : {m_Cells.x1, m_Cells.x2})
        if (hitTypeAt(column, row) != 0) return 1;
    return 0;
  }
  const int64_t left = DoubleToInt(m_Box.x1);
  const int64_t top = DoubleToInt(m_Box.y1);
  // Offsets 0, 32, 64, ... below size - 1, then size - 1 itself.
  const auto next = [](int32_t offset, int32_t size) { return offset + 32 < size - 1 ? offset + 32 : size - 1; };
  for (int32_t dy = 0;; dy = next(dy, m_nHeight)) {
    for (int32_t dx = 0;; dx = next(dx, m_nWidth)) {
      if (hitTypeAt(static_cast<int32_t>((left + dx) >> 5), static_cast<int32_t>((top + dy) >> 5)) != 0) return 1;
      if (dx >= m_nWidth - 1) break;
    }
    if (dy >= m_nHeight - 1) break;
  }
  return 0;
}

// The shot list of a play field and the index lists of shot pointers per
// group beside it.
namespace ShotList {

using Node = std::list<cShot>::iterator;

// Appends a copy of `shot` and registers it in its group's index list (a
// group outside the lists is reported and indexed under group 0). Returns
// the shot in the list.
cShot& Insert(cPlayField& field, const cShot& shot);
// Unlinks the shot from its group's index list, erases it from the shot
// list (which detaches it) and returns the next node.
Node Erase(cPlayField& field, Node node);
// The same for a shot of the list found through its group's index list.
void Erase(cPlayField& field, cShot& shot);
// Erases every shot.
void Clear(cPlayField& field);

}  // namespace ShotList

// Links `shot` into the relation list of `object` with `kind` (0 the
// object is the shot's target, 4 its owner), unless it is there already.
void LinkShot(cGameObj& object, cShot& shot, int32_t kind);
// Clears the link of every shot in the relation list of `object` that
// still points at it, and empties the list: `object` is going away.
void ForgetShotRelations(cGameObj& object);

// One sub-step of every shot in list order: Move, gravity, the moves along
// y and x, on the frame's first sub-step the off-screen removal of shots
// (not swings), and the block test. Shots that end are erased.
void MoveShots(cPlayField& field, bool firstSubStep);
// The step before drawing of the shots on screen (with `zPass` 0 or above
// only of that Z value): their screen rectangles, then StepLook.
void StepShots(cPlayField& field, int32_t paused, int32_t zPass);
// Draws the shots on screen as StepShots left them, with `zPass` as there.
void DrawShots(const cPlayField& field, DDSURFACEDATA* target, int32_t zPass);
