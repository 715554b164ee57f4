/*
 * Runs a small thread procedure against a shared probe to see that threads start, end and stop at
 * a message check when suspended, and that the clock moves during a sleep.
 */
#include "platform/threads.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/messages.h"

namespace {

struct GateProbe {
  std::atomic<bool> go{false};
  std::atomic<bool> passed{false};
  std::atomic<DWORD> id{0};
};

unsigned CheckMessagesOnce(void* argument) {
  auto& probe = *static_cast<GateProbe*>(argument);
  probe.id = GetCurrentThreadId();
  while (!probe.go) Sleep(0);
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
  probe.passed = true;
  return 0;
}

TEST(Threads, StartedThreadRunsWithItsOwnNumberAndEnds) {
  GateProbe probe;
  probe.go = true;
  auto handle = BeginThread(CheckMessagesOnce, &probe);
  ASSERT_NE(handle, nullptr);
  while (!handle->HasEnded()) Sleep(1);
  EXPECT_TRUE(probe.passed);
  EXPECT_EQ(probe.id, handle->Id());
  EXPECT_NE(handle->Id(), GetCurrentThreadId());
  EXPECT_NE(GetCurrentThreadId(), 0u);
}

TEST(Threads, SuspendedThreadStopsAtItsNextMessageCheck) {
  GateProbe probe;
  auto handle = BeginThread(CheckMessagesOnce, &probe);
  // Suspended while the thread still waits for go, so it cannot get past its message check first.
  handle->Suspend();
  probe.go = true;
  Sleep(20);
  EXPECT_FALSE(probe.passed);
  handle->Resume();
  while (!handle->HasEnded()) Sleep(1);
  EXPECT_TRUE(probe.passed);
}

TEST(Clock, SleepLetsTheMillisecondClockAdvance) {
  const DWORD start = timeGetTime();
  Sleep(15);
  // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF8 to 7 gives 15.
  EXPECT_GE(timeGetTime() - start, 15u);
}

}  // namespace
