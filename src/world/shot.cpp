/*
 * Carries a shot or sword swing from its launch to the screen. Init takes a private copy of the
 * command and turns per-frame launch values into sub-step velocities and countdowns. On each
 * sub-step Move rebuilds the velocity and reports an ended shot, MoveY and MoveX apply that
 * velocity and clamp the box, and HitBlock tests the place the clamps left. Swings share Init but
 * branch off to their own routines in Move and Draw.
 */
#include "world/shot.h"

#include <algorithm>
#include <cmath>

#include "data/database.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "draw/dd_blit.h"
#include "draw/picture_table.h"
#include "world/block_map.h"
#include "world/game_obj.h"
#include "world/picture_choice.h"
#include "world/play_field.h"
#include "world/shot_fire.h"
#include "world/units.h"

namespace {

// Graphic numbers per pair of 16-pixel columns of the shot picture.
constexpr int32_t kShotGraphicsPerColumn = 30;

// The shots' animations: a swing's sequence plays three cells and ends, a
// shot's loops over two.
constexpr AnimeStep kSwingSteps[] = {{0, 7, 0}, {1, 7, 0}, {2, 7, 0}, {kStepEnd, 0, 0}};
constexpr AnimeStep kShotSteps[] = {{0, 8, 0}, {1, 8, 0}, {kStepLoop, 0, 0}};
// The order here must match kSwingSequence and kShotSequence, which Init passes as sequence
// numbers.
constexpr const AnimeStep* kShotSequences[] = {kSwingSteps, kShotSteps, nullptr};
const StepTable ShotAnimeTable = BuildStepTable(kShotSequences);
constexpr int32_t kSwingSequence = 0;
constexpr int32_t kShotSequence = 1;

int32_t SubSteps() { return Stage.SubStepsPerFrame; }

}  // namespace

// The relation lists of owner and target hold raw pointers to the shot, so it has to leave them
// before its memory goes.
cShot::~cShot() { Detach(); }

void cShot::ScaleHitBoxes(int32_t factor) { m_Hit.Scale(factor); }

void cShot::ReCenterY(int32_t newFactor, int32_t oldFactor) {
  if (newFactor == oldFactor) return;
  // Going from factor 1 to 2 with a base height of 16 raises the top by 8, half the growth, so the
  // centre stays put.
  m_Box.y1 -= static_cast<double>(int64_t{newFactor} - oldFactor) * (m_nBaseHeight / 2);
  ClampY(2);
}

void cShot::UpdateHitBoxX() { m_Hit.PlaceX(m_Box.x1); }

void cShot::UpdateHitBoxY() { m_Hit.PlaceY(m_Box.y1); }

