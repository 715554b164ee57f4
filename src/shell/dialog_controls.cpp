/*
 * Moves values between dialog items and program data. Attach ties a control to its item and must
 * come first, since the other calls work on the window handle it finds; ToControl then shows the
 * bound value and FromControl stores it back. Edit boxes also correct their text on each change,
 * measured against the last accepted text and selection. Scroll bars replace their item's window
 * procedure until the item is destroyed.
 */
#include "shell/dialog_controls.h"

#include "platform/dialogs/dialog_window.h"
#include "platform/dialogs/edit_text.h"
#include "platform/game_window.h"
#include "platform/input/keyboard.h"
#include "shell/dialog.h"
#include "support/text_format.h"

namespace {

constexpr const char* kScrollBarProperty = "CTRL_SCROLL_CLASS";

constexpr int32_t kDefaultReadLimit = 4096;
constexpr int32_t kDefaultLineWidth = 1024;
constexpr int32_t kDefaultMaxLines = 32;

// Zero in a binding means "not given", so a limit of zero cannot be asked for.
int32_t OrDefault(int32_t value, int32_t fallback) { return value != 0 ? value : fallback; }

}  // namespace

void cControl::Attach(cDialog* dialog, uint16_t id) {
  m_pDialog = dialog;
  m_hDialog = dialog->m_hWnd;
  m_id = id;
  m_strTip.clear();
  m_hWnd = GetDlgItem(m_hDialog, id);
  // Needs m_pDialog and both window handles, so it comes last.
  RecordPosition();
}

// The item's place on the screen less the dialog's window top-left and
// frame: its place in the dialog's client area.
void cControl::RecordPosition() {
  RECT item{};
  RECT dialog{};
  // On failure the last recorded offset stays.
  if (!GetWindowRect(m_hWnd, &item) || !GetWindowRect(m_hDialog, &dialog)) return;
  m_ptOffset = POINT{item.left - dialog.left - m_pDialog->FrameLeft(), item.top - dialog.top - m_pDialog->FrameTop()};
}

void cControl::Reposition(int32_t width, int32_t height) {
  // Taken afresh so that the item keeps its present place and just its size changes.
  RecordPosition();
  SetWindowPos(m_hWnd, m_ptOffset.x, m_ptOffset.y, width, height);
}

void cControl::SetStyle(uint32_t bits) {
  SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(static_cast<uint32_t>(GetWindowLongA(m_hWnd, GWL_STYLE)) | bits));
}

void cControl::ClearStyle(uint32_t bits) {
  SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(static_cast<uint32_t>(GetWindowLongA(m_hWnd, GWL_STYLE)) & ~bits));
}

void cControl::Enable(bool enable) { EnableWindow(m_hWnd, enable); }

void cCheckBox::ToControl() { SendMessage(m_hWnd, BM_SETCHECK, *m_pValue != 0 ? BST_CHECKED : BST_UNCHECKED, 0); }

// Any nonzero value shows as checked, but a checked box reads back as 1: a stored 5 becomes 1. A
// box without a window leaves the value alone.
void cCheckBox::FromControl() {
  if (m_hWnd != nullptr) *m_pValue = static_cast<int32_t>(SendMessage(m_hWnd, BM_GETCHECK, 0, 0));
}

void cRadioButton::ToControl() { SendMessage(m_hWnd, BM_SETCHECK, *m_pValue == m_own ? BST_CHECKED : BST_UNCHECKED, 0); }

// An unchecked button writes nothing, so the order of a group's buttons does not matter. If none
// is checked the int keeps its value.
void cRadioButton::FromControl() {
  if (SendMessage(m_hWnd, BM_GETCHECK, 0, 0) != 0) *m_pValue = m_own;
}

EDITBINDING MakeEditBinding(uint16_t id, RecordText* target, int32_t characters, int32_t countChars) {
  // The extra one is for the NUL. Ten characters with the count flag give a read limit of 11 and a
  // line width of 10, and ReadLimitBytes makes that 21 bytes: ten double-byte characters and the
  // NUL. Without the flag the line width stays 0, which Attach turns into 1024.
  return EDITBINDING{id, target, characters + 1, countChars != 0 ? characters : 0, 1, countChars};
}

