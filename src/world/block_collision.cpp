// Collision of characters with the block map. In every sub-step each
// moving character is tested once per axis: along the edge of its box that
// leads the movement the one cell that matters is picked (deadly before
// solid before empty), and its hit type decides whether the object stops
// at a wall, lands, bumps its head or dies. Pixel positions are the box
// coordinates truncated toward zero, so a damaged position (NaN, huge)
// lands outside the grid, where every cell is empty.
//
// The order of the hit-type questions is part of the game: a block with
// conditions is asked each time, and asking may set its latch.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "data/flow.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "support/double_to_int.h"
#include "world/block_map.h"
#include "world/chara.h"
#include "world/game_obj.h"
#include "world/hero.h"
#include "world/play_field.h"

namespace {

// Results of the collisions.
constexpr int32_t kGoOn = 0;
constexpr int32_t kDies = 2;

bool PassesBlocks(const cObject& object) { return object.m_bFlying != 0 && object.m_cBlockMode == kBlockPass; }
bool DiesOnBlocks(const cObject& object) { return object.m_bFlying != 0 && object.m_cBlockMode == kBlockDie; }
bool FliesStoppedByBlocks(const cObject& object) {
  return object.m_bFlying != 0 && object.m_cBlockMode == kBlockStop;
}

// A deadly block kills all but characters; any block kills an object
// that dies on blocks.
bool IsFatal(const cObject& object, int8_t type) {
  return (type == kHitDeadly && object.m_nKind != kKindChara) || DiesOnBlocks(object);
}

// A walker rising through a floor cell is not caught by it, unless the
// project keeps the old rule.
bool LandsOnFloor(const cObject& object) {
  return SystemData.Compat677 != 0 || object.m_bFlying != 0 || object.m_dVY >= 0;
}

int32_t Pixel(double position) { return DoubleToInt(position); }

void RaiseTriggers(cGameObj& object, std::initializer_list<int32_t> kinds) {
  for (const int32_t kind : kinds) object.Trigger(kind);
}

// The four corner cells of a cell box: top left, top right, bottom left,
// bottom right.
std::array<int32_t, 4> CornerCells(const cCellBox& cells) {
  return {BlockMap.CellOfColumnRow(cells.x1, cells.y1), BlockMap.CellOfColumnRow(cells.x2, cells.y1),
          BlockMap.CellOfColumnRow(cells.x1, cells.y2), BlockMap.CellOfColumnRow(cells.x2, cells.y2)};
}

// One edge's collision.
using EdgeCollision = int32_t (cPlayField::*)(cGameObj&);

// Both edges tested; a death at either counts.
int32_t EitherKills(cPlayField& field, cGameObj& object, EdgeCollision first, EdgeCollision second) {
  const int32_t firstResult = (field.*first)(object);
  const int32_t secondResult = (field.*second)(object);
  return firstResult == kDies || secondResult == kDies ? kDies : kGoOn;
}

// The second edge is tested only when the first did not kill.
int32_t FirstKills(cPlayField& field, cGameObj& object, EdgeCollision first, EdgeCollision second) {
  if ((field.*first)(object) == kDies) return kDies;
  return (field.*second)(object);
}

// The two edges of an axis, `high` the one toward larger coordinates: a
// flyer stopped by blocks tests both, high first; any other object starts
// with the edge it moves toward (the low one when it stands still).
int32_t AxisCollision(cPlayField& field, cGameObj& object, double velocity, EdgeCollision high, EdgeCollision low) {
  if (FliesStoppedByBlocks(object)) return EitherKills(field, object, high, low);
  return velocity > 0 ? FirstKills(field, object, high, low) : FirstKills(field, object, low, high);
}

// Sides of a wall, as the last-wall side records them.
constexpr int32_t kWallLeft = 0;
constexpr int32_t kWallRight = 1;

// The cell picked along an edge and its hit type for the object.
struct cEdgeHit {
  int32_t cell;
  int8_t type;
};

// The edge (ax, ay)-(bx, by) of the object's box and everything sampling
// it depends on. An edge the object found free the last time it sampled
// that side, with nothing the sampling depends on changed since, is free
// without sampling. A sampling that asked a block's conditions moved the
// map's version on, so the edge it kept never matches again.
cFreeEdge EdgeOf(const cGameObj& object, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  return {ax, ay, bx, by, object.m_Def.giantFactor, object.m_nBaseWidth, object.m_nBaseHeight, object.m_nGroup,
          BlockMap.Version()};
}

bool KnownFree(const cGameObj& object, int32_t side, const cFreeEdge& edge) {
  return object.m_FreeEdges[static_cast<size_t>(side)] == edge;
}

// The edge sampled as PickEdgeBlock samples it, and the hit type of the
// cell picked; a free edge is kept for the side. Most edges are known to
// be free: the collisions test that first and sample only in the Meet
// functions, kept out of line so that the test needs no saved registers.
cEdgeHit SampleEdge(cPlayField& field, cGameObj& object, int32_t side, const cFreeEdge& edge) {
  const int32_t cell = field.PickEdgeBlock(object, edge.ax, edge.ay, edge.bx, edge.by);
  const int8_t type = BlockMap.GetHitType(cell, object.m_nGroup);
  if (type == kHitNone) object.m_FreeEdges[static_cast<size_t>(side)] = edge;
  return {cell, type};
}

// A wall on the left puts the left edge on the first pixel of the next
// column (a left edge exactly on a column boundary moves a whole block); a
// wall on the right puts the right edge on the last pixel of the previous
// column. The velocity is kept.
[[gnu::noinline]] int32_t MeetSide(cPlayField& field, cGameObj& object, int32_t side, int32_t x, int32_t y1,
                                   int32_t y2) {
  const cFreeEdge edge = EdgeOf(object, x, y1, x, y2);
  const int8_t type = SampleEdge(field, object, side == kWallLeft ? kEdgeLeft : kEdgeRight, edge).type;
  if (type == kHitNone) return kGoOn;
  if (IsFatal(object, type)) return kDies;
  const int32_t intoColumn = x & (kBlockPixels - 1);
  (side == kWallLeft ? object.m_bContactLeft : object.m_bContactRight) = 1;
  object.m_dAccelX = 0;
  object.m_Box.x1 += side == kWallLeft ? kBlockPixels - intoColumn : -(intoColumn + 1);
  object.OnMoveX();
  object.m_nLastWall = side;
  // A walker that turns back at walls turns in its next step.
  object.m_bPushedAside = 1;
  const int32_t sideTrigger = side == kWallLeft ? kTriggerBlockLeft : kTriggerBlockRight;
  RaiseTriggers(object, {kTriggerHitBlock, kTriggerBlockSide, sideTrigger});
  return kGoOn;
}

int32_t SideCollision(cPlayField& field, cGameObj& object, int32_t side) {
  if (PassesBlocks(object)) return kGoOn;
  const int32_t x = Pixel(side == kWallLeft ? object.m_Box.x1 : object.m_Box.x2);
  const int32_t y1 = Pixel(object.m_Box.y1);
  const int32_t y2 = Pixel(object.m_Box.y2);
  if (KnownFree(object, side == kWallLeft ? kEdgeLeft : kEdgeRight, EdgeOf(object, x, y1, x, y2))) return kGoOn;
  return MeetSide(field, object, side, x, y1, y2);
}

// After the air counter reached its limit: a hero that stands on no block
// character may jump again once it lands.
void BecomeAirborne(cGameObj& object) {
  if (object.m_nKind == kKindHero && object.m_bRiding != 0) return;
  object.m_bAirborne = 1;
  if (object.m_nKind != kKindHero) return;
  if (auto* hero = dynamic_cast<cHero*>(&object)) hero->m_bJumpReady = 1;
}

[[gnu::noinline]] int32_t MeetCeiling(cPlayField& field, cGameObj& object, int32_t x1, int32_t y1, int32_t x2) {
  const int8_t type = SampleEdge(field, object, kEdgeTop, EdgeOf(object, x1, y1, x2, y1)).type;
  if (type == kHitNone) return kGoOn;
  if (IsFatal(object, type)) return kDies;
  object.HitCeiling();
  return kGoOn;
}

// No floor under the feet: one more sub-step in the air.
int32_t StepInAir(cGameObj& object) {
  object.m_nCellUnder = kNoCell;
  if (object.m_nAirSteps < std::numeric_limits<int32_t>::max() && ++object.m_nAirSteps == Stage.AirborneSteps)
    BecomeAirborne(object);
  return kGoOn;
}

[[gnu::noinline]] int32_t MeetFloor(cPlayField& field, cGameObj& object, int32_t x1, int32_t y2, int32_t x2) {
  const cEdgeHit under = SampleEdge(field, object, kEdgeBottom, EdgeOf(object, x1, y2, x2, y2));
  if (under.type == kHitNone) return StepInAir(object);
  object.m_nCellUnder = under.cell;
  const int8_t type = under.type;
  if (type == kHitDeadly) object.m_nLandedCell = object.m_nCellUnder;
  if (IsFatal(object, type)) return kDies;
  if (!LandsOnFloor(object)) return kGoOn;
  if (type == kHitSolid && object.m_nKind == kKindHero) object.m_nCellUnder = field.PickFootBlock(object);
  object.m_nLandedCell = object.m_nCellUnder;
  object.Land();
  return kGoOn;
}

// BlockCollideFloorCeiling past a floor edge not known to be free.
[[gnu::noinline]] int32_t MeetFloorAgain(cPlayField& field, cGameObj& object, int32_t x1, int32_t y2, int32_t x2) {
  const cEdgeHit floor = SampleEdge(field, object, kEdgeBottom, EdgeOf(object, x1, y2, x2, y2));
  int32_t cell = floor.cell;
  const int8_t type = floor.type;
  if (type != kHitNone) {
    if (!LandsOnFloor(object)) return kGoOn;
    if (object.m_nKind == kKindHero) cell = field.PickFootBlock(object);
    object.m_nCellUnder = object.m_nLandedCell = cell;
    if (IsFatal(object, type)) return kDies;
    object.Land();
  }
  return field.BlockCollideTop(object);
}

}  // namespace

