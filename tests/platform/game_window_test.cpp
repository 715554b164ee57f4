// The game window on SDL's dummy display: the display's events and the
// close signals become messages to the window, and the window functions act
// on the SDL window.

#include "platform/game_window.h"

#include <SDL.h>

#include <csignal>
#include <fstream>
#include <string>
#include <semaphore>  // also gives the std::chrono durations
#include <thread>
#include <utility>
#include <vector>

#include "platform/close_signals.h"
#include "platform/display_wait.h"
#include "platform/input/keyboard.h"
#include "platform/threads.h"
#include "test_util.h"
#include "sdl_windows.h"

namespace {

struct Posted {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Posted&) const = default;
};

LRESULT IgnoreAll(HWND, UINT, WPARAM, LPARAM) { return 0; }

class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* error = nullptr;
    if (!OpenDisplay(&error)) GTEST_SKIP() << error;
    window_ = CreateGameWindow(IgnoreAll, 100, 100, 640, 480);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(SetWindowText(window_, "korvane test window"));
    sdl_ = testutil::FindSdlWindow("korvane test window");
    ASSERT_NE(sdl_, nullptr);
  }
  void TearDown() override {
    if (window_ != nullptr) {
      Taken();
      DestroyWindow(window_);
    }
    ReleaseGameWindow();
    CloseDisplay();
  }

  void Push(Uint8 windowEvent, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(sdl_);
    event.window.event = windowEvent;
    event.window.data1 = data1;
    event.window.data2 = data2;
    SDL_PushEvent(&event);
  }

  // The messages waiting for the window, in order (taking them runs the pump).
  std::vector<Posted> Taken() {
    std::vector<Posted> taken;
    MSG msg;
    while (PeekMessage(&msg, window_, 0, 0, PM_REMOVE)) taken.push_back({msg.message, msg.wParam, msg.lParam});
    return taken;
  }

  HWND window_ = nullptr;
  SDL_Window* sdl_ = nullptr;
};

TEST_F(GameWindowTest, DisplayEventsBecomeMessages) {
  Push(SDL_WINDOWEVENT_FOCUS_LOST);
  Push(SDL_WINDOWEVENT_FOCUS_GAINED);
  Push(SDL_WINDOWEVENT_MOVED, 30, 40);
  Push(SDL_WINDOWEVENT_CLOSE);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  key.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&key);
  key.type = SDL_KEYUP;
  SDL_PushEvent(&key);
  EXPECT_EQ(Taken(), (std::vector<Posted>{{WM_ACTIVATEAPP, 0, 0},
                                          {WM_ACTIVATEAPP, 1, 0},
                                          {WM_MOVE, 0, MakeLParam(30, 40)},
                                          {WM_CLOSE, 0, 0},
                                          {WM_KEYDOWN, VK_ESCAPE, 0}}));
}

TEST_F(GameWindowTest, MinimisingAndMaximisingAreTracked) {
  Push(SDL_WINDOWEVENT_MINIMIZED);
  Taken();
  EXPECT_TRUE(IsIconic(window_));
  EXPECT_FALSE(IsZoomed(window_));
  Push(SDL_WINDOWEVENT_MAXIMIZED);
  const std::vector<Posted> taken = Taken();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].message, WM_SIZE);
  EXPECT_EQ(taken[0].wParam, SIZE_MAXIMIZED);
  EXPECT_FALSE(IsIconic(window_));
  EXPECT_TRUE(IsZoomed(window_));
  Push(SDL_WINDOWEVENT_RESTORED);
  Taken();
  EXPECT_FALSE(IsZoomed(window_));
}

TEST_F(GameWindowTest, ACloseSignalPostsWmClose) {
  CatchCloseSignals();
  std::raise(SIGTERM);
  EXPECT_EQ(Taken(), (std::vector<Posted>{{WM_CLOSE, 0, 0}}));
  std::raise(SIGINT);
  EXPECT_EQ(Taken(), (std::vector<Posted>{{WM_CLOSE, 0, 0}}));
  ReleaseCloseSignals();
}

// The window thread's wait for display events has no time limit: a signal
// wakes it through the watcher, and the close is posted at once. A wait
// that stays blocked is ended after a minute by another message, so that
// the test fails instead of hanging.
TEST_F(GameWindowTest, ACloseSignalEndsTheWaitForDisplayEvents) {
  CatchCloseSignals();
  const DWORD windowThread = GetCurrentThreadId();
  std::binary_semaphore taken(0);
  std::thread signaller([&] {
    EXPECT_TRUE(WaitForThreadIdle(windowThread, 60000));
    std::raise(SIGTERM);
    if (!taken.try_acquire_for(std::chrono::seconds(60))) PostMessage(window_, WM_USER, 0, 0);
  });
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, window_, 0, 0));
  taken.release();
  signaller.join();
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
  ReleaseCloseSignals();
}