void cShot::Init(int32_t id, cGameObj& firer, int32_t kind, cEdShot& command, const ShotLaunch& launch) {
  // This writes to the caller's command, so the 1 stays there for later volleys as well as
  // reaching the copy below.
  if (command.sizeFactor == 0) command.sizeFactor = 1;
  m_Params = command;
  const bool sword = kind == kCmdSword;
  int32_t width = kShotCell;
  int32_t height = kShotCell;
  if (sword) {
    // For a swing, movement holds the sword type and not a ShotMovement; StartSwordSwing has
    // checked that the type and its frame 0 exist.
    const cSwordFrame& frame = Database.SwordTypeList[m_Params.movement].frames[0];
    width = frame.width;
    height = frame.height;
  }
  m_bProjectile = sword ? 0 : 1;
  m_nOwnerId = firer.m_nId;
  const int32_t facing = launch.vx > 0 ? 1 : launch.vx < 0 ? 0 : firer.m_nFacing;
  cObject::Init(id, firer.m_nKind, firer.m_nPlayer, m_Params.group, m_Params.graphic, &ShotAnimeTable,
                sword ? kSwingSequence : kShotSequence, 0, 0, width, height, kShotCell, kShotCell, facing, 1,
                launch.volley);
  // Both copies of the group change together, and before the caller passes the shot to
  // ShotList::Insert, which files it by group.
  if (m_Params.firerGroup != 0) m_nGroup = m_Params.group = firer.m_Def.group;

  // The hit box: a swing's is its whole cell, a shot's the stage's shot hit
  // size centred on the 16 x 16 cell.
  m_Hit = {};
  if (sword) {
    m_Hit.baseWidth = width;
    m_Hit.baseHeight = height;
  } else {
    const bool hero = firer.m_nKind == kKindHero;
    m_Hit.baseWidth = hero ? Stage.HeroShotHitW : Stage.CharaShotHitW;
    m_Hit.baseHeight = hero ? Stage.HeroShotHitH : Stage.CharaShotHitH;
    // A hit width of 10 gives 8 - 5 = 3; one wider than the cell, such as 20, gives -2 and sticks
    // out evenly on both sides.
    m_Hit.baseOfsX = kShotCell / 2 - m_Hit.baseWidth / 2;
    m_Hit.baseOfsY = kShotCell / 2 - m_Hit.baseHeight / 2;
  }
  ScaleHitBoxes(1);
  SetGiant(m_Params.sizeFactor, 1);

  // The size has to be set by now, since ClampX works out the right edge from m_nWidth.
  m_Box.x1 = launch.x;
  ClampX();
  m_Box.y1 = launch.y;
  ClampY(2);

  const double subSteps = Stage.SubStepsPerFrameF;
  m_dOwnVX = launch.vx / subSteps;
  m_dOwnVY = launch.vy / subSteps;
  m_bAccelerating = m_Params.accelOn != 0 ? 1 : 0;
  m_dAccel = 0;
  m_dAccelX = m_dAccelY = 0;
  if (m_bAccelerating != 0) {
    // The sum is in tenths: accel 20 with no volley part and 4 sub-steps gives 0.5. SetAccel reads
    // m_dAccel, so it comes second.
    m_dAccel = (m_Params.accel + m_Params.accelPerVolley * m_nClone) * 0.1 / subSteps;
    SetAccel(m_dAccelX, m_dAccelY, launch.vx, launch.vy);
  }
  m_dVX = m_dVY = 0;
  m_bScrollSync = m_Params.scrollSync;

  m_nLifeLeft = 0;
  // A unit of lifetime is 6 frames: lifetime 5 at 4 sub-steps per frame gives 5 * 4 * 6 = 120
  // sub-steps.
  if (m_Params.lifetimeOn != 0)
    m_nLifeLeft = static_cast<int32_t>(int64_t{launch.lifetime} * SubSteps() * 6);
  m_nRangeLeft = 0;
  if (m_Params.rangeOn != 0) {
    // The distance left to fly once the shot's own width is taken off; a
    // range shorter than one frame's flight spreads that distance over the
    // frame.
    const double distance = std::max(static_cast<double>(HblToDot(launch.range)) - m_nWidth, 0.0);
    const double perStep = std::fabs(launch.speed / subSteps);
    if (distance > 0 && perStep > 0) {
      m_nRangeLeft = DoubleToInt(distance / perStep);
    } else {
      m_nRangeLeft = SubSteps();
      // With no distance left, a slow shot still flies for one frame. One that would outfly its
      // own width in that frame, say 16 wide at 8 per step with 4 sub-steps, gets 16 / 8 = 2; that
      // is below 4, so the next block zeroes its velocity and sets the count to 4.
      if (DoubleToInt(subSteps * perStep) > m_nWidth) m_nRangeLeft = DoubleToInt(m_nWidth / perStep);
    }
    if (m_nRangeLeft < SubSteps()) {
      const double sum = std::fabs(launch.vx) + std::fabs(launch.vy);
      // The axes share the distance by their part of |vx| + |vy|: distance 12, 4 sub-steps and a
      // launch of (3, -1) give 2.25 and -0.75 per step.
      m_dOwnVX = sum == 0 ? 0 : (distance / subSteps) * launch.vx / sum;
      m_dOwnVY = sum == 0 ? 0 : (distance / subSteps) * launch.vy / sum;
      m_nRangeLeft = SubSteps();
    }
  }

  m_nStepCount = m_nSwordFrame = 0;
  m_nMoveStart = m_nMoveEnd = m_bMoveDone = 0;
  m_dWavePhase = m_dWaveSin = m_dWaveCos = 0;
  // The callers have checked linkSlot with SlotsExist. Only the pointers are set here; relation
  // entries are made after Insert, because they must point at the shot in the list and not at this
  // temporary one.
  m_pTarget = firer.m_Targets[m_Params.linkSlot];
  m_pOwner = &firer;
  m_bFinished = 0;
  m_bAttackTriggers = m_Params.raiseAttackTriggers;
  m_cAttackFlow = m_Params.attackTriggerFlow;
}

