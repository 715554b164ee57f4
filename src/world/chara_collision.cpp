// Collision between objects of different groups, once per sub-step, in
// four phases: shots and sword swings against characters, the shots
// finished meanwhile, characters against characters, shots against shots.
// The order of the pairs is part of the game (triggers and damage happen
// in it): groups in order, and inside a group the list order.
//
// Flows raised here may summon objects (appended to the lists, and met
// later in the same walk) and mark others for removal, and a defeat runs
// the death flows at once; nothing is erased from the lists meanwhile but
// by the walk itself.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "data/def_reference.h"
#include "data/flow.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "sound/sound_requests.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/play_field.h"

namespace {

bool IsStopCode(int32_t result) { return result == kStopStageEnd || result == kStopHeroMiss; }

bool CountsOnScreen(const cObject& object, bool onScreenOnly) { return !onScreenOnly || object.m_bOnScreen != 0; }

// The item definition a shot hands over, or none.
const cItemDef* ShotItem(const cShot& shot) { return GetItemDef(shot.m_Params.itemSource, shot.m_Params.itemIndex); }

// A shot without power, impact or item only touches.
bool IsHarmless(const cShot& shot) {
  return shot.m_Params.power == 0 && shot.m_Params.impact == 0 && ShotItem(shot) == nullptr;
}

// A shot stays after a hit on `chara` when it passes through that sort of
// character; a sword swing always stays.
bool StaysAfterHit(const cShot& shot, const cGameObj& chara) {
  if (shot.m_bProjectile == 0) return true;
  return (chara.m_Def.blockChara != 0 ? shot.m_Params.passBlockCharas : shot.m_Params.passCharas) == 1;
}

// The flows of `victim` learn that `attacker` touched it; an attacker that
// strikes for its parent does so in the parent's name, and the parent
// learns that it struck.
void RaiseTouched(cGameObj& victim, cGameObj& attacker) {
  if (attacker.m_pParent != nullptr && attacker.m_bActsForParent != 0) {
    cGameObj& parent = *attacker.m_pParent;
    victim.RunTriggeredFlows(kTriggerHitChara, &parent, 0);
    parent.RunTriggeredFlows(kTriggerAttackHit, &victim, static_cast<uint8_t>(attacker.m_cParentFlow));
  } else {
    victim.RunTriggeredFlows(kTriggerHitChara, &attacker, 0);
  }
}

// The members of one group list that may collide, each with the box it
// collides with and its place in the list, kept compact and sorted by the
// left edge of the box, and split into bands across the stage's height: a
// query finds the few members near a box without visiting the others, and
// visits those that overlap it in list order. A snapshot holds until
// something runs commands in the middle of the pass (a defeat with its
// death flows, an item handed over); then it is taken again. Flows that
// triggers start run their commands later, in their object's own turn.
struct cCandidate {
  ObjectBox box;
  cGameObj* object;
  int32_t order;  // place in the group list; nothing is erased while the pass runs
};

// Left edge first, then place in the list: no two members compare equal,
// so every sort gives the same order.
bool LeftOf(const cCandidate& a, const cCandidate& b) {
  return a.box.x1 < b.box.x1 || (a.box.x1 == b.box.x1 && a.order < b.order);
}

// Sorts members that are nearly in order, or few: each member moves left
// past the few that belong after it.
template <typename Before>
void InsertionSort(std::vector<cCandidate>& members, Before before) {
  for (auto next = members.begin(); next != members.end(); ++next) {
    if (next == members.begin() || !before(*next, *std::prev(next))) continue;
    const cCandidate moving = *next;
    auto hole = next;
    do {
      *hole = *std::prev(hole);
      --hole;
    } while (hole != members.begin() && before(moving, *std::prev(hole)));
    *hole = moving;
  }
}

// A member and its place in the list.
struct cMembership {
  cGameObj* object;
  int32_t order;
  bool operator==(const cMembership&) const = default;
};

// A member in a band, with the first band it lies in: a query that spans
// several bands reports it only in the first band both share.
struct cBandMember {
  cCandidate candidate;
  int32_t firstBand;
};

// Horizontal bands of equal height over the members' boxes, each holding
// the members whose box reaches into it, sorted by left edge. A band is at
// least as high as the tallest box, so a box lies in at most two bands (a
// third at most from rounding) and the bands hold at most three entries per
// member; their count is capped, so a stage spread far up and down only
// makes the bands higher. The members are split into the bands at the
// first query that reaches their height; most passes ask few or none.
class cBands {
 public:
  static constexpr int32_t kMaxBands = 64;

