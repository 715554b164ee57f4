#pragma once
// The root of every game object: the hero, the characters (block
// characters among them), the items, the shots and the sword swings.
//
//   cObject ─┬─ cGameObj ─┬─ cChara   (chara.h)
//            │            └─ cHero    (hero.h)
//            ├─ cItem                 (item.h)
//            └─ cShot                 (shot.h)
//
// cObject holds what all of them share: identity, kind and group, the
// position box in map pixels, where the picture lies around the box,
// velocity and acceleration, the sizes scaled by the giant factor (the
// factor itself belongs to the object's definition) and the flying and
// block modes. Its thirteen virtual operations come first in every class,
// in the order declared here; cGameObj adds eight more.

#include <cstdint>

#include "data/stage_settings.h"
#include "support/checked_vector.h"
#include "support/double_to_int.h"
#include "world/anime.h"

struct cFlowCmdRun;
class cGameObj;
class cObject;

// Values of cObject::m_nKind.
constexpr int32_t kKindHero = 0;
constexpr int32_t kKindChara = 1;

// cObject::m_nLife of an object that lives until something removes it.
constexpr int32_t kUnlimitedLife = 2147483647;

// Values of cObject::m_cBlockMode.
constexpr uint8_t kBlockPass = 0;  // passes through blocks
constexpr uint8_t kBlockStop = 1;  // stopped by blocks
constexpr uint8_t kBlockDie = 2;   // dies on blocks

// Codes of cObject::ClampX and ClampY in mode 2 that the moves act on: the
// box stopped at the map's edge (x, or y at its top), at the map's bottom
// edge, or below the stage.
constexpr int32_t kClampMapEdge = 3;
constexpr int32_t kClampBelowStage = 5;
constexpr int32_t kClampMapBottom = 6;

// A rectangle of the view in pixels, both corners included.
struct cScreenRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const cScreenRect&) const = default;
};

// The block cells under a position box: its corners shifted right by 5.
struct cCellBox {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
  bool operator==(const cCellBox&) const = default;
};

// A collision box: its rectangle in map pixels, and its offset from the
// position and its size, as scaled by the giant factor and at factor 1.
struct cHitBox {
  ObjectBox rect{};
  int32_t ofsX = 0;
  int32_t ofsY = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t baseOfsX = 0;
  int32_t baseOfsY = 0;
  int32_t baseWidth = 0;
  int32_t baseHeight = 0;

  // Base and current values alike.
  void SetBase(int32_t offsetX, int32_t offsetY, int32_t w, int32_t h);
  // Base and current values: w x h centred on the 32 x 32 cell, for a
  // position box whose top-left lies at (boxOfsX, boxOfsY) in the cell.
  void SetCentred(int32_t w, int32_t h, int32_t boxOfsX, int32_t boxOfsY);
  // The current offsets and sizes: `factor` x the base ones.
  void Scale(int32_t factor);
  // The rectangle's edges along x (or y) for an object at `position`,
  // truncated to whole pixels.
  void PlaceX(double position) {
    rect.x1 = static_cast<double>(int64_t{DoubleToInt(position)} + ofsX);
    rect.x2 = rect.x1 + width - 1;
  }
  void PlaceY(double position) {
    rect.y1 = static_cast<double>(int64_t{DoubleToInt(position)} + ofsY);
    rect.y2 = rect.y1 + height - 1;
  }
};

// A link between objects: the object at the other end and the kind of the
// link (0 to 3 target slots 1 to 4, 4 parent and child or owner and shot).
struct cRelation {
  cObject* object = nullptr;
  int32_t kind = 0;
};

bool PairEquals(const cRelation& a, const cRelation& b);

class cObject {
 public:
  cObject() = default;
  virtual ~cObject() = default;

