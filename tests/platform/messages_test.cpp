#include "platform/messages.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/threads.h"

namespace {

// What the test windows' procedure saw, in order, with the thread it ran on.
struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
  DWORD thread;

  bool operator==(const Seen&) const = default;
};

class MessagesTest : public ::testing::Test {
 protected:
  static std::vector<Seen> SeenMessages() {
    std::lock_guard lock(seenMutex_);
    return seen_;
  }

  // Records the message; WM_USER + 1 answers wParam + 1.
  static LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    {
      std::lock_guard lock(seenMutex_);
      seen_.push_back({window, message, wParam, GetCurrentThreadId()});
    }
    if (message == WM_USER + 1) return static_cast<LRESULT>(wParam + 1);
    return DefWindowProc(window, message, wParam, lParam);
  }

  void SetUp() override {
    // Messages an earlier test left in this thread's queue are not this test's.
    MSG stale;
    while (PeekMessage(&stale, nullptr, 0, 0, PM_REMOVE)) {
    }
    std::lock_guard lock(seenMutex_);
    seen_.clear();
  }

  static inline std::mutex seenMutex_;
  static inline std::vector<Seen> seen_;
};

// Blocks until `done` is set, serving the calling thread's messages.
void PumpUntil(const std::atomic<bool>& done) {
  MSG msg;
  while (!done) {
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    Sleep(0);
  }
}

TEST_F(MessagesTest, WindowLifeOnItsOwnThread) {
  const DWORD self = GetCurrentThreadId();
  const HWND window = CreateWindowHandle(RecordingProc);
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(SendMessage(window, WM_USER + 1, 41, 0), 42);
  EXPECT_TRUE(PostMessage(window, WM_USER + 2, 7, 0));
  EXPECT_EQ(SeenMessages().size(), 2u) << "a post waits for the loop";

  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.hwnd, window);
  DispatchMessage(&msg);
  EXPECT_TRUE(PostMessage(window, WM_CLOSE, 0, 0));
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  DispatchMessage(&msg);  // the default handling destroys the window

  const std::vector<Seen> expected{{window, WM_CREATE, 0, self},      {window, WM_USER + 1, 41, self},
                                   {window, WM_USER + 2, 7, self},    {window, WM_CLOSE, 0, self},
                                   {window, WM_DESTROY, 0, self}};
  EXPECT_EQ(SeenMessages(), expected);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(PostMessage(window, WM_USER, 0, 0));
  EXPECT_EQ(SendMessage(window, WM_USER + 1, 1, 0), 0);
  EXPECT_FALSE(DestroyWindow(window));
  EXPECT_EQ(CreateWindowHandle(nullptr), nullptr);
}

TEST_F(MessagesTest, PostedMessagesComeInOrderWithQuitInItsPlace) {
  const HWND window = CreateWindowHandle(RecordingProc);
  PostMessage(window, WM_USER, 1, 0);
  PostThreadMessage(GetCurrentThreadId(), WM_APP, 2, 0);
  PostQuitMessage(3);
  PostMessage(nullptr, WM_USER, 4, 0);  // a thread message to this thread
  EXPECT_TRUE(QuitRequested());

  MSG msg;
  std::vector<std::pair<UINT, WPARAM>> taken;
  while (GetMessage(&msg, nullptr, 0, 0)) taken.emplace_back(msg.message, msg.wParam);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(QuitRequested());
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.wParam, 4u);
  const std::vector<std::pair<UINT, WPARAM>> expected{{WM_USER, 1}, {WM_APP, 2}};
  EXPECT_EQ(taken, expected);
  DestroyWindow(window);
}

