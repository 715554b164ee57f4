// The links between game objects, all kept here and in shot_list.cpp.
//
// Links held by pointer, each by the object that holds it:
//   cGameObj::m_Targets[k]  target slot k (0..3) of the holder;
//   cGameObj::m_pParent     the object that summoned the holder;
//   cShot::m_pOwner         the firer of a shot;
//   cShot::m_pTarget        the object a homing shot follows.
// Each is mirrored by one entry in a list of the object pointed at:
//   m_Relations      {holder, k}: holder's target slot k points here;
//                    {child, 4}: child's parent link points here. This one
//                    list is both the relation list (the children are its
//                    kind-4 entries) and the back-link list of the object.
//   m_ShotRelations  {shot, 0}: the shot follows this object;
//                    {shot, 4}: this object owns the shot (shot_list.cpp).
// Other references between objects are ids (the ridden platform, the
// recently-hit list), which never dangle. A shot's hit list and the play
// field's group lists and current object hold pointers too; an object
// leaves them when it is destroyed (cPlayField::ForgetObject).
//
// RemoveRelations undoes both sides: it clears the links other objects
// hold to this one and takes this one's entries out of the lists of the
// objects it points at. A link is cleared only where it still points at
// the object, so no order of links, copies and removals can leave a
// pointer to an object that is gone.

#include <algorithm>
#include <utility>

#include "world/game_obj.h"
#include "world/hero.h"
#include "world/shot.h"

namespace {

constexpr int32_t kParentLink = 4;

void AddLinkOnce(cCheckedVector<cRelation>& relations, const cRelation& link) {
  if (std::ranges::none_of(relations, [&](const cRelation& r) { return PairEquals(r, link); }))
    relations.push_back(link);
}

void DropLink(cCheckedVector<cRelation>& relations, const cRelation& link) {
  std::erase_if(relations, [&](const cRelation& r) { return PairEquals(r, link); });
}

}  // namespace

int32_t cGameObj::SetTarget(int32_t slot, cGameObj* object, int32_t allowClear) {
  if (allowClear == 0 && object == nullptr) return 0;
  cGameObj*& target = m_Targets[slot];
  if (target != nullptr) {
    DropLink(target->m_Relations, {this, slot});
    target = nullptr;
  }
  if (object == nullptr) return 1;
  target = object;
  AddLinkOnce(object->m_Relations, {this, slot});
  return 1;
}

void cGameObj::SetParent(cGameObj* parent) {
  SetTarget(0, Player.empty() ? nullptr : &Player[0], 1);
  if (m_pParent != nullptr) DropLink(m_pParent->m_Relations, {this, kParentLink});
  m_pParent = parent;
  if (parent != nullptr) AddLinkOnce(parent->m_Relations, {this, kParentLink});
}

void cGameObj::RemoveRelations() {
  // The links others hold to this object.
  for (const cRelation& relation : std::exchange(m_Relations, {})) {
    auto* holder = static_cast<cGameObj*>(relation.object);
    if (relation.kind == kParentLink) {
      if (holder->m_pParent == this) holder->m_pParent = nullptr;
    } else if (relation.kind >= 0 && static_cast<size_t>(relation.kind) < holder->m_Targets.size()) {
      cGameObj*& slot = holder->m_Targets[relation.kind];
      if (slot == this) slot = nullptr;
    }
  }
  // The links this object holds.
  for (int32_t slot = 0; slot < static_cast<int32_t>(m_Targets.size()); ++slot) {
    cGameObj*& target = m_Targets[slot];
    if (target == nullptr) continue;
    DropLink(target->m_Relations, {this, slot});
    target = nullptr;
  }
  if (m_pParent != nullptr) {
    DropLink(m_pParent->m_Relations, {this, kParentLink});
    m_pParent = nullptr;
  }
  ForgetShotRelations(*this);
}

void cGameObj::LinkCopiedTargets() {
  // The objects that pointed at the source do not point at the copy, nor do
  // its shots.
  m_Relations.clear();
  m_ShotRelations.clear();
  for (int32_t slot = 0; slot < static_cast<int32_t>(m_Targets.size()); ++slot) {
    cGameObj* target = m_Targets[slot];
    if (target == nullptr) continue;
    if (m_bTempCopy != 0)
      m_Targets[slot] = nullptr;
    else
      AddLinkOnce(target->m_Relations, {this, slot});
  }
  if (m_pParent == nullptr) return;
  if (m_bTempCopy != 0)
    m_pParent = nullptr;
  else
    AddLinkOnce(m_pParent->m_Relations, {this, kParentLink});
}
