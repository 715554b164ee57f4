#include "shell/dialog.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/game_window.h"
#include "platform/input/fake_input.h"
#include "platform/input/keyboard.h"
#include "shell/message_names.h"
#include "shell/window_list.h"
#include "test_util.h"

namespace {

constexpr uint16_t kNameEdit = 10;
constexpr uint16_t kSoundCheck = 20;
constexpr uint16_t kModeFirst = 30;
constexpr uint16_t kModeSecond = 31;

const DialogTemplate& SampleResource() {
  static const DialogTemplate resource{
      "test",
      200,
      100,
      {
          {kNameEdit, DialogItemKind::kEdit, {4, 4, 100, 20}, ""},
          {kSoundCheck, DialogItemKind::kCheckBox, {4, 24, 100, 36}, "sound"},
          {kModeFirst, DialogItemKind::kRadioButton, {4, 40, 60, 52}, "one", true},
          {kModeSecond, DialogItemKind::kRadioButton, {64, 40, 120, 52}, "two"},
          {IDOK, DialogItemKind::kDefaultButton, {4, 80, 60, 96}, "OK"},
          {IDCANCEL, DialogItemKind::kButton, {64, 80, 120, 96}, "Cancel"},
      }};
  return resource;
}

// A small dialog of the kind the game's dialogs are: a three-character
// name, a check box and a radio group, OK and Cancel.
class SampleDialog : public cDialog {
 public:
  SampleDialog() : cDialog(SampleResource(), nullptr, nullptr) {}

  void OnInitDialog(WPARAM wParam, LPARAM lParam) override {
    cDialog::OnInitDialog(wParam, lParam);
    edit.Attach(this, MakeEditBinding(kNameEdit, &name, 3, 1));
    AddControl(&edit);
    check.Attach(this, kSoundCheck);
    AddControl(&check);
    radios[0].Attach(this, kModeFirst);
    radios[1].Attach(this, kModeSecond);
    for (cRadioButton& radio : radios) AddControl(&radio);
    UpdateControls();
  }

  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
    messages.push_back(msg);
    return cDialog::WndProc(hwnd, msg, wParam, lParam);
  }

