// Block characters: characters that others cannot pass, acting as moving
// walls and platforms. After its own moves and block collision every
// other character and the hero is pushed out of the block characters it
// overlaps, lands on them, bumps its head on them, rides them, or is
// crushed between them.
//
// Candidate positions are kept per side; -1 means none (positions in the
// map are never -1: the map has a margin around the stage). Where two
// block characters offer a position on one side, the one that pushes
// further wins.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <immintrin.h>
#include <vector>

#include "data/flow.h"
#include "data/stage.h"
#include "platform/simd_clones.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/play_field.h"

namespace {

constexpr double kNone = -1;
constexpr int32_t kCrushed = 2;
constexpr int32_t kPushOutSteps = 15;
constexpr double kPushOutStep = 0.1;
// Below the feet: how far a rider may be above its platform.
constexpr double kRideGap = 5;
// Block characters whose boxes are tested at once.
constexpr size_t kPerWord = 16;

bool PassesBlocks(const cObject& object) { return object.m_bFlying != 0 && object.m_cBlockMode == kBlockPass; }

bool IsLivingBlockChara(const cChara& chara, const cObject& object) {
  return &chara != &object && chara.m_bDefeated == 0 && chara.m_bActive != 0 && chara.m_Def.blockChara != 0;
}

void GatherBlockCharas(cPlayField& field, cCheckedList<cChara>& list) {
  cPlayField::cBlockCharaIndex& index = field.m_BlockCharaIndex;
  index.charas.clear();
  for (cChara& chara : list)
    if (chara.m_Def.blockChara != 0) index.charas.push_back(&chara);
  index.list = &list;
  index.listSize = list.size();
  index.subStep = field.m_nSubStepTotal;
}

// The block characters of `list` in list order (living or not), gathered
// once a sub-step and again when the list changes size.
inline const std::vector<cChara*>& BlockCharasOf(cPlayField& field, cCheckedList<cChara>& list) {
  const cPlayField::cBlockCharaIndex& index = field.m_BlockCharaIndex;
  if (index.list != &list || index.listSize != list.size() || index.subStep != field.m_nSubStepTotal)
    GatherBlockCharas(field, list);
  return index.charas;
}

// Which of `charas[first, first + 16)` have a box that overlaps `box`, as
// BoxesOverlap decides (NaN and all): bit 4i stands for `charas[first + i]`
// and the bits between are clear.
uint64_t OverlapNibblesAnyX86(const std::vector<cChara*>& charas, size_t first, const ObjectBox& box) {
  const size_t count = std::min(charas.size() - first, kPerWord);
  uint64_t nibbles = 0;
  for (size_t i = 0; i < count; ++i)
    nibbles |= static_cast<uint64_t>(BoxesOverlap(charas[first + i]->m_Box, box)) << (4 * i);
  return nibbles;
}

// The same without a branch per character (which comparison fails changes
// from one to the next): each box is compared in one go as (x1, y1, -x2,
// -y2) <= (box.x2, box.y2, -box.x1, -box.y1), both sides negated exactly,
// so NaN still compares false; the four results make a nibble.
[[gnu::target("avx2")]] uint64_t OverlapNibblesAvx2(const std::vector<cChara*>& charas, size_t first,
                                                   const ObjectBox& box) {
  static_assert(sizeof(ObjectBox) == 4 * sizeof(double) && offsetof(ObjectBox, y2) == 3 * sizeof(double));
  const __m256d flip = _mm256_set_pd(-0.0, -0.0, 0.0, 0.0);
  const __m256d limit = _mm256_set_pd(-box.y1, -box.x1, box.y2, box.x2);
  const size_t count = std::min(charas.size() - first, kPerWord);
  uint64_t nibbles = 0;
  for (size_t i = 0; i < count; ++i) {
    const __m256d edges = _mm256_xor_pd(_mm256_loadu_pd(&charas[first + i]->m_Box.x1), flip);
    nibbles |= static_cast<uint64_t>(_mm256_movemask_pd(_mm256_cmp_pd(edges, limit, _CMP_LE_OQ))) << (4 * i);
  }
  return nibbles & (nibbles >> 1) & (nibbles >> 2) & (nibbles >> 3) & 0x1111111111111111;
}

uint64_t OverlapNibbles(const std::vector<cChara*>& charas, size_t first, const ObjectBox& box) {
  return KorvaneRunsAvx2() ? OverlapNibblesAvx2(charas, first, box) : OverlapNibblesAnyX86(charas, first, box);
}

// The first living block character of `list` for `object` in list order
// whose box overlaps `box` and that `accept` takes, or none. `accept` may
// visit and go on (by returning false), but must not move any box: the
// boxes are tested 16 at a time before their visits.
template <typename Accept>
cChara* FindLivingOver(cPlayField& field, cCheckedList<cChara>& list, const cObject& object, const ObjectBox& box,
                       Accept&& accept) {
  const std::vector<cChara*>& charas = BlockCharasOf(field, list);
  for (size_t first = 0; first < charas.size(); first += kPerWord)
    for (uint64_t bits = OverlapNibbles(charas, first, box); bits != 0; bits &= bits - 1) {
      cChara& chara = *charas[first + static_cast<size_t>(std::countr_zero(bits) / 4)];
      if (IsLivingBlockChara(chara, object) && accept(chara)) return &chara;
    }
  return nullptr;
}

// Visits the living block characters of `list` for `object` whose box
// overlaps `box`, in list order; `visit` must not move any box.
template <typename Visit>
void ForEachLivingOver(cPlayField& field, cCheckedList<cChara>& list, const cObject& object, const ObjectBox& box,
                       Visit&& visit) {
  FindLivingOver(field, list, object, box, [&](cChara& chara) {
    visit(chara);
    return false;
  });
}

cChara* FirstOverlapping(cPlayField& field, cCheckedList<cChara>& list, const cObject& object, const ObjectBox& box) {
  return FindLivingOver(field, list, object, box, [](const cChara&) { return true; });
}

// The strip of 5 pixels under an object's feet where its platform may be.
ObjectBox BelowFeet(const cObject& object) {
  return {object.m_Box.x1, object.m_Box.y2, object.m_Box.x2, object.m_Box.y2 + kRideGap};
}

// The platform the object rides, when it is still under its feet. The id
// is asked first: one block character at most has it.
cChara* RiddenPlatform(cPlayField& field, cGameObj& object) {
  const ObjectBox strip = BelowFeet(object);
  for (cChara* chara : BlockCharasOf(field, CharaList))
    if (chara->m_nId == object.m_nRidingId && BoxesOverlap(chara->m_Box, strip) && IsLivingBlockChara(*chara, object))
      return chara;
  return nullptr;
}

// The overlap of two boxes, counted in whole pixels both ends included;
// 0 x 0 when they share no pixel.
struct cOverlap {
  double width = 0;
  double height = 0;
};

cOverlap OverlapOf(const ObjectBox& a, const ObjectBox& b) {
  if (!BoxesOverlap(a, b)) return {};
  return {std::min(a.x2, b.x2) - std::max(a.x1, b.x1) + 1, std::min(a.y2, b.y2) - std::max(a.y1, b.y1) + 1};
}

// A position offered by the block characters on one side of the object.
struct cCandidate {
  double value = kNone;
  const cChara* pusher = nullptr;  // the block character that offered it

