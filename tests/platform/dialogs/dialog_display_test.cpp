// A dialog shown on SDL's dummy display, driven by the display's events
// through the game window's message pump: the key that opened the dialog,
// still held, neither types into it nor presses its buttons.

#include "platform/dialogs/dialog_display.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialogs/dialog_window.h"
#include "platform/display_wait.h"
#include "platform/game_window.h"
#include "platform/message_box.h"
#include "platform/x11/xlib_calls.h"
#include "sdl_windows.h"

namespace {

constexpr int kNameBox = 10;
constexpr const char* kDialogTitle = "name";

int okPresses = 0;

LRESULT CountOk(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND && LowWord(wParam) == IDOK) ++okPresses;
  return 0;
}
LRESULT IgnoreAll(HWND, UINT, WPARAM, LPARAM) { return 0; }

DialogTemplate NameTemplate() {
  DialogTemplate t;
  t.title = kDialogTitle;
  t.clientWidth = 120;
  t.clientHeight = 60;
  t.items = {{kNameBox, DialogItemKind::kEdit, {4, 4, 116, 20}, ""},
             {IDOK, DialogItemKind::kDefaultButton, {4, 30, 60, 50}, "OK"}};
  return t;
}

class DialogDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    okPresses = 0;
    const char* error = nullptr;
    if (!OpenDisplay(&error)) {
      // A display asked for by name (the suite's dummy display, the soak's
      // X server) is there to be tested: one that does not open fails.
      if (const char* asked = std::getenv("SDL_VIDEODRIVER"); asked != nullptr && *asked != '\0')
        FAIL() << "the display asked for (" << asked << ") did not open: " << error;
      GTEST_SKIP() << error;
    }
    game_ = CreateGameWindow(IgnoreAll, 0, 0, 320, 240);
    ASSERT_NE(game_, nullptr);
    ASSERT_TRUE(SetWindowText(game_, "game"));
    gameId_ = SDL_GetWindowID(testutil::FindSdlWindow("game"));
  }
  void TearDown() override {
    if (dialog_ != nullptr) {
      HideDialogWindow(dialog_);
      DestroyDialogWindow(dialog_);
    }
    if (game_ != nullptr) {
      // The keys a test left down would stay held over the next test's
      // windows.
      for (const auto& [scancode, sym] : {std::pair{SDL_SCANCODE_Z, SDLK_z}, {SDL_SCANCODE_X, SDLK_x},
                                         {SDL_SCANCODE_RETURN, SDLK_RETURN}})
        PushKey(gameId_, SDL_KEYUP, scancode, sym);
      Pump();
      DestroyWindow(game_);
    }
    ReleaseGameWindow();
    CloseDisplay();
  }

  void OpenDialog() {
    dialog_ = CreateDialogWindow(NameTemplate(), game_, CountOk, 0);
    ASSERT_NE(dialog_, nullptr);
    ASSERT_TRUE(ShowDialogWindow(dialog_));
    dialogId_ = SDL_GetWindowID(testutil::FindSdlWindow(kDialogTitle));
    ASSERT_NE(dialogId_, 0u);
  }

  // Queues `event` at the test's clock, which then moves on by 10 ms unless
  // the next event comes at the same moment.
  void Push(SDL_Event event, bool nextAtTheSameMoment = false) {
    event.common.timestamp = now_;
    if (!nextAtTheSameMoment) now_ += 10;
    ASSERT_EQ(SDL_PeepEvents(&event, 1, SDL_ADDEVENT, 0, 0), 1);
  }

  // A key pressed (with the text it types, if any) or released over a window.
  void PushKey(Uint32 window, Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, const char* text = nullptr,
               bool nextAtTheSameMoment = false) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = window;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    Push(event, text != nullptr || nextAtTheSameMoment);
    if (text == nullptr) return;
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    typed.text.windowID = window;
    std::strncpy(typed.text.text, text, sizeof typed.text.text - 1);
    Push(typed, nextAtTheSameMoment);
  }
  void PressZ(Uint32 window) { PushKey(window, SDL_KEYDOWN, SDL_SCANCODE_Z, SDLK_z, "z"); }
  void ReleaseZ(Uint32 window, bool nextAtTheSameMoment = false) {
    PushKey(window, SDL_KEYUP, SDL_SCANCODE_Z, SDLK_z, nullptr, nextAtTheSameMoment);
  }
  void PushFocusLost(Uint32 window) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(event);
  }

  // Runs the game window's pump over the events pushed.
  void Pump() {
    MSG msg;
    while (PeekMessage(&msg, game_, 0, 0, PM_REMOVE)) {
    }
  }

  std::string Name() {
    std::string text;
    EXPECT_TRUE(GetDlgItemText(dialog_, kNameBox, text));
    return text;
  }

  HWND game_ = nullptr;
  HWND dialog_ = nullptr;
  Uint32 gameId_ = 0;
  Uint32 dialogId_ = 0;
  Uint32 now_ = 1000;
};