TEST_F(MessagesTest, PeekFiltersByWindowAndCodeAndCanLeaveTheMessage) {
  const HWND first = CreateWindowHandle(RecordingProc);
  const HWND second = CreateWindowHandle(RecordingProc);
  PostMessage(first, WM_USER, 1, 0);
  PostMessage(second, WM_CLOSE, 2, 0);
  PostMessage(first, WM_CLOSE, 3, 0);

  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, second, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, 2u);
  ASSERT_TRUE(PeekMessage(&msg, first, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PeekMessage(&msg, first, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  std::vector<WPARAM> rest;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) rest.push_back(msg.wParam);
  EXPECT_EQ(rest, (std::vector<WPARAM>{1, 2}));
  DestroyWindow(first);
  DestroyWindow(second);
}

TEST_F(MessagesTest, ThreadMessagesNeedTheThreadsQueue) {
  std::atomic<DWORD> id{0};
  std::atomic<bool> queueMade{false};
  std::atomic<bool> posted{false};
  WPARAM received = 0;
  std::thread worker([&] {
    id = GetCurrentThreadId();
    while (!posted) Sleep(0);
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
    queueMade = true;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    received = msg.wParam;
  });
  while (id == 0) Sleep(0);
  EXPECT_FALSE(PostThreadMessage(id, WM_APP, 1, 0)) << "no queue before the first message check";
  posted = true;
  while (!queueMade) Sleep(0);
  EXPECT_TRUE(PostThreadMessage(id, WM_APP, 2, 0));
  worker.join();
  EXPECT_EQ(received, 2u);
  EXPECT_FALSE(PostThreadMessage(id, WM_APP, 3, 0)) << "the queue ends with its thread";
  EXPECT_FALSE(PostThreadMessage(0, WM_APP, 0, 0));
}

TEST_F(MessagesTest, SendAcrossThreadsRunsOnTheOwnerAndReturnsItsResult) {
  const HWND window = CreateWindowHandle(RecordingProc);
  std::atomic<bool> done{false};
  LRESULT result = 0;
  DWORD sender = 0;
  std::thread worker([&] {
    sender = GetCurrentThreadId();
    result = SendMessage(window, WM_USER + 1, 9, 0);
    done = true;
  });
  PumpUntil(done);
  worker.join();
  EXPECT_EQ(result, 10);
  ASSERT_EQ(SeenMessages().size(), 2u);
  EXPECT_EQ(SeenMessages()[1].thread, GetCurrentThreadId());
  EXPECT_NE(SeenMessages()[1].thread, sender);
  DestroyWindow(window);
}

// The main thread's window, asked by the worker, asks the worker's window in
// turn: the worker serves that while it waits for its own send.
HWND workerWindow = nullptr;

LRESULT AskWorkerBack(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) return SendMessage(workerWindow, WM_USER + 1, wParam * 10, 0);
  return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(MessagesTest, SendsBetweenTwoThreadsDoNotDeadlock) {
  const HWND mainWindow = CreateWindowHandle(AskWorkerBack);
  std::atomic<bool> done{false};
  LRESULT result = 0;
  std::thread worker([&] {
    workerWindow = CreateWindowHandle(RecordingProc);
    result = SendMessage(mainWindow, WM_USER, 4, 0);
    DestroyWindow(workerWindow);
    done = true;
  });
  PumpUntil(done);
  worker.join();
  EXPECT_EQ(result, 41);
  DestroyWindow(mainWindow);
}

TEST_F(MessagesTest, SendIsGivenUpWhenTheSenderIsToldToQuit) {
  const HWND window = CreateWindowHandle(RecordingProc);
  std::atomic<DWORD> senderId{0};
  std::atomic<bool> done{false};
  LRESULT result = -1;
  std::thread worker([&] {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    senderId = GetCurrentThreadId();
    result = SendMessage(window, WM_USER + 1, 1, 0);
    EXPECT_TRUE(QuitRequested()) << "the quit stays for the thread's own loop";
    done = true;
  });
  while (senderId == 0) Sleep(0);
  Sleep(20);  // usually the worker is waiting in its send by now
  ASSERT_TRUE(PostThreadMessage(senderId, WM_QUIT, 0, 0));
  while (!done) Sleep(1);
  worker.join();
  EXPECT_EQ(result, 0);
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  EXPECT_EQ(SeenMessages().size(), 1u) << "the given-up message never runs";
  DestroyWindow(window);
}

TEST_F(MessagesTest, SendIsGivenUpWhenTheWindowGoesOrItsThreadEnds) {
  const HWND window = CreateWindowHandle(RecordingProc);
  std::atomic<bool> done{false};
  LRESULT result = -1;
  std::thread sender([&] {
    result = SendMessage(window, WM_USER + 1, 1, 0);
    done = true;
  });
  Sleep(20);
  DestroyWindow(window);
  while (!done) Sleep(1);
  sender.join();
  EXPECT_EQ(result, 0);

  HWND orphan = nullptr;
  std::thread owner([&] { orphan = CreateWindowHandle(RecordingProc); });
  owner.join();
  EXPECT_FALSE(IsWindow(orphan)) << "a thread's windows end with it";
  EXPECT_EQ(SendMessage(orphan, WM_USER + 1, 1, 0), 0);
}

TEST_F(MessagesTest, WaitMessageWakesForAPostFromAnotherThread) {
  const HWND window = CreateWindowHandle(RecordingProc);
  std::thread poster([&] {
    Sleep(10);
    PostMessage(window, WM_USER, 5, 0);
  });
  WaitMessage();
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 5u);
  poster.join();
  DestroyWindow(window);
}