  bool Has() const { return value != kNone; }
  void OfferLarger(double position, const cChara& by) {
    if (Has() && position <= value) return;
    value = position;
    pusher = &by;
  }
  void OfferSmaller(double position, const cChara& by) {
    if (Has() && position >= value) return;
    value = position;
    pusher = &by;
  }
};

struct cSides {
  cCandidate left;    // new x1 after a contact on the left
  cCandidate right;   // new x1 after a contact on the right
  cCandidate top;     // new y1 after a contact above
  cCandidate bottom;  // new y1 after landing

  bool Any() const { return left.Has() || right.Has() || top.Has() || bottom.Has(); }
  bool BothSides() const { return left.Has() && right.Has(); }
};

// The edges of a box as one-pixel-wide segments, corners left out.
ObjectBox LeftEdge(const ObjectBox& b) { return {b.x1, b.y1 + 1, b.x1, b.y2 - 1}; }
ObjectBox RightEdge(const ObjectBox& b) { return {b.x2, b.y1 + 1, b.x2, b.y2 - 1}; }
ObjectBox TopEdge(const ObjectBox& b) { return {b.x1 + 1, b.y1, b.x2 - 1, b.y1}; }
ObjectBox BottomEdge(const ObjectBox& b) { return {b.x1 + 1, b.y2, b.x2 - 1, b.y2}; }

// Side contacts with `chara` on the left and right edges of the object.
void OfferSides(cGameObj& object, const cChara& chara, cSides& sides) {
  if (BoxesOverlap(LeftEdge(object.m_Box), chara.m_Box)) {
    object.m_bContactLeft = 1;
    sides.left.OfferLarger(chara.m_Box.x2 + 1, chara);
  }
  if (BoxesOverlap(RightEdge(object.m_Box), chara.m_Box)) {
    object.m_bContactRight = 1;
    sides.right.OfferSmaller(chara.m_Box.x1 - object.m_nWidth, chara);
  }
}

void OfferEnds(cGameObj& object, const cChara& chara, cSides& sides) {
  if (BoxesOverlap(TopEdge(object.m_Box), chara.m_Box)) {
    object.m_bContactTop = 1;
    sides.top.OfferLarger(chara.m_Box.y2 + 1, chara);
  }
  if (BoxesOverlap(BottomEdge(object.m_Box), chara.m_Box)) {
    object.m_bContactBottom = 1;
    sides.bottom.OfferSmaller(chara.m_Box.y1 - object.m_nHeight, chara);
  }
}

// A side push marks the object pushed aside unless its own platform pushes
// it.
void PushSideways(cGameObj& object, const cCandidate& candidate) {
  if (candidate.pusher->m_nId != object.m_nRidingId || object.m_bRiding == 0) object.m_bPushedAside = 1;
  object.m_Box.x1 = candidate.value;
  object.OnMoveX();
}

// The object is put under `chara`, as by a ceiling, and stops rising.
void PutUnder(cGameObj& object, const cChara& chara) {
  object.m_dVY = chara.m_dVY;
  object.m_Box.y1 = chara.m_Box.y2 + 1;
  object.m_dAccelY = 0;
  object.m_bJumpLocked = object.m_bJumping = object.m_bCeilingBumped = 1;
  object.OnMoveY();
}

// Raises "主人公に乗られている時" (for a hero rider) and "キャラに乗られている時"
// on a platform.
void RaiseRidden(cChara& platform, cGameObj& rider) {
  if (rider.m_nKind == kKindHero) platform.RunTriggeredFlows(kTriggerRiddenByHero, &rider, 0);
  platform.RunTriggeredFlows(kTriggerRiddenByChara, &rider, 0);
}

// One side of a flying object: the axis it lies on, the contact flag it
// sets and the way a block character moves when it moves away from the
// object on that side (-1 toward smaller positions, +1 toward larger).
struct cFlyingSide {
  int32_t cGameObj::*contact;
  double away;
  bool horizontal;
};
constexpr cFlyingSide kFlyingLeft{&cGameObj::m_bContactLeft, -1, true};
constexpr cFlyingSide kFlyingRight{&cGameObj::m_bContactRight, 1, true};
constexpr cFlyingSide kFlyingTop{&cGameObj::m_bContactTop, -1, false};
constexpr cFlyingSide kFlyingBottom{&cGameObj::m_bContactBottom, 1, false};

// A flying object stops against the block character that offered
// `candidate` on `side`. One moving away from the object does not pull it
// along: the object is only pushed out of whatever still overlaps it on
// that axis. Otherwise it is put at the candidate's position; a side push
// marks it pushed aside.
void SettleFlyingSide(cPlayField& field, cGameObj& object, cCheckedList<cChara>& list, const cCandidate& candidate,
                      const cFlyingSide& side) {
  if (!candidate.Has()) return;
  const auto movesAway = [&](double velocity) { return side.away < 0 ? velocity < 0 : velocity > 0; };
  (side.horizontal ? object.m_dAccelX : object.m_dAccelY) = 0;
  const cChara& pusher = *candidate.pusher;
  if (movesAway(side.horizontal ? pusher.m_dVX : pusher.m_dVY) &&
      !movesAway(side.horizontal ? object.m_dVX : object.m_dVY)) {
    object.*side.contact = 0;
    field.PushOutBlockCharas(object, list, side.horizontal ? 1 : 0);
  } else if (side.horizontal) {
    object.m_Box.x1 = candidate.value;
    object.m_bPushedAside = 1;
    object.OnMoveX();
  } else {
    object.m_Box.y1 = candidate.value;
    object.OnMoveY();
  }
}

int32_t FlyingCollision(cPlayField& field, cGameObj& object, cCheckedList<cChara>& list) {
  cSides sides;
  bool touching = false;
  // Nothing in the walk moves the object.
  ForEachLivingOver(field, list, object, object.m_Box, [&](cChara& chara) {
    const cOverlap overlap = OverlapOf(object.m_Box, chara.m_Box);
    if (overlap.width == 0) return;  // an upside-down box
    touching = true;
    if (overlap.width <= overlap.height)
      OfferSides(object, chara, sides);
    else
      OfferEnds(object, chara, sides);
  });
  if (touching) object.Trigger(kTriggerHitBlockChara);
  if (object.m_cBlockMode == kBlockDie) return sides.Any() ? kCrushed : 0;
  SettleFlyingSide(field, object, list, sides.left, kFlyingLeft);
  SettleFlyingSide(field, object, list, sides.right, kFlyingRight);
  SettleFlyingSide(field, object, list, sides.top, kFlyingTop);
  SettleFlyingSide(field, object, list, sides.bottom, kFlyingBottom);
  return 0;
}

// One walking object against the block characters of a list.
class cWalkerCollision {
 public:
  cWalkerCollision(cPlayField& field, cGameObj& object, cCheckedList<cChara>& list)
      : field_(field), object_(object), list_(list), start_(object.m_Box) {}

