// The game thread asks the window thread to play a sound (WM_USER+5) with a
// send that waits until the window thread has served it. The window
// thread's loop takes messages and then sleeps 1 ms every turn, so a send
// waits for the end of that sleep. Compare a send served by that loop with
// one served by a thread blocked in GetMessage (woken by the send at once)
// and with a call of the window procedure on the same thread.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "platform/messages.h"
#include "platform/threads.h"
#include "shell/main_window.h"
#include "shell/win_main.h"
#include "support/main_window_handle.h"
#include "support/process_state.h"

namespace {

// A window of MainWindowProc on a thread of its own, served by `loop`,
// until the benchmark ends.
class WindowThread {
 public:
  explicit WindowThread(void (*loop)()) {
    thread_ = std::thread([this, loop] {
      threadId_ = GetCurrentThreadId();
      window_ = CreateWindowHandle(MainWindowProc);
      loop();
    });
    while (window_.load() == nullptr) std::this_thread::yield();
  }
  ~WindowThread() {
    PostThreadMessage(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND window() const { return window_; }

 private:
  std::thread thread_;
  std::atomic<DWORD> threadId_{0};
  std::atomic<HWND> window_{nullptr};
};

void GameWindowLoop() { RunMessageLoop(); }

void BlockingLoop() {
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
}

void SendRequest(benchmark::State& state, void (*loop)()) {
  bAppActive.Set(true);
  const WindowThread served(loop);
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(served.window(), kReqPlaySound, 0, 0));
  bAppActive.Set(false);
}
BENCHMARK_CAPTURE(SendRequest, ServedByTheGameWindowLoop, GameWindowLoop)->UseRealTime();
BENCHMARK_CAPTURE(SendRequest, ServedByABlockingLoop, BlockingLoop)->UseRealTime();

void CallTheWindowProcedure(benchmark::State& state) {
  const HWND window = CreateWindowHandle(MainWindowProc);
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(window, kReqPlaySound, 0, 0));
  DestroyWindow(window);
}
BENCHMARK(CallTheWindowProcedure);

}  // namespace
