#include "headless_game.h"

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

namespace headless {

namespace {

// A clock that only the frame step's own sleeps advance.
DWORD Now = 1000;

}  // namespace

bool Start(const char* commandLine) {
  // Nothing is shown and nothing is heard.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  FrameHost.clock = [] { return Now; };
  FrameHost.sleep = [](DWORD ms) { Now += ms; };
  FrameHost.present = [] {};
  MainWindow.m_hWnd = CreateWindowHandle(MainWindowProc);
  return AppInit(commandLine, SW_SHOWNORMAL);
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