  int32_t Run() {
    // Meeting offers positions and lands, but moves the object only after
    // the walk.
    ForEachLivingOver(field_, list_, object_, object_.m_Box, [&](cChara& chara) { Meet(chara); });
    Resolve();
    return Tail();
  }

 private:
  // The parts of the box a meeting asks about, measured at the first
  // meeting: most walkers meet no block character at all. The box has not
  // moved since the start, and only a meeting leads to the squeezes that
  // read the upper half after the walk.
  void MeasureParts() {
    const ObjectBox& b = start_;
    const ObjectBox& saved = object_.m_SavedBox;
    halfHeight_ = object_.m_nHeight / 2;
    upper_ = {b.x1, b.y1, b.x2, b.y1 + halfHeight_};
    feet_ = {b.x1 + 1, b.y2 - object_.m_nHeight / 3, b.x2 - 1, b.y2};
    swept_ = {saved.x1, b.y1, saved.x2, b.y2};
    fastFall_ = 2 / Stage.SubStepsPerFrameF;
    wideHead_ = 0.4 / Stage.SubStepsPerFrameF;
  }

  void Meet(cChara& chara) {
    const ObjectBox& b = object_.m_Box;
    if (!touching_) MeasureParts();
    touching_ = true;
    if (BoxesOverlap(upper_, chara.m_Box)) {
      MeetWithUpperHalf(chara);
      return;
    }
    const cOverlap overlap = OverlapOf(b, chara.m_Box);
    if (overlap.height > overlap.width) {
      OfferRight(chara, {b.x2, b.y1, b.x2, b.y2});
      OfferLeft(chara, {b.x1, b.y1, b.x1, b.y2});
    } else if (BoxesOverlap(feet_, chara.m_Box)) {
      LandOn(chara);
    }
  }