// A worker that holds on to each message until the test lets it go:
// waiting for it to be idle returns only once every message posted so far
// is handled.
TEST_F(MessagesTest, WaitForThreadIdleWaitsUntilEveryPostIsHandled) {
  std::atomic<DWORD> id{0};
  std::atomic<int> handled{0};
  std::atomic<bool> release{false};
  std::thread worker([&] {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    id = GetCurrentThreadId();
    while (GetMessage(&msg, nullptr, 0, 0)) {
      while (!release) Sleep(1);
      ++handled;
    }
  });
  while (id == 0) Sleep(0);
  ASSERT_TRUE(PostThreadMessage(id, WM_APP, 0, 0));
  ASSERT_TRUE(PostThreadMessage(id, WM_APP, 0, 0));
  EXPECT_FALSE(WaitForThreadIdle(id, 5)) << "still busy with the first message";
  release = true;
  EXPECT_TRUE(WaitForThreadIdle(id, 30000));
  EXPECT_EQ(handled, 2);
  PostThreadMessage(id, WM_QUIT, 0, 0);
  worker.join();
  EXPECT_TRUE(WaitForThreadIdle(id, 0)) << "a thread without a queue has nothing left to do";
}

// A display that has one event ready on its third pump.
std::atomic<int> pumpCalls{0};
HWND pumpWindow = nullptr;

void ThirdCallPostsAKey() {
  if (++pumpCalls == 3) PostMessage(pumpWindow, WM_KEYDOWN, 0x1B, 0);
}

TEST_F(MessagesTest, ThePumpFeedsTheQueueAndWakesBlockingWaits) {
  pumpCalls = 0;
  pumpWindow = CreateWindowHandle(RecordingProc);
  SetThreadMessagePump({ThirdCallPostsAKey});
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(pumpCalls, 1);
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  EXPECT_EQ(pumpCalls, 3);
  SetThreadMessagePump({});
  DestroyWindow(pumpWindow);
}

// A display whose wait blocks until it is woken, and tells when a wait
// begins. The long timeout only keeps a broken wake from hanging the test.
struct FakeDisplayWait {
  static inline std::mutex mutex;
  static inline std::condition_variable changed;
  static inline bool woken = false;
  static inline int waits = 0, wakes = 0, timeouts = 0;
  static inline int askedMs = 0;

  static void Pump() {}
  static void Wait(int timeoutMs) {
    std::unique_lock lock(mutex);
    askedMs = timeoutMs;
    ++waits;
    changed.notify_all();
    if (!changed.wait_for(lock, std::chrono::seconds(60), [] { return woken; })) ++timeouts;
    woken = false;
  }
  static void Wake() {
    std::lock_guard lock(mutex);
    woken = true;
    ++wakes;
    changed.notify_all();
  }
  static void AwaitFirstWait() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [] { return waits > 0; });
  }
};

// With a display wait installed the window thread sleeps on the display,
// and a message posted or sent from another thread wakes it at once.
TEST_F(MessagesTest, APostOrASendWakesAThreadWaitingOnTheDisplay) {
  for (const bool send : {false, true}) {
    FakeDisplayWait::woken = false;
    FakeDisplayWait::waits = FakeDisplayWait::wakes = FakeDisplayWait::timeouts = 0;
    const HWND window = CreateWindowHandle(RecordingProc);
    SetThreadMessagePump({FakeDisplayWait::Pump, FakeDisplayWait::Wait, FakeDisplayWait::Wake});
    std::thread other([&] {
      FakeDisplayWait::AwaitFirstWait();
      if (send)
        SendMessage(window, WM_USER + 1, 0, 0);
      else
        PostMessage(window, WM_USER + 2, 0, 0);
    });
    MSG msg{};
    if (send) {
      WaitMessage();  // returns once the sent message has run
    } else {
      ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
      EXPECT_EQ(msg.message, WM_USER + 2u);
    }
    other.join();
    EXPECT_GE(FakeDisplayWait::wakes, 1) << send;
    EXPECT_EQ(FakeDisplayWait::timeouts, 0) << send;
    EXPECT_EQ(FakeDisplayWait::askedMs, -1) << "no time limit of its own";
    SetThreadMessagePump({});
    DestroyWindow(window);
  }
}

// A thread waiting for messages or another thread's end is woken by the
// end itself, on a plain queue and on the display's wait alike: the other
// thread is let go only once the waiter blocks, and the display wait
// counts no timeout.
TEST_F(MessagesTest, AThreadsEndWakesAWaitForMessagesOrThatEnd) {
  for (const bool onDisplay : {false, true}) {
    FakeDisplayWait::woken = false;
    FakeDisplayWait::waits = FakeDisplayWait::wakes = FakeDisplayWait::timeouts = 0;
    if (onDisplay) SetThreadMessagePump({FakeDisplayWait::Pump, FakeDisplayWait::Wait, FakeDisplayWait::Wake});
    std::binary_semaphore release(0);
    const std::unique_ptr<ThreadHandle> worker = BeginThread(
        [](void* gate) {
          static_cast<std::binary_semaphore*>(gate)->acquire();
          return 0u;
        },
        &release);
    ASSERT_NE(worker, nullptr);
    std::thread releaser([&, waiter = GetCurrentThreadId()] {
      if (onDisplay)
        FakeDisplayWait::AwaitFirstWait();
      else
        WaitForThreadIdle(waiter, 60000);
      release.release();
    });
    WaitMessageOrThreadEnd(*worker);
    EXPECT_TRUE(worker->HasEnded()) << onDisplay;
    releaser.join();
    EXPECT_EQ(FakeDisplayWait::timeouts, 0) << onDisplay;
    // Ended before the wait: it returns at once.
    WaitMessageOrThreadEnd(*worker);
    SetThreadMessagePump({});
  }
}

