// The game thread's requests to the main window that wait for a dialog.

#include "support/main_window_handle.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/messages.h"
#include "platform/threads.h"
#include "process_state_keeper.h"

namespace {

// The main window: serves a file request later, from a thread of its own,
// as a dialog that answers after the send has returned; a quit told to the
// waiting thread instead leaves it unanswered.
struct LateAnswer {
  static inline std::atomic<DWORD> requester{0};
  static inline std::atomic<bool> quitInstead{false};
  static inline std::thread answer;

  static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kReqOpenStage) return DefWindowProc(window, message, wParam, lParam);
    answer = std::thread([] {
      WaitForThreadIdle(requester, 60000);
      if (quitInstead) {
        PostThreadMessage(requester, WM_QUIT, 0, 0);
      } else {
        ReqResult = 1;
        ReqDone.Set(true);
      }
    });
    return 0;
  }
};

TEST(FileRequestTest, TheWaitEndsOnTheDialogsAnswerOrOnAQuit) {
  const testutil::ProcessStateKeeper keeper;
  for (const bool quit : {false, true}) {
    LateAnswer::quitInstead = quit;
    ReqResult = 0;
    std::atomic<int32_t> result{-1};
    hWndMain = CreateWindowHandle(LateAnswer::WindowProc);
    std::thread game([&] {
      LateAnswer::requester = GetCurrentThreadId();
      result = SendFileRequest(kReqOpenStage, 0);
    });
    // The window thread (this one) serves the send, then the answer comes.
    MSG msg;
    while (result == -1) {
      PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
      std::this_thread::yield();
    }
    game.join();
    LateAnswer::answer.join();
    EXPECT_EQ(result, quit ? 0 : 1) << quit;
    DestroyWindow(hWndMain);
  }
}

}  // namespace
