#pragma once
// The game window's object: its geometry (the part of the window classes
// the game window uses) and its window procedure, which serves the
// window's own messages, the close protocol and the requests the game's
// threads send (support/main_window_handle.h). Also the editor notices.

#include <cstdint>

#include "platform/screen_size.h"
#include "platform/video/video_types.h"
#include "platform/win_types.h"

// Window styles the game window uses.
constexpr uint32_t WS_THICKFRAME = 0x00040000;  // a sizing frame: the window can be resized
constexpr uint32_t kMainWindowStyle = 0x80CB0000;  // popup, caption, system menu, minimize and maximize boxes

constexpr int32_t kMinClientWidth = 100;
constexpr int32_t kMinClientHeight = 100;

// A window's geometry. The window manager draws the frame around the
// client area, so the outer rectangle is the client area.
class cWindow {
 public:
  virtual ~cWindow() = default;

  // Client size, its limits and the style; the outer size follows.
  void SetGeometry(int32_t width, int32_t height, int32_t minWidth, int32_t minHeight, int32_t maxWidth,
                   int32_t maxHeight, uint32_t style);
  // Moves the outer window's top-left to (x, y).
  void MoveTo(int32_t x, int32_t y);
  // Centres the window on the desktop (halves rounded toward zero).
  void CenterOnDesktop();
  // Gives the window this client size, keeping its top-left.
  void SetClientSize(int32_t width, int32_t height);
  // Adds style bits; WS_THICKFRAME makes the window resizable within its limits.
  void AddStyle(uint32_t bits);
  // Takes the client size from the window (after the user sized it).
  void RefreshStyle();
  // Moves the window to its owner or parent (centred on it with the centre
  // flag), or to its explicit position, kept inside the work area; without
  // any of them the window stays where it is.
  void PlaceWindow();
  // Serves the window's own messages; 1 when handled. A WM_COMMAND that
  // arrives while another is being handled is refused with 0.
  virtual LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  virtual void OnCommand(WPARAM wParam, LPARAM lParam);
  void EndCommand() { m_bCommandBusy = 0; }

  int32_t ClientWidth() const { return m_rcClient.right - m_rcClient.left; }
  int32_t ClientHeight() const { return m_rcClient.bottom - m_rcClient.top; }
  int32_t OuterWidth() const { return m_rcWindow.right - m_rcWindow.left; }
  int32_t OuterHeight() const { return m_rcWindow.bottom - m_rcWindow.top; }
  uint32_t Style() const { return m_dwStyle; }

  HWND m_hWnd = nullptr;
  // Where PlaceWindow puts the window (kNoPosition: nowhere in particular).
  static constexpr int32_t kNoPosition = -1000;
  int32_t m_xPos = kNoPosition;
  int32_t m_yPos = kNoPosition;
  cWindow* m_pOwnerWindow = nullptr;
  cWindow* m_pParentWindow = nullptr;
  int32_t m_bCenter = 0;

 protected:
  void ComputeFrame() { m_rcWindow = m_rcClient; }
  // Applies the style's sizing frame and the size limits to the window.
  void ApplySizing();

  int32_t m_x = 0;
  int32_t m_y = 0;
  RECT m_rcClient{};
  RECT m_rcMin{};
  RECT m_rcMax{};
  RECT m_rcWindow{};
  uint32_t m_dwStyle = 0;
  int32_t m_bCreated = 0;
  int32_t m_bCommandBusy = 0;
};

class cMainWindow : public cWindow {
 public:
  // The window exists: its limits and style apply, and it becomes the
  // program's main window (hWndMain).
  void Init();
  virtual LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  void OnClose();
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