  // Copies every cObject member, the animation player included.
  virtual void CopyFrom(const cObject& source);
  // Scales the box, the picture placement and the hit boxes from giant
  // factor `oldFactor` to `newFactor`, keeping the horizontal centre and
  // (ReCenterY) the bottom. Nothing happens when the factors are equal.
  virtual void SetGiant(int32_t newFactor, int32_t oldFactor);
  virtual void ScaleHitBoxes(int32_t /*factor*/) {}
  virtual void ReCenterY(int32_t /*newFactor*/, int32_t /*oldFactor*/) {}
  virtual void UpdateHitBoxX() {}
  virtual void UpdateHitBoxY() {}
  // Centring on a view point, for the move-to commands; the Stop forms
  // also end the command's movement.
  virtual void SetCenter(int32_t /*cx*/, int32_t /*cy*/) {}
  virtual void SetCenterStop(int32_t /*cx*/, int32_t /*cy*/, cFlowCmdRun& /*entry*/) {}
  virtual void SetCenterX(int32_t /*cx*/) {}
  virtual void SetCenterXStop(int32_t /*cx*/, cFlowCmdRun& /*entry*/) {}
  virtual void SetCenterY(int32_t /*cy*/) {}
  virtual void SetCenterYStop(int32_t /*cy*/, cFlowCmdRun& /*entry*/) {}

  // Sets the object up: the values given (offsets and sizes as base and
  // current values), unlimited life, no speed, inactive; `animation` (when
  // given) becomes the animation player's table, started at
  // `animationIndex`; then the flying mode.
  void Init(int32_t id, int32_t kind, int32_t player, int32_t group, int32_t graphicNo, const StepTable* animation,
            int32_t animationIndex, int32_t picOfsX, int32_t picOfsY, int32_t width, int32_t height, int32_t picWidth,
            int32_t picHeight, int32_t facing, int32_t flyMode, int16_t clone);
  // Flying modes 0 walks (stopped by blocks), 1 flies through blocks, 2
  // flies stopped by blocks, 3 flies and dies on blocks; other values
  // change nothing.
  void SetFlyMode(int32_t mode);
  // Re-centres after a giant-factor change: x1 moves by half the change of
  // width, then ReCenterY.
  void ReCenter(int32_t newFactor, int32_t oldFactor);
  void ReCenterX(int32_t newFactor, int32_t oldFactor);
  // Movement (movement.cpp). ClampX keeps the box inside a region of the
  // map (mode 0 the scroll-limit window, 1 the stage, 2 the map) and
  // refreshes x2, the hit boxes and the cell columns. Its result: mode 0
  // always 0; mode 1 0 when it had to move the box, else 1 when the box
  // sticks out of the window; mode 2 3 when it stopped the box at the map's
  // edge, else 2 when the box sticks out of the stage, 1 when out of the
  // window, else 0. ClampY is the same on y with the sides told apart:
  // mode 1 gives 1 above the window and 4 below it; mode 2 gives 3 and 6 at
  // the map's top and bottom edge, 2 and 5 above and below the stage, 1 and
  // 4 above and below the window.
  int32_t ClampX(int32_t mode);
  int32_t ClampY(int32_t mode);
  // One sub-step of movement along the axis: the velocity is first cut to
  // the speed limit per sub-step, then added; the result is the clamp's.
  int32_t MoveXStep(int32_t mode);
  int32_t MoveYStep(int32_t mode);
  // Gravity of an object that is not a character: all but flyers fall.
  void ApplyGravityFree();
  // Moves `speed` toward 0 by the object's deceleration, stopping at 0;
  // nothing unless `enabled`.
  void Decelerate(double& speed, int32_t enabled) const;

  // Block spot test (block_collision.cpp): 1 when a corner cell of the
  // cell box is not empty for the object's group.
  int32_t BlockAtCorners() const;

  // Range tests against the view and the map (ranges.cpp).
  bool IsOnScreen() const;
  // IsOnScreen, leaving out the axes asked for.
  bool IsInRange(int32_t ignoreX, int32_t ignoreY) const;
  // Inside the stage, or with `wholeMap` inside the map with its margins.
  bool IsInsideStage(int32_t wholeMap) const;
  // The off-screen removal test with a removal range of the stage; never
  // for an object on screen.
  bool IsOutsideRemovalRange(const cIntSet8& range) const;

