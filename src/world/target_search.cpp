/*
 * Picks characters for commands and shots. A plain search walks a list or a character's relations
 * and drops what the filter rejects; the nearest searches then keep the smallest distance between
 * picture centres. The index gives shots the same answer from entries sorted by x, so Build has to
 * run before Find, and again once a listed character's rectangle, activity or filter result
 * changes. Both routes share ShotFilter and Distance and must go on agreeing, ties included.
 */
#include "world/target_search.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <ranges>

#include "data/condition.h"
#include "data/stage.h"
#include "world/chara.h"
#include "world/game_obj.h"
#include "world/hero.h"

namespace {

// Which characters a pass of the nearest search looks at.
enum class Pass { kOnScreen, kOffScreen, kAll };

// The distance the nearest search goes by; 64 bits, as far-off characters
// may lie anywhere in the int32 range.
int64_t Distance(int32_t fromX, int32_t fromY, int32_t x, int32_t y) {
  return std::llabs(int64_t{fromX} - x) + std::llabs(int64_t{fromY} - y);
}

// What a shot's nearest search lets through.
cCharaFilter ShotFilter() {
  cCharaFilter filter;
  filter.skipInvincible2 = true;
  return filter;
}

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
    const int64_t distance = Distance(ScreenCentreX(*chara), ScreenCentreY(*chara), x, y);
    // The strict comparison keeps the earlier character when distances are equal; the index gets
    // the same result through Entry::order.
    if (best == nullptr || distance < bestDistance) {
      best = chara;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

int32_t ScreenCentreX(const cObject& object) {
  // The sum is made in 64 bits because signed 32-bit overflow is undefined, while the narrowing
  // cast wraps. With left 100 and width 33 the centre is 100 + 16 = 116.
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
  // The short circuit leaves varIndex unread unless byVar is set.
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
      // The second pass runs only when the first finds nobody, so an on-screen character 500 away
      // wins over an off-screen one 10 away.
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
  const int32_t mode = Stage.OnScreenCollisionOnly != 0 ? kSearchOnScreen : kSearchOnScreenFirst;
  return FindNearestChara(x, y, list, mode, ShotFilter());
}

void cNearestCharaIndex::Build(const cCheckedList<cGameObj*>& list) {
  onScreen_.clear();
  offScreen_.clear();
  const cCharaFilter filter = ShotFilter();
  // Leaving the off-screen list empty makes the fallback in Find come up with nothing, which
  // matches the kSearchOnScreen mode of the plain search.
  const bool onScreenOnly = Stage.OnScreenCollisionOnly != 0;
  int32_t order = 0;
  for (cGameObj* chara : list) {
    // Counted before the skips, so order is the place in the whole list and stays comparable
    // between entries.
    ++order;
    if (chara == nullptr || chara->m_bActive == 0 || !filter.Passes(*chara)) continue;
    const Entry entry{ScreenCentreX(*chara), ScreenCentreY(*chara), order, chara};
    if (chara->m_bOnScreen != 0)
      onScreen_.push_back(entry);
    else if (!onScreenOnly)
      offScreen_.push_back(entry);
  }
  Sort(onScreen_);
  Sort(offScreen_);
}

void cNearestCharaIndex::Sort(std::vector<Entry>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.x < b.x; });
}

cGameObj* cNearestCharaIndex::Find(int32_t x, int32_t y) const {
  cGameObj* onScreen = Nearest(onScreen_, x, y);
  return onScreen != nullptr ? onScreen : Nearest(offScreen_, x, y);
}

cGameObj* cNearestCharaIndex::Nearest(const std::vector<Entry>& entries, int32_t x, int32_t y) {
  const Entry* best = nullptr;
  int64_t bestDistance = INT64_MAX;
  const auto consider = [&](const Entry& entry) {
    const int64_t distance = Distance(entry.x, entry.y, x, y);
    // best is null only while bestDistance is INT64_MAX, which no distance between int32 points
    // reaches, so the first entry passes the left test and best->order is read only after that.
    if (distance < bestDistance || (distance == bestDistance && entry.order < best->order)) {
      best = &entry;
      bestDistance = distance;
    }
  };
  // Outward from x on both sides, the nearer side first.
  auto right = std::lower_bound(entries.begin(), entries.end(), x,
                                [](const Entry& entry, int32_t value) { return entry.x < value; });
  // A reverse iterator made from right starts at the entry just before it, so the two cursors
  // split the list without overlap; entries with exactly this x lie on the right.
  auto left = std::make_reverse_iterator(right);
  // An exhausted side reports INT64_MAX, so the other side is taken, and the loop ends when both
  // are used up.
  const auto gapRight = [&] { return right == entries.end() ? INT64_MAX : int64_t{right->x} - x; };
  const auto gapLeft = [&] { return left == entries.rend() ? INT64_MAX : int64_t{x} - left->x; };
  for (;;) {
    const int64_t toRight = gapRight();
    const int64_t toLeft = gapLeft();
    const int64_t gap = std::min(toRight, toLeft);
    // A gap equal to bestDistance must still be looked at, since that entry may tie and stand
    // earlier in the list. From x 100, an entry at 103 with order 5 is taken first at distance 3;
    // one at 97 with order 2 and the same y has gap 3 and replaces it.
    if (gap == INT64_MAX || gap > bestDistance) break;
    if (toRight <= toLeft)
      consider(*right++);
    else
      consider(*left++);
  }
  return best != nullptr ? best->chara : nullptr;
}

cGameObj* cObject::FindTargetFromCentre(const cCheckedList<cGameObj*>& list) const {
  return FindNearestCharaFrom(ScreenCentreX(*this), ScreenCentreY(*this), list);
}
