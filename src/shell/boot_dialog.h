#pragma once
// The start-up question: draw with Direct3D or DirectDraw, and whether to
// ask again. The answer is kept in user_data\Boot.dat (BootSetting).

#include <vector>

#include "shell/dialog.h"

class cBootDlg : public cDialog {
 public:
  cBootDlg();
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<cCheckBox> m_checkBoxes;
  std::vector<cRadioButton> m_radioButtons;
  std::vector<cStaticText> m_staticTexts;
};

// The items of the start-up dialog.
constexpr int kBootStart = 1000;
constexpr int kBootStop = 1001;
constexpr int kBootDirect3D = 1002;
constexpr int kBootDirectDraw = 1003;
constexpr int kBootDontAsk = 1004;
constexpr int kBootDetailsText = 1005;
constexpr int kBootModeGroup = 1006;

// Loads Boot.dat (its defaults when it is missing or damaged) and, unless
// it says not to ask, asks with the start-up dialog. False when the player
// stopped the start.
bool AskDrawingBackEnd();