  // Measures the bands over `byLeft` (sorted by left edge), which must stay
  // as it is while they are used.
  void Take(const std::vector<cCandidate>& byLeft) {
    double top = byLeft.empty() ? 0 : byLeft.front().box.y1;
    double bottom = top;
    double tallest = 0;
    for (const cCandidate& member : byLeft) {
      const auto [low, high] = std::minmax(member.box.y1, member.box.y2);
      top = std::min(top, low);
      bottom = std::max(bottom, high);
      tallest = std::max(tallest, high - low);
    }
    source_ = &byLeft;
    split_ = false;
    top_ = top;
    bottom_ = bottom;
    height_ = std::max({tallest, (bottom - top) / kMaxBands, 1.0});
    // Boxes spread beyond the range of doubles make the height endless and
    // the span NaN: every box then falls in the first band.
    const double span = (bottom - top) / height_;
    count_ = span < kMaxBands ? static_cast<int32_t>(span) + 1 : kMaxBands;
  }

  // Adds the members whose left edge lies in [`left`, `box`.x2], that
  // overlap `box` and come after place `after` to `found`, each once.
  void Overlapping(const ObjectBox& box, double left, int32_t after, std::vector<cCandidate>& found) {
    const auto [low, high] = std::minmax(box.y1, box.y2);
    // Only boxes that reach into the members' height can overlap one.
    if (!(low <= bottom_ && high >= top_)) return;
    if (!split_) Split();
    const int32_t first = BandOf(low);
    const int32_t last = BandOf(high);
    for (int32_t band = first; band <= last; ++band) {
      const auto begin = members_.begin() + starts_[static_cast<size_t>(band)];
      const auto end = members_.begin() + starts_[static_cast<size_t>(band) + 1];
      const auto from =
          std::lower_bound(begin, end, left, [](const cBandMember& m, double x) { return m.candidate.box.x1 < x; });
      for (auto member = from; member != end && member->candidate.box.x1 <= box.x2; ++member)
        if (std::max(member->firstBand, first) == band && member->candidate.order > after &&
            BoxesOverlap(member->candidate.box, box))
          found.push_back(member->candidate);
    }
  }

 private:
  // Counts the members of each band, then places them, in left-edge order.
  void Split() {
    const std::vector<cCandidate>& byLeft = *source_;
    spans_.resize(byLeft.size());
    starts_.assign(static_cast<size_t>(count_) + 1, 0);
    for (size_t i = 0; i < byLeft.size(); ++i) {
      const auto [low, high] = std::minmax(byLeft[i].box.y1, byLeft[i].box.y2);
      spans_[i] = {BandOf(low), BandOf(high)};
      for (int32_t band = spans_[i].first; band <= spans_[i].second; ++band) ++starts_[static_cast<size_t>(band) + 1];
    }
    for (size_t band = 1; band < starts_.size(); ++band) starts_[band] += starts_[band - 1];
    members_.resize(static_cast<size_t>(starts_.back()));
    fill_.assign(starts_.begin(), std::prev(starts_.end()));
    for (size_t i = 0; i < byLeft.size(); ++i) {
      const auto [first, last] = spans_[i];
      for (int32_t band = first; band <= last; ++band)
        members_[static_cast<size_t>(fill_[static_cast<size_t>(band)]++)] = {byLeft[i], first};
    }
    split_ = true;
  }

  // The band `y` lies in: those beyond the ends in the end bands, NaN in
  // the first (a NaN box overlaps nothing). Past the first band, dropping
  // the fraction rounds down.
  int32_t BandOf(double y) const {
    const double band = (y - top_) / height_;
    if (!(band >= 1)) return 0;
    return band >= count_ - 1 ? count_ - 1 : static_cast<int32_t>(band);
  }

