#pragma once
// The conditions that look at a character: one of its status switches
// (transparent, facing lock, flying mode, invincible, giant factor,
// auto-scroll sync) or the stage's auto-scroll modes, its state (facing,
// standing, on screen, existing) and whether the hero or a target lies
// within a range of the asking object. The tests themselves are members of
// cGameObj (CheckSwitchCond, CheckStateCond, CheckRangeCond); this header
// holds the pieces they share with the range guides and the status
// conditions.
//
// Ranges are measured on screen: the asking object's picture gives an
// interval along one axis, the subject's picture shrunk by its picture
// offset must overlap it. A range's length is its half-blocks x 16 plus its
// pixels.

#include <cstdint>

class cGameObj;

// Values of cCond::subject.
constexpr int32_t kSubjectSelf = 0;
constexpr int32_t kSubjectSystem = 5;

// The character a condition's or an operation's subject names: 1..4 the
// object's target slots (null when the slot is empty), any other value
// the object itself. The system subject is the caller's to handle first.
cGameObj* SubjectOf(cGameObj& object, int32_t subject);

// An interval along one axis, both ends included.
struct cRangeSpan {
  int64_t low;
  int64_t high;
};

// The interval a range reaches from a picture extent that starts at
// `position` and is `length` long: from the middle toward each side by half
// the length, then `before` further toward lower coordinates and `after`
// toward higher ones; a side with nothing to add ends at the middle. With
// `whole` and nothing added on either side it is the picture's own extent.
cRangeSpan RangeInterval(int64_t position, int64_t length, int64_t before, int64_t after, bool whole);

// Sides of a range along its axis.
constexpr int32_t kRangeBothSides = 0;
constexpr int32_t kRangeFront = 1;
constexpr int32_t kRangeBehind = 2;

// How far a range of `length` on `side` reaches toward lower coordinates
// (before) and toward higher ones (after) from an object facing `facing`:
// its front is toward lower coordinates (left, up) while it faces left.
struct cRangeReach {
  int64_t before;
  int64_t after;
};
cRangeReach RangeReach(int32_t side, int32_t facing, int64_t length);

// Whether the subject's extent [subjectLow + subjectOffset, subjectHigh -
// subjectOffset] overlaps the interval of the asking object's extent
// (position, length, before, after, whole as for RangeInterval). With
// `farEndAtPicture` the subject's far end is subjectHigh itself: a subject
// whose box reaches the bottom of its picture is measured to its feet.
bool IsInRangeAxis(int32_t position, int32_t length, int32_t subjectLow, int32_t subjectHigh, int32_t subjectOffset,
                   int64_t before, int64_t after, bool whole, bool farEndAtPicture);
