// The single-instance lock across processes: a second process sees the
// first one's id and ends it, by the terminate signal or, when that is
// ignored, by a kill.

#include "platform/instance_lock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "editor_listener.h"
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

// A child that the holder forks (a message box's helper) closes the lock
// at once: once the holder lets go, or ends, the lock is free although the
// child still runs.
TEST_F(InstanceLockTest, AForkedChildDoesNotKeepTheLock) {
  cInstanceLock holder(path_);
  ASSERT_TRUE(holder.TryTake());
  int gate[2], running[2];
  ASSERT_EQ(pipe(gate), 0);
  ASSERT_EQ(pipe(running), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(gate[1]);
    close(running[0]);
    const char started = 'r';
    if (write(running[1], &started, 1) != 1) _exit(1);
    char byte;
    while (read(gate[0], &byte, 1) < 0) {
    }
    _exit(0);
  }
  close(gate[0]);
  close(running[1]);
  char started = 0;
  ASSERT_EQ(read(running[0], &started, 1), 1);  // the child runs its own code
  close(running[0]);
  holder.Release();
  cInstanceLock next(path_);
  EXPECT_TRUE(next.TryTake()) << "the child keeps the lock";
  close(gate[1]);  // lets the child end
  EXPECT_EQ(KilledBy(child), 0);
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

// The lock is the user's own: in the session's runtime folder, or without
// one in the user's cache folder, never in the temporary folder every user
// of the machine shares.
TEST(InstanceLockPlace, TheLockLiesInAFolderOfTheUsersOwn) {
  const std::filesystem::path home = std::filesystem::temp_directory_path() / ("korvane_lock_home_" + std::to_string(getpid()));
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  {
    const testutil::ScopedVariable runtime("XDG_RUNTIME_DIR", "/run/user/4242");
    EXPECT_EQ(InstanceLockPath("game"), "/run/user/4242/korvane4-game.lock");
  }
  {
    const testutil::ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
    const testutil::ScopedVariable cache("XDG_CACHE_HOME", nullptr);
    const testutil::ScopedVariable userHome("HOME", home.c_str());
    EXPECT_EQ(InstanceLockPath("game"), (home / ".cache" / "korvane4" / "korvane4-game.lock").string());
    EXPECT_TRUE(std::filesystem::is_directory(home / ".cache" / "korvane4"));
  }
  std::filesystem::remove_all(home);
}

}  // namespace
