/*
 * Keeps a window's client size, frame and outer size in step with the real window, and hands its
 * messages to virtual handlers. ComputeFrame is the centre: from the style, the scroll flags and
 * m_rcClient it derives m_Frame, m_rcWindow and the usable size, which moving, track limits and
 * mouse tests then read. Code that changes the style or the client size therefore has to end in
 * ComputeFrame, as RefreshStyle and SetWindowRectFromClient do. Dispatch stores the handle and
 * refreshes the mouse before it picks a handler.
 */
#include "shell/window.h"

#include "platform/dialogs/dialog_window.h"
#include "platform/input/keyboard.h"
#include "shell/message_names.h"
#include "support/report_log.h"

void cWindow::SetGeometry(int32_t width, int32_t height, int32_t minWidth, int32_t minHeight, int32_t maxWidth,
                          int32_t maxHeight, uint32_t style, int32_t menu, int32_t scrollFlags) {
  m_dwStyle = style;
  m_bMenu = menu;
  m_nScrollFlags = scrollFlags;
  m_Frame = FrameMetrics{};
  // The extras are set here because a template window skips ComputeFrame below; for other windows
  // ComputeFrame rebuilds them from zero, so nothing is counted twice.
  if ((scrollFlags & kHorzBarControl) != 0) m_Frame.extraHeight += GetSystemMetrics(SM_CYHSCROLL);
  if ((scrollFlags & kVertBarControl) != 0) m_Frame.extraWidth += GetSystemMetrics(SM_CXVSCROLL);
  m_rcRequested = RECT{0, 0, width, height};
  m_rcClient = m_rcRequested;
  m_rcMin = RECT{0, 0, minWidth, minHeight};
  m_rcMax = RECT{0, 0, maxWidth, maxHeight};
  if (m_bDlgTemplate == 0) ComputeFrame();
}

void cWindow::RefreshStyle() {
  RECT client{};
  // The leading :: picks the system call, since the plain name would mean the member. When the
  // read fails, style, client size and frame stay as they were.
  if (!::GetClientRect(m_hWnd, &client)) return;
  m_dwStyle = static_cast<uint32_t>(GetWindowLongA(m_hWnd, GWL_STYLE));
  m_rcClient = client;
  ComputeFrame();
}

// Sums into a fresh zeroed set and stores it at the end, so repeated calls do not add up. With a
// caption of 20 and a sizing frame of 4, a 640 x 480 client gets top 24, bottom 4, horizontal 8
// and vertical 28, so the outer size is 648 x 508.
void cWindow::ComputeFrame() {
  FrameMetrics frame;
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole value is compared; a test for
  // nonzero would take a bare dialog frame for a caption.
  if ((m_dwStyle & WS_CAPTION) == WS_CAPTION) frame.top += GetSystemMetrics(SM_CYCAPTION);
  int32_t sideFrame = 0;
  // The sizing frame is tested first because a captioned window also carries the WS_DLGFRAME bit,
  // and only one of the two frames may be counted.
  if ((m_dwStyle & WS_THICKFRAME) != 0) {
    sideFrame = GetSystemMetrics(SM_CXFRAME);
    frame.top += GetSystemMetrics(SM_CYFRAME);
    frame.bottom += GetSystemMetrics(SM_CYFRAME);
  } else if ((m_dwStyle & WS_DLGFRAME) != 0) {
    sideFrame = GetSystemMetrics(SM_CXDLGFRAME);
    frame.top += GetSystemMetrics(SM_CYDLGFRAME);
    frame.bottom += GetSystemMetrics(SM_CYDLGFRAME);
  }
  frame.left += sideFrame;
  frame.right += sideFrame;
  // A scroll bar from the window style lies outside the client area and adds to the frame; a bar
  // control lies inside it and goes to the extras, which reduce the usable size.
  if ((m_dwStyle & WS_HSCROLL) != 0) frame.bottom += GetSystemMetrics(SM_CYHSCROLL);
  if ((m_nScrollFlags & kHorzBarControl) != 0) frame.extraHeight += GetSystemMetrics(SM_CYHSCROLL);
  if ((m_dwStyle & WS_VSCROLL) != 0) frame.right += GetSystemMetrics(SM_CXVSCROLL);
  if ((m_nScrollFlags & kVertBarControl) != 0) frame.extraWidth += GetSystemMetrics(SM_CXVSCROLL);
  if (m_bMenu != 0) {
    if (m_bDlgTemplate != 0) {
      // The menu bar is what the made window has above its client area
      // besides the caption and the frame.
      RECT window{};
      RECT client{};
      ::GetWindowRect(m_hWnd, &window);
      ::GetClientRect(m_hWnd, &client);
      // The side frame stands for the top and the bottom edge alike. A window 300 high with a
      // client of 250, a caption of 20 and a side frame of 3 leaves 300 - 250 - 20 - 6 = 24 for
      // the menu bar.
      frame.top += (window.bottom - window.top) - client.bottom - GetSystemMetrics(SM_CYCAPTION) - 2 * sideFrame;
    } else {
      frame.top += GetSystemMetrics(SM_CYMENU);
    }
  }
  frame.horizontal = frame.left + frame.right;
  frame.vertical = frame.top + frame.bottom;
  m_Frame = frame;
  // Holds only a size, with its corner at 0,0; the place on the screen is in m_x and m_y.
  m_rcWindow = RECT{0, 0, frame.horizontal + ClientWidth(), frame.vertical + ClientHeight()};
  m_nUsableWidth = ClientWidth() - frame.extraWidth;
  m_nUsableHeight = ClientHeight() - frame.extraHeight;
}

