#include "support/thread.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/messages.h"
#include "support/checked_vector.h"
#include "test_util.h"

namespace {

// What a test thread did, shared with the test.
struct Probe {
  std::atomic<bool> sawQuit{false};
  std::atomic<bool> release{false};  // lets a thread that ignores WM_QUIT end
  std::atomic<bool> finished{false};
  std::atomic<UINT> firstMessage{0};
};

// A loop in the manner of the game's worker threads: drops every message
// but WM_QUIT and ends on WM_QUIT.
unsigned QuitOnWmQuit(void* argument) {
  auto& probe = *static_cast<Probe*>(argument);
  MSG msg;
  for (;;) {
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      Sleep(1);
      continue;
    }
    if (probe.firstMessage == 0) probe.firstMessage = msg.message;
    if (msg.message == WM_QUIT) break;
  }
  probe.sawQuit = true;
  return 1;
}

unsigned IgnoreWmQuit(void* argument) {
  auto& probe = *static_cast<Probe*>(argument);
  while (!probe.release) Sleep(1);
  probe.finished = true;
  return 1;
}

unsigned EndAtOnce(void* /*argument*/) { return 0; }

class ThreadTest : public testutil::LoggedTest {};

TEST_F(ThreadTest, ExitOnAnIdleObjectDoesNothing) {
  cThread idle;
  idle.Exit();
  EXPECT_EQ(idle.m_hThread, nullptr);
  EXPECT_EQ(ReportText(), "");
}

TEST_F(ThreadTest, StartHandshakeReachesTheNewThreadsQueue) {
  Probe probe;
  cThread thread;
  ASSERT_TRUE(thread.Start(QuitOnWmQuit, &probe));
  EXPECT_NE(thread.m_dwThreadId, 0u);
  thread.Exit(cThread::kWorkerExitPolls);
  EXPECT_EQ(probe.firstMessage, WM_APP) << "the handshake message is the first one taken";
  EXPECT_TRUE(probe.sawQuit);
  EXPECT_EQ(thread.m_hThread, nullptr);
  EXPECT_EQ(ReportText(), "");
}

TEST_F(ThreadTest, StartReturnsWhenTheThreadEndsBeforeMakingItsQueue) {
  cThread thread;
  ASSERT_TRUE(thread.Start(EndAtOnce, nullptr));
  thread.Wait();
  EXPECT_EQ(thread.m_hThread, nullptr);
}

TEST_F(ThreadTest, ExitOnASuspendedThreadLetsItSeeWmQuit) {
  Probe probe;
  cThread thread;
  ASSERT_TRUE(thread.Start(QuitOnWmQuit, &probe));
  EXPECT_TRUE(thread.Suspend());
  thread.Exit(cThread::kWorkerExitPolls);
  EXPECT_TRUE(probe.sawQuit);
  EXPECT_EQ(ReportText(), "");
}

TEST_F(ThreadTest, ThreadIgnoringWmQuitIsAbandonedAfterTheTimeOut) {
  Probe probe;
  cThread thread;
  ASSERT_TRUE(thread.Create(IgnoreWmQuit, &probe));
  const int abandonedBefore = AbandonedThreadCount();
  const DWORD start = timeGetTime();
  thread.Exit();
  EXPECT_GE(timeGetTime() - start, 200u);
  EXPECT_EQ(thread.m_hThread, nullptr);
  EXPECT_EQ(AbandonedThreadCount(), abandonedBefore + 1);
  EXPECT_EQ(ReportText(), "Exit : thread " + std::to_string(thread.m_dwThreadId) +
                              " did not end and was abandoned\r\n");
  probe.release = true;
  while (!probe.finished) Sleep(1);
}

TEST_F(ThreadTest, WaitOnAnEndedThreadClosesIt) {
  cThread thread;
  ASSERT_TRUE(thread.Create(EndAtOnce, nullptr));
  while (!thread.m_hThread->HasEnded()) Sleep(1);
  thread.Wait();
  EXPECT_EQ(thread.m_hThread, nullptr);
  thread.Wait();
  EXPECT_TRUE(thread.Suspend());
  EXPECT_TRUE(thread.Resume());
}

unsigned IndexAnEmptyVector(void*) {
  cCheckedVector<int> empty;
  return static_cast<unsigned>(empty[0]);
}

TEST_F(ThreadTest, IndexIntoAnEmptyVectorEndsOnlyThatThreadAndClosesTheWindow) {
  cThread thread;
  ASSERT_TRUE(thread.Create(IndexAnEmptyVector, nullptr));
  while (!thread.m_hThread->HasEnded()) Sleep(1);
  thread.Wait();
  EXPECT_EQ(ReportText(), "err V[0] ( 0 , 4 )\r\ninvalid vector<T> subscript\r\n");
  EXPECT_EQ(CloseRequestCount(), 2);
}

