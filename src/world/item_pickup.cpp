// The hero takes items: by touching those of the item list, and by being
// handed the item of a defeated character or of a shot.

#include <iterator>

#include "data/flow.h"
#include "sound/sound_requests.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/play_field.h"

namespace {

// Take modes of an item definition.
constexpr int8_t kTakeOnce = 0;
constexpr int8_t kTakeEveryTouch = 1;
constexpr int8_t kTakeNever = 2;

}  // namespace

int32_t ApplyItemToHero(cItem& item, cHero& hero) {
  const cItemDef& def = item.m_Def;
  if (item.m_nGraphicNo == 0 || def.takeMode == kTakeNever || item.m_bActive == 0) return 0;
  if (def.showMessage != 0) hero.ShowItemMessage(def.graphicType, def.graphicNo, def.pattern);
  PlaySoundEffect(def.sound);
  return hero.RunItemCommands(item.m_Def.commands);
}

int32_t cPlayField::TakeItems(cHero& hero) {
  for (auto node = ItemList.begin(); node != ItemList.end();) {
    cItem& item = *node;
    const int8_t mode = item.m_Def.takeMode;
    if (item.m_bActive == 0 || item.m_bCarried != 0 || mode == kTakeNever) {
      ++node;
      continue;
    }
    if (!BoxesOverlap(item.m_Box, hero.m_HitC.rect)) {
      // Stepping off an item of every touch lets it be taken again.
      if (mode == kTakeEveryTouch) hero.ForgetTaken(&item);
      ++node;
      continue;
    }
    hero.Trigger(kTriggerHitItem);
    if (mode == kTakeEveryTouch) {
      if (hero.HasNotTaken(&item) == 0) {
        ++node;
        continue;
      }
      hero.m_TakenItems.push_back(&item);
    }
    const int32_t result = ApplyItemToHero(item, hero);
    node = mode == kTakeOnce ? ItemList.erase(node) : std::next(node);
    if (result != 0) return result;
  }
  return 0;
}