  void MeetWithUpperHalf(cChara& chara) {
    const ObjectBox& b = object_.m_Box;
    const ObjectBox& saved = object_.m_SavedBox;
    const cOverlap overlap = OverlapOf(upper_, chara.m_Box);
    const double savedWidth = OverlapOf(saved, chara.m_Box).width;
    const double sweptWidth = OverlapOf(swept_, chara.m_SavedBox).width;
    if (object_.m_dVY > fastFall_ && sweptWidth != 0 && saved.y1 < chara.m_SavedBox.y1) {
      // Falling fast onto a platform it was above.
      LandOn(chara);
    } else if ((overlap.width - overlap.height > wideHead_ && b.y2 > chara.m_Box.y2) ||
               (sweptWidth != 0 && saved.y1 > chara.m_SavedBox.y1 && savedWidth == 0)) {
      if (chara.m_dVY > 0) object_.m_bContactTop = 1;
      sides_.top.OfferLarger(chara.m_Box.y2 + 1, chara);
      if (object_.m_bRiding != 0 && object_.m_dVY < 0) object_.m_bContactTop = 1;
    } else {
      const ObjectBox leftEdge{b.x1, b.y1, b.x1, b.y1 + halfHeight_};
      const ObjectBox rightEdge{b.x2, b.y1, b.x2, b.y1 + halfHeight_};
      if (object_.m_dVX < 0) {
        if (!OfferLeft(chara, leftEdge)) OfferRight(chara, rightEdge);
      } else {
        if (!OfferRight(chara, rightEdge)) OfferLeft(chara, leftEdge);
      }
    }
  }