  const std::vector<cCandidate>* source_ = nullptr;
  bool split_ = false;
  double top_ = 0;
  double bottom_ = 0;
  double height_ = 1;
  int32_t count_ = 1;
  std::vector<std::pair<int32_t, int32_t>> spans_;  // each member's first and last band
  std::vector<int32_t> starts_;  // band b holds members_[starts_[b], starts_[b + 1])
  std::vector<int32_t> fill_;
  std::vector<cBandMember> members_;
};

struct cSnapshot {
  std::vector<cCandidate> byLeft;  // members with finite boxes, by box.x1
  cBands bands;                    // the same split into bands
  std::vector<cCandidate> odd;     // members whose box is not finite
  // The members of byLeft in list order: while they stay the same from one
  // snapshot to the next, the last order is nearly right (objects move a
  // little per sub-step) and is mended in place instead of sorted anew.
  std::vector<cMembership> finite;
  std::vector<cMembership> lastFinite;
  double widest = 0;               // the widest finite box, x2 - x1
  uint64_t takenAt = UINT64_MAX;

  // The members overlapping `box` that come after place `after`, in list
  // order, into `found`.
  void Overlapping(const ObjectBox& box, int32_t after, std::vector<cCandidate>& found) {
    found.clear();
    bands.Overlapping(box, box.x1 - widest, after, found);
    for (const cCandidate& member : odd)
      if (member.order > after && BoxesOverlap(member.box, box))
        found.push_back(member);
    // A box seldom overlaps more than a few members.
    constexpr size_t kFew = 16;
    const auto inList = [](const cCandidate& a, const cCandidate& b) { return a.order < b.order; };
    if (found.size() <= kFew)
      InsertionSort(found, inList);
    else
      std::ranges::sort(found, inList);
  }
};

bool IsFinite(const ObjectBox& box) {
  return std::isfinite(box.x1) && std::isfinite(box.y1) && std::isfinite(box.x2) && std::isfinite(box.y2);
}

// Which members and which box: shots test box B of the characters they may
// strike (a harmful shot only those not invincible: it does nothing to the
// others), characters meet by box A.
enum class cView { kShotTargets, kOpenShotTargets, kBodies };
constexpr size_t kViews = 3;

// The snapshots of every group, kept from pass to pass so that their
// storage is reused.
struct cSnapshots {
  std::array<std::array<cSnapshot, kGroups>, kViews> views;
  std::vector<cCandidate> found;
  uint64_t edits = 0;  // defeats and handed items seen; every pass starts with one
};

class cGroupCollision {
 public:
  explicit cGroupCollision(cPlayField& field) : field_(field), onScreenOnly_(Stage.OnScreenCollisionOnly != 0) {
    WorldChanged();
  }

  int32_t Run() {
    if (ShotsMeetCharasNow()) {
      if (const int32_t result = ShotsAgainstCharas(); result != 0) return result;
    }
    EraseFinishedShots();
    if (const int32_t result = CharasAgainstCharas(); result != 0) return result;
    ShotsAgainstShots();
    return 0;
  }

 private:
  using ShotNode = cCheckedList<cShot*>::iterator;

  bool ShotsMeetCharasNow() const {
    const cCheckedVector<int32_t>& steps = field_.m_CollisionSteps;
    const int32_t step = field_.m_nSubStep - 1;
    return step < 0 || static_cast<size_t>(step) >= steps.size() || steps[step] != 0;
  }

  bool MayBeStruck(const cGameObj& chara) const {
    return chara.m_bActive != 0 && chara.m_bDefeated == 0 && chara.m_Def.invincible != 2 &&
           CountsOnScreen(chara, onScreenOnly_);
  }

  bool MayTouch(const cGameObj& chara) const {
    return chara.m_bActive != 0 && chara.m_bDefeated == 0 && chara.m_Def.blockChara == 0 &&
           CountsOnScreen(chara, onScreenOnly_);
  }

  // Invincibility ends only in a new sub-step or by a command, and a
  // character made invincible meanwhile is left out by the visit's own
  // test, so an invincible member may be left out of a harmful shot's view
  // as long as the snapshot holds.
  bool Qualifies(cView view, const cGameObj& chara) const {
    switch (view) {
      case cView::kShotTargets:
        return MayBeStruck(chara);
      case cView::kOpenShotTargets:
        return MayBeStruck(chara) && chara.IsInvincible() == 0;
      case cView::kBodies:
        break;
    }
    return MayTouch(chara);
  }

  static const ObjectBox& BoxOf(cView view, const cGameObj& member) {
    return view == cView::kBodies ? member.m_HitA.rect : member.m_HitB.rect;
  }

