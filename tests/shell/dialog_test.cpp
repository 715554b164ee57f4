/*
 * Drives dialogs and bare windows through keys, clicks, messages and pointer moves, and checks
 * what they leave behind. For a dialog, a fixture hands SetDialogScript a script and calls
 * RunModal; the script gets the open window, acts on it as a player would, and the test then looks
 * at the result and the variables bound to the controls. Those variables go out to the controls at
 * the end of OnInitDialog and come back on OK, before End. The script and the keyboard hooks
 * outlast a single dialog, so the fixture's destructor takes them away. The window tests need no
 * open dialog: they set a geometry or call Dispatch directly, and read the sizes, the handlers
 * reached and the trace file.
 */
#include "shell/dialog.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/game_window.h"
#include "platform/input/fake_input.h"
#include "platform/input/keyboard.h"
#include "shell/main_window.h"
#include "shell/message_names.h"
#include "shell/window_list.h"
#include "support/report_log.h"
#include "test_util.h"

namespace {

// Ids the template, the bindings and the scripts share. They keep clear of IDOK (1) and IDCANCEL
// (2), which sit in the same template.
constexpr uint16_t kNameEdit = 10;
constexpr uint16_t kSoundCheck = 20;
constexpr uint16_t kModeFirst = 30;
constexpr uint16_t kModeSecond = 31;

// The template is a function-local static, so the reference given to cDialog's constructor stays
// valid as long as a dialog may use it. The placement tests count on its size of 200 x 100.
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

  // A control is attached to its item first and then added to the dialog. UpdateControls comes
  // last, when all four are listed, so that a script finds the starting values on show, such as
  // the box checked for sound = 1.
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override {
    cDialog::OnInitDialog(wParam, lParam);
    // The 3 limits characters, not bytes: three double-byte characters, six bytes in all, still
    // fit.
    edit.Attach(this, MakeEditBinding(kNameEdit, &name, 3, 1));
    AddControl(&edit);
    check.Attach(this, kSoundCheck);
    AddControl(&check);
    radios[0].Attach(this, kModeFirst);
    radios[1].Attach(this, kModeSecond);
    for (cRadioButton& radio : radios) AddControl(&radio);
    UpdateControls();
  }

  // Records before passing on, so a message is listed even when cDialog uses it up. The hook test
  // finds its WM_KEYDOWN in this list.
  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
    messages.push_back(msg);
    return cDialog::WndProc(hwnd, msg, wParam, lParam);
  }

  // OK reads the controls into the variables and ends with 1; Cancel ends with 0 and skips
  // UpdateData. UpdateData has to come before End, while the controls can still be read.
  void OnCommand(WPARAM wParam, LPARAM lParam) override {
    cDialog::OnCommand(wParam, lParam);
    if (LowWord(wParam) == IDOK) {
      ++commandDepth;
      // Sent rather than posted, so the second command arrives while this handler is still
      // running. A refused command answers 0, which takes the place of the -1 that nestedResult
      // starts with.
      if (nestedCommand) nestedResult = SendMessage(m_hWnd, WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
      UpdateData();
      End(1);
    } else if (LowWord(wParam) == IDCANCEL) {
      End(0);
    }
  }

  // Two of the three characters the box takes, which leaves room for one more in the typing test.
  RecordText name = "ab";
  int32_t sound = 1;
  int32_t mode = 7;  // no button stands for 7
  cEditBox edit;
  // The check box and the radio buttons hold pointers to this object's own fields, so a copy of
  // the dialog would have controls that write into the one it was copied from.
  cCheckBox check{&sound};
  // The second argument is the value a button stands for: with the second one checked, OK leaves 1
  // in mode.
  std::vector<cRadioButton> radios{cRadioButton(&mode, 0), cRadioButton(&mode, 1)};
  std::vector<UINT> messages;
  bool nestedCommand = false;
  LRESULT nestedResult = -1;
  int commandDepth = 0;
};

class DialogTest : public testutil::LoggedTest {
 protected:
  // The last script holds a reference to a dialog that was local to the test and is gone by now,
  // so it must not be there for the next dialog that opens.
  ~DialogTest() override {
    SetDialogScript(nullptr);
    cHook::UnhookAll();
  }
  // RunModal calls the script from inside, with the dialog open, and returns what End was given.
  // The reference to the dialog is good for that time, since the caller's object outlives the
  // call. A script has to close the dialog itself, by a key, a click or a message.
  template <class Script>
  int Run(SampleDialog& dialog, Script script) {
    SetDialogScript([&dialog, script](HWND window) { script(dialog, window); });
    return dialog.RunModal(0);
  }
};

