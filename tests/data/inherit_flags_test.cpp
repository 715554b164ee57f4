/*
 * Checks that cInheritFlags<4> behaves as a plain value when it is created, resized, copied, moved
 * and compared. Values turns the flags into a vector so that whole lists can be compared at once.
 */
#include "data/inherit_flags.h"

#include <gtest/gtest.h>

namespace {

using Flags = cInheritFlags<4>;

std::vector<int8_t> Values(const Flags& flags) { return {flags.begin(), flags.end()}; }

TEST(InheritFlagsTest, NewListsHoldOneZeroPerGroup) { EXPECT_EQ(Values(Flags{}), (std::vector<int8_t>{0, 0, 0, 0})); }

// Growing and shrinking across the inline capacity keeps the leading
// flags and gives new ones 0, wherever the flags live.
TEST(InheritFlagsTest, ResizeKeepsTheLeadingFlags) {
  Flags flags = {1, 2, 3};
  flags.resize(6);
  EXPECT_EQ(Values(flags), (std::vector<int8_t>{1, 2, 3, 0, 0, 0}));
  flags[5] = 6;
  flags.resize(9);
  EXPECT_EQ(Values(flags), (std::vector<int8_t>{1, 2, 3, 0, 0, 6, 0, 0, 0}));
  flags.resize(2);
  EXPECT_EQ(Values(flags), (std::vector<int8_t>{1, 2}));
  // Growing again gives 0 rather than the 3 once held there, so flags dropped by shrinking don't
  // come back.
  flags.resize(4);
  EXPECT_EQ(Values(flags), (std::vector<int8_t>{1, 2, 0, 0}));
  flags.assign(0, 1);
  EXPECT_EQ(flags.size(), 0u);
  flags.resize(3);
  EXPECT_EQ(Values(flags), (std::vector<int8_t>{0, 0, 0}));
}

TEST(InheritFlagsTest, CopiesAreIndependentValues) {
  // 3 and 7 lie on either side of four, so copies are checked for short and long lists.
  for (size_t count : {3u, 7u}) {
    Flags original;
    original.assign(count, 1);
    Flags copy = original;
    EXPECT_EQ(copy, original);
    copy[2] = 5;
    EXPECT_EQ(original[2], 1) << count;
    EXPECT_FALSE(copy == original) << count;
    Flags moved = std::move(copy);
    EXPECT_EQ(moved[2], 5) << count;
    EXPECT_EQ(moved.size(), count);
  }
  EXPECT_FALSE(Flags({1, 0}) == Flags({1, 0, 0}));
}

}  // namespace