int32_t cPlayField::PickEdgeBlock(cGameObj& object, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  const int32_t samples = object.m_Def.giantFactor + 1;
  if (samples <= 0) return 0;
  if (ax == bx) {
    const int64_t step = int64_t{object.m_nBaseHeight} - 1;
    return BlockMap.PickHighest({ax, ay, 0, step, samples}, object.m_nGroup);
  }
  if (ay == by) {
    const int64_t middle = (int64_t{ax} + bx) >> 1;
    const int64_t step = int64_t{object.m_nBaseWidth} - 1;
    return BlockMap.PickHighestNearest({ax, ay, step, 0, samples}, object.m_nGroup, middle);
  }
  return 0;
}

// An odd giant factor samples one point more, so that a sample always
// falls on the middle.
int32_t cPlayField::PickFootBlock(cGameObj& hero) {
  const int32_t factor = hero.m_Def.giantFactor;
  const int32_t samples = (factor & 1) != 0 ? factor + 2 : factor + 1;
  if (samples < 2) return 0;
  const int32_t x1 = Pixel(hero.m_Box.x1);
  const int32_t x2 = Pixel(hero.m_Box.x2);
  const int32_t row = Pixel(hero.m_Box.y2);
  const int64_t step = hero.m_nWidth / (samples - 1);
  const int64_t middle = (int64_t{x1} + x2) >> 1;
  cCellChoice best;
  for (int32_t i = 0; i < samples; ++i) {
    const int64_t x = i == samples - 1 ? x2 : x1 + i * step;
    const int32_t cell = BlockMap.CellAt(x, row);
    best.OfferNearer(cell, BlockMap.GetHitType(cell, hero.m_nGroup), MapDistance(x, middle));
  }
  return best.cell;
}

