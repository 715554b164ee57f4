// Forgets, as every test starts and ends, what the program records of the
// runs before it: the message boxes shown and the answer scripted for them,
// the failures said for want of memory or a thread, and a close asked for
// because something failed. Tests read these records, so none of them may
// carry over from a test that ran before, whatever order the tests run in.
// One listener of the whole test program does it, so no fixture has to.

#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "support/main_window_handle.h"
#include "support/message_box.h"

namespace {

class RecordedStateKeeper : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { Forget(); }
  // Also at the end: a scripted answer may hold the finished test's objects.
  void OnTestEnd(const ::testing::TestInfo&) override { Forget(); }

  static void Forget() {
    ResetRecordedMessageBoxes();
    ForgetMakeFailures();
    ForgetFailureClose();
  }
};

[[maybe_unused]] const bool kRecordedStateKept = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new RecordedStateKeeper);
  return true;
}();

}  // namespace