void cShot::SetAccel(double& ax, double& ay, double vx, double vy) const {
  ax = ay = 0;
  // Without this test a still shot would enter the next branch, where copysign takes the sign of a
  // zero and pushes it along y.
  if (vx == 0 && vy == 0) return;
  if (vx == 0) {
    ay = std::copysign(SpeedPerStep(m_dAccel), vy);
  } else if (vy == 0) {
    ax = std::copysign(SpeedPerStep(m_dAccel), vx);
  } else {
    const double length = std::sqrt(vx * vx + vy * vy);
    ax = SpeedPerStep(vx / length * m_dAccel);
    ay = SpeedPerStep(vy / length * m_dAccel);
  }
}

int32_t cShot::Move() {
  if (m_bProjectile == 0) return SwingSword();
  StartFromScroll(SystemData.Compat214 == 0 && m_bScrollSync != 0);

  RunMovement();

  // A flying shot gathers the y part in its own velocity, which lasts between sub-steps. Otherwise
  // it goes straight into m_dVY, as the own y velocity is not added below.
  if (m_bAccelerating != 0) {
    m_dOwnVX += m_dAccelX;
    (m_bFlying != 0 ? m_dOwnVY : m_dVY) += m_dAccelY;
  }
  m_dVX += m_dOwnVX;
  if (m_bFlying != 0) m_dVY += m_dOwnVY;

  if (m_Params.lifetimeOn != 0) {
    // Tested before counting down, so a count of 120 lets 120 calls pass and ends the shot on the
    // next; a count of 0 ends it on the first.
    if (m_nLifeLeft <= 0) return 1;
    --m_nLifeLeft;
  }
  if (m_dVX != 0) m_nFacing = m_dVX > 0 ? 1 : 0;
  if (m_Params.rangeOn == 0) return 0;
  if (m_nRangeLeft > 0) {
    --m_nRangeLeft;
    return 0;
  }
  if (m_Params.stopAtRange == 0) return 1;
  // At the end of its range the shot stands, or rides the scrolling screen.
  m_dOwnVX = m_dOwnVY = 0;
  // The range count stays at 0, so this part runs again on later sub-steps; the straight kind
  // replaces any aiming or homing in the shot's own copy of the command.
  m_Params.movement = kShotStraight;
  if (m_bScrollSync != 0) {
    const cScrollAxis& scrollX = PlayScene->m_ScrollX;
    const cScrollAxis& scrollY = PlayScene->m_ScrollY;
    if (scrollX.m_bAtLimit == 0) m_dVX = scrollX.m_dAutoSpeed;
    if (m_bFlying != 0 && scrollY.m_bAtLimit == 0) m_dVY = scrollY.m_dAutoSpeed;
  } else {
    m_dVX = m_dVY = 0;
  }
  return 0;
}

int32_t cShot::MoveX() {
  if (m_dAccelX != 0) m_dVX += m_dAccelX;
  if (m_dVX != 0) {
    m_dVX = std::clamp(m_dVX, -Stage.MaxSpeedPerStep, Stage.MaxSpeedPerStep);
    m_Box.x1 += m_dVX;
    ClampX();
  }
  return 0;
}

int32_t cShot::MoveY() {
  if (m_dAccelY != 0) m_dVY += m_dAccelY;
  if (m_dVY != 0) {
    MoveYStep(2);
    ClampY(2);
  }
  return 0;
}

