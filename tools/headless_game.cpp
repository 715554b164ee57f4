#include "headless_game.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/cp932.h"
#include "platform/game_window.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "scenes/frame_timing.h"
#include "scenes/scene_manager.h"
#include "shell/app_init.h"
#include "shell/main_window.h"
#include "shell/win_main.h"
#include "support/thread.h"

namespace headless {

namespace {

// A clock that only the game's own sleeps advance: the frame step's, and
// those of the pause and ranking loops while the game thread waits for them.
std::atomic<DWORD> Now{1000};

// The frame steps Play has left to make, and those it made.
std::atomic<int32_t> FramesLeft{0};
std::atomic<int32_t> FramesMade{0};

int StepWhileFramesLeft() {
  if (FramesLeft.fetch_sub(1) <= 0) return 0;
  ++FramesMade;
  return SceneManager.Step();
}

}  // namespace

bool Start(const char* commandLine) {
  // Nothing is shown and nothing is heard.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  FrameHost.clock = [] { return Now.load(); };
  FrameHost.sleep = [](DWORD ms) { Now += ms; };
  FrameHost.present = [] {};
  MainWindow.m_hWnd = CreateWindowHandle(MainWindowProc);
  if (!AppInit(commandLine, SW_SHOWNORMAL)) return false;
  // No one switches away from a game without a window: it is the active
  // application from the start, as a shown window that takes the focus is
  // (the pause and ranking loops idle while it is not).
  SendMessage(MainWindow.m_hWnd, WM_ACTIVATEAPP, 1, 0);
  return true;
}

bool Step() {
  if (SceneManager.Step() == 0) return false;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return false;
    DispatchMessage(&msg);
  }
  return MainWindow.m_hWnd != nullptr;
}

int32_t Play(int32_t frames) {
  FramesLeft = frames;
  FramesMade = 0;
  int (*const step)() = FrameStep;
  FrameStep = StepWhileFramesLeft;
  if (thGame.Start(GameLoop, nullptr)) RunMessageLoop();
  FrameStep = step;
  return FramesMade;
}

void Stop() {
  AppExit();
  if (MainWindow.m_hWnd != nullptr) DestroyWindow(MainWindow.m_hWnd);
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  MainWindow.m_hWnd = nullptr;
  FrameHost = FrameHostServices{};
}

void SayMessageBoxes(const char* who) {
  for (const RecordedMessageBox& box : RecordedMessageBoxes())
    std::fprintf(stderr, "%s: [%s] %s\n", who, Cp932ToUtf8Replacing(box.caption).c_str(),
                 Cp932ToUtf8Replacing(box.text).c_str());
  ResetRecordedMessageBoxes();
}

}  // namespace headless