int32_t cPlayField::PickCornerBlock(const cCellBox& cells, int32_t group) {
  cCellChoice best;
  for (const int32_t cell : CornerCells(cells)) best.OfferHigher(cell, BlockMap.GetHitType(cell, group));
  return best.cell;
}

int32_t cObject::BlockAtCorners() const {
  for (const int32_t cell : CornerCells(m_Cells))
    if (BlockMap.GetHitType(cell, m_nGroup) != kHitNone) return 1;
  return 0;
}

int32_t cPlayField::BlockCollideX(cGameObj& object) {
  if (PassesBlocks(object)) return kGoOn;
  return AxisCollision(*this, object, object.m_dVX, &cPlayField::BlockCollideRight, &cPlayField::BlockCollideLeft);
}

int32_t cPlayField::BlockCollideXRightLeft(cGameObj& object) {
  if (PassesBlocks(object)) return kGoOn;
  return EitherKills(*this, object, &cPlayField::BlockCollideRight, &cPlayField::BlockCollideLeft);
}

int32_t cPlayField::BlockCollideLeft(cGameObj& object) { return SideCollision(*this, object, kWallLeft); }

int32_t cPlayField::BlockCollideRight(cGameObj& object) { return SideCollision(*this, object, kWallRight); }

int32_t cPlayField::BlockCollideY(cGameObj& object) {
  if (PassesBlocks(object)) return kGoOn;
  object.m_nCellUnder = kNoCell;
  return AxisCollision(*this, object, object.m_dVY, &cPlayField::BlockCollideBottom, &cPlayField::BlockCollideTop);
}