  bool OfferLeft(const cChara& chara, const ObjectBox& edge) {
    if (!BoxesOverlap(edge, chara.m_Box)) return false;
    object_.m_bContactLeft = 1;
    sides_.left.OfferLarger(chara.m_Box.x2 + 1.5, chara);
    return true;
  }

  bool OfferRight(const cChara& chara, const ObjectBox& edge) {
    if (!BoxesOverlap(edge, chara.m_Box)) return false;
    object_.m_bContactRight = 1;
    sides_.right.OfferSmaller(chara.m_Box.x1 - object_.m_nWidth - 0.5, chara);
    return true;
  }

  void LandOn(cChara& chara) {
    if (chara.m_dVY < 0) object_.m_bContactBottom = 1;
    sides_.bottom.OfferSmaller(chara.m_Box.y1 - object_.m_nHeight, chara);
    floor_ = &chara;
    object_.m_nRidingId = chara.m_nId;
    object_.m_RidingBox = chara.m_Box;
  }

  void Resolve() {
    const bool bottom = sides_.bottom.Has();
    if (sides_.top.Has() && !bottom) {
      HitHead();
      if (sides_.BothSides())
        SqueezedUnderCeiling();
      else
        PushSides();
    } else if (!bottom && sides_.BothSides()) {
      SqueezedInTheAir();
    } else if (bottom && !sides_.BothSides()) {
      Land();
      PushSides();
    } else {
      PushSides();
    }
  }

