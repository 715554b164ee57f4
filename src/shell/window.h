#pragma once
// The window objects' base: a window's geometry (client size, frame,
// scroll-bar extras, limits, position), the mouse over it, and its messages
// handed to virtual handlers. The game window (shell/main_window.h) and the
// dialogs (shell/dialog.h) derive from it.

#include <cstdint>
#include <string>

#include "platform/game_window.h"
#include "platform/video/video_types.h"
#include "platform/win_types.h"
#include "shell/mouse_state.h"

// Scroll flags of SetGeometry: the window keeps a bar control of its own.
constexpr int32_t kHorzBarControl = 0x1;
constexpr int32_t kVertBarControl = 0x2;

// A window object: its geometry (client size, frame, scroll-bar extras,
// limits, position), the mouse over it, and its messages handed to its
// virtual handlers. The frame follows the style and the system's frame
// metrics; a window made from a dialog template has its style and client
// size read from the window (RefreshStyle).
class cWindow {
 public:
  virtual ~cWindow() = default;
  virtual void OnCommand(WPARAM, LPARAM) {}
  virtual void OnMouseMove(WPARAM, LPARAM) {}
  virtual void OnLButtonDown(WPARAM, LPARAM) {}
  virtual void OnRButtonDown(WPARAM, LPARAM) {}
  virtual void OnLButtonDblClk(WPARAM, LPARAM) {}
  virtual void OnRButtonDblClk(WPARAM, LPARAM) {}
  virtual void OnLButtonUp(WPARAM, LPARAM) {}
  virtual void OnRButtonUp(WPARAM, LPARAM) {}
  virtual LRESULT WndProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
  // Serves the window's own messages; 1 when handled. A WM_COMMAND that
  // arrives while another is being handled is refused with 0.
  virtual LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // Paints the window (WM_PAINT).
  virtual void Draw() {}

  // Client size, its limits, the style, a menu bar and the bar controls
  // (kHorzBarControl, kVertBarControl), whose room the usable client area
  // leaves out. A window not made from a dialog template has its frame
  // computed at once.
  void SetGeometry(int32_t width, int32_t height, int32_t minWidth, int32_t minHeight, int32_t maxWidth,
                   int32_t maxHeight, uint32_t style, int32_t menu = 0, int32_t scrollFlags = 0);
  // Style and client size from the window, then the frame.
  void RefreshStyle();
  // Moves the outer window's top-left to (x, y).
  void MoveTo(int32_t x, int32_t y);
  // Gives the window this usable client size, keeping its top-left.
  void SetClientSize(int32_t width, int32_t height);
  // Sets or clears bits of the window's style; WS_THICKFRAME makes it resizable.
  void AddStyle(uint32_t bits);
  void RemoveStyle(uint32_t bits);
  // Centres the window on the desktop (halves rounded toward zero).
  void CenterOnDesktop();
  // Moves the window to its owner or parent (centred on it with the centre
  // flag), or to its explicit position, kept inside the work area; without
  // any of them the window stays where it is.
  void PlaceWindow();
  // The point a window anchored to this one centres on: the top-left plus
  // half the client size.
  virtual POINT AnchorCentre() const;
  // The outer window's top-left on the screen.
  void GetWindowPos(int32_t& x, int32_t& y) const;
  // The client rectangle (left alone when there is no window).
  void GetClientRect(RECT& rect) const;
  // Outer track sizes: the client limits with the frame and the extras.
  void FillMinMaxInfo(MINMAXINFO& info) const;
  // Reads the mouse: its place in the usable client area and, with
  // `buttons` (kMouse* bits), the buttons. Unless `anywhere`, a pointer
  // outside the usable area changes nothing and gives false.
  bool UpdateMouse(bool anywhere, int32_t buttons);
  void EndCommand() { m_bCommandBusy = 0; }
  // Every message but WM_GETTEXT goes to the error-check log under `name`.
  void SetTrace(const std::string& name, bool trace);

  int32_t ClientWidth() const { return m_rcClient.right - m_rcClient.left; }
  int32_t ClientHeight() const { return m_rcClient.bottom - m_rcClient.top; }
  int32_t OuterWidth() const { return m_rcWindow.right - m_rcWindow.left; }
  int32_t OuterHeight() const { return m_rcWindow.bottom - m_rcWindow.top; }
  int32_t UsableWidth() const { return m_nUsableWidth; }
  int32_t UsableHeight() const { return m_nUsableHeight; }
  int32_t FrameLeft() const { return m_Frame.left; }
  int32_t FrameTop() const { return m_Frame.top; }
  uint32_t Style() const { return m_dwStyle; }
  const MOUSESTATE& Mouse() const { return m_Mouse; }
  POINT CursorOnScreen() const { return m_ptCursor; }

  HWND m_hWnd = nullptr;
  // Where PlaceWindow puts the window (kNoPosition: nowhere in particular).
  static constexpr int32_t kNoPosition = -1000;
  int32_t m_xPos = kNoPosition;
  int32_t m_yPos = kNoPosition;
  cWindow* m_pParentWindow = nullptr;
  cWindow* m_pOwnerWindow = nullptr;
  int32_t m_bCenter = 0;

 protected:
  // The frame around the client area and the room the bar controls take.
  struct FrameMetrics {
    int32_t horizontal = 0;  // left + right
    int32_t vertical = 0;    // top + bottom
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t extraWidth = 0;   // the vertical bar control
    int32_t extraHeight = 0;  // the horizontal bar control
  };

  void ComputeFrame();
  void KeepMouseState() { m_SavedMouse = m_Mouse; }

  int32_t m_bDlgTemplate = 0;  // the frame is read from the made window
  int32_t m_x = 0;
  int32_t m_y = 0;
  int32_t m_nUsableWidth = 0;
  int32_t m_nUsableHeight = 0;
  MOUSESTATE m_Mouse;
  POINT m_ptCursor{};
  MOUSESTATE m_SavedMouse;  // as the mouse was when the dialog opened
  RECT m_rcRequested{};
  RECT m_rcClient{};
  RECT m_rcMin{};
  RECT m_rcMax{};
  RECT m_rcWindow{};
  uint32_t m_dwStyle = 0;
  int32_t m_bMenu = 0;
  int32_t m_nScrollFlags = 0;
  FrameMetrics m_Frame;
  int32_t m_bCreated = 0;
  int32_t m_bCommandBusy = 0;
  std::string m_TraceName;
  int32_t m_bTrace = 0;

 private:
  void SetWindowRectFromClient(int32_t left, int32_t top, int32_t width, int32_t height);
  void Trace(UINT msg, WPARAM wParam, LPARAM lParam) const;
};