// A job that runs until released, asking the waiting thread's window for
// something meanwhile.
struct Job {
  HWND caller;
  std::atomic<bool> release{false};
  std::atomic<LRESULT> answer{0};
};

unsigned AskThenWaitForRelease(void* argument) {
  auto& job = *static_cast<Job*>(argument);
  job.answer = SendMessage(job.caller, WM_USER + 1, 0, 0);
  while (!job.release) Sleep(1);
  return 1;
}

LRESULT AnswerAndRelease(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 1) return 5;
  if (message == WM_USER + 2) {
    reinterpret_cast<Job*>(lParam)->release = true;
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(ThreadTest, WaitWhileDispatchingServesTheCallerUntilTheJobEnds) {
  Job job{CreateWindowHandle(AnswerAndRelease)};
  PostMessage(job.caller, WM_USER + 2, 0, reinterpret_cast<LPARAM>(&job));
  cThread thread;
  ASSERT_TRUE(thread.Create(AskThenWaitForRelease, &job));
  EXPECT_TRUE(thread.WaitWhileDispatching());
  EXPECT_EQ(job.answer, 5);
  EXPECT_EQ(thread.m_hThread, nullptr);
  DestroyWindow(job.caller);
}

TEST_F(ThreadTest, WaitWhileDispatchingEndsTheJobOnWmQuitAndKeepsTheQuit) {
  Probe probe;
  cThread thread;
  ASSERT_TRUE(thread.Start(QuitOnWmQuit, &probe));
  PostQuitMessage(7);
  EXPECT_FALSE(thread.WaitWhileDispatching(cThread::kWorkerExitPolls));
  EXPECT_TRUE(probe.sawQuit);
  EXPECT_EQ(thread.m_hThread, nullptr);
  MSG msg;
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0)) << "the caller's own loop still sees WM_QUIT";
  EXPECT_EQ(msg.wParam, 7u);
}

// The global thread objects are destroyed at exit, after much else; one
// that still has to abandon its thread then logs through the report log,
// which must still be there.
//
// The exit happens in this test binary started again (not in a fork, which
// would copy into the child the locks that other threads of this process
// may hold): the child runs this test up to the exit, with a scratch
// folder of its own, and logs into its parent's.
TEST(ThreadAtExit, GlobalThreadLeftRunningIsAbandonedAndLogged) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testutil::ScratchDir dir;
  const testutil::CurrentDirectoryScope inProject(dir.path());
  // In a Japanese folder and spelled in another case, so the log is found
  // through the Shift-JIS conversion and the folder listings.
  const std::filesystem::path folder = dir / std::filesystem::path(u8"表");
  std::filesystem::create_directory(folder);
  testutil::WriteFileBytes(folder / "report.txt", "");
  EXPECT_EXIT(
      {
        const std::filesystem::path ownFolder = dir.path().parent_path();
        const std::filesystem::path parentDir = ownFolder.parent_path() / std::to_string(getppid()) / dir.path().filename();
        std::filesystem::current_path(parentDir);
        std::filesystem::remove_all(ownFolder);
        ReportInit((parentDir.string() + "/表/REPORT.TXT").c_str());
        static Probe probe;
        thLoad.Create(IgnoreWmQuit, &probe);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_NE(testutil::ReadFileBytes(folder / "report.txt").find("did not end and was abandoned"), std::string::npos);
}

TEST(JobRequest, KeyDelayOnlyForAMessageWaitingForAKey) {
  struct Case {
    int kind, waitKey, frames, noKeyDelay, keyDelay;
  };
  for (const Case& c : {Case{1, 1, 0, 0, 10}, Case{1, 1, 0, 1, 0}, Case{3, 1, 0, 0, 0},
                        Case{1, 0, 30, 0, 0}, Case{4, 0, 30, 0, 0}}) {
    cJobRequest job;
    job.nKeyDelay = 99;
    job.Set(c.kind, c.waitKey, c.frames, c.noKeyDelay);
    EXPECT_EQ(job.nKind, c.kind);
    EXPECT_EQ(job.bWaitKey, c.waitKey);
    EXPECT_EQ(job.nFrames, c.frames);
    EXPECT_EQ(job.nKeyDelay, c.keyDelay) << c.kind << c.waitKey << c.frames << c.noKeyDelay;
  }
}

}  // namespace
