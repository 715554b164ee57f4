#pragma once
// The game window's object, whose window procedure serves the window's own
// messages, the close protocol and the requests the game's threads send
// (support/main_window_handle.h). Also the editor notices.

#include <cstdint>

#include "platform/screen_size.h"
#include "platform/win_types.h"
#include "shell/window.h"

constexpr uint32_t kMainWindowStyle = 0x80CB0000;  // popup, caption, system menu, minimize and maximize boxes

constexpr int32_t kMinClientWidth = 100;
constexpr int32_t kMinClientHeight = 100;

class cMainWindow : public cWindow {
 public:
  // The window exists: its style and client size are read from it, and it
  // becomes the program's main window (hWndMain).
  void Init();
  // Every message first refreshes the mouse over the client area. The track
  // sizes (WM_GETMINMAXINFO) are the window object's limits with DirectDraw,
  // which draws into a client of at most the screen; a Direct3D window keeps
  // the system's, and its picture is stretched over whatever client it has.
  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Where point (x, y) of the game's 640 x 480 screen is on the display, for
  // the dialogs placed on it: in a window, measured from the window's
  // top-left; in full screen, that point of the picture, which shows the
  // whole screen there at an offset and a scale (GameScreenToDisplay).
  POINT ScreenPoint(int32_t x, int32_t y) const;
  // In full screen, on the middle of the picture.
  POINT AnchorCentre() const override;

 private:
  void OnClose();
  // Writes the window's place to Window.dat (SavePlayerFile; a failure is
  // only logged) in window mode for a started game that is not minimized.
  void SaveWindowPlace();
  void OnMusicRequest(WPARAM wParam, LPARAM lParam);
};

extern cMainWindow MainWindow;

// The procedure the game window is created with: forwards every message to
// MainWindow.WndProc.
LRESULT MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Sets the stage-play scene's abort flag, so that the game thread that
// waited for a loop or a dialog stops what it was doing and the play
// scene's next frame closes the window.
void AbortPlayScene();

// The editor's notices (only sent when the editor started the program):
// the window exists {1, 1}, start-up failed {0, value 0}, the window is
// destroyed {0, value 1}; each carries MainWindow's handle.
void NotifyEditorOpen();
void NotifyEditor(int32_t value);