  // A ceiling pushes the head down, unless a platform rising into the
  // object would press it into blocks or into another block character.
  // Whether the object stands in blocks is asked of its cells before the
  // push: they are not moved for the test.
  void HitHead() {
    const cChara& ceiling = *sides_.top.pusher;
    if (ceiling.m_dVY < 0) {
      const ObjectBox pushed{object_.m_Box.x1, sides_.top.value, object_.m_Box.x2, object_.m_Box.y2};
      const auto another = [&](const cChara& chara) { return &chara != &ceiling; };
      if (object_.BlockAtCorners() != 0 || FindLivingOver(field_, list_, object_, pushed, another) != nullptr) return;
    }
    object_.m_dVY = ceiling.m_dVY;
    object_.m_Box.y1 = sides_.top.value;
    object_.m_dAccelY = 0;
    object_.m_bJumpLocked = object_.m_bJumping = object_.m_bCeilingBumped = 1;
    object_.OnMoveY();
    field_.BlockCollideFloorCeiling(object_);
  }

  // Between two block characters with no floor: no side wins, so none
  // pushes (and none crushes); a block character above puts the object
  // under it.
  void SqueezedInTheAir() {
    object_.m_bContactLeft = object_.m_bContactRight = 0;
    if (cChara* above = FirstOverlapping(field_, list_, object_, upper_)) PutUnder(object_, *above);
  }

  void SqueezedUnderCeiling() {
    object_.m_Box.x1 = start_.x1;
    object_.OnMoveX();
    if (cChara* above = FirstOverlapping(field_, list_, object_, upper_)) {
      if (above->m_dVY > 0) object_.m_bContactTop = 1;
      PutUnder(object_, *above);
    }
    object_.m_bContactLeft = object_.m_bContactRight = 0;
  }

  // Landing on the floor platform, unless one sinking away would leave
  // the object in blocks (asked of its cells before the move).
  void Land() {
    if (floor_ != nullptr && floor_->m_dVY > 0 && object_.BlockAtCorners() != 0) {
      object_.m_bRiding = 0;
      return;
    }
    object_.m_dAccelY = 0;
    if (object_.m_bRiding == 0) {
      object_.m_bRiding = 1;
      if (floor_ != nullptr) RaiseRidden(*floor_, object_);
    }
    object_.m_Box.y1 = sides_.bottom.value;
    object_.OnMoveY();
    object_.m_dVY = 0;
    object_.m_nAirSteps = 0;
    object_.m_bJumpLocked = object_.m_bJumping = object_.m_bAirborne = object_.m_bKnockedBack = 0;
    if (object_.m_nKind == kKindChara) object_.m_bCeilingBumped = 0;
    if (auto* hero = dynamic_cast<cHero*>(&object_)) hero->m_bNoJump = 0;
    landed_ = true;
  }

  void PushSides() {
    for (const cCandidate* side : {&sides_.left, &sides_.right}) {
      if (!side->Has()) continue;
      object_.m_dAccelX = 0;
      PushSideways(object_, *side);
    }
  }

  int32_t Tail() {
    const bool riding = object_.m_bRiding != 0;
    if (touching_ || riding) object_.Trigger(kTriggerHitBlockChara);
    if (riding) object_.Trigger(kTriggerOnBlockChara);
    if ((object_.m_bContactLeft != 0 && object_.m_bContactRight != 0) ||
        (object_.m_bContactTop != 0 && object_.m_bContactBottom != 0) ||
        (MayBeEnclosed() && field_.IsEnclosedByBlockCharas(object_, start_) != 0))
      return kCrushed;
    StepOutOfBlocks();
    if (object_.m_bRiding != 0 && !landed_) KeepRiding();
    return 0;
  }

  // Whether the enclosure test can find anything. A box that met no block
  // character of the whole list and has not moved since (the triggers
  // raised meanwhile run no commands) holds its top-left corner inside
  // itself, so no block character holds that corner and the test fails
  // anyway. A NaN or upside-down box is tested.
  bool MayBeEnclosed() const {
    const ObjectBox& b = object_.m_Box;
    const bool unmoved = b.x1 == start_.x1 && b.y1 == start_.y1 && b.x2 == start_.x2 && b.y2 == start_.y2;
    const bool cornerInside = b.x1 <= b.x2 && b.y1 <= b.y2;
    return touching_ || &list_ != &CharaList || !unmoved || !cornerInside;
  }