void cWindow::MoveTo(int32_t x, int32_t y) {
  // The call sets the size as well as the place, so m_rcWindow must be current or the move also
  // resizes the window.
  SetWindowPos(m_hWnd, x, y, OuterWidth(), OuterHeight());
  m_x = x;
  m_y = y;
  ComputeFrame();
}

void cWindow::SetClientSize(int32_t width, int32_t height) {
  RECT window{};
  ::GetWindowRect(m_hWnd, &window);
  SetWindowRectFromClient(window.left, window.top, width, height);
}

void cWindow::SetWindowRectFromClient(int32_t left, int32_t top, int32_t width, int32_t height) {
  // The extras are added so that the usable size comes out as asked: width 640 with a vertical bar
  // control of 16 makes a client of 656, and ComputeFrame takes the 16 off again.
  m_rcClient = RECT{0, 0, width + m_Frame.extraWidth, height + m_Frame.extraHeight};
  SetWindowPos(m_hWnd, left, top, ClientWidth() + m_Frame.horizontal, ClientHeight() + m_Frame.vertical);
  ComputeFrame();
}

void cWindow::AddStyle(uint32_t bits) {
  // Starts from the style the window has now, not from m_dwStyle, so bits set elsewhere survive.
  SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(static_cast<uint32_t>(GetWindowLongA(m_hWnd, GWL_STYLE)) | bits));
  RefreshStyle();
}

void cWindow::RemoveStyle(uint32_t bits) {
  SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(static_cast<uint32_t>(GetWindowLongA(m_hWnd, GWL_STYLE)) & ~bits));
  RefreshStyle();
}

void cWindow::CenterOnDesktop() {
  RECT window{};
  ::GetWindowRect(m_hWnd, &window);
  const RECT desktop = GetDesktopRect();
  // This is half of the desktop size less the window size: left 100 and right 740 on a desktop
  // 1920 wide give (100 + 1920 - 740) / 2 = 640.
  MoveTo((window.left + desktop.right - window.right) / 2, (window.top + desktop.bottom - window.bottom) / 2);
}

void cWindow::PlaceWindow() {
  int32_t x = 0;
  int32_t y = 0;
  // The owner goes before the parent when both are set, and either goes before an explicit
  // position.
  cWindow* anchor = m_pOwnerWindow != nullptr ? m_pOwnerWindow : m_pParentWindow;
  if (anchor != nullptr && m_bCenter != 0) {
    const POINT centre = anchor->AnchorCentre();
    x = centre.x - ClientWidth() / 2;
    y = centre.y - ClientHeight() / 2;
  } else if (anchor != nullptr) {
    anchor->GetWindowPos(x, y);
  } else if (m_xPos != kNoPosition && m_yPos != kNoPosition) {
    x = m_xPos;
    y = m_yPos;
  } else {
    return;
  }
  // The desktop stands for the work area: the window manager keeps windows
  // off its panels itself. Without a display there is no desktop to keep
  // the window inside, only the top-left corner.
  const RECT workArea = GetDesktopRect();
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // For a window that fits, this pulls the far edge back to the desktop's: x 1500 with an outer
  // width of 648 on 1920 becomes 1272.
  if (workArea.right > 0 && x + OuterWidth() >= workArea.right) x = workArea.right - OuterWidth();
  if (workArea.bottom > 0 && y + OuterHeight() >= workArea.bottom) y = workArea.bottom - OuterHeight();
  MoveTo(x, y);
}

