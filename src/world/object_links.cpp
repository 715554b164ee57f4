// Target slots and parent links with the relation lists that mirror them:
// every object lists who holds it in a target slot (kinds 0..3) or as a
// parent (kind 4).
#include <algorithm>

#include "world/game_obj.h"
#include "world/hero.h"

namespace {

void AddLinkOnce(cCheckedVector<cRelation>& relations, const cRelation& link) {
  if (std::ranges::none_of(relations, [&](const cRelation& r) { return PairEquals(r, link); }))
    relations.push_back(link);
}

constexpr int32_t kParentLink = 4;

}  // namespace

int32_t cGameObj::SetTarget(int32_t slot, cGameObj* object, int32_t allowClear) {
  if (allowClear == 0 && object == nullptr) return 0;
  cGameObj*& target = m_Targets[slot];
  if (target != nullptr) {
    std::erase_if(target->m_Relations, [&](const cRelation& r) { return PairEquals(r, {this, slot}); });
    target = nullptr;
  }
  if (object == nullptr) return 1;
  target = object;
  AddLinkOnce(object->m_Relations, {this, slot});
  return 1;
}

void cGameObj::SetParent(cGameObj* parent) {
  cGameObj* hero = Player.empty() ? nullptr : &Player[0];
  m_Targets[0] = hero;
  if (hero != nullptr) AddLinkOnce(hero->m_Relations, {this, 0});
  m_pParent = parent;
  if (parent != nullptr) AddLinkOnce(parent->m_Relations, {this, kParentLink});
}