void cEditBox::Attach(cDialog* dialog, const EDITBINDING& binding) {
  cControl::Attach(dialog, binding.id);
  m_pTarget = binding.target;
  m_readLimit = OrDefault(binding.readLimit, kDefaultReadLimit);
  m_lineWidth = OrDefault(binding.lineWidth, kDefaultLineWidth);
  m_maxLines = OrDefault(binding.maxLines, kDefaultMaxLines);
  m_countChars = binding.countChars;
  m_lastText = *m_pTarget;
  SetDlgItemString(m_hDialog, m_id, m_lastText);
  // Marks the text as the program's own while it is fitted, so Normalize leaves the selection
  // alone. The limits and m_lastText must be set by now, as Normalize reads them.
  m_bProgramText = 1;
  OnChange();
  m_bProgramText = 0;
}

void cEditBox::ToControl() { SetDlgItemString(m_hDialog, m_id, std::string(*m_pTarget)); }

void cEditBox::FromControl() {
  std::string text;
  GetDlgItemString(m_hDialog, m_id, text, ReadLimitBytes());
  *m_pTarget = text;
}

void cEditBox::Normalize() {
  // Setting the text below can raise EN_UPDATE and lead back here; the busy flag stops that second
  // round.
  if (m_bBusy != 0 || m_hWnd == nullptr) return;
  m_bBusy = 1;
  EditState current;
  GetDlgItemString(m_hDialog, m_id, current.text, ReadLimitBytes());
  DWORD selStart = 0;
  DWORD selEnd = 0;
  SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
  current.selStart = static_cast<int>(selStart);
  current.selEnd = static_cast<int>(selEnd);
  const EditState result =
      NormalizeEditText(EditLimits{m_lineWidth, m_maxLines, m_countChars != 0}, current,
                        EditState{m_lastText, m_lastSelStart, m_lastSelEnd}, GetAsyncKeyState(VK_BACK) < 0,
                        m_bProgramText != 0);
  SetDlgItemString(m_hDialog, m_id, result.text);
  // Replacing the text resets the caret, so the selection is put back afterwards.
  if (m_bProgramText == 0) SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(result.selStart), result.selEnd);
  m_lastText = result.text;
  m_lastSelStart = result.selStart;
  m_lastSelEnd = result.selEnd;
  m_bBusy = 0;
}

// Only stores the values; the item gets them at the next Attach.
void cScrollBar::SetRange(int32_t minimum, int32_t maximum, int32_t page) {
  m_nMin = minimum;
  m_nMax = maximum;
  m_nPage = page;
}

void cScrollBar::Attach(cDialog* dialog, uint16_t id) {
  cControl::Attach(dialog, id);
  SetScrollInfo(m_hWnd, SB_CTL, SCROLLINFO{SIF_RANGE | SIF_PAGE, m_nMin, m_nMax, static_cast<UINT>(m_nPage), 0});
  // A second replacement would save BarProc as its own predecessor, and it would then call itself
  // without end.
  if (m_hWnd == nullptr || GetPropA(m_hWnd, kScrollBarProperty) != nullptr) return;
  // The property goes in first, because BarProc finds its object through it.
  SetPropA(m_hWnd, kScrollBarProperty, this);
  m_pOldProc = SetWindowProc(m_hWnd, BarProc);
}

// Swallows the right button's release; at WM_DESTROY the item gets its own
// procedure back.
LRESULT cScrollBar::BarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* bar = static_cast<cScrollBar*>(GetPropA(hwnd, kScrollBarProperty));
  if (bar == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
  const WNDPROC old = bar->m_pOldProc;
  if (msg == WM_DESTROY) {
    // The old procedure still gets WM_DESTROY below, through the copy in `old`, so it can do its
    // own clean-up.
    SetWindowProc(hwnd, old);
    RemovePropA(hwnd, kScrollBarProperty);
  } else if (msg == WM_RBUTTONUP) {
    // Passed on, the release would open the standard scroll menu.
    return 0;
  }
  return old(hwnd, msg, wParam, lParam);
}
