/*
 * Runs a dialog template and ties its window to a cDialog object. RunModal passes the object
 * through DialogBoxParam; DialogProcedure stores it as a window property at WM_INITDIALOG and from
 * then on hands messages to the virtual WndProc, which leads to DlgProc. DlgProc lets the base
 * window act first, then serves scroll bars, keys and controls. The control list holds plain
 * pointers: OnInitDialog empties and refills it, and End empties it, so values must be read back
 * before End.
 */
#include "shell/dialog.h"

#include "platform/input/keyboard.h"
#include "platform/screen_size.h"
#include "shell/window_list.h"
#include "support/main_window_handle.h"
#include "support/message_box.h"
#include "support/report_log.h"

namespace {

constexpr const char* kDialogProperty = "DLG_CLASS";

// The scroll request a navigation key stands for.
struct ScrollKey {
  int vKey;
  UINT message;
  WORD request;
};
// Home and End move the horizontal bar by a page, not to its ends.
constexpr ScrollKey kScrollKeys[] = {
    {VK_PRIOR, WM_VSCROLL, SB_PAGEUP},   {VK_NEXT, WM_VSCROLL, SB_PAGEDOWN},  {VK_UP, WM_VSCROLL, SB_LINEUP},
    {VK_DOWN, WM_VSCROLL, SB_LINEDOWN},  {VK_HOME, WM_HSCROLL, SB_PAGELEFT},  {VK_END, WM_HSCROLL, SB_PAGERIGHT},
    {VK_LEFT, WM_HSCROLL, SB_LINELEFT},  {VK_RIGHT, WM_HSCROLL, SB_LINERIGHT},
};

}  // namespace

cDialog::cDialog(const DialogTemplate& resource, cWindow* owner, cWindowList* windowList)
    : m_resource(resource), m_pOwner(owner), m_pWindowList(windowList) {
  m_bDlgTemplate = 1;
  SetGeometry(0, 0, 100, 100, kScreenWidth, kScreenHeight, 0);
}

cDialog::~cDialog() = default;

int cDialog::RunModal(int32_t runFlags) {
  // The 0 returned here looks the same to the caller as a dialog that was closed.
  if (m_hWnd != nullptr) return 0;
  // No window exists yet, so this just resets the result and drops controls left from an earlier
  // run.
  End(0);
  m_bModeless = 0;
  m_runFlags = runFlags;
  // Reads m_runFlags, so the flags must be stored first.
  ShowListedWindows(false);
  const HWND parent = m_pOwner != nullptr ? m_pOwner->m_hWnd : nullptr;
  const int result = DialogBoxParam(m_resource, parent, DialogProcedure, reinterpret_cast<LPARAM>(this));
  // Without this the check at the top would refuse to run the dialog a second time.
  m_hWnd = nullptr;
  ShowListedWindows(true);
  return result;
}

// For a modal dialog, `result` becomes what RunModal returns. The return value here tells whether
// the window could be ended; with no window it is m_bModeless.
int cDialog::End(int32_t result) {
  m_result = result;
  m_controls.clear();
  if (m_hWnd == nullptr) return m_bModeless;
  if (m_bModeless != 0) return DestroyDialogWindow(m_hWnd) ? 1 : 0;
  return EndDialog(m_hWnd, result) ? 1 : 0;
}

LRESULT cDialog::DialogProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) SetPropA(hwnd, kDialogProperty, reinterpret_cast<void*>(lParam));
  auto* dialog = static_cast<cDialog*>(GetPropA(hwnd, kDialogProperty));
  // Windows sends some messages before WM_INITDIALOG, when the property is not set yet.
  if (dialog == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
  return dialog->WndProc(hwnd, msg, wParam, lParam);
}

LRESULT cDialog::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DlgProc(hwnd, msg, wParam, lParam);
}

LRESULT cDialog::ModalWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = DlgProc(hwnd, msg, wParam, lParam);
  if (msg == WM_DESTROY) return 1;
  return result != 0 ? 1 : 0;
}

LRESULT cDialog::DlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = cWindow::Dispatch(hwnd, msg, wParam, lParam);
  if (m_bCreated != 0 && m_drawArea.m_hWnd != nullptr) {
    const HWND focus = GetFocusItem(hwnd);
    if (focus != nullptr && (focus == m_horzBar.m_hWnd || focus == m_vertBar.m_hWnd)) SetFocusItem(m_drawArea.m_hWnd);
  }
  switch (msg) {
    case WM_DESTROY:
      ShowListedWindows(true);
      break;
    case WM_SIZE:
      PlaceScrollBars();
      break;
    case WM_NOTIFY:
      // The first control that returns true keeps the notification from the rest.
      for (cControl* control : m_controls) {
        if (control->OnNotify(wParam, lParam)) break;
      }
      break;
    case WM_KEYDOWN:
      for (const ScrollKey& key : kScrollKeys) {
        if (key.vKey != static_cast<int>(wParam)) continue;
        const HWND bar = key.message == WM_VSCROLL ? m_vertBar.m_hWnd : m_horzBar.m_hWnd;
        // Posted, so the scroll runs after this key message. The bar's handle goes along because
        // the scroll case below moves a bar only when lParam names it.
        PostMessage(hwnd, key.message, key.request, reinterpret_cast<LPARAM>(bar));
      }
      if (m_bModeless == 0) {
        for (cControl* control : m_controls) control->OnKeyDown(static_cast<int>(wParam), lParam, cHook::ControlKeyState());
      }
      break;
    case WM_INITDIALOG:
      OnInitDialog(wParam, lParam);
      break;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      cScrollBar& bar = msg == WM_HSCROLL ? m_horzBar : m_vertBar;
      if (bar.m_hWnd != nullptr && reinterpret_cast<HWND>(lParam) == bar.m_hWnd) Scroll(bar, wParam);
      for (cControl* control : m_controls) control->OnScroll(wParam, lParam);
      break;
    }
    case WM_CLOSE:
      End(0);
      return 1;
    case kHookKeyMessage:
      // Sent through the window again, so a key reported this way takes the same path as an
      // ordinary WM_KEYDOWN, subclass WndProc included.
      SendMessage(hwnd, WM_KEYDOWN, wParam, lParam);
      break;
    default:
      break;
  }
  return result;
}

