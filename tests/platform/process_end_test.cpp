// The process's end: an exit taken while the program's threads may still
// run (a library's, or the one that a lost display takes) leaves the global
// objects alone and keeps the status given; once the program has ended in
// order, the exit handlers destroy them.

#include "platform/process_end.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "test_util.h"

namespace {

// An object that a thread of the program would still use: its destruction
// says so.
struct UsedByAThread {
  ~UsedByAThread() { std::fputs("destroyed\n", stderr); }
};

TEST(ProcessEndTest, AnExitBeforeTheEndInOrderDestroysNothingAndKeepsItsStatus) {
  const testutil::FreshProcessDeathTests fresh;
  EXPECT_EXIT(
      {
        static UsedByAThread used;
        EndAtOnceOnEarlyExit();
        std::thread([] { std::exit(5); }).join();
      },
      ::testing::ExitedWithCode(5), ::testing::Not(::testing::HasSubstr("destroyed")));
  EXPECT_EXIT(
      {
        static UsedByAThread used;
        EndAtOnceOnEarlyExit();
        std::exit(1);
      },
      ::testing::ExitedWithCode(1), ::testing::Not(::testing::HasSubstr("destroyed")));
}

TEST(ProcessEndTest, AfterTheEndInOrderTheExitHandlersRun) {
  const testutil::FreshProcessDeathTests fresh;
  EXPECT_EXIT(
      {
        static UsedByAThread used;
        EndAtOnceOnEarlyExit();
        NoteEndInOrder();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), ::testing::HasSubstr("destroyed"));
}

}  // namespace
