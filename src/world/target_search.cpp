#include "world/target_search.h"

#include <cstdlib>
#include <ranges>

#include "data/condition.h"
#include "data/stage.h"
#include "world/chara.h"
#include "world/game_obj.h"
#include "world/hero.h"

namespace {

// Which characters a pass of the nearest search looks at.
enum class Pass { kOnScreen, kOffScreen, kAll };

bool InPass(const cGameObj& chara, Pass pass) {
  if (chara.m_bActive == 0) return false;
  switch (pass) {
    case Pass::kOnScreen: return chara.m_bOnScreen != 0;
    case Pass::kOffScreen: return chara.m_bOnScreen == 0;
    case Pass::kAll: return true;
  }
  return false;
}

cGameObj* Nearest(int32_t x, int32_t y, const cCheckedList<cGameObj*>& list, Pass pass, const cCharaFilter& filter) {
  cGameObj* best = nullptr;
  int64_t bestDistance = 0;
  for (cGameObj* chara : list) {
    if (chara == nullptr || !InPass(*chara, pass) || !filter.Passes(*chara)) continue;
    // 64 bits: far-off characters may lie anywhere in the int32 range.
    const int64_t distance =
        std::llabs(int64_t{ScreenCentreX(*chara)} - x) + std::llabs(int64_t{ScreenCentreY(*chara)} - y);
    if (best == nullptr || distance < bestDistance) {
      best = chara;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

int32_t ScreenCentreX(const cObject& object) {
  return static_cast<int32_t>(int64_t{object.m_rcScreen.left} + (object.m_nPicWidth >> 1));
}

int32_t ScreenCentreY(const cObject& object) {
  return static_cast<int32_t>(int64_t{object.m_rcScreen.top} + (object.m_nPicHeight >> 1));
}

bool cCharaFilter::Passes(cGameObj& chara) const {
  const cCharaDef& def = chara.m_Def;
  if (chara.m_bDefeated != 0) return false;
  if (byCharaId && def.charaId != charaId) return false;
  if (excludeId && chara.m_nId == excludedId) return false;
  if (skipInvincible1 && def.invincible == 1) return false;
  if (skipInvincible2 && def.invincible == 2) return false;
  if (skipBlockChara && def.blockChara != 0) return false;
  return !byVar || CompareValues(chara.m_Vars[varIndex], varValue, static_cast<int8_t>(varOp));
}

cGameObj* FindCharaInList(const cCheckedList<cGameObj*>& list, const cCharaFilter& filter) {
  for (cGameObj* chara : list)
    if (chara != nullptr && filter.Passes(*chara)) return chara;
  return nullptr;
}

cGameObj* FindCharaInRelations(cGameObj& chara, int32_t kind, const cCharaFilter& filter) {
  for (const cRelation& relation : std::views::reverse(chara.m_Relations)) {
    if (relation.kind != kind) continue;
    // Relation lists link game objects only; the cast never fails on a live one.
    auto* other = dynamic_cast<cGameObj*>(relation.object);
    if (other != nullptr && filter.Passes(*other)) return other;
  }
  return nullptr;
}

cGameObj* FindNearestChara(int32_t x, int32_t y, const cCheckedList<cGameObj*>& list, int32_t mode,
                           const cCharaFilter& filter) {
  switch (mode) {
    case kSearchOnScreenFirst: {
      cGameObj* onScreen = Nearest(x, y, list, Pass::kOnScreen, filter);
      return onScreen != nullptr ? onScreen : Nearest(x, y, list, Pass::kOffScreen, filter);
    }
    case kSearchAll: return Nearest(x, y, list, Pass::kAll, filter);
    case kSearchOnScreen: return Nearest(x, y, list, Pass::kOnScreen, filter);
    default: return nullptr;
  }
}

cGameObj* FindObjectById(int32_t id) {
  for (cHero& hero : Player)
    if (hero.m_nId == id) return &hero;
  for (cChara& chara : CharaList)
    if (chara.m_nId == id) return &chara;
  return nullptr;
}

cGameObj* FindNearestCharaFrom(int32_t x, int32_t y, const cCheckedList<cGameObj*>& list) {
  cCharaFilter filter;
  filter.skipInvincible2 = true;
  const int32_t mode = Stage.OnScreenCollisionOnly != 0 ? kSearchOnScreen : kSearchOnScreenFirst;
  return FindNearestChara(x, y, list, mode, filter);
}

cGameObj* cObject::FindTargetFromCentre(const cCheckedList<cGameObj*>& list) const {
  return FindNearestCharaFrom(ScreenCentreX(*this), ScreenCentreY(*this), list);
}
