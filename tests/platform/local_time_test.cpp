/*
 * Checks that GetLocalTime gives a plausible date from the clock, returns exactly the time
 * FixLocalTime was given, and goes back to the clock once that is called with null.
 */
#include "platform/local_time.h"

#include <gtest/gtest.h>

namespace {

TEST(LocalTime, ComesFromTheClockUnlessFixed) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_GE(now.wYear, 2024);
  EXPECT_GE(now.wMonth, 1);
  EXPECT_LE(now.wMonth, 12);
  EXPECT_GE(now.wDay, 1);
  EXPECT_LE(now.wDay, 31);
  EXPECT_LE(now.wDayOfWeek, 6);
  EXPECT_LE(now.wHour, 23);
  EXPECT_LE(now.wSecond, 59);
  EXPECT_LE(now.wMilliseconds, 999);

  const SYSTEMTIME fixed{2001, 2, 3, 4, 5, 6, 7, 8};
  FixLocalTime(&fixed);
  GetLocalTime(&now);
  EXPECT_EQ(now, fixed);
  FixLocalTime(nullptr);
  GetLocalTime(&now);
  EXPECT_NE(now, fixed);
}

}  // namespace