  // Pushed into the block map, the object moves back toward the side it
  // was pushed from, 0.1 pixel at a time, at most 1.5 pixels a side.
  void StepOutOfBlocks() {
    const auto stepOut = [&](int32_t contact, double& position, double step, int32_t (cGameObj::*follow)()) {
      for (int32_t i = 0; i < kPushOutSteps && contact != 0 && object_.BlockAtCorners() != 0; ++i) {
        position += step;
        (object_.*follow)();
      }
    };
    stepOut(object_.m_bContactLeft, object_.m_Box.x1, -kPushOutStep, &cGameObj::OnMoveX);
    stepOut(object_.m_bContactRight, object_.m_Box.x1, kPushOutStep, &cGameObj::OnMoveX);
    stepOut(object_.m_bContactTop, object_.m_Box.y1, -kPushOutStep, &cGameObj::OnMoveY);
    stepOut(object_.m_bContactBottom, object_.m_Box.y1, kPushOutStep, &cGameObj::OnMoveY);
  }

  void KeepRiding() {
    if (object_.m_dKnockY < 0) {
      object_.LeaveRide(1);
    } else if (const cChara* ridden = RiddenPlatform(field_, object_)) {
      object_.m_RidingBox = ridden->m_Box;
      object_.m_nAirSteps = 0;
      object_.m_bKnockedBack = 0;
    } else if (cChara* platform = field_.FindPlatformBelow(object_)) {
      object_.m_nRidingId = platform->m_nId;
      object_.m_RidingBox = platform->m_Box;
      object_.m_nAirSteps = 0;
      object_.m_bKnockedBack = 0;
    } else {
      object_.LeaveRide(1);
    }
  }

  cPlayField& field_;
  cGameObj& object_;
  cCheckedList<cChara>& list_;
  const ObjectBox start_;  // the box at the start of the routine
  // Measured at the first meeting.
  int32_t halfHeight_ = 0;
  ObjectBox upper_{};  // the upper half of the box
  ObjectBox feet_{};   // the lower third, narrowed by a pixel each side
  ObjectBox swept_{};  // the start-of-sub-step columns over the rows now
  double fastFall_ = 0;
  double wideHead_ = 0;
  bool touching_ = false;
  bool landed_ = false;
  cSides sides_;
  cChara* floor_ = nullptr;  // the platform landed on last
};

}  // namespace

int32_t cPlayField::BlockCharaCollision(cGameObj& object, cCheckedList<cChara>& list) {
  if (PassesBlocks(object)) return 0;
  if (object.m_bFlying != 0) return FlyingCollision(*this, object, list);
  return cWalkerCollision(*this, object, list).Run();
}

int32_t cPlayField::RideBlockChara(cGameObj& object, cCheckedList<cChara>& list) {
  if (object.m_bFlying != 0) return 0;
  const auto platform =
      std::ranges::find_if(list, [&](const cChara& chara) { return chara.m_nId == object.m_nRidingId; });
  if (platform == list.end()) return 0;
  object.m_dVX += platform->m_Box.x1 - object.m_RidingBox.x1;
  if (platform->m_bFlying != 0 || platform->m_bAirborne != 0) object.m_dVY = platform->m_Box.y1 - object.m_RidingBox.y1;
  RaiseRidden(*platform, object);
  return 0;
}

int32_t cPlayField::BlockCharaAt(cObject& object, cCheckedList<cChara>& list) {
  if (PassesBlocks(object)) return 0;
  return FirstOverlapping(*this, list, object, object.m_Box) != nullptr ? 1 : 0;
}

int32_t cPlayField::BlockCharaAtExcept(cObject& object, cCheckedList<cChara>& list, int32_t id) {
  if (PassesBlocks(object)) return 0;
  const auto wanted = [&](const cChara& chara) { return chara.m_nId != id; };
  return FindLivingOver(*this, list, object, object.m_Box, wanted) != nullptr ? 1 : 0;
}