  void OnCommand(WPARAM wParam, LPARAM lParam) override {
    cDialog::OnCommand(wParam, lParam);
    if (LowWord(wParam) == IDOK) {
      ++commandDepth;
      if (nestedCommand) nestedResult = SendMessage(m_hWnd, WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
      UpdateData();
      End(1);
    } else if (LowWord(wParam) == IDCANCEL) {
      End(0);
    }
  }

  RecordText name = "ab";
  int32_t sound = 1;
  int32_t mode = 7;  // no button stands for 7
  cEditBox edit;
  cCheckBox check{&sound};
  std::vector<cRadioButton> radios{cRadioButton(&mode, 0), cRadioButton(&mode, 1)};
  std::vector<UINT> messages;
  bool nestedCommand = false;
  LRESULT nestedResult = -1;
  int commandDepth = 0;
};

class DialogTest : public testutil::LoggedTest {
 protected:
  ~DialogTest() override {
    SetDialogScript(nullptr);
    cHook::UnhookAll();
  }
  template <class Script>
  int Run(SampleDialog& dialog, Script script) {
    SetDialogScript([&dialog, script](HWND window) { script(dialog, window); });
    return dialog.RunModal(0);
  }
};

TEST_F(DialogTest, RadioGroupWithNoneCheckedLeavesTheIntAndOkReadsTheControls) {
  SampleDialog dialog;
  const int result = Run(dialog, [](SampleDialog&, HWND window) {
    EXPECT_EQ(SendMessage(GetDlgItem(window, kModeFirst), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(GetDlgItem(window, kSoundCheck), BM_GETCHECK, 0, 0), BST_CHECKED);
    DialogClickItem(window, kSoundCheck);
    DialogKeyDown(window, VK_RETURN);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(dialog.mode, 7);
  EXPECT_EQ(dialog.sound, 0);
  EXPECT_EQ(dialog.name, "ab");
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(DialogTest, AClickedRadioButtonSetsItsValue) {
  SampleDialog dialog;
  Run(dialog, [](SampleDialog&, HWND window) {
    DialogClickItem(window, kModeSecond);
    DialogClickItem(window, IDOK);
  });
  EXPECT_EQ(dialog.mode, 1);
}

TEST_F(DialogTest, NameBoxTakesThreeCharactersAndRefusesAFourth) {
  SampleDialog dialog;
  Run(dialog, [](SampleDialog&, HWND window) {
    SetFocusItem(GetDlgItem(window, kNameEdit));
    SendMessage(GetDlgItem(window, kNameEdit), EM_SETSEL, -1, -1);
    EXPECT_TRUE(DialogTypeText(window, "\xE3\x81\x82"));  // あ
    EXPECT_TRUE(DialogTypeText(window, "x"));             // a fourth character
    DWORD start = 0, end = 0;
    SendMessage(GetDlgItem(window, kNameEdit), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 4u);
    EXPECT_FALSE(DialogTypeText(window, "\xF0\x9F\x98\x80"));  // not in code page 932
    DialogKeyDown(window, VK_RETURN);
  });
  EXPECT_EQ(dialog.name, "ab\x82\xA0");
}

TEST_F(DialogTest, ProgramTextLongerThanTheBoxIsCutOnACharacter) {
  SampleDialog dialog;
  dialog.name = "\x82\xA0\x82\xA2\x82\xA4\x82\xA6";  // four double-byte characters
  Run(dialog, [](SampleDialog&, HWND window) { DialogKeyDown(window, VK_RETURN); });
  EXPECT_EQ(dialog.name, "\x82\xA0\x82\xA2\x82\xA4");
}

TEST_F(DialogTest, StrayLeadByteNameIsShownAndEditedWithoutHarm) {
  SampleDialog dialog;
  dialog.name = "a\x82";
  Run(dialog, [](SampleDialog&, HWND window) {
    SendMessage(GetDlgItem(window, kNameEdit), EM_SETSEL, -1, -1);
    DialogKeyDown(window, VK_BACK);
    DialogTypeText(window, "b");
    DialogKeyDown(window, VK_RETURN);
  });
  EXPECT_EQ(dialog.name, "ab");
}

TEST_F(DialogTest, NestedCommandIsRefusedAndRunningAnOpenDialogGivesZero) {
  SampleDialog dialog;
  dialog.nestedCommand = true;
  int nestedRun = -1;
  Run(dialog, [&nestedRun](SampleDialog& self, HWND) {
    nestedRun = self.RunModal(0);
    SendMessage(self.m_hWnd, WM_COMMAND, MakeWParam(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(nestedRun, 0);
  EXPECT_EQ(dialog.nestedResult, 0);
  EXPECT_EQ(dialog.commandDepth, 1);
}

TEST_F(DialogTest, CloseEndsTheDialogWithZero) {
  SampleDialog dialog;
  EXPECT_EQ(Run(dialog, [](SampleDialog& self, HWND window) { PostMessage(window, WM_CLOSE, 0, 0); (void)self; }), 0);
}

TEST_F(DialogTest, MissingControlIdIsReportedAndClosesTheProgram) {
  std::vector<cRadioButton> radios;
  int32_t value = 0;
  radios.emplace_back(&value, 0);
  EXPECT_EQ(cDialog::FindControl(radios, 99), nullptr);
  EXPECT_EQ(CloseRequestCount(), 1);
  EXPECT_NE(ReportText().find("\x81\x79" "99" "\x81\x7A"), std::string::npos);  // 【99】
}

TEST_F(DialogTest, HookRoutesKeysOfTheActiveDialogOnly) {
  SampleDialog dialog;
  Run(dialog, [](SampleDialog& self, HWND window) {
    auto takePosted = [window]() {
      std::vector<std::pair<UINT, WPARAM>> posted;
      MSG m{};
      while (PeekMessage(&m, window, 0, 0, PM_REMOVE)) {
        posted.emplace_back(m.message, m.wParam);
        DispatchMessage(&m);
      }
      return posted;
    };
    takePosted();
    self.messages.clear();
    DialogKeyDown(window, VK_UP);  // a hook key: becomes the dialog's own key, then a scroll request
    const auto arrow = takePosted();
    ASSERT_FALSE(arrow.empty());
    EXPECT_EQ(arrow.front(), (std::pair<UINT, WPARAM>{kHookKeyMessage, VK_UP}));
    EXPECT_NE(std::find(self.messages.begin(), self.messages.end(), WM_KEYDOWN), self.messages.end());
    EXPECT_EQ(arrow.back(), (std::pair<UINT, WPARAM>{WM_VSCROLL, SB_LINEUP}));
    DialogKeyDown(window, 'A');
    EXPECT_EQ(takePosted(), (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'A'}}));
    DialogKeyDown(window, VK_TAB);
    EXPECT_TRUE(takePosted().empty());
    SetDialogComposition(window, "\xE3\x81\x82");
    DialogKeyDown(window, VK_RETURN);  // confirms the composition only
    EXPECT_TRUE(takePosted().empty());
    EXPECT_NE(self.m_hWnd, nullptr);
    SetDialogComposition(window, "");
    DialogKeyUp(window, 'A');
    EXPECT_EQ(takePosted(), (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYUP, 'A'}}));
    DialogKeyDown(window, VK_ESCAPE);
  });
  // With no dialog open the active window is the game's: keys pass untouched.
  std::vector<UINT> gameMessages;
  static std::vector<UINT>* seen = nullptr;
  seen = &gameMessages;
  const HWND game = CreateWindowHandle([](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    seen->push_back(msg);
    return 0;
  });
  gameMessages.clear();
  dialog.m_hWnd = nullptr;
  EXPECT_FALSE(CallKeyboardHooks(VK_UP, 1));
  MSG m{};
  EXPECT_FALSE(PeekMessage(&m, game, 0, 0, PM_REMOVE));
  EXPECT_TRUE(gameMessages.empty());
  DestroyWindow(game);
}

class PlaceWindowTest : public DialogTest {
 protected:
  void SetUp() override {
    const char* error = nullptr;
    if (!OpenDisplay(&error)) GTEST_SKIP() << error;
    desktop = GetDesktopRect();
  }
  // The display's message pump leaves the thread with the display.
  void TearDown() override { CloseDisplay(); }
  RECT desktop{};
};

TEST_F(PlaceWindowTest, ExplicitPositionIsClampedIntoTheWorkArea) {
  struct Case {
    int x, y;
    int expectedX, expectedY;
  };
  const int right = desktop.right - 200;
  const int bottom = desktop.bottom - 100;
  const Case cases[] = {{10, 20, 10, 20}, {-5, -9, 0, 0}, {desktop.right - 50, desktop.bottom, right, bottom},
                        {right, bottom, right, bottom}, {right - 1, 5, right - 1, 5}};
  for (const Case& c : cases) {
    SampleDialog dialog;
    dialog.m_xPos = c.x;
    dialog.m_yPos = c.y;
    RECT placed{};
    Run(dialog, [&placed](SampleDialog&, HWND window) {
      GetWindowRect(window, &placed);
      DialogKeyDown(window, VK_ESCAPE);
    });
    EXPECT_EQ(placed.left, c.expectedX) << c.x << "," << c.y;
    EXPECT_EQ(placed.top, c.expectedY) << c.x << "," << c.y;
    EXPECT_EQ(placed.right - placed.left, 200);
  }
}

TEST_F(PlaceWindowTest, WithoutPositionTheDialogStaysAndCentringRoundsTowardZero) {
  SampleDialog dialog;
  RECT placed{};
  RECT centred{};
  Run(dialog, [&](SampleDialog& self, HWND window) {
    GetWindowRect(window, &placed);
    SetWindowPos(window, -3, -3, 201, 101);
    self.RefreshStyle();
    self.CenterOnDesktop();
    GetWindowRect(window, &centred);
    DialogKeyDown(window, VK_ESCAPE);
  });
  EXPECT_EQ(placed.left, 0);
  EXPECT_EQ(placed.top, 0);
  EXPECT_EQ(centred.left, (-3 + desktop.right - 198) / 2);
  EXPECT_EQ(centred.top, (-3 + desktop.bottom - 98) / 2);
}

TEST(MessageNameTest, StandardNamesFirstMatchAndNumbers) {
  EXPECT_EQ(GetMessageName(0x100), "WM_KEYFIRST");
  EXPECT_EQ(GetMessageName(0x200), "WM_MOUSEFIRST");
  EXPECT_EQ(GetMessageName(271), "WM_IME_COMPOSITION");
  EXPECT_EQ(GetMessageName(0), "WM_NULL");
  EXPECT_EQ(GetMessageName(911), "WM_PENWINLAST");
  EXPECT_EQ(GetMessageName(0x8000), "WM_APP");
  EXPECT_EQ(GetMessageName(0x400), "WM_USER");
  EXPECT_EQ(GetMessageName(0x7E8), "2024");
}

TEST(WindowListTest, ListsAndUnlistsWindows) {
  cWindowList list;
  cWindow window;
  list.Insert(&window, true);
  EXPECT_TRUE(list.Contains(&window));
  EXPECT_TRUE(list.Remove(&window));
  EXPECT_FALSE(list.Remove(&window));
  list.Show(false);  // nothing listed: nothing happens
}

}  // namespace