TEST_F(DialogDisplayTest, TheKeyThatOpenedTheDialogTypesOnlyOnceReleasedAndPressedAgain) {
  PressZ(gameId_);  // the player decides with Z and keeps it down
  Pump();
  OpenDialog();
  PressZ(dialogId_);  // auto-repeats, now over the dialog
  PressZ(dialogId_);
  PushKey(dialogId_, SDL_KEYDOWN, SDL_SCANCODE_X, SDLK_x, "x");  // a key pressed after opening types at once
  Pump();
  EXPECT_EQ(Name(), "x");
  ReleaseZ(dialogId_);
  PressZ(dialogId_);
  Pump();
  EXPECT_EQ(Name(), "xz");
}

TEST_F(DialogDisplayTest, KeysLetGoAsTheGameWindowLosesTheKeyboardStayHeld) {
  PressZ(gameId_);
  Pump();
  OpenDialog();
  ReleaseZ(gameId_, true);  // SDL lets go of the keys over the window losing the focus
  PushFocusLost(gameId_);
  PressZ(dialogId_);  // the first auto-repeat then looks like a new press
  PressZ(dialogId_);
  Pump();
  EXPECT_EQ(Name(), "");
}

TEST_F(DialogDisplayTest, AKeyReleasedOverTheGameWindowTypesWhenNextPressedInTheDialog) {
  PressZ(gameId_);
  Pump();
  OpenDialog();
  ReleaseZ(gameId_);  // let go before the dialog took the keyboard
  PushFocusLost(gameId_);
  PressZ(dialogId_);
  Pump();
  EXPECT_EQ(Name(), "z");
}

