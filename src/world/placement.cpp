// Placement and summons: the stage's characters and items placed at
// set-up, and the characters, items and blocks that summons create while
// the play runs, on the play field's lists and the block map.

#include "world/placement.h"

#include <algorithm>
#include <cstdint>

#include "data/common_palette.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "support/double_to_int.h"
#include "world/block_map.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/play_field.h"

namespace {

// Block summon modes (cEdShot::blockSummonMode).
constexpr int8_t kSummonBlock = 0;
constexpr int8_t kEraseBlock = 1;
constexpr int8_t kToggleBlock = 2;

// Crush grace of an object a summoned block covers, in sub-steps.
constexpr int32_t kSummonCrushGrace = 2;

// Copy n of a definition lies the definition's offsets away from the
// others; its start point moves with it unless System.dat fixes start
// points where they were placed.
void OffsetCopy(cChara& chara, const cCharaDef& definition, int32_t n) {
  const double dx = definition.GetOffsetX(n, definition.initialFacing);
  const double dy = definition.GetOffsetY(n, definition.initialFacing);
  ShiftBox(chara, dx, dy);
  if (SystemData.Compat768 != 0) return;
  chara.m_dStartX += dx;
  chara.m_dStartY += dy;
}

// Puts an object in the cell whose top-left is map pixel (x, y), grown
// about its centre by its giant factor, as a block placement does.
void PlaceAtPixel(cObject& object, int32_t x, int32_t y, int32_t giantFactor) {
  object.m_Box.x1 = static_cast<double>(int64_t{x} + object.m_nBasePicOfsX);
  object.m_Box.y1 = static_cast<double>(int64_t{y} + object.m_nBasePicOfsY);
  object.m_Box.x2 = object.m_Box.x1 + object.m_nWidth - 1;
  object.m_Box.y2 = object.m_Box.y1 + object.m_nHeight - 1;
  object.ReCenter(giantFactor, 1);
}

// The life of a summoned object: `lifetime` tenths of a second, in
// sub-steps, when the action gives it one.
void GiveLifetime(cObject& object, const cEdShot& action) {
  if (action.lifetimeOn != 0) object.m_nLife = action.lifetime * Stage.SubStepsPerFrame * 6;
}

bool Overlaps(const ObjectBox& a, const ObjectBox& b) {
  return a.x1 <= b.x2 && a.x2 >= b.x1 && a.y1 <= b.y2 && a.y2 >= b.y1;
}

// A cell with a block showing whose conditions hold (asked about the
// hero, which sets the cell's latch).
bool ShowsBlock(int32_t index) {
  return BlockMap.Def(index).graphicNo != 0 && BlockMap.ConditionsHold(index);
}

// A cell a block summon must leave alone: with System.dat's protection
// switch (Compat637) any summon-proof cell, otherwise only a summon-proof
// cell that shows its block.
bool IsSummonProof(int32_t index) {
  if (SystemData.Compat637 != 0) return BlockMap.Def(index).summonProof != 0;
  return ShowsBlock(index) && BlockMap.Def(index).summonProof != 0;
}

// Settles a new character copy: false when it lies outside the map (the
// caller drops it); else kept inside the map, with its screen rectangle.
bool SettleCopy(cChara& chara) {
  if (!chara.IsInsideStage(1)) return false;
  chara.OnMoveX();
  chara.OnMoveY();
  chara.UpdateScreenRect();
  return true;
}

}  // namespace

// ---- Placement

void cPlayField::PlaceChara(cCheckedList<cChara>& list, int32_t bx, int32_t by, int32_t& idCounter,
                            const cCharaDef& definition, const cItem* carriedItem) {
  for (int32_t n = 0; n <= definition.cloneCount; ++n) {
    cChara& chara = list.emplace_back();
    chara.Setup(idCounter, definition, carriedItem, BlockCentre(bx), BlockCentre(by), static_cast<int16_t>(n));
    chara.PlaceAtBlock(bx, by);
    OffsetCopy(chara, definition, n);
    // A copy that leaves the map is dropped and uses no id.
    if (!SettleCopy(chara)) {
      list.pop_back();
      continue;
    }
    ++idCounter;
  }
}

void cPlayField::PlaceItem(cCheckedList<cItem>& list, int32_t bx, int32_t by, int32_t& idCounter,
                           const cItemDef& definition) {
  cItemDef copy = definition;
  cItem& item = list.emplace_back();
  item.Init(idCounter, copy, 0);
  item.PlaceOnGrid(bx, by);
  if (!item.IsInsideStage(1)) {
    list.pop_back();
    return;
  }
  item.ClampX(2);
  item.ClampY(2);
  item.UpdateScreenRect();
  ++idCounter;
}

// ---- Summons