void cDialog::OnInitDialog(WPARAM, LPARAM) {
  // This is why a subclass must call the base first: controls added earlier would be lost.
  m_controls.clear();
  if (m_bModeless != 0 && m_pWindowList != nullptr) m_pWindowList->Insert(this, true);
  RefreshStyle();
  AttachScrollBars();
  PlaceWindow();
  // A failed hook is reported, but the dialog still opens.
  if (!m_hook.Attach(m_hWnd, m_bModeless)) ErrorBoxPrintf("KeyboardHookに失敗!");
  UpdateMouse(false, kMouseAll);
  KeepMouseState();
  // A requested width of 0 leaves the size as it is.
  if (m_rcRequested.right != 0) SetClientSize(m_rcRequested.right, m_rcRequested.bottom);
  m_bCreated = 1;
}

// Attach writes the range stored in the bar, so a subclass calls SetRange before the base
// OnInitDialog.
void cDialog::AttachScrollBars() {
  if ((m_nScrollFlags & kHorzBarControl) != 0) {
    m_horzBar.Attach(this, kHorzBarItem);
    AddControl(&m_horzBar);
  }
  if ((m_nScrollFlags & kVertBarControl) != 0) {
    m_vertBar.Attach(this, kVertBarItem);
    AddControl(&m_vertBar);
  }
  PlaceScrollBars();
}

// The bars lie just outside the usable area: with 300 by 200 usable, the horizontal bar starts at
// (0, 200) and the vertical one at (300, 0).
void cDialog::PlaceScrollBars() {
  if ((m_nScrollFlags & kHorzBarControl) != 0)
    SetWindowPos(m_horzBar.m_hWnd, 0, m_nUsableHeight, m_nUsableWidth, GetSystemMetrics(SM_CYHSCROLL));
  if ((m_nScrollFlags & kVertBarControl) != 0)
    SetWindowPos(m_vertBar.m_hWnd, m_nUsableWidth, 0, GetSystemMetrics(SM_CXVSCROLL), m_nUsableHeight);
}

void cDialog::Scroll(cScrollBar& bar, WPARAM request) {
  SCROLLINFO info{};
  GetScrollInfo(bar.m_hWnd, SB_CTL, &info);
  const int before = info.nPos;
  const int page = static_cast<int>(info.nPage);
  // The horizontal requests share their values with the vertical ones (SB_LINELEFT equals
  // SB_LINEUP), so one switch serves both bars.
  switch (LowWord(request)) {
    case SB_LINEUP: info.nPos -= 1; break;
    case SB_LINEDOWN: info.nPos += 1; break;
    case SB_PAGEUP: info.nPos -= page; break;
    case SB_PAGEDOWN: info.nPos += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: info.nPos = HighWord(request); break;
    case SB_TOP: info.nPos = info.nMin; break;
    case SB_BOTTOM: info.nPos = info.nMax; break;
    default: break;
  }
  info.fMask = SIF_POS;
  SetScrollInfo(bar.m_hWnd, SB_CTL, info);
  // Read back because Windows clamps the position. With range 0 to 100 and page 10 the last
  // position is 91: a line down from there asks for 92, gets 91, and nothing is redrawn.
  GetScrollInfo(bar.m_hWnd, SB_CTL, &info);
  if (info.nPos != before) Draw();
}

void cDialog::OnCommand(WPARAM wParam, LPARAM) {
  const int id = LowWord(wParam);
  const int code = HighWord(wParam);
  for (cControl* control : m_controls) {
    if (control->Id() != id) continue;
    if (control->Kind() == kControlEditBox) {
      // EN_UPDATE comes before the box shows the changed text, so OnChange can correct it unseen.
      if (code == EN_UPDATE) control->OnChange();
      if (code == EN_KILLFOCUS) control->OnKillFocus();
    }
    return;
  }
}

void cDialog::UpdateControls() {
  for (cControl* control : m_controls) control->ToControl();
}

void cDialog::UpdateData() {
  for (cControl* control : m_controls) control->FromControl();
}

// The caller goes on running after the close request, with null from FindControl, and must check
// for it.
void cDialog::ReportMissingControl(uint32_t id) {
  ReportPrintf("コントロールID 【%u】 が見つかりません！", id);
  ErrorBoxPrintfEC("コントロールID 【%u】 が見つかりません！", id);
  PostCloseMessage(hWndMain);
}

void cDialog::ShowListedWindows(bool show) {
  if (m_pWindowList == nullptr) return;
  // The two flags act independently: 0x6 hides and disables, 0 leaves the windows alone.
  if ((m_runFlags & kRunHideWindows) != 0) m_pWindowList->Show(show);
  if ((m_runFlags & kRunDisableWindows) != 0) m_pWindowList->Enable(show);
}
