/*
 * Asks at start-up which drawing back end to use and keeps the answer in BootSetting.
 * AskDrawingBackEnd fills BootSetting from defaults and the saved file, then opens the dialog
 * unless the file says not to ask. The dialog's controls hold pointers into BootSetting: they are
 * filled from it at opening and written back only when the player starts the game, which also
 * saves it. Stopping or closing ends with 0 and leaves BootSetting as loaded.
 */
#include "shell/boot_dialog.h"

#include "data/data_paths.h"
#include "data/player_files.h"
#include "data/player_settings.h"
#include "data/system_data.h"
#include "data/system_ini.h"
#include "platform/game_window.h"
#include "platform/screen_size.h"
#include "shell/dialog_layout.h"
#include "shell/main_window.h"
#include "shell/window_list.h"

namespace {

// cDialog keeps a reference to the template, so it must outlive every dialog; a function-local
// static does.
const DialogTemplate& BootResource() {
  static const DialogTemplate resource{
      "",
      DialogUnitsX(222),
      DialogUnitsY(171),
      {
          {1075, DialogItemKind::kStatic, DialogRect(7, 7, 20, 21), ""},
          {kBootStart, DialogItemKind::kDefaultButton, DialogRect(80, 105, 50, 25), "ゲーム開始"},
          {kBootStop, DialogItemKind::kButton, DialogRect(80, 140, 50, 18), "ゲーム中止"},
          {kBootModeGroup, DialogItemKind::kGroupBox, DialogRect(15, 15, 190, 55), "描画モード"},
          {kBootDirect3D, DialogItemKind::kRadioButton, DialogRect(20, 30, 42, 10), "Direct3D", true},
          {kBootDirectDraw, DialogItemKind::kRadioButton, DialogRect(80, 30, 45, 10), "DirectDraw"},
          {kBootDetailsText, DialogItemKind::kStatic, DialogRect(20, 50, 177, 12),
           "詳細な設定は環境設定ファイル「System.ini」で行って下さい。"},
          {kBootDontAsk, DialogItemKind::kCheckBox, DialogRect(50, 85, 120, 10), "次回からこのダイアログを表示しない"},
      }};
  return resource;
}

// The dialog sits over the middle of the game's area.
constexpr int kBootDialogX = kScreenCentreX - 187;
constexpr int kBootDialogY = kScreenCentreY - 136;

}  // namespace

cBootDlg::cBootDlg() : cDialog(BootResource(), &MainWindow, &WindowList) {
  const POINT place = MainWindow.ScreenPoint(kBootDialogX, kBootDialogY);
  m_xPos = place.x;
  m_yPos = place.y;
  // The pointer starts on the start button.
  const POINT start = ItemCentre(BootResource(), kBootStart);
  // The start button spans 120 to 195 across and 158 to 195 down in pixels, so the pointer lands
  // 157 right of and 176 below the dialog's corner.
  SetCursorPos(m_xPos + start.x, m_yPos + start.y);
  // Both buttons share nDrawMode: 1 belongs to Direct3D and 0 to DirectDraw, by the order
  // OnInitDialog attaches them. The vectors must not grow after this, because AddControl stores
  // the addresses of their elements.
  m_radioButtons.emplace_back(&BootSetting.nDrawMode, 1);
  m_radioButtons.emplace_back(&BootSetting.nDrawMode, 0);
  m_checkBoxes.emplace_back(&BootSetting.bDontAsk);
  m_staticTexts.emplace_back();
}

void cBootDlg::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  cDialog::OnInitDialog(wParam, lParam);
  SetWindowText(m_hWnd, SystemData.GameTitle.c_str());
  m_radioButtons[0].Attach(this, kBootDirect3D);
  m_radioButtons[1].Attach(this, kBootDirectDraw);
  for (cRadioButton& radio : m_radioButtons) AddControl(&radio);
  m_checkBoxes[0].Attach(this, kBootDontAsk);
  AddControl(&m_checkBoxes[0]);
  m_staticTexts[0].Attach(this, kBootDetailsText);
  AddControl(&m_staticTexts[0]);
  // Must follow the AddControl calls, since it fills just the controls in the list.
  UpdateControls();
  if (SystemIni.English == 1) {
    SetDlgItemText(m_hWnd, kBootModeGroup, "Drawing mode");
    SetDlgItemText(m_hWnd, kBootStart, "Start");
    SetDlgItemText(m_hWnd, kBootStop, "Cancel");
    if (cStaticText* details = FindControl(m_staticTexts, kBootDetailsText))
      SetDlgItemText(m_hWnd, details->Id(), "Configure the detail settings at \"System.ini\".");
    if (cCheckBox* dontAsk = FindControl(m_checkBoxes, kBootDontAsk))
      SetDlgItemText(m_hWnd, dontAsk->Id(), "Do not ask this dialog again");
  }
}

LRESULT cBootDlg::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return ModalWndProc(hwnd, msg, wParam, lParam); }

void cBootDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDialog::OnCommand(wParam, lParam);
  switch (LowWord(wParam)) {
    case kBootStart:
      // Has to come before End, which empties the control list; after it nothing would be copied
      // back.
      UpdateData();
      SavePlayerFile(BootSetting, DataPathTable[DataPath::kBoot].c_str());
      End(1);
      break;
    case kBootStop:
    case IDCANCEL:  // Escape, like the close button
      End(0);
      break;
    default:
      break;
  }
}

bool AskDrawingBackEnd() {
  BootSetting = cBootSetting{};
  LoadPlayerFile(BootSetting, DataPathTable[DataPath::kBoot].c_str(), "the drawing back end is asked for again");
  if (BootSetting.bDontAsk == 0) {
    cBootDlg dialog;
    // With run flags 0 the listed windows are neither hidden nor disabled.
    if (dialog.RunModal(0) == 0) return false;
  }
  return true;
}
