// Several threads post and send thousands of messages to the window thread
// while it shuts them down: nothing may deadlock, every post that succeeded
// is taken before WM_QUIT, in order, and every send either runs or is given
// up with 0.

#include <array>
#include <atomic>
#include <vector>

#include <gtest/gtest.h>

#include "platform/messages.h"
#include "platform/threads.h"
#include "support/thread.h"

namespace {

constexpr int kWorkers = 4;
constexpr int kMessagesEach = 2000;
// 4 * 2000 / 2 = 4000, half of the posts the workers can make, so the close comes in the middle of
// the flood.
constexpr int kReceivedBeforeClose = kWorkers * kMessagesEach / 2;
constexpr UINT kPosted = WM_USER + 1;
constexpr UINT kSent = WM_USER + 2;

struct Worker {
  int index = 0;
  HWND window = nullptr;
  cThread thread;
  std::atomic<int> postsAccepted{0};
  std::atomic<int> sendsRun{0};
  std::atomic<int> wrongAnswers{0};
  std::vector<LPARAM> taken;  // kPosted sequence numbers, as the window thread took them
};

std::array<Worker, kWorkers> workers;
// Not atomic because it is touched only on the window thread, by the window procedure and the test
// body.
int receivedTotal = 0;

unsigned Flood(void* argument) {
  Worker& worker = *static_cast<Worker*>(argument);
  MSG msg;
  for (int i = 0; i < kMessagesEach; ++i) {
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message == WM_QUIT) return 1;
    if (PostMessage(worker.window, kPosted, static_cast<WPARAM>(worker.index), i)) ++worker.postsAccepted;
    const LRESULT answer = SendMessage(worker.window, kSent, 0, i);
    // The window procedure answers lParam + 1, so even i = 0 gives 1, and an answer of 0 can only
    // mean a send that was given up.
    if (answer == i + 1)
      ++worker.sendsRun;
    else if (answer != 0)
      ++worker.wrongAnswers;
  }
  // A worker that gets through its rounds before the shutdown waits here, dropping messages, until
  // GetMessage returns 0 for WM_QUIT.
  while (GetMessage(&msg, nullptr, 0, 0)) {
  }
  return 1;
}

LRESULT StressWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kPosted:
      // Equality, not >=, because the count goes on rising after the 4000th post and WM_CLOSE must
      // be posted once.
      if (++receivedTotal == kReceivedBeforeClose) PostMessage(window, WM_CLOSE, 0, 0);
      return 0;
    case kSent:
      return lParam + 1;
    case WM_CLOSE:
      // Runs on the window thread while workers may be blocked in SendMessage to it, which is
      // where a deadlock would show. The window is destroyed after the threads have been ended.
      for (Worker& worker : workers) worker.thread.Exit(cThread::kWorkerExitPolls);
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

TEST(ShutdownStress, FloodOfPostsAndSendsDuringShutdown) {
  const int abandonedBefore = AbandonedThreadCount();
  const HWND window = CreateWindowHandle(StressWindowProc);
  receivedTotal = 0;
  for (int i = 0; i < kWorkers; ++i) {
    workers[i].index = i;
    workers[i].window = window;
    workers[i].postsAccepted = 0;
    workers[i].sendsRun = 0;
    workers[i].wrongAnswers = 0;
    workers[i].taken.clear();
    ASSERT_TRUE(workers[i].thread.Start(Flood, &workers[i]));
  }

  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if (msg.hwnd == window && msg.message == kPosted) workers[msg.wParam].taken.push_back(msg.lParam);
    DispatchMessage(&msg);
  }

  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(AbandonedThreadCount(), abandonedBefore) << "every worker saw its WM_QUIT";
  int sendsRun = 0;
  for (Worker& worker : workers) {
    EXPECT_EQ(worker.thread.m_hThread, nullptr);
    EXPECT_EQ(worker.wrongAnswers, 0);
    ASSERT_EQ(static_cast<int>(worker.taken.size()), worker.postsAccepted) << worker.index;
    // The i-th post taken must carry number i, so this catches lost and reordered posts and also a
    // post accepted after an earlier one was refused.
    for (size_t i = 0; i < worker.taken.size(); ++i)
      ASSERT_EQ(worker.taken[i], static_cast<LPARAM>(i)) << worker.index;
    sendsRun += worker.sendsRun;
  }
  EXPECT_GE(receivedTotal, kReceivedBeforeClose);
  // Without this the test could pass with each send given up.
  EXPECT_GT(sendsRun, 0);
}

}  // namespace
