#pragma once
// The fixture of the scene tests: a clock of the test's own that Sleep
// advances, a present that counts frames, a main window that records the
// sound requests sent to it, the drawing library ready to start on a null
// video output, and the objects the scenes change (the data layer's, input,
// the world's, the scene manager, the run flags and the main window) put
// back afterwards.

#include <functional>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "data/data_state_keeper.h"
#include "data/system_texts.h"
#include "input/input_state.h"
#include "platform/messages.h"
#include "scenes/flash_colors.h"
#include "scenes/frame_timing.h"
#include "scenes/menu.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "scenes/scene_state_keeper.h"
#include "sound/sound_effects.h"
#include "sound/sound_state_keeper.h"
#include "support/main_window_handle.h"
#include "support/process_state.h"
#include "support/process_state_keeper.h"
#include "draw/dd_fade.h"
#include "draw/draw_test_util.h"
#include "flow/flow_state_keeper.h"
#include "world/hero.h"

namespace testutil {

// The sound-table entries requested of the recording main window.
inline std::vector<WPARAM>& RequestedSounds() {
  static std::vector<WPARAM> sounds;
  return sounds;
}

inline LRESULT SoundRecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kReqPlaySound) {
    RequestedSounds().push_back(wParam);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// A clock of the test's own that Sleep advances, and a present that counts
// the frames and then runs what the test scripted for that frame; the frame
// timing starts afresh and is put back after.
class FakeFrameHost {
 public:
  FakeFrameHost() {
    FrameHost.clock = [this] { return now; };
    FrameHost.sleep = [this](DWORD ms) { now += ms; };
    FrameHost.present = [this] {
      ++presented;
      const auto action = afterPresent.find(presented);
      if (action != afterPresent.end()) action->second();
    };
    ResetFrameTiming();
  }
  ~FakeFrameHost() {
    FrameHost = FrameHostServices{};
    ResetFrameTiming();
  }
  FakeFrameHost(const FakeFrameHost&) = delete;
  FakeFrameHost& operator=(const FakeFrameHost&) = delete;

  DWORD now = 1000;
  int presented = 0;
  std::map<int, std::function<void()>> afterPresent;  // by the present's count
};

// A window of `proc` on a thread of its own that dispatches until it is
// destroyed, as the program's window thread does for a game thread that
// waits on it.
class WindowThread {
 public:
  explicit WindowThread(WNDPROC proc) {
    std::promise<HWND> made;
    std::future<HWND> window = made.get_future();
    thread_ = std::thread([this, proc, &made] {
      threadId_ = GetCurrentThreadId();
      const HWND own = CreateWindowHandle(proc);
      MSG msg;
      PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before anyone posts
      made.set_value(own);
      while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
      DestroyWindow(own);
    });
    window_ = window.get();
  }
  ~WindowThread() {
    PostThreadMessage(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  WindowThread(const WindowThread&) = delete;
  WindowThread& operator=(const WindowThread&) = delete;

  HWND window() const { return window_; }

 private:
  std::thread thread_;
  DWORD threadId_ = 0;
  HWND window_ = nullptr;
};

class SceneTest : public DrawTest {
 protected:
  SceneTest() : window_(CreateWindowHandle(SoundRecordingProc)) {
    hWndMain = window_;
    RequestedSounds().clear();
    ResetFlashColors();
    MenuCursor.Reset();
    SceneManager.m_nFps = 60;
    SceneManager.m_nFadeStep = 10;
    PadInput[0].SetRepeat(20, 4);
    SoundTable.resize(kSystemSoundCount);  // entries made by no sound device: silent
  }
  ~SceneTest() override {
    // A fade left half way would go on in the next test that fades.
    if (lpDTCon != nullptr || lpDDCon != nullptr) {
      DDFadeOut(DDFadePalette, 0, 255, 0, 0, 0, 10, DDPalette, 1);
      DDFadeIn(DDFadePalette, 0, 255, 0, 0, 0, 10, DDPalette, 1);
    }
    SceneManager.Clear();
    ResetFlashColors();
    MSG msg;
    while (PeekMessage(&msg, window_, 0, 0, PM_REMOVE)) {
    }
    DestroyWindow(window_);
  }

  // The play scene as a switch to stage play makes it.
  cScenePlay& StartPlayScene(int32_t state) {
    SceneManager.m_nCurrentKind = kScenePlay;
    SceneManager.m_nPreviousKind = kScenePlay;
    SceneManager.Switch(kScenePlay);
    cScenePlay& scene = *SceneManager.ScenePlay();
    scene.m_nState = state;
    return scene;
  }

  // One hero, as stage set-up makes it.
  static cHero& AddHero() {
    Player.clear();
    Player.resize(1);
    return Player[0];
  }

  // Sets player 1's words for the next frame of a scene run by hand.
  static void Hold(int16_t dir, int16_t buttons) {
    PadInput[0].m_wDir = dir;
    PadInput[0].m_wButton = buttons;
  }

  FakeFrameHost host_;

 private:
  DataStateKeeper dataState_;
  FlowStateKeeper flowState_;
  ProcessStateKeeper runFlags_;  // and the main window's handle
  SceneStateKeeper sceneState_;
  SoundStateKeeper soundState_;
  HWND window_;  // the main window while the test runs
};

}  // namespace testutil