// A wait for a flag or a quit, on a plain queue and on the display's wait
// alike: another thread's post leaves it waiting, its send runs in it, and
// the flag or a quit ends it; the quit and the post stay queued for the
// loop that takes them. The other thread starts only once the waiter
// blocks, and the display wait counts no timeout.
TEST_F(MessagesTest, AFlagWaitEndsOnTheFlagOrAQuitAndRunsSendsMeanwhile) {
  struct Case {
    bool onDisplay;
    bool quit;
  };
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    FakeDisplayWait::woken = false;
    FakeDisplayWait::waits = FakeDisplayWait::wakes = FakeDisplayWait::timeouts = 0;
    if (c.onDisplay) SetThreadMessagePump({FakeDisplayWait::Pump, FakeDisplayWait::Wait, FakeDisplayWait::Wake});
    const HWND window = CreateWindowHandle(RecordingProc);
    MessageWaitFlag flag;
    std::atomic<bool> done{false};
    LRESULT sent = 0;
    std::thread other([&, waiter = GetCurrentThreadId()] {
      WaitForThreadIdle(waiter, 60000);
      PostThreadMessage(waiter, WM_APP, 0, 0);
      sent = SendMessage(window, WM_USER + 1, 1, 0);
      if (c.quit)
        PostThreadMessage(waiter, WM_QUIT, 0, 0);
      else
        flag.Set(true);
      done = true;
    });
    EXPECT_EQ(WaitForFlagOrQuit(flag), c.quit ? WaitEnd::kQuit : WaitEnd::kFlagSet) << c.onDisplay;
    // Should the wait have ended early, the send still runs here.
    MSG msg;
    while (!done) {
      PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
      Sleep(0);
    }
    other.join();
    EXPECT_EQ(sent, 2);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_APP);
    EXPECT_EQ(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE), c.quit);
    if (c.quit) {
      EXPECT_EQ(msg.message, WM_QUIT);
    }
    EXPECT_EQ(FakeDisplayWait::timeouts, 0) << c.onDisplay;
    SetThreadMessagePump({});
    DestroyWindow(window);
  }
}

// A flag set before the wait ends it at once, even with a quit queued too;
// a cleared flag and no quit wait out the time given.
TEST_F(MessagesTest, AFlagWaitReturnsAtOnceOnAFlagAlreadySetAndOtherwiseTimesOut) {
  MessageWaitFlag flag(true);
  const MessageWaitFlag never;
  PostQuitMessage(0);
  EXPECT_EQ(WaitForFlagOrQuit(flag), WaitEnd::kFlagSet);
  EXPECT_EQ(WaitForFlagOrQuit(never), WaitEnd::kQuit);
  flag.Set(false);
  EXPECT_EQ(WaitForFlagOrQuit(flag, 0), WaitEnd::kQuit);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(WaitForFlagOrQuit(flag, 5), WaitEnd::kTimeout);
  EXPECT_EQ(WaitForFlagOrQuit(never, 0), WaitEnd::kTimeout);
}

// A quit posted to a thread calls its innermost watch (on the posting
// thread); other posts call none, and a watch gone is not called.
TEST_F(MessagesTest, AQuitCallsTheWatchOfTheThreadItIsPostedTo) {
  std::atomic<int> outer{0}, inner{0};
  const DWORD self = GetCurrentThreadId();
  {
    const QuitWatch outerWatch([&] { ++outer; });
    {
      const QuitWatch innerWatch([&] { ++inner; });
      std::thread([&] {
        PostThreadMessage(self, WM_APP, 0, 0);
        PostThreadMessage(self, WM_QUIT, 0, 0);
      }).join();
      EXPECT_EQ(inner, 1);
      EXPECT_EQ(outer, 0);
    }
    PostQuitMessage(0);
    EXPECT_EQ(outer, 1);
  }
  PostQuitMessage(0);
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 1);
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

TEST_F(MessagesTest, OnlyTheOwnerDestroysAWindow) {
  const HWND window = CreateWindowHandle(RecordingProc);
  bool destroyed = true;
  std::thread other([&] { destroyed = DestroyWindow(window); });
  other.join();
  EXPECT_FALSE(destroyed);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_TRUE(DestroyWindow(window));
}

}  // namespace
