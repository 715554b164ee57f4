#include "shell/dialog_controls.h"

#include "platform/dialogs/dialog_window.h"
#include "platform/dialogs/edit_text.h"
#include "platform/input/keyboard.h"
#include "shell/dialog.h"
#include "support/text_format.h"

namespace {

constexpr int32_t kDefaultReadLimit = 4096;
constexpr int32_t kDefaultLineWidth = 1024;
constexpr int32_t kDefaultMaxLines = 32;

int32_t OrDefault(int32_t value, int32_t fallback) { return value != 0 ? value : fallback; }

}  // namespace

void cControl::Attach(cDialog* dialog, uint16_t id) {
  m_pDialog = dialog;
  m_hDialog = dialog->m_hWnd;
  m_id = id;
  m_hWnd = GetDlgItem(m_hDialog, id);
}

void cControl::Enable(bool enable) { EnableWindow(m_hWnd, enable); }

void cCheckBox::ToControl() { SendMessage(m_hWnd, BM_SETCHECK, *m_pValue != 0 ? BST_CHECKED : BST_UNCHECKED, 0); }

void cCheckBox::FromControl() {
  if (m_hWnd != nullptr) *m_pValue = static_cast<int32_t>(SendMessage(m_hWnd, BM_GETCHECK, 0, 0));
}

void cRadioButton::ToControl() { SendMessage(m_hWnd, BM_SETCHECK, *m_pValue == m_own ? BST_CHECKED : BST_UNCHECKED, 0); }

void cRadioButton::FromControl() {
  if (SendMessage(m_hWnd, BM_GETCHECK, 0, 0) != 0) *m_pValue = m_own;
}

EDITBINDING MakeEditBinding(uint16_t id, RecordText* target, int32_t characters, int32_t countChars) {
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
  if (m_bProgramText == 0) SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(result.selStart), result.selEnd);
  m_lastText = result.text;
  m_lastSelStart = result.selStart;
  m_lastSelEnd = result.selEnd;
  m_bBusy = 0;
}

void cScrollBar::Attach(cDialog* dialog, uint16_t id, int32_t minimum, int32_t maximum, int32_t page) {
  cControl::Attach(dialog, id);
  SetScrollInfo(m_hWnd, SB_CTL, SCROLLINFO{SIF_RANGE | SIF_PAGE, minimum, maximum, static_cast<UINT>(page), 0});
}