  cSnapshot& Snapshot(cView view, int32_t group) {
    cSnapshot& snapshot = snapshots_.views[static_cast<size_t>(view)][static_cast<size_t>(group)];
    if (snapshot.takenAt == snapshots_.edits) return snapshot;
    std::swap(snapshot.finite, snapshot.lastFinite);
    snapshot.finite.clear();
    snapshot.odd.clear();
    snapshot.widest = 0;
    int32_t order = 0;
    for (cGameObj* member : field_.m_GroupList[group]) {
      if (Qualifies(view, *member)) {
        const ObjectBox& box = BoxOf(view, *member);
        if (IsFinite(box)) {
          snapshot.finite.push_back({member, order});
          snapshot.widest = std::max(snapshot.widest, box.x2 - box.x1);
        } else {
          snapshot.odd.push_back({box, member, order});
        }
      }
      ++order;
    }
    if (snapshot.finite == snapshot.lastFinite) {
      for (cCandidate& member : snapshot.byLeft) member.box = BoxOf(view, *member.object);
      InsertionSort(snapshot.byLeft, [](const cCandidate& a, const cCandidate& b) { return LeftOf(a, b); });
    } else {
      snapshot.byLeft.clear();
      for (const cMembership& member : snapshot.finite)
        snapshot.byLeft.push_back({BoxOf(view, *member.object), member.object, member.order});
      std::ranges::sort(snapshot.byLeft, LeftOf);
    }
    snapshot.bands.Take(snapshot.byLeft);
    snapshot.takenAt = snapshots_.edits;
    return snapshot;
  }

  // Something ran commands: objects may have moved, come or been defeated.
  void WorldChanged() { ++snapshots_.edits; }

  // Visits the members of `group` that qualify and overlap `box` (read anew
  // after every change of the world), in list order, with
  // `visit`(member); a non-zero result ends the walk with it. After a visit
  // that changed the world the walk goes on from a fresh snapshot, past the
  // members already visited. Walks do not nest. `queries` is the number of
  // boxes that may come to ask the same of `group` in this pass: for one or
  // two, the group list is walked instead of taking a snapshot.
  template <typename Visit>
  int32_t WalkOverlapping(cView view, int32_t group, const ObjectBox& box, size_t queries, Visit&& visit) {
    constexpr size_t kFewQueries = 2;
    cSnapshot& kept = snapshots_.views[static_cast<size_t>(view)][static_cast<size_t>(group)];
    if (queries <= kFewQueries && kept.takenAt != snapshots_.edits) return WalkGroupList(view, group, box, visit);
    int32_t after = -1;
    for (;;) {
      Snapshot(view, group).Overlapping(box, after, snapshots_.found);
      const uint64_t takenAt = snapshots_.edits;
      bool changed = false;
      for (const cCandidate& member : snapshots_.found) {
        after = member.order;
        cGameObj& object = *member.object;
        // A visit may have changed a member's box or state without running
        // a command; it is checked as it is now.
        if (!Qualifies(view, object) || !BoxesOverlap(BoxOf(view, object), box)) continue;
        if (const int32_t result = visit(object); result != 0) return result;
        if (snapshots_.edits != takenAt) {
          changed = true;
          break;
        }
      }
      if (!changed) return 0;
    }
  }

  // The same visits straight from the group list. They are the snapshot's:
  // a visit that changes the world adds members only at the end of the
  // list, and no visit makes a member qualify or overlap that did not.
  template <typename Visit>
  int32_t WalkGroupList(cView view, int32_t group, const ObjectBox& box, Visit& visit) {
    for (cGameObj* member : field_.m_GroupList[group]) {
      if (!Qualifies(view, *member) || !BoxesOverlap(BoxOf(view, *member), box)) continue;
      if (const int32_t result = visit(*member); result != 0) return result;
    }
    return 0;
  }

  int32_t ShotsAgainstCharas() {
    for (int32_t i = 0; i < kGroups; ++i)
      for (int32_t j = 0; j < kGroups; ++j) {
        if (i == j || field_.m_GroupShotList[i].empty() || field_.m_GroupList[j].empty()) continue;
        cCheckedList<cShot*>& shots = field_.m_GroupShotList[i];
        for (ShotNode node = shots.begin(); node != shots.end();) {
          cShot& shot = **node;
          bool usedUp = false;
          if (shot.m_bFinished == 0 && (!onScreenOnly_ || shot.IsOnScreen())) {
            if (const int32_t result = ShotAgainstGroup(shot, j, shots.size(), usedUp); result != 0) return result;
          }
          node = std::next(node);
          if (usedUp && shot.m_bFinished == 0) ShotList::Erase(field_, shot);
        }
      }
    return 0;
  }

