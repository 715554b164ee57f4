// The shot list of the play field with its index lists by group, the links
// between shots and the objects that own or are aimed at by them, and the
// per-sub-step and per-frame walks over the shots.
//
// A busy stage holds a thousand shots, many of them fired by one owner:
// each shot remembers where it stands in its owner's and its target's
// relation lists and in its group's index list, so that taking it out is
// one swap or one unlink, never a search.

#include <iterator>
#include <utility>

#include "data/stage.h"
#include "world/game_obj.h"
#include "world/play_field.h"
#include "world/shot.h"
#include "world/shot_local.h"

namespace {

constexpr int32_t kTargetRole = 0;
constexpr int32_t kOwnerRole = 4;

int32_t& EntryOf(cShot& shot, int32_t kind) {
  return kind == kTargetRole ? shot.m_Places.targetEntry : shot.m_Places.ownerEntry;
}

// Removes entry `index` of `relations` by moving the last entry into its
// place; the shot of the moved entry learns its new place.
void RemoveRelationAt(cCheckedVector<cRelation>& relations, size_t index) {
  if (index + 1 != relations.size()) {
    relations[static_cast<int>(index)] = relations.back();
    const cRelation& moved = relations[static_cast<int>(index)];
    // Shot relation lists hold shots only.
    EntryOf(*static_cast<cShot*>(moved.object), moved.kind) = static_cast<int32_t>(index);
  }
  relations.pop_back();
}

// Takes the entry {shot, kind} out of the shot relations of `object`.
void Unlink(cGameObj* object, cShot& shot, int32_t kind) {
  int32_t& entry = EntryOf(shot, kind);
  const int32_t place = std::exchange(entry, -1);
  if (object == nullptr || place < 0) return;
  cCheckedVector<cRelation>& relations = object->m_ShotRelations;
  const cRelation wanted{&shot, kind};
  if (static_cast<size_t>(place) < relations.size() && PairEquals(relations[place], wanted)) {
    RemoveRelationAt(relations, static_cast<size_t>(place));
    return;
  }
  for (size_t i = 0; i < relations.size(); ++i)
    if (PairEquals(relations[static_cast<int>(i)], wanted)) {
      RemoveRelationAt(relations, i);
      return;
    }
}

}  // namespace

void LinkShot(cGameObj& object, cShot& shot, int32_t kind) {
  int32_t& entry = EntryOf(shot, kind);
  cCheckedVector<cRelation>& relations = object.m_ShotRelations;
  if (entry >= 0 && static_cast<size_t>(entry) < relations.size() &&
      PairEquals(relations[entry], cRelation{&shot, kind}))
    return;
  entry = static_cast<int32_t>(relations.size());
  relations.push_back({&shot, kind});
}

void ForgetShotRelations(cGameObj& object) {
  for (const cRelation& relation : object.m_ShotRelations) {
    auto* shot = static_cast<cShot*>(relation.object);
    cGameObj*& link = relation.kind == kTargetRole ? shot->m_pTarget : shot->m_pOwner;
    if (link != &object) continue;
    link = nullptr;
    EntryOf(*shot, relation.kind) = -1;
  }
  object.m_ShotRelations.clear();
}

void cShot::Detach() {
  Unlink(m_pOwner, *this, kOwnerRole);
  Unlink(m_pTarget, *this, kTargetRole);
  m_pOwner = nullptr;
  m_pTarget = nullptr;
}

namespace ShotList {

cShot& Insert(cPlayField& field, const cShot& shot) {
  cShot& placed = field.m_ShotList.emplace_back(shot);
  cCheckedList<cShot*>& group = field.m_GroupShotList[placed.m_nGroup];
  placed.m_Places.groupList = &group;
  placed.m_Places.groupEntry = group.insert(group.end(), &placed);
  placed.m_Places.listEntry = std::prev(field.m_ShotList.end());
  return placed;
}

Node Erase(cPlayField& field, Node node) {
  cShotPlaces& places = node->m_Places;
  if (places.groupList != nullptr) places.groupList->erase(places.groupEntry);
  places.groupList = nullptr;
  return field.m_ShotList.erase(node);
}

void Erase(cPlayField& field, cShot& shot) {
  if (shot.m_Places.groupList != nullptr) Erase(field, shot.m_Places.listEntry);
}

void Clear(cPlayField& field) {
  for (Node node = field.m_ShotList.begin(); node != field.m_ShotList.end();) node = Erase(field, node);
}

}  // namespace ShotList

void MoveShots(cPlayField& field, bool firstSubStep) {
  const cHomingTargets targets(field);
  for (ShotList::Node node = field.m_ShotList.begin(); node != field.m_ShotList.end();) {
    cShot& shot = *node;
    bool over = shot.Move() == 1;
    if (!over) {
      shot.ApplyGravityFree();
      shot.MoveY();
      shot.MoveX();
      if (firstSubStep && shot.m_bProjectile != 0)
        over = shot.IsOutsideRemovalRange(shot.m_nKind == kKindHero ? Stage.HeroShotRemoval : Stage.CharaShotRemoval);
      if (!over) over = shot.HitBlock() == 1;
    }
    node = over ? ShotList::Erase(field, node) : std::next(node);
  }
}

void StepShots(cPlayField& field, int32_t paused, int32_t zPass) {
  for (cShot& shot : field.m_ShotList) {
    if (zPass >= 0 && shot.m_Params.zOrder != zPass) continue;
    if (!shot.IsOnScreen()) continue;
    shot.UpdateScreenRect();
    shot.StepLook(paused);
  }
}

void DrawShots(const cPlayField& field, DDSURFACEDATA* target, int32_t zPass) {
  for (const cShot& shot : field.m_ShotList)
    if ((zPass < 0 || shot.m_Params.zOrder == zPass) && shot.IsOnScreen()) shot.Draw(target);
}

namespace {

thread_local cHomingTargets* CurrentTargets = nullptr;

}  // namespace

cHomingTargets::cHomingTargets(const cPlayField& field) : field_(field), outer_(CurrentTargets) {
  CurrentTargets = this;
}

cHomingTargets::~cHomingTargets() { CurrentTargets = outer_; }

const cNearestCharaIndex* cHomingTargets::Of(int32_t group) {
  cHomingTargets* targets = CurrentTargets;
  if (targets == nullptr) return nullptr;
  const auto slot = static_cast<size_t>(group);
  if (!targets->built_[slot]) {
    targets->indexes_[slot].Build(targets->field_.m_GroupList[group]);
    targets->built_[slot] = true;
  }
  return &targets->indexes_[slot];
}

void cHomingTargets::Invalidate() {
  if (CurrentTargets != nullptr) CurrentTargets->built_.fill(false);
}
