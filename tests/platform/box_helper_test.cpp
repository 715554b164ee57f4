// A message box's helper process, as the display library forks it while a
// box is shown: the system kills it when the program ends, and a close
// signal kills it at once so that the box returns.

#include "platform/box_helper.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include "platform/close_signals.h"

namespace {

// The signal the system sends the child when this process ends (0: none),
// read in the child and written to `report`.
[[noreturn]] void ReportDeathSignalAndWait(int report) {
  int deathSignal = -1;
  prctl(PR_GET_PDEATHSIG, &deathSignal);
  if (write(report, &deathSignal, sizeof deathSignal) != sizeof deathSignal) _exit(1);
  for (;;) pause();
}

int DeathSignalOfAChild(pid_t& child) {
  int report[2];
  if (pipe(report) != 0) return -1;
  child = fork();
  if (child == 0) {
    close(report[0]);
    ReportDeathSignalAndWait(report[1]);
  }
  close(report[1]);
  int deathSignal = -1;
  if (read(report[0], &deathSignal, sizeof deathSignal) != sizeof deathSignal) deathSignal = -1;
  close(report[0]);
  return deathSignal;
}

// How the child ended: the signal that killed it, or 0.
int KilledBy(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

TEST(BoxHelperTest, AHelperDiesWithTheProgramAndAtACloseSignal) {
  pid_t helper = 0;
  {
    const cBoxHelperScope showing;
    EXPECT_EQ(DeathSignalOfAChild(helper), SIGKILL);
    ASSERT_GT(helper, 0);
    EXPECT_EQ(BoxHelperProcessId(), helper);
    CatchCloseSignals();
    std::raise(SIGTERM);
    EXPECT_EQ(KilledBy(helper), SIGKILL);
    EXPECT_TRUE(TakeCloseSignal()) << "the close is still noted for the window thread";
    ReleaseCloseSignals();
  }
  EXPECT_EQ(BoxHelperProcessId(), 0);

  pid_t other = 0;
  EXPECT_EQ(DeathSignalOfAChild(other), 0) << "a fork while no box is shown is no helper";
  ASSERT_GT(other, 0);
  kill(other, SIGKILL);
  EXPECT_EQ(KilledBy(other), SIGKILL);
}

}  // namespace
