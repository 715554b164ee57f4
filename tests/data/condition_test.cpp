/*
 * Checks how conditions and condition lists are read, upgraded, saved and evaluated. Most loading
 * tests build a byte image for a chosen data version, load it into a cCond or cCondList and
 * compare the fields with literal values. Older images also pass through upgrade steps during the
 * load, so a case may show the combined effect of several steps. The last two tests use no images:
 * they call CompareValues and CondListHolds directly.
 */
#include "data/condition.h"

#include <climits>

#include "data/flow_images.h"

namespace {

using testutil::ByteBuilder;
using testutil::CondListImage;
using testutil::LoadImage;
using testutil::RawRecord;
using testutil::SaveImage;
using testutil::kCondLayout;

// Stored fields of a condition, numbered in file order as kCondLayout numbers them.
enum CondField {
  kKind = 1, kValue, kRandomMin, kRandomMax, kSubject, kItem, kLeftKind, kLeftScope, kIndex,
  kRightKind, kRightSubject, kRightItem, kRightScope, kRightIndex, kOp, kClampRight, kShape,
  // These fields exist only in old layouts. Numbers above 100 keep them out of a loop from kKind
  // to kShape, which must visit exactly the fields the current version stores.
  kDropped1 = 101, kDropped2,
};

// Callers name only the fields they care about. The rest must read back as zero: the upgrade case
// at 746 expects kRightKind 0 without storing it.
ByteBuilder CondImage(uint32_t version, const std::map<int, int64_t>& values) {
  return RawRecord(kCondLayout, version, values);
}

class ConditionTest : public testutil::LoggedTest {};

TEST_F(ConditionTest, LayoutPerVersion) {
  cCond cond;
  // The first number counts fields: five of today's plus the two dropped words make 7 at version
  // 109, and 43 differs from 42 by clampRight alone. Version 110 loses the two words and gains
  // twelve fields, 7 - 2 + 12 = 17.
  EXPECT_EQ(LayoutOf(cond, 42), (RecordLayout{6, 11, 0}));
  EXPECT_EQ(LayoutOf(cond, 43), (RecordLayout{7, 12, 0}));
  EXPECT_EQ(LayoutOf(cond, 109), (RecordLayout{7, 12, 0}));
  EXPECT_EQ(LayoutOf(cond, 110), (RecordLayout{17, 28, 0}));
  EXPECT_EQ(LayoutOf(cond, CurDataVersion), (RecordLayout{17, 28, 0}));
  cCondList list;
  EXPECT_EQ(LayoutOf(list, 0), (RecordLayout{2, 2, 0}));
}

TEST_F(ConditionTest, CurrentImageFillsEveryFieldInFileOrder) {
  std::map<int, int64_t> values;
  // Each field gets a different value, 21 to 37, so two fields read in swapped order cannot pass
  // unnoticed.
  for (int field = kKind; field <= kShape; ++field) values[field] = field + 20;
  const std::vector<uint8_t> image = CondImage(CurDataVersion, values).bytes();
  cCond cond;
  ASSERT_TRUE(LoadImage(cond, image));
  EXPECT_EQ(cond.kind, 21);
  EXPECT_EQ(cond.value, 22);
  EXPECT_EQ(cond.randomMin, 23);
  EXPECT_EQ(cond.randomMax, 24);
  EXPECT_EQ(cond.subject, 25);
  EXPECT_EQ(cond.item, 26);
  EXPECT_EQ(cond.leftKind, 27);
  EXPECT_EQ(cond.leftScope, 28);
  EXPECT_EQ(cond.index, 29);
  EXPECT_EQ(cond.rightKind, 30);
  EXPECT_EQ(cond.rightSubject, 31);
  EXPECT_EQ(cond.rightItem, 32);
  EXPECT_EQ(cond.rightScope, 33);
  EXPECT_EQ(cond.rightIndex, 34);
  EXPECT_EQ(cond.op, 35);
  EXPECT_EQ(cond.clampRight, 36);
  EXPECT_EQ(cond.shape, 37);
  // Saving must give back the same bytes, which ties the write order to the read order checked
  // above.
  EXPECT_EQ(SaveImage(cond), image);
}

TEST_F(ConditionTest, Version109ImageSkipsTheTwoDroppedWords) {
  cCond cond;
  // The dropped words hold nonzero values, so a reader that failed to step over them would put
  // them into op or the fields after it. The same object is loaded again below, and that second
  // check relies on the clampRight of 1 set here.
  ASSERT_TRUE(LoadImage(cond, CondImage(109, {{kKind, 2}, {kValue, -7}, {kDropped1, 0x1111}, {kDropped2, 0x2222},
                                              {kOp, 3}, {kClampRight, 1}, {kShape, 6}}).bytes(), 109));
  EXPECT_EQ(cond.kind, 2);
  EXPECT_EQ(cond.value, -7);
  EXPECT_EQ(cond.op, 3);
  EXPECT_EQ(cond.clampRight, 1);
  EXPECT_EQ(cond.shape, 6);
  EXPECT_EQ(cond.index, 0);
  EXPECT_EQ(cond.randomMin, 0);
  EXPECT_EQ(cond.rightIndex, 0);
  // Before 43 there is no clampRight either.
  ASSERT_TRUE(LoadImage(cond, CondImage(42, {{kKind, 1}, {kOp, 2}, {kShape, 4}}).bytes(), 42));
  EXPECT_EQ(cond.op, 2);
  EXPECT_EQ(cond.shape, 4);
  EXPECT_EQ(cond.clampRight, 1) << "not stored: keeps its value";
}

TEST_F(ConditionTest, UpgradesStepByStep) {
  // Each row gives a name, the stored version, the stored fields and the fields expected after
  // loading. Steps add up: item 12 at version 160 becomes 13 at step 168 and 14 at step 203. Rows
  // on either side of a boundary pin where a step ends, as 744, 745 and 746 do for kind 7. In the
  // width row, 127 + 2 = 129 wraps to -127 in a signed byte.
  const testutil::UpgradeCase cases[] = {
      {"old kinds 5 and up moved up two", 159, {{kKind, 5}}, {{kKind, 7}}},
      {"kind 4 stayed", 159, {{kKind, 4}}, {{kKind, 4}}},
      {"in the kind's width", 159, {{kKind, 127}}, {{kKind, -127}}},
      {"state 2 of kind 6 inverted", 160, {{kKind, 6}, {kItem, 2}, {kOp, 2}}, {{kOp, 3}}},
      {"other states not", 160, {{kKind, 6}, {kItem, 3}, {kOp, 2}}, {{kOp, 2}}},
      {"not from 161", 161, {{kKind, 6}, {kItem, 2}, {kOp, 2}}, {{kOp, 2}}},
      {"item 12 of self: steps 168 and 203", 160, {{kKind, 4}, {kItem, 12}}, {{kItem, 14}}},
      {"right item too", 167, {{kKind, 4}, {kRightKind, 2}, {kRightSubject, 1}, {kRightItem, 10}},
       {{kRightItem, 12}, {kRightSubject, 1}}},
      {"system items did not move", 160, {{kKind, 4}, {kSubject, 2}, {kItem, 12}}, {{kItem, 12}, {kSubject, 5}}},
      {"a variable is no status", 160, {{kKind, 4}, {kLeftKind, 1}, {kItem, 12}}, {{kItem, 12}}},
      {"threshold 5 before 203", 202, {{kKind, 4}, {kItem, 5}}, {{kItem, 6}}},
      {"kind 5 items from 6", 209, {{kKind, 5}, {kItem, 6}}, {{kItem, 7}}},
      {"kind 5 system item", 209, {{kKind, 5}, {kSubject, 2}, {kItem, 6}}, {{kItem, 6}, {kSubject, 5}}},
      {"distance: hero, no guide", 656, {{kKind, 7}, {kSubject, 3}, {kLeftKind, 1}},
       {{kSubject, 0}, {kLeftKind, 0}, {kRightKind, 1}, {kRightSubject, 1}}},
      {"distance at 744: no guide", 744, {{kKind, 7}, {kSubject, 3}, {kLeftKind, 1}},
       {{kSubject, 3}, {kLeftKind, 0}, {kRightKind, 1}, {kRightSubject, 1}}},
      {"distance at 745: guide kept", 745, {{kKind, 7}, {kLeftKind, 2}},
       {{kLeftKind, 2}, {kRightKind, 1}, {kRightSubject, 1}}},
      {"distance at 746: as stored", 746, {{kKind, 7}, {kLeftKind, 2}}, {{kLeftKind, 2}, {kRightKind, 0}}},
      {"system moved to 5", 766, {{kKind, 4}, {kSubject, 2}, {kRightSubject, 4}}, {{kSubject, 5}, {kRightSubject, 7}}},
      {"target 1 stayed", 766, {{kKind, 4}, {kSubject, 1}}, {{kSubject, 1}}},
      {"kind 5 too", 766, {{kKind, 5}, {kSubject, 3}}, {{kSubject, 6}}},
      {"not kind 6", 766, {{kKind, 6}, {kSubject, 3}}, {{kSubject, 3}}},
      {"current as stored", CurDataVersion, {{kKind, 5}, {kSubject, 2}, {kItem, 9}}, {{kKind, 5}, {kSubject, 2}, {kItem, 9}}},
  };
  for (const testutil::UpgradeCase& c : cases) {
    cCond cond;
    ASSERT_TRUE(LoadImage(cond, CondImage(c.version, c.stored).bytes(), c.version)) << c.what;
    // A field that a row expects has to be listed here too. Widening to int64_t keeps the sign, so
    // a wrapped kind compares as -127.
    const std::map<int, int64_t> actual = {
        {kKind, cond.kind},       {kSubject, cond.subject}, {kItem, cond.item},
        {kLeftKind, cond.leftKind}, {kRightKind, cond.rightKind}, {kRightSubject, cond.rightSubject},
        {kRightItem, cond.rightItem}, {kOp, cond.op}};
    testutil::ExpectFields(actual, c.expected, c.what);
  }
}

TEST_F(ConditionTest, CondListStoresItsConditionsFromVersion766) {
  // 765: the two bytes alone; what follows belongs to the next record.
  cCondList list;
  // Two conditions are put in beforehand so that the load at 765 can be seen to leave them alone.
  list.conditions.resize(2);
  ASSERT_TRUE(LoadImage(list, ByteBuilder().I32(2).I8(1).I8(1).I32(0).bytes(), 765));
  EXPECT_EQ(list.on, 1);
  EXPECT_EQ(list.mode, 1);
  EXPECT_EQ(list.conditions.size(), 2u) << "not stored: kept";

  // From 766 on the stored conditions replace the old ones, so two become one. Subject 2 turning
  // into 5 shows that the list's version reaches its conditions.
  ASSERT_TRUE(LoadImage(list, CondListImage(766, 1, 0, {CondImage(766, {{kKind, 4}, {kSubject, 2}})}).bytes(), 766));
  ASSERT_EQ(list.conditions.size(), 1u);
  EXPECT_EQ(list.conditions[0].subject, 5) << "each condition upgrades";

  // A fresh condition clears the upgraded subject 5, which the expected image does not contain.
  // The leading 1 and 0 of that image are the list's own bytes, still set from the load above.
  list.conditions[0] = cCond{};
  list.conditions[0].kind = 1;
  list.conditions[0].value = 5;
  EXPECT_EQ(SaveImage(list),
            CondListImage(CurDataVersion, 1, 0, {CondImage(CurDataVersion, {{kKind, 1}, {kValue, 5}})}).bytes());
}

TEST_F(ConditionTest, DamagedListFailsCleanly) {
  cCondList list;
  // The count claims 2147483647 conditions with no bytes behind it. The load must fail and leave
  // the list empty.
  EXPECT_FALSE(LoadImage(list, ByteBuilder().I32(2).I8(1).I8(0).I32(0).U32(0x7fffffff).bytes()));
  EXPECT_TRUE(list.conditions.empty());
  const std::vector<uint8_t> image = CondListImage(CurDataVersion, 1, 0, {CondImage(CurDataVersion, {{kKind, 1}})}).bytes();
  // Every proper prefix is tried, from no bytes to one short of the whole, each on a new list so
  // that no earlier load affects the result.
  for (size_t length = 0; length < image.size(); ++length) {
    cCondList cut;
    EXPECT_FALSE(LoadImage(cut, {image.begin(), image.begin() + static_cast<ptrdiff_t>(length)})) << length;
  }
}

TEST_F(ConditionTest, ComparesByOp) {
  struct Case {
    int32_t value, reference;
    int8_t op;
    bool holds;
  };
  // Ops 6 and 7 test for divisibility and its opposite. With reference 0 no remainder exists, so 6
  // holds and 7 does not. INT_MIN with -1 needs care because that division overflows in C++, yet 6
  // must hold. Ops outside 0 to 7 fail even for equal values.
  const Case cases[] = {
      {3, 3, 0, true},   {3, 4, 0, false},  {3, 4, 1, true},   {4, 4, 2, true},   {3, 4, 2, false},
      {4, 4, 3, true},   {5, 4, 3, false},  {5, 4, 4, true},   {4, 4, 4, false},  {3, 4, 5, true},
      {-6, 3, 6, true},  {7, 3, 6, false},  {7, 0, 6, true},   {7, 3, 7, true},   {6, 3, 7, false},
      {7, 0, 7, false},  {INT_MIN, -1, 6, true}, {INT_MIN, 3, 7, true},
      {3, 3, 8, false},  {3, 3, -1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareValues(c.value, c.reference, c.op), c.holds) << c.value << " op " << int{c.op} << " " << c.reference;
}

TEST_F(ConditionTest, ListHoldsByModeInListOrder) {
  // The value serves both as the condition's answer and as its mark in the asked list, which
  // records how far evaluation went.
  std::vector<cCond> conditions(3);
  conditions[0].value = 1;
  conditions[1].value = 0;
  conditions[2].value = 1;
  std::vector<int32_t> asked;
  auto holds = [&asked](const cCond& c) {
    asked.push_back(c.value);
    return c.value != 0;
  };
  EXPECT_FALSE(CondListHolds(conditions, 0, holds));
  EXPECT_EQ(asked, (std::vector<int32_t>{1, 0})) << "all: stops at the first that fails";
  asked.clear();
  EXPECT_TRUE(CondListHolds(conditions, 1, holds));
  EXPECT_EQ(asked, (std::vector<int32_t>{1})) << "any: stops at the first that holds";
  // A mode other than 0 and 1 gives false, although the first condition holds.
  EXPECT_FALSE(CondListHolds(conditions, 2, holds));

  // With nothing to ask, mode 0 is true since no condition fails, and mode 1 is false since none
  // holds.
  const std::vector<cCond> none;
  EXPECT_TRUE(CondListHolds(none, 0, holds));
  EXPECT_FALSE(CondListHolds(none, 1, holds));
}

}  // namespace