void cPlayField::SummonChara(cCheckedList<cChara>& list, int32_t x, int32_t y, int32_t facing, int32_t group,
                             const cEdShot& action, const cCharaDef& definition, int32_t& idCounter,
                             cGameObj* parent) {
  cCharaDef copy = definition;
  copy.initialFacing = static_cast<int8_t>(facing);
  copy.group = static_cast<int8_t>(group);
  if (action.noScore != 0) copy.score = 0;
  for (int32_t n = 0; n <= copy.cloneCount; ++n) {
    cChara& chara = list.emplace_back();
    chara.Setup(idCounter, copy, nullptr, x + 16.0, y + 16.0, static_cast<int16_t>(n));
    PlaceAtPixel(chara, x, y, chara.m_Def.giantFactor);
    OffsetCopy(chara, copy, n);
    if (!SettleCopy(chara)) {
      list.pop_back();
      continue;
    }
    // One summoned into a wall or a block character is gone at once,
    // before it could raise a trigger.
    if (TouchesSolid(chara) != 0) {
      list.pop_back();
      continue;
    }
    chara.SetParent(parent);
    GiveLifetime(chara, action);
    chara.m_bActsForParent = action.raiseAttackTriggers;
    chara.m_cParentFlow = action.attackTriggerFlow;
    m_GroupList[chara.m_nGroup].push_back(&chara);
    ++idCounter;
  }
}

void cPlayField::SummonItem(cCheckedList<cItem>& list, int32_t x, int32_t y, const cEdShot& action,
                            const cItemDef& definition, int32_t& idCounter) {
  cItemDef copy = definition;
  cItem& item = list.emplace_back();
  item.Init(idCounter, copy, 0);
  PlaceAtPixel(item, x, y, item.m_Def.giantFactor);
  if (!item.IsInsideStage(1)) {
    list.pop_back();
    return;
  }
  item.ClampX(2);
  item.ClampY(2);
  GiveLifetime(item, action);
  ++idCounter;
}

// The cell under the middle of the summoned block's shape. Its column and
// row are checked each on its own, so that no position reaches into
// another row.
void cPlayField::SummonBlocks(int32_t x, int32_t y, const cEdShot& action, const cBlockDef& definition) {
  const int32_t cx = DoubleToInt(x + 16.5) >> 5;
  const int32_t cy = DoubleToInt(y + 16.5) >> 5;
  const int32_t index = BlockMap.CellOfColumnRow(cx, cy);
  if (index == kNoCell || IsSummonProof(index)) return;
  // Puts the block in; with a do-not-cover switch the old cell comes back
  // when the block would cover what it must not. False when it came back.
  const auto summon = [&] {
    if (action.undoOnShot == 0 && action.undoOnChara == 0) {
      BlockMap.SetCell(index, definition);
      CheckSummonOverlap(cx, cy, action);
      return true;
    }
    const cBlockDef old = BlockMap.Def(index);
    const uint8_t oldHeld = BlockMap.ConditionsHeld(index);
    BlockMap.SetCell(index, definition);
    if (CheckSummonOverlap(cx, cy, action) == 0) return true;
    BlockMap.SetCell(index, old, oldHeld);
    return false;
  };
  const auto erase = [&] { BlockMap.SetCell(index, CommonPalette.BlockDefs[0]); };
  switch (action.blockSummonMode) {
    case kEraseBlock:
      erase();
      break;
    case kSummonBlock:
      summon();
      break;
    case kToggleBlock: {
      // A cell is toggled once while the field lives, retries included.
      if (std::ranges::find(m_ToggledCells, index) != m_ToggledCells.end()) return;
      if (ShowsBlock(index))
        erase();
      else if (!summon())
        return;
      m_ToggledCells.push_back(index);
      break;
    }
    default:
      break;
  }
}

// The heroes first, then the present characters: each that is not dying,
// for whose group the new block is solid and whose box it overlaps may
// not be crushed for two sub-steps.
int32_t cPlayField::CheckSummonOverlap(int32_t cx, int32_t cy, const cEdShot& action) {
  const int32_t index = BlockMap.CellOfColumnRow(cx, cy);
  const double left = cx * double{kBlockPixels};
  const double top = cy * double{kBlockPixels};
  const ObjectBox block{left, top, left + 31.9, top + 31.9};
  const auto covers = [&](cGameObj& object) {
    if (object.m_bDefeated != 0 || BlockMap.GetHitType(index, object.m_nGroup) == kHitNone) return false;
    if (!Overlaps(object.m_Box, block)) return false;
    object.m_nCrushGrace = kSummonCrushGrace;
    return true;
  };
  for (cHero& hero : Player)
    if (covers(hero) && action.undoOnShot != 0) return 1;
  for (cChara& chara : CharaList)
    if (chara.m_bActive != 0 && covers(chara) && action.undoOnChara != 0) return 1;
  return 0;
}