  int32_t ShotAgainstGroup(cShot& shot, int32_t group, size_t queries, bool& usedUp) {
    const cView view = IsHarmless(shot) ? cView::kShotTargets : cView::kOpenShotTargets;
    return WalkOverlapping(view, group, shot.m_Hit.rect, queries,
                           [&](cGameObj& chara) { return ShotHits(shot, chara, usedUp); });
  }

  // A body still under a piercing shot is most likely one of its latest
  // hits, so the hit list is searched from its end.
  static bool AlreadyHit(const cShot& shot, const cGameObj& chara) {
    return std::find(shot.m_HitList.rbegin(), shot.m_HitList.rend(), &chara) != shot.m_HitList.rend();
  }

  int32_t ShotHits(cShot& shot, cGameObj& chara, bool& usedUp) {
    if (AlreadyHit(shot, chara)) return 0;
    const bool harmless = IsHarmless(shot);
    if (!harmless && chara.IsInvincible() != 0) return 0;
    chara.RunTriggeredFlows(kTriggerHitShot, shot.m_pOwner, 0);
    if (shot.m_pOwner != nullptr && shot.m_bAttackTriggers != 0)
      shot.m_pOwner->RunTriggeredFlows(kTriggerAttackHit, &chara, static_cast<uint8_t>(shot.m_cAttackFlow));
    // Under the old rule a harmless shot touches again in every sub-step.
    if (harmless && SystemData.Compat763B != 0) return 0;

    const int32_t defeated = chara.TakeShotDamage(shot);
    chara.RaiseShotHitTriggers(shot);
    if (defeated == 0) {
      PlaySystemSound(kSoundHit);
      if (!harmless) chara.StartInvincible();
    } else {
      if (chara.m_nKind == kKindChara) PlaySystemSound(kSoundCharaDefeated);
      const int32_t result = field_.DefeatObject(chara);
      WorldChanged();
      if (IsStopCode(result)) return result;
    }
    if (StaysAfterHit(shot, chara))
      shot.m_HitList.push_back(&chara);
    else
      usedUp = true;
    return HandOverItem(shot);
  }

  int32_t HandOverItem(const cShot& shot) {
    const cItemDef* definition = ShotItem(shot);
    if (definition == nullptr || Player.empty()) return 0;
    cItemDef copy = *definition;
    cItem item;
    item.Init(0, copy, 1);
    const int32_t result = ApplyItemToHero(item, Player[0]);
    WorldChanged();
    return result;
  }

  void EraseFinishedShots() {
    if (field_.m_bShotsFinished == 0) return;
    field_.m_bShotsFinished = 0;
    for (auto node = field_.m_ShotList.begin(); node != field_.m_ShotList.end();)
      node = node->m_bFinished != 0 ? ShotList::Erase(field_, node) : std::next(node);
  }

  int32_t CharasAgainstCharas() {
    for (int32_t i = 0; i < kGroups; ++i)
      for (int32_t j = i + 1; j < kGroups; ++j) {
        if (field_.m_GroupList[i].empty() || field_.m_GroupList[j].empty()) continue;
        for (cGameObj* a : field_.m_GroupList[i]) {
          if (!MayTouch(*a)) continue;
          const size_t queries = field_.m_GroupList[i].size();
          const int32_t result = WalkOverlapping(cView::kBodies, j, a->m_HitA.rect, queries, [&](cGameObj& b) {
            // An earlier pair may have defeated a.
            return MayTouch(*a) ? CharasTouch(*a, b) : 0;
          });
          if (result != 0) return result;
        }
      }
    return 0;
  }

