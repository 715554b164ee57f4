/*
 * Checks that links between game objects and shots stay two-sided while objects are linked,
 * copied, assigned and destroyed. Bodies live in a list of the fixture, shots and groups in the
 * shared field. Each test changes links through the normal operations, then ExpectConsistent walks
 * the bodies, shots and groups and compares the pointers with the back-references. Two tests use
 * fixed arrangements, the last one a long random sequence.
 */
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <list>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "collision_world.h"
#include "world/shot.h"

namespace {

using testutil::Body;

class ObjectLinksTest : public testutil::WorldTest {
 protected:
  // The destructor body runs before bodies_ is destroyed, so shots and groups go while the bodies
  // they point at still exist. Left to the base class, they would outlive them.
  ~ObjectLinksTest() override {
    ShotList::Clear(field_);
    for (auto& group : field_.m_GroupList) group.clear();
  }

  Body& Add() {
    Body& body = bodies_.emplace_back();
    body.InitFlows(nullptr, 0, 0, 0);
    return body;
  }

  // The links are registered with the placed shot, not the local one, whose address is gone on
  // return. Kind 4 marks the owner and 0 the target, so a body that is both gets two distinct
  // entries.
  cShot& Fire(cGameObj& owner, cGameObj* target) {
    cShot shot;
    shot.m_pOwner = &owner;
    shot.m_pTarget = target;
    cShot& placed = ShotList::Insert(field_, shot);
    LinkShot(owner, placed, 4);
    if (target != nullptr) LinkShot(*target, placed, 0);
    return placed;
  }

  // Exactly one entry must match; a link registered twice fails just as a missing one does.
  static bool Holds(const cCheckedVector<cRelation>& list, const cObject* object, int32_t kind) {
    return std::ranges::count_if(list, [&](const cRelation& r) { return r.object == object && r.kind == kind; }) == 1;
  }

  // Every pointer between living objects is mirrored, and none points at
  // anything that is gone. Nothing is read through a pointer before it is
  // known to be alive.
  void ExpectConsistent(const std::string& step) {
    // The addresses of everything alive are gathered first. A pointer is looked up in these sets
    // before it is followed, and the ASSERT leaves the function if it is not found.
    std::set<const cObject*> alive;
    for (const Body& body : bodies_) alive.insert(&body);
    std::set<const cObject*> shots;
    for (const cShot& shot : field_.m_ShotList) shots.insert(&shot);
    for (const Body& body : bodies_) {
      for (int32_t slot = 0; slot < static_cast<int32_t>(body.m_Targets.size()); ++slot) {
        const cGameObj* target = body.m_Targets[slot];
        if (target == nullptr) continue;
        ASSERT_TRUE(alive.count(target)) << step;
        EXPECT_TRUE(Holds(target->m_Relations, &body, slot)) << step;
      }
      if (body.m_pParent != nullptr) {
        ASSERT_TRUE(alive.count(body.m_pParent)) << step;
        EXPECT_TRUE(Holds(body.m_pParent->m_Relations, &body, 4)) << step;
      }
      for (const cRelation& relation : body.m_Relations) {
        ASSERT_TRUE(alive.count(relation.object)) << step;
        const auto* holder = static_cast<const cGameObj*>(relation.object);
        // Kinds 0 to 3 are target slots of the holder and 4 is its parent link, so the kind tells
        // which pointer has to lead back to this body.
        EXPECT_EQ(relation.kind == 4 ? holder->m_pParent : holder->m_Targets[relation.kind], &body) << step;
      }
      for (const cRelation& relation : body.m_ShotRelations) {
        ASSERT_TRUE(shots.count(relation.object)) << step;
        const auto* shot = static_cast<const cShot*>(relation.object);
        EXPECT_EQ(relation.kind == 4 ? shot->m_pOwner : shot->m_pTarget, &body) << step;
      }
    }
    for (const cShot& shot : field_.m_ShotList) {
      for (const cGameObj* link : {shot.m_pOwner, shot.m_pTarget}) {
        if (link != nullptr) {
          ASSERT_TRUE(alive.count(link)) << step;
        }
      }
      // Hit lists and groups have no back-reference to compare, so their members are checked only
      // for being alive.
      for (const cGameObj* hit : shot.m_HitList) ASSERT_TRUE(alive.count(hit)) << step;
    }
    for (const auto& group : field_.m_GroupList)
      for (const cGameObj* member : group) ASSERT_TRUE(alive.count(member)) << step;
  }

