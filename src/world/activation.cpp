// Which objects are present and which characters act in a sub-step.

#include <algorithm>

#include "flow/conditions.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/play_field.h"
#include "world/shot.h"

// The heroes are always present. A character whose conditions hold is
// present, marks the groups its activation range reaches, and acts when
// its group was activated; an item whose conditions hold is present; every
// shot is. Each present object notes whether it is on screen.
void cPlayField::UpdateActivation() {
  for (cHero& hero : Player) hero.m_bActive = hero.m_bOnScreen = hero.m_bActs = 1;
  std::ranges::fill(m_GroupActive, uint8_t{0});
  for (cChara& chara : CharaList) {
    if (CheckCharaConds(chara)) {
      chara.CheckActivationRange(m_GroupActive);
    } else {
      chara.m_bActive = chara.m_bOnScreen = 0;
    }
  }
  for (cChara& chara : CharaList) chara.m_bActs = chara.m_bActive != 0 && chara.CheckActive(m_GroupActive) != 0;
  for (cItem& item : ItemList) {
    const bool present = CheckItemConds(item);
    item.m_bActive = present ? 1 : 0;
    item.m_bOnScreen = present && item.IsOnScreen() ? 1 : 0;
  }
  for (cShot& shot : m_ShotList) {
    shot.m_bActive = 1;
    shot.m_bOnScreen = shot.IsOnScreen() ? 1 : 0;
  }
}