// The voluntary context switches of the calling thread so far.
long SleepsOfThisThread() {
  std::ifstream status("/proc/thread-self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  return -1;
}

// Without a screen nothing but a wake-up brings the window thread work, so
// an idle wait sleeps through instead of looking at SDL's queue every
// millisecond; a wake-up still ends it at once.
TEST_F(GameWindowTest, AHeadlessWaitSleepsUntilWokenOrDone) {
  ASSERT_TRUE(IsHeadlessDisplay());
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  WakeDisplayWait();
  WaitForDisplayEvents(-1);  // takes any wake-up left from before
  const long before = SleepsOfThisThread();
  WaitForDisplayEvents(300);
  EXPECT_LT(SleepsOfThisThread() - before, 30) << "a wait of 300 ms woke every millisecond or so";
  std::thread waker([] { WakeDisplayWait(); });
  WaitForDisplayEvents(-1);
  waker.join();
}

TEST_F(GameWindowTest, AHeadlessWindowIsActiveOnceShown) {
  ASSERT_TRUE(IsHeadlessDisplay());
  EXPECT_TRUE(Taken().empty());
  EXPECT_TRUE(ShowWindow(window_, SW_SHOWNORMAL));
  EXPECT_EQ(Taken(), (std::vector<Posted>{{WM_ACTIVATEAPP, 1, 0}}));
  EXPECT_TRUE(ShowWindow(window_, SW_SHOWNORMAL));
  EXPECT_TRUE(Taken().empty());
  EXPECT_TRUE(SDL_GetWindowFlags(sdl_) & SDL_WINDOW_SHOWN);
}

// A point of the game's 640 x 480 screen is where the window shows that
// point of the picture: in a window the picture is stretched over the
// client area, so the point is scaled with it on each axis. (Full screen
// fits the picture instead; the dialogs' places over it are checked through
// the whole program.)
TEST_F(GameWindowTest, AScreenPointIsWhereThePictureShowsIt) {
  struct Case {
    int width, height;  // the client area, at (50, 60)
    POINT corner, middle, farCorner;  // (0, 0), (320, 240), (640, 480) of the screen
  };
  const Case cases[] = {
      {640, 480, {50, 60}, {370, 300}, {690, 540}},
      {1024, 768, {50, 60}, {562, 444}, {1074, 828}},
      {800, 600, {50, 60}, {450, 360}, {850, 660}},
      {320, 240, {50, 60}, {210, 180}, {370, 300}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetWindowPos(window_, 50, 60, c.width, c.height));
    for (const auto& [point, expected] : {std::pair{POINT{0, 0}, c.corner}, std::pair{POINT{320, 240}, c.middle},
                                          std::pair{POINT{640, 480}, c.farCorner}}) {
      const POINT shown = GameScreenToDisplay(point.x, point.y);
      EXPECT_EQ(shown.x, expected.x) << c.width << "x" << c.height << " at " << point.x;
      EXPECT_EQ(shown.y, expected.y) << c.width << "x" << c.height << " at " << point.y;
    }
  }
}

TEST_F(GameWindowTest, WindowFunctionsActOnTheGameWindowOnly) {
  ASSERT_TRUE(SetWindowPos(window_, 50, 60, 320, 200));
  RECT rect{};
  ASSERT_TRUE(GetWindowRect(window_, &rect));
  EXPECT_EQ(rect.right - rect.left, 320);
  EXPECT_EQ(rect.bottom - rect.top, 200);
  EXPECT_STREQ(SDL_GetWindowTitle(sdl_), "korvane test window");

  const HWND other = CreateWindowHandle(IgnoreAll);
  EXPECT_FALSE(ShowWindow(other, SW_SHOW));
  EXPECT_FALSE(GetWindowRect(other, &rect));
  EXPECT_FALSE(IsIconic(other));
  DestroyWindow(other);
  EXPECT_EQ(CreateGameWindow(IgnoreAll, 0, 0, 640, 480), nullptr);  // one game window at a time
  EXPECT_GT(GetSystemMetrics(SM_CXFULLSCREEN), 0);
  EXPECT_GT(GetDesktopRect().right, 0);
}

}  // namespace