// With mode at 7 neither button is checked, and reading the group back must not turn that into 0
// or 1. The click takes sound from 1 to 0, and Return presses the default button, OK, hence the
// result 1. The handle is null again once the dialog has closed.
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

// The text is typed as UTF-8 and kept in code page 932, so one kana goes in as three bytes and
// comes out as two. DialogTypeText's answer is about the conversion, not about room: the fourth
// character gives true and is still left out, while one that the code page lacks gives false.
TEST_F(DialogTest, NameBoxTakesThreeCharactersAndRefusesAFourth) {
  SampleDialog dialog;
  Run(dialog, [](SampleDialog&, HWND window) {
    SetFocusItem(GetDlgItem(window, kNameEdit));
    // Puts the caret behind "ab", so that the typed text is added at the end and replaces nothing.
    SendMessage(GetDlgItem(window, kNameEdit), EM_SETSEL, -1, -1);
    EXPECT_TRUE(DialogTypeText(window, "\xE3\x81\x82"));  // あ
    EXPECT_TRUE(DialogTypeText(window, "x"));             // a fourth character
    DWORD start = 0, end = 0;
    SendMessage(GetDlgItem(window, kNameEdit), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Edit positions count bytes: "ab" is two and the kana two more, so the caret is at 4 after
    // three characters.
    EXPECT_EQ(start, 4u);
    EXPECT_FALSE(DialogTypeText(window, "\xF0\x9F\x98\x80"));  // not in code page 932
    DialogKeyDown(window, VK_RETURN);
  });
  EXPECT_EQ(dialog.name, "ab\x82\xA0");
}

// Eight bytes come in and six stay. The cut counts whole characters, so no lead byte is left
// without its second half.
TEST_F(DialogTest, ProgramTextLongerThanTheBoxIsCutOnACharacter) {
  SampleDialog dialog;
  dialog.name = "\x82\xA0\x82\xA2\x82\xA4\x82\xA6";  // four double-byte characters
  Run(dialog, [](SampleDialog&, HWND window) { DialogKeyDown(window, VK_RETURN); });
  EXPECT_EQ(dialog.name, "\x82\xA0\x82\xA2\x82\xA4");
}

// 0x82 opens a double-byte character whose second byte is missing. Backspace must take that one
// byte and spare the "a" before it; the typed "b" then makes "ab".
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

// Both ways of entering twice: RunModal on a dialog that is already open, and a command sent from
// within a command. The results start at -1, so a 0 can only come from the calls themselves.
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

// The close message is posted, so it waits in the queue until the script has returned, and the
// dialog then takes it in its own loop.
TEST_F(DialogTest, CloseEndsTheDialogWithZero) {
  SampleDialog dialog;
  EXPECT_EQ(Run(dialog, [](SampleDialog& self, HWND window) { PostMessage(window, WM_CLOSE, 0, 0); (void)self; }), 0);
}

// The one button in the list is not attached to id 99, so the search finds nothing. That is
// treated as fatal: besides the null result, the program is asked to close and the id goes into
// the report.
TEST_F(DialogTest, MissingControlIdIsReportedAndClosesTheProgram) {
  std::vector<cRadioButton> radios;
  int32_t value = 0;
  radios.emplace_back(&value, 0);
  EXPECT_EQ(cDialog::FindControl(radios, 99), nullptr);
  EXPECT_EQ(CloseRequestCount(), 1);
  // The literal is in pieces because a hex escape takes in all hex digits that follow: written in
  // one, \x79 and 99 would run together into a single escape.
  EXPECT_NE(ReportText().find("\x81\x79" "99" "\x81\x7A"), std::string::npos);  // 【99】
}

// Follows a key from the hook to the dialog's queue. An arrow is posted as kHookKeyMessage, whose
// handling gives the dialog a WM_KEYDOWN and posts a scroll request; a letter is posted as it is;
// Tab, and Return during a composition, post nothing.
TEST_F(DialogTest, HookRoutesKeysOfTheActiveDialogOnly) {
  SampleDialog dialog;
  Run(dialog, [](SampleDialog& self, HWND window) {
    // Empties the dialog's queue and dispatches as it goes, so messages posted by a handler are
    // caught in the same round. That is why one arrow key shows both its first message and the
    // scroll request it leads to.
    auto takePosted = [window]() {
      std::vector<std::pair<UINT, WPARAM>> posted;
      MSG m{};
      while (PeekMessage(&m, window, 0, 0, PM_REMOVE)) {
        posted.emplace_back(m.message, m.wParam);
        DispatchMessage(&m);
      }
      return posted;
    };
    // Clears away what opening the dialog left in the queue and in the record, so that what is
    // found below comes from the keys.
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
  // A window procedure is a plain function pointer and its lambda can capture nothing, so it
  // reaches the local list through a static pointer. The window is destroyed before the list goes
  // out of scope.
  static std::vector<UINT>* seen = nullptr;
  seen = &gameMessages;
  const HWND game = CreateWindowHandle([](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    seen->push_back(msg);
    return 0;
  });
  // Drops the messages that creating the window sent, so that the list stays empty unless the key
  // adds to it.
  gameMessages.clear();
  dialog.m_hWnd = nullptr;
  EXPECT_FALSE(CallKeyboardHooks(VK_UP, 1));
  MSG m{};
  EXPECT_FALSE(PeekMessage(&m, game, 0, 0, PM_REMOVE));
  EXPECT_TRUE(gameMessages.empty());
  DestroyWindow(game);
}

// Tests that need a real desktop to place dialogs on; without a display they are skipped, not
// failed. The desktop's size is read after the display is open.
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
  // The furthest left and top at which a 200 x 100 dialog still fits. On a desktop of 1024 x 768
  // these are 824 and 668, so the third case asks for 974, 768 and gets 824, 668. The last two
  // cases sit on the limit and one short of it, and must not be moved.
  const int right = desktop.right - 200;
  const int bottom = desktop.bottom - 100;
  const Case cases[] = {{10, 20, 10, 20}, {-5, -9, 0, 0}, {desktop.right - 50, desktop.bottom, right, bottom},
                        {right, bottom, right, bottom}, {right - 1, 5, right - 1, 5}};
  for (const Case& c : cases) {
    // A new dialog for each case, as the position is taken up when the dialog opens.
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
    // The dialog is moved into the area, never narrowed to fit.
    EXPECT_EQ(placed.right - placed.left, 200);
  }
}

// The odd size makes the sum odd on a desktop of even size, so the half has to be dropped. From -3
// with a width of 201 the right edge is 198; on a desktop 1024 wide the new left is (-3 + 1024 -
// 198) / 2 = 823 / 2 = 411.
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

// Without a display there is no desktop: a dialog is kept off negative
// positions only, never pushed left or up of the screen's corner.
TEST_F(DialogTest, WithoutADesktopAPlacedDialogStaysOnTheScreensCorner) {
  SampleDialog dialog;
  dialog.m_xPos = -5;
  dialog.m_yPos = 40;
  RECT placed{};
  Run(dialog, [&placed](SampleDialog&, HWND window) {
    GetWindowRect(window, &placed);
    DialogKeyDown(window, VK_ESCAPE);
  });
  EXPECT_EQ(placed.left, 0);
  EXPECT_EQ(placed.top, 40);
}

// Where a number has several names the first in the table wins: 0x100 is also WM_KEYDOWN and 0x200
// also WM_MOUSEMOVE. A number without a name is written in decimal, 0x7E8 as 2024.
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

// Remove tells whether the window was listed, so taking it out a second time gives false.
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

namespace {

// ---- window geometry, mouse and messages ------------------------------

// The bar controls' room comes out of the usable area, WS_HSCROLL and
// WS_VSCROLL bars are frame; the track sizes add both to the limits. No
// window manager here: caption and frame metrics are 0.
TEST(WindowGeometryTest, FrameUsableAreaAndTrackSizesFollowStyleAndBars) {
  const int bar = GetSystemMetrics(SM_CYHSCROLL);
  // With a bar size of 0 the rows below would hardly differ and the test would prove little.
  ASSERT_GT(bar, 0);
  struct Case {
    uint32_t style;
    int32_t scrollFlags;
    int outerWidth, outerHeight, usableWidth, usableHeight, minTrackX, maxTrackY;
  };
  // With a bar of 16, the third row has 640 - 16 = 624 usable pixels across, while its smallest
  // track width grows to 100 + 16 = 116 and its greatest height to 480 + 16 = 496. The last row
  // has a vertical bar alone, which takes width and leaves the heights as they are.
  const Case cases[] = {
      {kMainWindowStyle, 0, 640, 480, 640, 480, 100, 480},
      {kMainWindowStyle | WS_HSCROLL | WS_VSCROLL, 0, 640 + bar, 480 + bar, 640, 480, 100 + bar, 480 + bar},
      {kMainWindowStyle, kHorzBarControl | kVertBarControl, 640, 480, 640 - bar, 480 - bar, 100 + bar, 480 + bar},
      {kMainWindowStyle, kVertBarControl, 640, 480, 640 - bar, 480, 100 + bar, 480},
  };
  for (const Case& c : cases) {
    cWindow window;
    window.SetGeometry(640, 480, 100, 100, 640, 480, c.style, 0, c.scrollFlags);
    MINMAXINFO info{};
    window.FillMinMaxInfo(info);
    EXPECT_EQ(window.OuterWidth(), c.outerWidth) << c.style << "/" << c.scrollFlags;
    EXPECT_EQ(window.OuterHeight(), c.outerHeight) << c.style << "/" << c.scrollFlags;
    EXPECT_EQ(window.UsableWidth(), c.usableWidth) << c.style << "/" << c.scrollFlags;
    EXPECT_EQ(window.UsableHeight(), c.usableHeight) << c.style << "/" << c.scrollFlags;
    EXPECT_EQ(info.ptMinTrackSize.x, c.minTrackX) << c.style << "/" << c.scrollFlags;
    EXPECT_EQ(info.ptMaxTrackSize.y, c.maxTrackY) << c.style << "/" << c.scrollFlags;
  }
}

// A window that records which handler each message reached.
class RecordingWindow : public cWindow {
 public:
  // The handlers do not call cWindow's own, so the list shows the choice Dispatch made and nothing
  // else happens.
  void OnCommand(WPARAM, LPARAM) override { seen.push_back("command"); }
  void OnMouseMove(WPARAM, LPARAM) override { seen.push_back("move"); }
  void OnLButtonDown(WPARAM, LPARAM) override { seen.push_back("ldown"); }
  void OnRButtonDown(WPARAM, LPARAM) override { seen.push_back("rdown"); }
  void OnLButtonDblClk(WPARAM, LPARAM) override { seen.push_back("ldbl"); }
  void OnRButtonDblClk(WPARAM, LPARAM) override { seen.push_back("rdbl"); }
  void OnLButtonUp(WPARAM, LPARAM) override { seen.push_back("lup"); }
  void OnRButtonUp(WPARAM, LPARAM) override { seen.push_back("rup"); }
  void Draw() override { seen.push_back("draw"); }
  std::vector<std::string> seen;
};

class WindowMessagesTest : public testutil::LoggedTest {};

// Messages go straight into Dispatch, which answers 1 for one it handled and 0 for one it did not,
// such as WM_NULL. The same calls fill the trace file, which is read at the end.
TEST_F(WindowMessagesTest, EachMessageReachesItsHandlerAndTheTraceNamesIt) {
  const std::string ecLog = (scratch_ / "EC_Game.txt").string();
  ECLogInit(1, ecLog.c_str());
  RecordingWindow window;
  window.SetGeometry(64, 48, 10, 20, 300, 200, 0);
  window.SetTrace("probe", true);
  // A made-up handle: no window is created for this test.
  const HWND hwnd = reinterpret_cast<HWND>(0x1234);
  struct Case {
    UINT msg;
    const char* handler;  // null: handled without a handler
  };
  const Case cases[] = {{WM_PAINT, "draw"},         {WM_COMMAND, "command"},       {WM_MOUSEMOVE, "move"},
                        {WM_LBUTTONDOWN, "ldown"},  {WM_RBUTTONDOWN, "rdown"},     {WM_LBUTTONDBLCLK, "ldbl"},
                        {WM_RBUTTONDBLCLK, "rdbl"}, {WM_LBUTTONUP, "lup"},         {WM_RBUTTONUP, "rup"},
                        {WM_ACTIVATEAPP, nullptr}};
  for (const Case& c : cases) {
    // Emptied for each message, so the comparison also fails when a second handler runs or one
    // runs twice.
    window.seen.clear();
    EXPECT_EQ(window.Dispatch(hwnd, c.msg, 0, 0), 1) << GetMessageName(c.msg);
    EXPECT_EQ(window.seen, c.handler ? std::vector<std::string>{c.handler} : std::vector<std::string>{})
        << GetMessageName(c.msg);
  }
  MINMAXINFO info{};
  EXPECT_EQ(window.Dispatch(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 1);
  EXPECT_EQ(info.ptMinTrackSize.x, 10);
  EXPECT_EQ(info.ptMaxTrackSize.y, 200);
  EXPECT_EQ(window.Dispatch(hwnd, WM_NULL, 0, 0), 0);
  window.Dispatch(hwnd, WM_GETTEXT, 0, 0);
  // The trace shows each parameter whole and then as (high, low). Here 2 * 65536 + 38 = 131110 and
  // -1 * 65536 + 5 = -65531, so the halves are read as signed. The message appears as WM_KEYFIRST,
  // the first name of 0x100.
  window.Dispatch(hwnd, WM_KEYDOWN, MakeWParam(0x26, 2), MakeLParam(5, -1));
  window.Dispatch(hwnd, WM_DESTROY, 0, 0);
  EXPECT_EQ(window.m_hWnd, nullptr);
  ECLogInit(0, "");
  const std::string trace = testutil::ReadFileBytes(ecLog);
  EXPECT_NE(trace.find("probe | msg:WM_PAINT | wp:0(0,0) | lp:0(0,0)"), std::string::npos);
  EXPECT_NE(trace.find("probe | msg:WM_KEYFIRST | wp:131110(2,38) | lp:-65531(-1,5)"), std::string::npos);
  EXPECT_EQ(trace.find("WM_GETTEXT"), std::string::npos);
  // Without a pointer to read, the mouse keeps its state and says so.
  EXPECT_NE(trace.find("GetCursorPos失敗！"), std::string::npos);
}

// A dialog with its own bars, an item to move and a Draw that counts.
const DialogTemplate& BarResource() {
  // The bar items have empty rectangles because the dialog lays them out itself along its usable
  // area.
  static const DialogTemplate resource{
      "bars",
      200,
      100,
      {
          {kNameEdit, DialogItemKind::kEdit, {10, 12, 90, 30}, ""},
          {kHorzBarItem, DialogItemKind::kScrollBar, {}, ""},
          {kVertBarItem, DialogItemKind::kScrollBar, {}, ""},
          {IDCANCEL, DialogItemKind::kButton, {64, 80, 120, 96}, "Cancel"},
      }};
  return resource;
}

// A window procedure cannot carry data, so the list to fill and the procedure to pass on to are
// kept here. The bar test points barMessages at its fixture's list before it opens the dialog.
std::vector<UINT>* barMessages = nullptr;
WNDPROC barItemProc = nullptr;
LRESULT RecordBarMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  barMessages->push_back(msg);
  return barItemProc(hwnd, msg, wParam, lParam);
}

class BarDialog : public cDialog {
 public:
  // Asks for both bar controls. The range runs from 0 to 10 with a page of 4, so the highest
  // position is 10 - 4 + 1 = 7.
  BarDialog() : cDialog(BarResource(), nullptr, nullptr) {
    SetGeometry(0, 0, 100, 100, 640, 480, 0, 0, kHorzBarControl | kVertBarControl);
    m_vertBar.SetRange(0, 10, 4);
  }
  // The recorder has to be in place before the base call, so that the bar control's procedure ends
  // up on top of it. The other way round it would also see the messages the control holds back.
  void OnInitDialog(WPARAM wParam, LPARAM lParam) override {
    // What the vertical bar's item is sent under the bar control's own procedure.
    barItemProc = SetWindowProc(GetDlgItem(m_hWnd, kVertBarItem), RecordBarMessage);
    cDialog::OnInitDialog(wParam, lParam);
    edit.Attach(this, MakeEditBinding(kNameEdit, &name, 8, 0));
    AddControl(&edit);
  }
  // Escape arrives here as IDCANCEL, which is how RunBars ends the dialog.
  void OnCommand(WPARAM wParam, LPARAM) override {
    if (LowWord(wParam) == IDCANCEL) End(0);
  }
  void Draw() override { ++draws; }
  const MOUSESTATE& Opening() const { return MouseAtOpening(); }

  RecordText name;
  cEditBox edit;
  int draws = 0;
};

class WindowControlsTest : public DialogTest {
 protected:
  // The pointer leads to a member of this fixture, so it is cleared before that member is
  // destroyed.
  ~WindowControlsTest() override { barMessages = nullptr; }
  template <class Script>
  void RunBars(BarDialog& dialog, Script script) {
    // Adds the closing Escape after the script, so the scripts for this dialog need not end it.
    SetDialogScript([&dialog, script](HWND window) {
      script(dialog, window);
      DialogKeyDown(window, VK_ESCAPE);
    });
    dialog.RunModal(0);
  }
  std::vector<UINT> seenByBar;
};

int BarPos(HWND bar) {
  SCROLLINFO info{};
  GetScrollInfo(bar, SB_CTL, &info);
  return info.nPos;
}

// The rectangle counts from the dialog's corner, not the screen's, so it stays the same when the
// dialog moves.
RECT ItemRect(HWND dialog, int id) {
  RECT rect{};
  GetItemRect(GetDlgItem(dialog, id), &rect);
  return rect;
}

TEST_F(WindowControlsTest, OwnBarsSitAlongTheUsableAreaScrollByKeysAndFollowTheSize) {
  BarDialog dialog;
  barMessages = &seenByBar;
  RunBars(dialog, [this](BarDialog& self, HWND window) {
    // One metric serves as the thickness of both bars. With 16 the usable area is 184 x 84: the
    // horizontal bar takes 0, 84 to 184, 100, the vertical one 184, 0 to 200, 84, and the corner
    // between them stays free.
    const int bar = GetSystemMetrics(SM_CYHSCROLL);
    const int usableWidth = 200 - bar;
    const int usableHeight = 100 - bar;
    EXPECT_EQ(self.UsableWidth(), usableWidth);
    const RECT horz = ItemRect(window, kHorzBarItem);
    const RECT vert = ItemRect(window, kVertBarItem);
    EXPECT_EQ((std::vector<int>{horz.left, horz.top, horz.right, horz.bottom}),
              (std::vector<int>{0, usableHeight, usableWidth, usableHeight + bar}));
    EXPECT_EQ((std::vector<int>{vert.left, vert.top, vert.right, vert.bottom}),
              (std::vector<int>{usableWidth, 0, usableWidth + bar, usableHeight}));

    // Navigation keys scroll the vertical bar within its range, drawing
    // only when it moved.
    const HWND vertBar = GetDlgItem(window, kVertBarItem);
    struct Step {
      int key;
      int pos;
      int draws;
    };
    // Traced from 0: down gives 1, a page of 4 gives 5, the next would be 9 and stops at 7, and
    // one more changes nothing and draws nothing. Up gives 6 and a page back 2. The draws are a
    // running total.
    for (const Step& step : {Step{VK_DOWN, 1, 1}, Step{VK_NEXT, 5, 2}, Step{VK_NEXT, 7, 3}, Step{VK_NEXT, 7, 3},
                             Step{VK_UP, 6, 4}, Step{VK_PRIOR, 2, 5}}) {
      // The key only posts a message, and handling that posts the scroll request, so the queue is
      // emptied before the position is read.
      DialogKeyDown(window, step.key);
      MSG m{};
      while (PeekMessage(&m, window, 0, 0, PM_REMOVE)) DispatchMessage(&m);
      EXPECT_EQ(BarPos(vertBar), step.pos) << step.key;
      EXPECT_EQ(self.draws, step.draws) << step.key;
    }
    // A request from another bar (none here) moves nothing.
    SendMessage(window, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(BarPos(vertBar), 2);

    // The right button's release never reaches the bar item; the rest does.
    seenByBar.clear();
    EXPECT_EQ(SendMessage(vertBar, WM_RBUTTONUP, 0, 0), 0);
    SendMessage(vertBar, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(seenByBar, std::vector<UINT>{WM_LBUTTONUP});

    // A bigger dialog moves the bars to its new edges.
    SetWindowPos(window, 0, 0, 300, 150);
    EXPECT_EQ(ItemRect(window, kHorzBarItem).right, 300 - bar);
    EXPECT_EQ(ItemRect(window, kVertBarItem).left, 300 - bar);
    EXPECT_EQ(ItemRect(window, kVertBarItem).bottom, 150 - bar);
  });
}

TEST_F(WindowControlsTest, ControlsKeepTheirPlaceResizeThereAndTakeStyleBits) {
  BarDialog dialog;
  RunBars(dialog, [](BarDialog& self, HWND window) {
    SetWindowPos(window, 40, 30, 200, 100);
    EXPECT_EQ(self.edit.Offset().x, 10);
    EXPECT_EQ(self.edit.Offset().y, 12);
    // Takes a new width and height and keeps the corner: from 10, 12 a size of 50 x 20 reaches to
    // 60, 32.
    self.edit.Reposition(50, 20);
    const RECT moved = ItemRect(window, kNameEdit);
    EXPECT_EQ((std::vector<int>{moved.left, moved.top, moved.right, moved.bottom}),
              (std::vector<int>{10, 12, 60, 32}));

    const HWND item = GetDlgItem(window, kNameEdit);
    self.edit.SetStyle(WS_DISABLED | WS_VSCROLL);
    EXPECT_FALSE(IsWindowEnabled(item));
    EXPECT_EQ(GetWindowLongA(item, GWL_STYLE), static_cast<LONG>(WS_DISABLED | WS_VSCROLL));
    self.edit.ClearStyle(WS_DISABLED);
    EXPECT_TRUE(IsWindowEnabled(item));
    EXPECT_EQ(GetWindowLongA(item, GWL_STYLE), static_cast<LONG>(WS_VSCROLL));

    // The dialog's own style: a popup with a caption, changed and read back.
    EXPECT_EQ(self.Style(), WS_POPUP | WS_CAPTION | WS_SYSMENU);
    self.AddStyle(WS_THICKFRAME);
    EXPECT_EQ(self.Style(), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
    self.RemoveStyle(WS_CAPTION | WS_THICKFRAME);
    // WS_POPUP is the top bit, so the signed value read back is negative; the cast lets it be
    // compared with the unsigned style bits.
    EXPECT_EQ(static_cast<uint32_t>(GetWindowLongA(window, GWL_STYLE)), WS_POPUP | WS_SYSMENU);
  });
}

TEST_F(WindowControlsTest, MouseStateFollowsThePointerAndCountsEachPressOnce) {
  cFakeInput input;
  // Set before the dialog opens, since the opening state is taken then. The dialog starts at 0, 0,
  // so screen and client points are still the same.
  input.MoveCursor(45, 37);
  input.Press(VK_RBUTTON);
  BarDialog dialog;
  RunBars(dialog, [&input](BarDialog& self, HWND window) {
    // As it was when the dialog opened (at the screen's top-left).
    EXPECT_EQ(self.Opening().x, 45);
    EXPECT_EQ(self.Opening().bRightPressed, 1);
    SetWindowPos(window, 40, 30, 200, 100);
    struct Step {
      int x, y;
      bool left;
      bool anywhere;
      bool inside;
      int clientX, clientY, down, pressed, released;
    };
    // Client points are the screen's less 40, 30. In the fifth step the pointer is outside and
    // that is not allowed, so the state stays as the release left it although the button is down.
    // The sixth allows it: 20 - 40 and 10 - 30 give -20, -20, and the press, not taken in before,
    // counts as new.
    const Step steps[] = {
        {45, 37, false, false, true, 5, 7, 0, 0, 0},
        {46, 38, true, false, true, 6, 8, 1, 1, 0},
        {47, 38, true, false, true, 7, 8, 1, 0, 0},   // still down: no second press
        {48, 39, false, false, true, 8, 9, 0, 0, 1},  // let go
        {20, 10, true, false, false, 8, 9, 0, 0, 1},  // outside: nothing changes
        {20, 10, true, true, true, -20, -20, 1, 1, 0},
    };
    for (const Step& s : steps) {
      input.MoveCursor(s.x, s.y);
      if (s.left) {
        input.Press(VK_LBUTTON);
      } else {
        input.Release(VK_LBUTTON);
      }
      EXPECT_EQ(self.UpdateMouse(s.anywhere, kMouseAll), s.inside) << s.x << "," << s.y;
      const MOUSESTATE& mouse = self.Mouse();
      EXPECT_EQ((std::vector<int>{mouse.x, mouse.y, mouse.bLeft, mouse.bLeftPressed, mouse.bLeftReleased}),
                (std::vector<int>{s.clientX, s.clientY, s.down, s.pressed, s.released}))
          << s.x << "," << s.y;
    }
    // The pointer on the screen: the window's top-left plus the client point.
    EXPECT_EQ(self.CursorOnScreen().x, 40 - 20);
    EXPECT_EQ(self.CursorOnScreen().y, 30 - 20);
    input.Release(VK_LBUTTON);
    input.Release(VK_RBUTTON);
  });
}

}  // namespace
