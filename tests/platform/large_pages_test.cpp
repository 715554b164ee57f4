#include "platform/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace {

using LargeList = std::vector<uint32_t, cLargePageAllocator<uint32_t>>;

bool OnLargePageBoundary(const void* data) { return reinterpret_cast<uintptr_t>(data) % kLargePageBytes == 0; }

// A list that grows from a few elements to megabytes and back keeps what it
// holds across each move between the two kinds of memory, and its large
// blocks start on a large page, so that every one of their pages is whole.
TEST(LargePageAllocatorTest, AListKeepsItsElementsAsItGrowsIntoLargePagesAndShrinksOut) {
  LargeList list(10);
  std::iota(list.begin(), list.end(), 0u);
  const size_t large = kLargePageBytes / sizeof(uint32_t) * 3 + 5;  // not a whole number of pages
  list.resize(large);
  EXPECT_TRUE(OnLargePageBoundary(list.data()));
  std::iota(list.begin(), list.end(), 0u);
  list.back() = 7;  // the last byte of the block is there to write
  LargeList copy = list;
  EXPECT_TRUE(OnLargePageBoundary(copy.data()));
  EXPECT_EQ(copy, list);
  list.resize(3);
  list.shrink_to_fit();
  EXPECT_EQ(list, (LargeList{0, 1, 2}));
  EXPECT_EQ(copy[large / 2], large / 2);
}

}  // namespace