  // The knock-back speeds of `impact` points along the direction (dx, dy)
  // (knockback.cpp): each point carries the object 16 pixels while the
  // speed falls by 1 / N per sub-step.
  static void ImpactToSpeed(int32_t impact, double dx, double dy, double& speedX, double& speedY);

  // Waves (wave.cpp): the offset and the speed of a sine wave of
  // `amplitude` at `frequency` degrees per step, its angle `accumulator`
  // counted in 1 / N degrees; each call then advances the accumulator by
  // `step`, wrapping at 360 N.
  static double WaveOffset(double amplitude, double frequency, double& accumulator, double step, double phase);
  static double WaveSpeed(double amplitude, double frequency, double& accumulator, double step, double phase);
  // The picture's rectangle in the view, from the position, the picture
  // offset and the play field's scroll axes.
  void UpdateScreenRect();
  // The nearest character of `list` to the centre of this object's picture
  // on screen, for homing shots (target_search.h); none when none passes.
  cGameObj* FindTargetFromCentre(const cCheckedList<cGameObj*>& list) const;
  // The velocity an object starts its sub-step with: the screen's own
  // scrolling speeds when `followsScroll` (on x, and on y for a flyer),
  // else 0 on x and, for a flyer, on y. A walker keeps its fall.
  void StartFromScroll(bool followsScroll);
  // -1 facing left, +1 facing right.
  int32_t FacingSign() const { return m_nFacing == 0 ? -1 : 1; }

  int32_t m_nId = 0;         // unique among living objects
  int32_t m_nLife = 0;       // sub-steps left to live; kUnlimitedLife
  int32_t m_nFacing = 0;     // 0 left, 1 right
  int16_t m_nClone = 0;      // index among the copies of one placement or summon
  int32_t m_nGraphicNo = 0;  // picture number in the sheet of the graphics kind
  cAnime m_Anime;
  cScreenRect m_rcScreen;  // the drawn picture in the view
  int32_t m_nPicOfsX = 0;  // from the picture's top-left to the box's top-left, scaled
  int32_t m_nPicOfsY = 0;
  int32_t m_nPicWidth = 0;  // drawn picture, scaled
  int32_t m_nPicHeight = 0;
  int32_t m_nBasePicOfsX = 0;  // the same at giant factor 1
  int32_t m_nBasePicOfsY = 0;
  int32_t m_nBasePicWidth = 0;
  int32_t m_nBasePicHeight = 0;
  int32_t m_nKind = 0;    // kKindHero, kKindChara; items 0; shots their own
  int32_t m_nPlayer = 0;  // a hero's player
  int32_t m_nGroup = 0;   // 0..7; one group never collides with itself
  ObjectBox m_Box{};      // position box: x2 = x1 + width - 1, y2 = y1 + height - 1
  cCellBox m_Cells;       // the box's corners truncated, shifted right by 5
  double m_dVX = 0;       // pixels per sub-step
  double m_dVY = 0;
  double m_dAccelX = 0;  // added to the velocity each sub-step
  double m_dAccelY = 0;
  double m_dDecel = 0;    // an acceleration shrinks by it toward 0 per sub-step
  int32_t m_bDecelX = 0;  // the deceleration acts on x, on y
  int32_t m_bDecelY = 0;
  int32_t m_bScrollSync = 0;  // moves with the auto-scrolling screen
  int32_t m_nWidth = 0;       // position box, scaled
  int32_t m_nHeight = 0;
  int32_t m_nBaseWidth = 0;  // the same at giant factor 1
  int32_t m_nBaseHeight = 0;
  int32_t m_bFlying = 0;
  uint8_t m_cBlockMode = kBlockPass;
  int32_t m_bActive = 0;  // inside its activity range this sub-step
  int32_t m_bOnScreen = 0;
  uint8_t m_bActivated = 0;  // the activation conditions have held once

 protected:
  cObject(const cObject&) = default;
  cObject& operator=(const cObject&) = default;
};