POINT cWindow::AnchorCentre() const {
  int32_t x = 0;
  int32_t y = 0;
  GetWindowPos(x, y);
  return POINT{x + ClientWidth() / 2, y + ClientHeight() / 2};
}

void cWindow::GetWindowPos(int32_t& x, int32_t& y) const {
  RECT window{};
  ::GetWindowRect(m_hWnd, &window);
  x = window.left;
  y = window.top;
}

void cWindow::GetClientRect(RECT& rect) const {
  if (m_hWnd != nullptr) ::GetClientRect(m_hWnd, &rect);
}

void cWindow::FillMinMaxInfo(MINMAXINFO& info) const {
  // The limits are usable client sizes, while the system wants outer ones: a minimum width of 320
  // with a frame of 8 and a bar control of 16 gives 344.
  info.ptMinTrackSize = POINT{m_rcMin.right + m_Frame.horizontal + m_Frame.extraWidth,
                              m_rcMin.bottom + m_Frame.vertical + m_Frame.extraHeight};
  info.ptMaxTrackSize = POINT{m_rcMax.right + m_Frame.horizontal + m_Frame.extraWidth,
                              m_rcMax.bottom + m_Frame.vertical + m_Frame.extraHeight};
}

bool cWindow::UpdateMouse(bool anywhere, int32_t buttons) {
  POINT point{};
  if (!GetCursorPos(&point)) {
    ECLogWrite("GetCursorPos失敗！");
    return false;
  }
  ScreenToClient(m_hWnd, &point);
  // Tests against the usable size, so a pointer over a bar control counts as outside and the last
  // mouse state stays.
  if (!anywhere && (point.x < 0 || point.x >= m_nUsableWidth || point.y < 0 || point.y >= m_nUsableHeight)) return false;
  m_Mouse.x = point.x;
  m_Mouse.y = point.y;
  m_ptCursor = POINT{m_x + point.x, m_y + m_Frame.top + point.y};
  m_Mouse.Update(buttons);
  return true;
}

void cWindow::SetTrace(const std::string& name, bool trace) {
  m_TraceName = name;
  m_bTrace = trace ? 1 : 0;
}

void cWindow::Trace(UINT msg, WPARAM wParam, LPARAM lParam) const {
  const auto wp = static_cast<unsigned>(wParam);
  const auto lp = static_cast<int>(lParam);
  // Each parameter is logged whole and as its high and low 16 bits: a wp of 131077 prints as
  // 131077(2,5). The high half of lp keeps its sign.
  ECLogPrintf("%s | msg:%s | wp:%u(%u,%u) | lp:%d(%d,%d)", m_TraceName.c_str(), GetMessageName(msg).c_str(), wp,
              wp >> 16, wp & 0xFFFF, lp, lp >> 16, lp & 0xFFFF);
}

LRESULT cWindow::Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  m_hWnd = hwnd;
  if (msg == WM_COMMAND) {
    if (m_bCommandBusy != 0) return 0;
    // Stays set until EndCommand, so a command that arrives while OnCommand runs, say from a modal
    // dialog's message loop, is refused.
    m_bCommandBusy = 1;
  }
  if (m_bTrace != 0 && msg != WM_GETTEXT) Trace(msg, wParam, lParam);
  // Comes before the switch so that the handlers find the mouse state already up to date.
  UpdateMouse(false, kMouseAll);
  switch (msg) {
    case WM_DESTROY:
      m_hWnd = nullptr;
      return 1;
    case WM_MOVE:
      GetWindowPos(m_x, m_y);
      return 1;
    case WM_SIZE:
      // Reads the new client size back from the window, so that a resize by the player reaches the
      // frame and the usable size too.
      RefreshStyle();
      return 1;
    case WM_ACTIVATEAPP:
      return 1;
    case WM_PAINT:
      Draw();
      return 1;
    case WM_GETMINMAXINFO:
      FillMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
      return 1;
    case WM_COMMAND:
      OnCommand(wParam, lParam);
      EndCommand();
      return 1;
    case WM_MOUSEMOVE:
      OnMouseMove(wParam, lParam);
      return 1;
    case WM_LBUTTONDOWN:
      OnLButtonDown(wParam, lParam);
      return 1;
    case WM_LBUTTONUP:
      OnLButtonUp(wParam, lParam);
      return 1;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(wParam, lParam);
      return 1;
    case WM_RBUTTONDOWN:
      OnRButtonDown(wParam, lParam);
      return 1;
    case WM_RBUTTONUP:
      OnRButtonUp(wParam, lParam);
      return 1;
    case WM_RBUTTONDBLCLK:
      OnRButtonDblClk(wParam, lParam);
      return 1;
    default:
      return 0;
  }
}