TEST_F(DialogDisplayTest, HeldReturnDoesNotPressTheDefaultButtonUntilPressedAgain) {
  PushKey(gameId_, SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
  Pump();
  OpenDialog();
  PushKey(dialogId_, SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
  Pump();
  EXPECT_EQ(okPresses, 0);
  PushKey(dialogId_, SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN);
  PushKey(dialogId_, SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
  Pump();
  EXPECT_EQ(okPresses, 1);
}

// One press of Return answers a box and must not also press the default
// button of the dialog that opens right after it: the key stays held for
// that dialog, through the release SDL makes up when the box's window
// closes with the key down, until the player really lets it go. For the
// dummy display, which has no keyboard of its own: on X the dialogs ask the
// real keyboard whether the key is still down, and the events pushed here
// press no real key.
TEST_F(DialogDisplayTest, AKeyThatClosedABoxDoesNothingInTheDialogThatOpensNext) {
  if (!IsHeadlessDisplay()) GTEST_SKIP() << "for the dummy display: on X the real keyboard holds no key";
  PushKey(gameId_, SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN);  // Return starts up
  Pump();
  const HWND box = CreateDialogWindow(MessageBoxTemplate("System.ini の読み込みに失敗しました！", "box", MB_OK), game_, CountOk, 0);
  ASSERT_TRUE(ShowDialogWindow(box));
  const Uint32 boxId = SDL_GetWindowID(testutil::FindSdlWindow("box"));
  PushKey(boxId, SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
  Pump();
  ASSERT_EQ(okPresses, 1);
  okPresses = 0;
  HideDialogWindow(box);
  DestroyDialogWindow(box);
  PushKey(boxId, SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN);  // SDL's own, as the box's window goes
  OpenDialog();
  PushKey(dialogId_, SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);  // the key repeats, still down
  Pump();
  EXPECT_EQ(okPresses, 0);
  PushKey(dialogId_, SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN);
  PushKey(dialogId_, SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);  // pressed again
  Pump();
  EXPECT_EQ(okPresses, 1);
}

// Only on an X display (SDL_VIDEODRIVER=x11; scripts/dialog_soak.sh runs
// it under Xvfb): other threads wake the window thread over and over while
// dialog windows open, are waited on and close. A wake-up that sends an X
// event to the dialog window the wait slept on, just destroyed, ends the
// process with BadWindow. One wake is queued at a time, so that the window
// thread sleeps in every wait with a dialog shown and is woken from another
// thread, as often as it takes the wakes however slowly a loaded machine
// runs it (wakes queued faster than it takes them would keep it taking
// messages for ever).
TEST_F(DialogDisplayTest, WakesFromOtherThreadsWhileDialogWindowsCloseEndNothing) {
  if (DisplayDriverName() != "x11") GTEST_SKIP() << "needs an X display";
  std::atomic<bool> stop{false};
  std::atomic<bool> wakeQueued{false};
  std::vector<std::thread> wakers;
  for (int i = 0; i < 4; ++i)
    wakers.emplace_back([&] {
      while (!stop.load()) {
        if (bool none = false; wakeQueued.compare_exchange_strong(none, true)) PostMessage(game_, WM_NULL, 0, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
      }
    });
  for (int round = 0; round < 150; ++round) {
    OpenDialog();
    for (int wait = 0; wait < 3; ++wait) {
      WaitMessage();
      MSG msg;
      while (PeekMessage(&msg, game_, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_NULL) continue;
        wakeQueued.store(false);
        break;
      }
    }
    HideDialogWindow(dialog_);
    DestroyDialogWindow(dialog_);
    dialog_ = nullptr;
  }
  stop.store(true);
  for (std::thread& waker : wakers) waker.join();
  Pump();
}

// The X window of the SDL window titled `title`.
Window XWindowTitled(const char* title) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_Window* window = testutil::FindSdlWindow(title);
  return window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE ? info.info.x11.window : None;
}

// The X window with the keyboard focus, as the server sees it now.
Window FocusedXWindow() {
  Window focus = None;
  int revertTo = 0;
  Xlib()->getInputFocus(XDisplayOf(testutil::FindSdlWindow("game")), &focus, &revertTo);
  return focus;
}

// Only on an X display without a window manager (scripts/dialog_soak.sh
// runs it under a bare Xvfb): the server leaves the keyboard to no window
// when the window with it closes, so a box closing hands it to the dialog
// under it, and the last dialog closing to the game window, at once (no
// event pumped: the look for the focus left to no window plays no part).
TEST_F(DialogDisplayTest, AClosingDialogHandsTheKeyboardToTheWindowUnderIt) {
  if (DisplayDriverName() != "x11") GTEST_SKIP() << "needs an X display";
  ASSERT_TRUE(ShowWindow(game_, SW_SHOW));
  OpenDialog();
  const HWND box = CreateDialogWindow(MessageBoxTemplate("?", "box", MB_OK), dialog_, IgnoreAll, 0);
  ASSERT_TRUE(ShowDialogWindow(box));
  ASSERT_EQ(FocusedXWindow(), XWindowTitled("box"));
  const Window dialogWindow = XWindowTitled(kDialogTitle);
  HideDialogWindow(box);
  DestroyDialogWindow(box);
  EXPECT_EQ(FocusedXWindow(), dialogWindow);
  HideDialogWindow(dialog_);
  DestroyDialogWindow(dialog_);
  dialog_ = nullptr;
  EXPECT_EQ(FocusedXWindow(), XWindowTitled("game"));
}

}  // namespace
