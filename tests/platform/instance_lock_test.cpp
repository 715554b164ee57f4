// The single-instance lock across processes: a second process sees the
// first one's id and ends it, by the terminate signal or, when that is
// ignored, by a kill.

#include "platform/instance_lock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "project_dir.h"

namespace {

class InstanceLockTest : public ::testing::Test {
 protected:
  // A child process that takes the lock, says so and then waits to be
  // ended; with `ignoreTerminate` it ignores the terminate signal.
  pid_t StartHolder(bool ignoreTerminate) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      signal(SIGTERM, ignoreTerminate ? SIG_IGN : SIG_DFL);
      cInstanceLock lock(path_);
      const char taken = lock.TryTake() ? 'y' : 'n';
      if (write(ready[1], &taken, 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(ready[1]);
    char taken = 0;
    const bool told = read(ready[0], &taken, 1) == 1;
    close(ready[0]);
    return told && taken == 'y' ? child : -1;
  }

  // How the child ended: the signal that killed it, or 0.
  static int KilledBy(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }

  testutil::ScratchDir scratch_;
  const std::string path_ = (scratch_ / "korvane4-test.lock").string();
};

TEST_F(InstanceLockTest, OneHolderAtATime) {
  cInstanceLock first(path_);
  cInstanceLock second(path_);
  EXPECT_EQ(second.HolderProcessId(), 0);
  ASSERT_TRUE(first.TryTake());
  EXPECT_FALSE(second.TryTake());
  EXPECT_EQ(second.HolderProcessId(), getpid());
  first.Release();
  EXPECT_EQ(second.HolderProcessId(), 0);
  EXPECT_TRUE(second.TryTake());
}

TEST_F(InstanceLockTest, TheSecondProcessEndsTheFirstByTheTerminateSignal) {
  const pid_t holder = StartHolder(false);
  ASSERT_GT(holder, 0);
  cInstanceLock lock(path_);
  EXPECT_FALSE(lock.TryTake());
  EXPECT_EQ(lock.HolderProcessId(), holder);
  EXPECT_EQ(EndLockHolder(lock, 2000), EndResult::kEnded);
  EXPECT_TRUE(lock.Held());
  EXPECT_EQ(KilledBy(holder), SIGTERM);
}

TEST_F(InstanceLockTest, AHolderIgnoringTheTerminateSignalIsKilled) {
  const pid_t holder = StartHolder(true);
  ASSERT_GT(holder, 0);
  cInstanceLock lock(path_);
  EXPECT_EQ(EndLockHolder(lock, 100), EndResult::kEnded);
  EXPECT_TRUE(lock.Held());
  EXPECT_EQ(KilledBy(holder), SIGKILL);
}

TEST_F(InstanceLockTest, WithoutAKnownHolderThereIsNothingToEnd) {
  cInstanceLock lock(path_);
  EXPECT_EQ(EndLockHolder(lock, 100), EndResult::kGone);
  EXPECT_NE(InstanceLockPath("ゲーム").find(testutil::Utf8(u8"korvane4-ゲーム.lock")), std::string::npos);
}

}  // namespace