int32_t cPlayField::BlockCollideTop(cGameObj& object) {
  if (PassesBlocks(object)) return kGoOn;
  const int32_t y1 = Pixel(object.m_Box.y1);
  const int32_t x1 = Pixel(object.m_Box.x1);
  const int32_t x2 = Pixel(object.m_Box.x2);
  if (KnownFree(object, kEdgeTop, EdgeOf(object, x1, y1, x2, y1))) return kGoOn;
  return MeetCeiling(*this, object, x1, y1, x2);
}

// The cell picked under the feet becomes the cell under the object; the
// hero lands on the cell under its whole foot line instead.
int32_t cPlayField::BlockCollideBottom(cGameObj& object) {
  if (PassesBlocks(object)) return kGoOn;
  const int32_t y2 = Pixel(object.m_Box.y2);
  const int32_t x1 = Pixel(object.m_Box.x1);
  const int32_t x2 = Pixel(object.m_Box.x2);
  if (KnownFree(object, kEdgeBottom, EdgeOf(object, x1, y2, x2, y2))) return StepInAir(object);
  return MeetFloor(*this, object, x1, y2, x2);
}

// The re-check after block characters moved the object: the floor as
// BlockCollideBottom without counting air (a rising walker that meets a
// floor is left alone, and so is its head), then the ceiling. Finding no
// floor forgets nothing: an object that has just landed stands on the
// last pixel row above its floor, and the cell it landed on stays the cell
// under it until the next vertical collision (the special and item blocks
// under the hero act on it in the next sub-step).
int32_t cPlayField::BlockCollideFloorCeiling(cGameObj& object) {
  if (PassesBlocks(object)) return kGoOn;
  const int32_t y2 = Pixel(object.m_Box.y2);
  const int32_t x1 = Pixel(object.m_Box.x1);
  const int32_t x2 = Pixel(object.m_Box.x2);
  if (KnownFree(object, kEdgeBottom, EdgeOf(object, x1, y2, x2, y2))) return BlockCollideTop(object);
  return MeetFloorAgain(*this, object, x1, y2, x2);
}

int32_t cPlayField::TouchesSolid(cObject& object) {
  if (PassesBlocks(object)) return 0;
  const int32_t cell = PickCornerBlock(object.m_Cells, object.m_nGroup);
  if (BlockMap.GetHitType(cell, object.m_nGroup) != kHitNone) return 1;
  return BlockCharaAt(object, CharaList) != 0 ? 1 : 0;
}

void cGameObj::Land() {
  m_dVY = 0;
  m_dAccelY = 0;
  m_bContactBottom = 1;
  m_nAirSteps = 0;
  m_bAirborne = m_bJumpLocked = m_bJumping = m_bKnockedBack = 0;
  if (m_nKind != kKindHero) m_bCeilingBumped = 0;
  m_Box.y1 -= (Pixel(m_Box.y2) & (kBlockPixels - 1)) + 1;
  OnMoveY();
  RaiseTriggers(*this, {kTriggerHitBlock, kTriggerBlockVertical, kTriggerBlockBelow});
}

void cGameObj::HitCeiling() {
  m_bJumpLocked = m_bJumping = m_bContactTop = m_bCeilingBumped = 1;
  m_dVY = 0;
  m_dAccelY = 0;
  if (SystemData.Compat781 == 0) m_dKnockY = 0;
  m_Box.y1 += kBlockPixels - (Pixel(m_Box.y1) & (kBlockPixels - 1));
  OnMoveY();
  RaiseTriggers(*this, {kTriggerHitBlock, kTriggerBlockVertical, kTriggerBlockAbove});
}

bool cGameObj::IsOnGround() { return BlockMap.GetHitType(m_nCellUnder, m_nGroup) != kHitNone || m_bRiding != 0; }

void cGameObj::ClearContacts() { m_bContactLeft = m_bContactRight = m_bContactTop = m_bContactBottom = 0; }