  // A list keeps elements at their addresses while others come and go; the links and the
  // references held by the tests depend on that.
  std::list<Body> bodies_;
};

TEST_F(ObjectLinksTest, RemovingRelationsUndoesBothSides) {
  Body& a = Add();
  Body& b = Add();
  Body& child = Add();
  a.SetTarget(1, &b, 1);
  b.SetTarget(0, &a, 1);
  b.SetTarget(3, &a, 1);
  child.SetParent(&a);
  cShot& owned = Fire(a, &b);
  cShot& aimed = Fire(b, &a);

  // At this point a is pointed at from slots 0 and 3 of b and by child's parent link, points at b
  // itself, and is owner of one shot and target of the other. One call has to undo all of these
  // but leave the links between b and the shots.
  a.RemoveRelations();
  EXPECT_EQ(b.m_Targets, (cCheckedVector<cGameObj*>(4, nullptr)));
  EXPECT_TRUE(b.m_Relations.empty());
  EXPECT_EQ(child.m_pParent, nullptr);
  EXPECT_TRUE(a.m_Relations.empty() && a.m_ShotRelations.empty());
  EXPECT_EQ(owned.m_pOwner, nullptr);
  EXPECT_EQ(owned.m_pTarget, &b) << "the shot still follows b";
  EXPECT_EQ(aimed.m_pTarget, nullptr);
  EXPECT_EQ(aimed.m_pOwner, &b);
  ExpectConsistent("after the removal");
}

TEST_F(ObjectLinksTest, ACopyHoldsTheTargetsAsItsOwnLinksAndNoOnePointsAtIt) {
  Body& target = Add();
  Body& parent = Add();
  Body& source = Add();
  Body& follower = Add();
  source.SetTarget(2, &target, 1);
  source.SetParent(&parent);
  follower.SetTarget(0, &source, 1);

  Body& copy = bodies_.emplace_back(source);
  EXPECT_EQ(copy.m_Targets[2], &target);
  EXPECT_EQ(copy.m_pParent, &parent);
  EXPECT_TRUE(copy.m_Relations.empty()) << "the follower follows the source";
  ExpectConsistent("after the copy");

  // The follower's slot 0 pointed at the source and must be cleared now, while the copy's own
  // entries at target and parent have to survive.
  bodies_.remove_if([&](const Body& body) { return &body == &source; });
  ExpectConsistent("after the source went");
  bodies_.remove_if([&](const Body& body) { return &body == &target; });
  EXPECT_EQ(copy.m_Targets[2], nullptr);
  ExpectConsistent("after the target went");

  follower = copy;  // assignment drops the follower's own links first
  EXPECT_EQ(follower.m_pParent, &parent);
  ExpectConsistent("after the assignment");
}

// Links, copies and removals in random order, under AddressSanitizer in
// the test build: a pointer left to an object that is gone is read by the
// next clean-up and reported.
TEST_F(ObjectLinksTest, NoOrderOfLinksAndRemovalsLeavesADanglingPointer) {
  // The fixed seed repeats the same sequence on each run with the same standard library, so a
  // reported step number can be reached again.
  std::mt19937 random(1234);
  const auto pick = [&](auto& list) {
    auto it = list.begin();
    // The list must not be empty: size() - 1 would wrap round. Callers ensure this, since bodies
    // are added below three and shots are picked only after an emptiness test.
    std::advance(it, std::uniform_int_distribution<size_t>(0, list.size() - 1)(random));
    return it;
  };
  const auto maybe = [&]() -> cGameObj* {
    if (bodies_.empty() || random() % 5 == 0) return nullptr;
    return &*pick(bodies_);
  };
  for (int step = 0; step < 4000; ++step) {
    const auto op = random() % 12;
    if (bodies_.size() < 3 || op == 0) {
      Add();
    } else if (op == 1) {
      bodies_.emplace_back(*pick(bodies_));
    } else if (op == 2) {
      *pick(bodies_) = *pick(bodies_);
    } else if (op == 3 || op == 4) {
      // Both picks are independent, so a body may become its own target; the same goes for parents
      // and for the assignment above.
      pick(bodies_)->SetTarget(static_cast<int32_t>(random() % 4), maybe(), 1);
    } else if (op == 5) {
      pick(bodies_)->SetParent(maybe());
    } else if (op == 6) {
      pick(bodies_)->RemoveRelations();
    } else if (op == 7) {
      pick(bodies_)->InitFlows(nullptr, 0, 0, 0);
    } else if (op == 8) {
      bodies_.erase(pick(bodies_));
    } else if (op == 9) {
      cShot& shot = Fire(*pick(bodies_), maybe());
      if (cGameObj* hit = maybe()) shot.m_HitList.push_back(hit);
    } else if (op == 10 && !field_.m_ShotList.empty()) {
      ShotList::Erase(field_, pick(field_.m_ShotList));
    } else {
      // Also reached by operation 10 when there are no shots. A body may be entered several times,
      // and erasing it has to remove all those entries.
      field_.m_GroupList[random() % kGroups].push_back(&*pick(bodies_));
    }
    ExpectConsistent("step " + std::to_string(step));
    // An ASSERT in the helper ends only the helper. Going on would follow the pointer just found
    // to be dead.
    if (HasFatalFailure()) return;
  }
}

}  // namespace
