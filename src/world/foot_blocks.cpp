// The blocks under the hero's feet: the special blocks (spring, jump
// block, speed factor, push left or right) and the item blocks, once a
// sub-step while the hero does not fly.

#include <algorithm>

#include "data/def_reference.h"
#include "data/stage.h"
#include "sound/sound_requests.h"
#include "world/block_map.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/play_field.h"

namespace {

// Special kinds of a block cell (cBlockDef::footEffect).
constexpr int8_t kSpring = 1;
constexpr int8_t kJumpBlock = 2;
constexpr int8_t kSpeedFactor = 3;
constexpr int8_t kPushLeft = 4;
constexpr int8_t kPushRight = 5;

// An item block gives its item again after this many frames on it.
constexpr int32_t kItemBlockFrames = 60;

// A block solid for the hero under its feet, or none.
const cBlockDef* SolidFootCell(const cHero& hero) {
  const int32_t cell = hero.m_nCellUnder;
  if (cell == kNoCell || BlockMap.GetHitType(cell, hero.m_nGroup) == kHitNone) return nullptr;
  return &BlockMap.Def(cell);
}

// A special block the hero stands on starts its effect: a spring throws it
// up at once, a jump block forbids jumping, the others work on its speed
// for one frame (`steps` sub-steps).
void StartFootEffect(cHero& hero, const cBlockDef& block, int32_t steps) {
  const int32_t value = block.footValue;
  switch (block.footEffect) {
    case kSpring:
      PlaySystemSound(kSoundSpring);
      hero.m_dVY = hero.JumpSpeedHbl(static_cast<int8_t>(value));
      hero.m_bJumpLocked = 1;
      hero.m_bJumping = 1;
      break;
    case kJumpBlock:
      hero.m_bNoJump = 1;
      break;
    case kSpeedFactor:
      hero.m_nSpecialKind = kSpeedFactor;
      hero.m_dSpecialStrength = value * 0.01;
      hero.m_nSpecialSteps = steps;
      break;
    case kPushLeft:
    case kPushRight:
      hero.m_nSpecialKind = block.footEffect;
      hero.m_dSpecialStrength = value * 0.1 / steps;
      hero.m_nSpecialSteps = steps;
      break;
    default:
      break;
  }
  if (block.footEffect != kJumpBlock) hero.m_bNoJump = 0;
}

}  // namespace

int32_t cPlayField::SpecialBlockUnderHero(cHero& hero) {
  if (hero.m_bFlying != 0) return 0;
  if (hero.m_nSpecialSteps == 0)
    if (const cBlockDef* block = SolidFootCell(hero)) StartFootEffect(hero, *block, Stage.SubStepsPerFrame);
  if (hero.m_nSpecialSteps <= 0) return 0;
  switch (hero.m_nSpecialKind) {
    case kSpeedFactor:
      hero.m_dVX *= hero.m_dSpecialStrength;
      break;
    case kPushLeft:
      hero.m_dVX -= hero.m_dSpecialStrength;
      if (hero.m_dAccelX > 0) hero.m_dAccelX = 0;
      break;
    case kPushRight:
      hero.m_dVX += hero.m_dSpecialStrength;
      if (hero.m_dAccelX < 0) hero.m_dAccelX = 0;
      break;
    default:
      break;
  }
  // The effect over, the hero is pressed onto the ground again.
  if (--hero.m_nSpecialSteps == 0 && hero.m_dVY >= 0) hero.m_dVY += 1.0;
  return 0;
}

int32_t cPlayField::ItemBlockUnderHero(cHero& hero) {
  if (hero.m_bFlying != 0) return 0;
  bool applied = false;
  if (hero.m_nItemBlockCounter == 0) {
    const cBlockDef* block = SolidFootCell(hero);
    const cItemDef* def = block != nullptr && block->itemSource != 0 ? GetItemDef(block->itemSource, block->itemIndex)
                                                                      : nullptr;
    if (def != nullptr) {
      cItemDef copy = *def;
      cItem item;
      item.Init(0, copy, 0);
      item.m_bActive = 1;
      const int32_t result = ApplyItemToHero(item, hero);
      if (result != 0) return result;
      hero.m_nItemBlockCounter = Stage.SubStepsPerFrame * kItemBlockFrames;
      applied = true;
    }
  }
  if (hero.m_nItemBlockCounter <= 0) return 0;
  // In the air is airborne: a hero standing on a block is over it only in
  // the sub-steps it lands in, and stays on it in between.
  if (hero.m_bAirborne != 0) {
    hero.m_nItemBlockCounter = 0;
    return 0;
  }
  hero.m_nItemBlockCounter = std::max(hero.m_nItemBlockCounter - 1, 0);
  // Landed on another cell: the next item block gives its item at once.
  if (hero.m_nCellUnder != kNoCell && hero.m_nLandedCell != hero.m_nPrevLandedCell && !applied) {
    hero.m_nItemBlockCounter = 0;
    if (hero.m_dVY >= 0) hero.m_dVY += 1.0;
  }
  return 0;
}
