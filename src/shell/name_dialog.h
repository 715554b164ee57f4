#pragma once
// The name-entry dialog: a name of up to three characters for a ranking
// entry, or the default ranking name of the player's options.

#include <vector>

#include "data/record_text.h"
#include "shell/dialog.h"

constexpr int kNameEdit = 1003;
constexpr int kNameOk = 1000;
constexpr int kNameCaption = 1007;

class cNameDlg : public cDialog {
 public:
  cNameDlg();
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  // The options' default name while the options are open from the title,
  // else the name of the ranking entry of the stage being played; null
  // with neither (the box is then left unbound and OK changes nothing).
  static RecordText* NameTarget();

  std::vector<cEditBox> m_editBoxes;
  RecordText* m_pTarget;
};

// Serves the name-entry request of the game's threads: runs the dialog with
// those threads suspended, over the display's dialog mode.
void RunNameEntryRequest();
