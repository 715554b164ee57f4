/*
 * Runs a small modal dialog that edits one record text. The constructor picks the target and makes
 * an edit box if there is one; OnInitDialog binds that box and shows the current name. OK takes
 * the text over through UpdateData and ends with 1, while cancel ends with 0 and leaves the target
 * as it was.
 */
#include "shell/name_dialog.h"

#include "data/system_ini.h"
#include "data/user_option.h"
#include "draw/dd_dialog.h"
#include "platform/game_window.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "shell/dialog_layout.h"
#include "shell/main_window.h"
#include "shell/window_list.h"
#include "shell/win_main.h"
#include "support/main_window_handle.h"

namespace {

constexpr int32_t kNameCharacters = 3;

const DialogTemplate& NameResource() {
  static const DialogTemplate resource{
      "",
      DialogUnitsX(110),
      DialogUnitsY(65),
      {
          {1075, DialogItemKind::kStatic, DialogRect(7, 7, 20, 21), ""},
          {kNameEdit, DialogItemKind::kEdit, DialogRect(75, 12, 24, 14), ""},
          {kNameOk, DialogItemKind::kDefaultButton, DialogRect(30, 35, 50, 18), "OK"},
          {kNameCaption, DialogItemKind::kStatic, DialogRect(15, 15, 56, 16), "登録名(3文字まで)"},
      }};
  return resource;
}

// Where the dialog sits: below the middle of the game's area.
constexpr int kNameDialogX = 240;
constexpr int kNameDialogY = 220;

}  // namespace

RecordText* cNameDlg::NameTarget() {
  // The options are tested first, so their default name is the target even if a play scene exists.
  if (SceneManager.m_nTitleEntry == kTitleOptions) return &UserOption.RankingEntryName;
  if (cScenePlay* play = SceneManager.ScenePlay()) return &play->m_strRankName;
  return nullptr;
}

cNameDlg::cNameDlg() : cDialog(NameResource(), &MainWindow, &WindowList), m_pTarget(NameTarget()) {
  const POINT place = MainWindow.ScreenPoint(kNameDialogX, kNameDialogY);
  m_xPos = place.x;
  m_yPos = place.y;
  // The pointer starts on the OK button.
  const POINT ok = ItemCentre(NameResource(), kNameOk);
  SetCursorPos(m_xPos + ok.x, m_yPos + ok.y);
  // The list holds one box or none; OnInitDialog reads from it whether a target was found.
  if (m_pTarget != nullptr) m_editBoxes.emplace_back();
}

void cNameDlg::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  cDialog::OnInitDialog(wParam, lParam);
  if (!m_editBoxes.empty()) {
    cEditBox& edit = m_editBoxes.front();
    edit.Attach(this, MakeEditBinding(kNameEdit, m_pTarget, kNameCharacters, 1));
    AddControl(&edit);
    UpdateControls();
    SetFocusItem(edit.m_hWnd);
    // Selects the whole text, so that typing replaces the old name; it has to follow
    // UpdateControls, which fills the box.
    SendMessage(edit.m_hWnd, EM_SETSEL, 0, 0x7FFFFFFF);
  }
  if (SystemIni.English == 1) SetDlgItemText(m_hWnd, kNameCaption, "     Name");
}

LRESULT cNameDlg::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return ModalWndProc(hwnd, msg, wParam, lParam); }

void cNameDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDialog::OnCommand(wParam, lParam);
  switch (LowWord(wParam)) {
    case kNameOk:
      UpdateData();
      End(1);
      break;
    case IDCANCEL:
      End(0);
      break;
    default:
      break;
  }
}

void RunNameEntryRequest() {
  DDDialogMode(1);
  SuspendAllThreads();
  {
    // The inner block destroys the dialog before the display leaves dialog mode and the threads
    // run again.
    cNameDlg dialog;
    dialog.RunModal(0);
  }
  DDDialogMode(0);
  ResumeAllThreads();
  // Set whichever button closed the dialog: it tells that the request is finished, not that a name
  // was accepted.
  NameDlgDone.Set(true);
}