int32_t cShot::ClampX() {
  const int32_t mapWidth = PlayScene->m_ScrollX.m_nEdgeExtent;
  int32_t result = 0;
  if (m_Box.x1 < 0) {
    m_Box.x1 = 0;
    result = 3;
  } else if (m_Box.x1 + m_nWidth - 1 >= mapWidth) {
    // x2 is the last pixel inside the box: on a map 640 wide a 16-pixel shot may stand at 624,
    // with x2 at 639, but 625 is moved back.
    m_Box.x1 = static_cast<double>(int64_t{mapWidth} - m_nWidth);
    result = 3;
  }
  m_Box.x2 = m_Box.x1 + m_nWidth - 1;
  UpdateHitBoxX();
  // Blocks are 32 pixels wide, so pixel 100 lies in column 3. HitBlock reads these columns, so
  // they must follow every change of x1.
  m_Cells.x1 = DoubleToInt(m_Box.x1) >> 5;
  m_Cells.x2 = DoubleToInt(m_Box.x2) >> 5;
  return result;
}

// A standing shot is tested at the same place sub-step after sub-step: a
// place found free is not tested again while nothing the test reads has
// changed (a test that asked a block's conditions moved the map's version
// on).
int32_t cShot::HitBlock() {
  if (m_Params.passBlocks == 1) return 0;
  // What FindStoppingCell reads: the cell box, or the pixel corner of a
  // wider box.
  const bool narrow = m_nWidth <= 32;
  // A narrow shot is known by its cells alone: 16 wide, moving from x 100 to 104, it stays in
  // column 3 and needs no new test.
  const cFreeSpot spot{narrow ? m_Cells.x1 : DoubleToInt(m_Box.x1),
                       narrow ? m_Cells.y1 : DoubleToInt(m_Box.y1),
                       narrow ? m_Cells.x2 : 0,
                       narrow ? m_Cells.y2 : 0,
                       m_nWidth,
                       m_nHeight,
                       m_nGroup,
                       BlockMap.Version()};
  if (spot == m_FreeSpot) return 0;
  const int32_t stopped = FindStoppingCell([this](int32_t column, int32_t row) {
    return BlockMap.GetHitType(BlockMap.CellOfColumnRow(column, row), m_nGroup);
  });
  // Only a free place is remembered; a blocked one is tested afresh on the next call.
  if (stopped == 0) m_FreeSpot = spot;
  return stopped;
}

void cShot::StepLook(int32_t paused) {
  if (m_Params.invisible == 0 && m_bProjectile != 0 && paused == 0) m_Anime.Step();
}

void cShot::Draw(DDSURFACEDATA* target) const {
  if (m_Params.invisible != 0) return;
  if (m_bProjectile == 0) {
    DrawSword(target);
    return;
  }
  const int32_t pattern = m_Anime.GetPattern();
  const bool stretched = m_Params.sizeFactor > 1;
  const int32_t second = !stretched || PictureVariant() == 0 ? 0 : 1;
  DDSURFACEDATA* picture = PictureSurface(SelectPictureVariant(kPictureShots + m_nFacing, second));
  if (picture == nullptr) return;
  const int32_t n = m_nGraphicNo;
  // Each graphic has two animation cells side by side, 30 graphics to a column pair: graphic 35
  // with pattern 1 lies at sx = (1 + 2) * 16 = 48, sy = 5 * 16 = 80.
  const int32_t sx = static_cast<int32_t>((int64_t{pattern} + 2 * (n / kShotGraphicsPerColumn)) * kShotCell);
  const int32_t sy = n % kShotGraphicsPerColumn * kShotCell;
  if (!stretched)
    DDBlt(target, m_rcScreen.left, m_rcScreen.top, m_nPicWidth, m_nPicHeight, picture, sx, sy, 1);
  else
    DDStretchBlt(target, m_rcScreen.left, m_rcScreen.top, m_nPicWidth, m_nPicHeight, picture, sx, sy,
                 m_nBasePicWidth, m_nBasePicHeight, 1);
}