void cPlayField::PushOutBlockCharas(cGameObj& object, cCheckedList<cChara>& list, int32_t horizontal) {
  cSides sides;
  ForEachLivingOver(*this, list, object, object.m_Box, [&](cChara& chara) {
    if (horizontal != 0)
      OfferSides(object, chara, sides);
    else
      OfferEnds(object, chara, sides);
  });
  if (sides.left.Has()) PushSideways(object, sides.left);
  if (sides.right.Has()) PushSideways(object, sides.right);
  if (sides.top.Has()) {
    object.m_Box.y1 = sides.top.value;
    object.OnMoveY();
  }
  if (sides.bottom.Has()) {
    object.m_Box.y1 = sides.bottom.value;
    object.OnMoveY();
  }
}

int32_t cPlayField::IsOnRiddenPlatform(cGameObj& object) { return RiddenPlatform(*this, object) != nullptr ? 1 : 0; }

cChara* cPlayField::FindPlatformBelow(cGameObj& object) {
  return FirstOverlapping(*this, CharaList, object, BelowFeet(object));
}

int32_t cPlayField::IsEnclosedByBlockCharas(cGameObj& object, const ObjectBox& box) {
  if (PassesBlocks(object)) return 0;
  const ObjectBox& now = object.m_Box;
  // The corners (x1, y1), (x2, y1), (x1, y2 - 1), (x2, y2 - 1) of both
  // boxes, side by side.
  const std::array<std::array<ObjectBox, 2>, 4> corners = {{
      {{{now.x1, now.y1, now.x1, now.y1}, {box.x1, box.y1, box.x1, box.y1}}},
      {{{now.x2, now.y1, now.x2, now.y1}, {box.x2, box.y1, box.x2, box.y1}}},
      {{{now.x1, now.y2 - 1, now.x1, now.y2 - 1}, {box.x1, box.y2 - 1, box.x1, box.y2 - 1}}},
      {{{now.x2, now.y2 - 1, now.x2, now.y2 - 1}, {box.x2, box.y2 - 1, box.x2, box.y2 - 1}}},
  }};
  // Only a block character over the hull of the eight corners can hold
  // one: they are gathered in one pass, unless a corner is NaN, which no
  // hull bounds (and which nothing overlaps).
  const std::array<double, 8> xs = {now.x1, now.x2, now.x1, now.x2, box.x1, box.x2, box.x1, box.x2};
  const std::array<double, 8> ys = {now.y1, now.y1, now.y2 - 1, now.y2 - 1, box.y1, box.y1, box.y2 - 1, box.y2 - 1};
  const bool bounded = std::ranges::none_of(xs, [](double v) { return std::isnan(v); }) &&
                       std::ranges::none_of(ys, [](double v) { return std::isnan(v); });
  thread_local std::vector<const cChara*> near;
  near.clear();
  if (bounded) {
    const ObjectBox hull{std::ranges::min(xs), std::ranges::min(ys), std::ranges::max(xs), std::ranges::max(ys)};
    ForEachLivingOver(*this, CharaList, object, hull, [&](const cChara& chara) { near.push_back(&chara); });
  }
  for (const auto& [own, given] : corners) {
    const auto holds = [&](const cChara* chara) {
      return BoxesOverlap(chara->m_Box, own) || BoxesOverlap(chara->m_Box, given);
    };
    const bool held = bounded ? std::ranges::any_of(near, holds)
                              : FirstOverlapping(*this, CharaList, object, own) != nullptr ||
                                    FirstOverlapping(*this, CharaList, object, given) != nullptr;
    if (!held) return 0;
  }
  return 1;
}

void cGameObj::LeaveRide(int32_t push) {
  m_bRiding = 0;
  if (m_dKnockY == 0) m_dVY = 0;
  if (push != 0) m_bPushedAside = 1;
}