  int32_t CharasTouch(cGameObj& a, cGameObj& b) {
    const bool bOpen = b.IsInvincibleTo(a.m_nId) == 0;
    const bool aOpen = a.IsInvincibleTo(b.m_nId) == 0;
    if (bOpen) RaiseTouched(b, a);
    if (aOpen) RaiseTouched(a, b);
    const bool bHurt = bOpen && (a.m_Def.bodyPower != 0 || a.m_Def.bodyImpact != 0);
    const bool aHurt = aOpen && (b.m_Def.bodyPower != 0 || b.m_Def.bodyImpact != 0);
    const bool atOnce = SystemData.Compat763A != 0;
    int32_t bDefeated = 0;
    int32_t aDefeated = 0;
    if (bHurt) {
      bDefeated = b.TakeCharaDamage(a);
      if (atOnce) b.RaiseCharaHitTriggers(a);
    }
    if (aHurt) {
      aDefeated = a.TakeCharaDamage(b);
      if (atOnce) a.RaiseCharaHitTriggers(b);
    }
    if (!atOnce) {
      if (bHurt) b.RaiseCharaHitTriggers(a);
      if (aHurt) a.RaiseCharaHitTriggers(b);
    }
    if (bHurt || aHurt) PlaySystemSound(kSoundHit);
    if (bHurt) {
      if (const int32_t result = AfterBlow(b, a, bDefeated); result != 0) return result;
    }
    if (aHurt) return AfterBlow(a, b, aDefeated);
    return 0;
  }

  // A victim defeated by the blow is defeated; one that stands is immune to
  // its attacker for a while.
  int32_t AfterBlow(cGameObj& victim, const cGameObj& attacker, int32_t defeated) {
    if (defeated == 0) {
      victim.StartInvincibleFrom(attacker.m_nId);
      return 0;
    }
    if (victim.m_nKind == kKindChara) PlaySystemSound(kSoundCharaDefeated);
    const int32_t result = field_.DefeatObject(victim);
    WorldChanged();
    return IsStopCode(result) ? result : 0;
  }

  // Shots that cancel shots: one with the switch touching one without it
  // vanishes; between two with it the weaker vanishes, both on a tie.
  void ShotsAgainstShots() {
    // Only pairs with a cancelling shot in them can change anything.
    std::array<bool, kGroups> cancels{};
    for (int32_t group = 0; group < kGroups; ++group)
      cancels[static_cast<size_t>(group)] = std::ranges::any_of(
          field_.m_GroupShotList[group], [](const cShot* shot) { return shot->m_Params.hitsShots != 0; });
    for (int32_t i = 0; i < kGroups; ++i)
      for (int32_t j = i + 1; j < kGroups; ++j) {
        const bool secondsCancel = cancels[static_cast<size_t>(j)];
        if (!cancels[static_cast<size_t>(i)] && !secondsCancel) continue;
        cCheckedList<cShot*>& firsts = field_.m_GroupShotList[i];
        cCheckedList<cShot*>& seconds = field_.m_GroupShotList[j];
        for (ShotNode s = firsts.begin(); s != firsts.end();) {
          cShot& shot = **s;
          if (shot.m_Params.hitsShots == 0 && !secondsCancel) {
            ++s;
            continue;
          }
          bool shotGone = false;
          for (ShotNode t = seconds.begin(); t != seconds.end() && !shotGone;) {
            cShot& other = **t;
            ++t;
            if (!BoxesOverlap(shot.m_Box, other.m_Box)) continue;
            const auto [shotVanishes, otherVanishes] = Cancel(shot, other);
            if (otherVanishes) ShotList::Erase(field_, other);
            shotGone = shotVanishes;
          }
          ++s;
          if (shotGone) ShotList::Erase(field_, shot);
        }
      }
  }

  static std::pair<bool, bool> Cancel(const cShot& a, const cShot& b) {
    const bool aCancels = a.m_Params.hitsShots != 0;
    const bool bCancels = b.m_Params.hitsShots != 0;
    if (aCancels != bCancels) return {aCancels, bCancels};
    if (!aCancels) return {false, false};
    const int8_t aStrength = a.m_Params.strength;
    const int8_t bStrength = b.m_Params.strength;
    return {aStrength <= bStrength, bStrength <= aStrength};
  }

  cPlayField& field_;
  const bool onScreenOnly_;
  cSnapshots& snapshots_ = Storage();

  static cSnapshots& Storage() {
    thread_local cSnapshots storage;
    return storage;
  }
};

}  // namespace

int32_t cPlayField::GroupCollision() {
  m_bInCollision = 1;
  const int32_t result = cGroupCollision(*this).Run();
  m_bInCollision = 0;
  return result;
}
