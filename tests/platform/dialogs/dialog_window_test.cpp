/*
 * Drives dialog windows with no display, calling the click, key and typing functions directly and
 * then checking control state and the messages the dialog procedure received. The fixture creates
 * one dialog from a shared template for each test, while the DialogBoxTest cases run the modal
 * loop, which a script or an environment variable answers. Both use the same recording procedure
 * and the same global message list, so the list has to be emptied before a dialog is created. The
 * script and the environment variable also outlive a dialog, so tests that set them put them back.
 */
#include "platform/dialogs/dialog_window.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/fake_input.h"
#include "platform/input/keyboard.h"
#include "platform/message_box.h"
#include "support/text_format.h"

namespace {

constexpr int kEdit = 10;
constexpr int kCheck = 20;
constexpr int kRadioFirst = 30;
constexpr int kRadioSecond = 31;
constexpr int kOtherGroup = 32;
constexpr int kBar = 40;

DialogTemplate SampleTemplate() {
  DialogTemplate t;
  t.title = "\x96\xBC\x91\x4F";  // 名前
  t.clientWidth = 200;
  t.clientHeight = 120;
  // The trailing `true` starts a new group: the first two radio buttons exclude each other and
  // kOtherGroup stands alone. Item order matters too, since the initial focus and the Tab key
  // follow it.
  t.items = {
      {1000, DialogItemKind::kStatic, {4, 4, 100, 16}, "label"},
      {kEdit, DialogItemKind::kEdit, {4, 24, 100, 40}, "ab"},
      {kCheck, DialogItemKind::kCheckBox, {4, 44, 100, 56}, "check"},
      {kRadioFirst, DialogItemKind::kRadioButton, {4, 60, 60, 72}, "one", true},
      {kRadioSecond, DialogItemKind::kRadioButton, {64, 60, 120, 72}, "two"},
      {kOtherGroup, DialogItemKind::kRadioButton, {124, 60, 180, 72}, "other", true},
      {kBar, DialogItemKind::kScrollBar, {184, 0, 200, 100}, ""},
      {IDOK, DialogItemKind::kDefaultButton, {4, 100, 60, 116}, "OK"},
      {IDCANCEL, DialogItemKind::kButton, {64, 100, 120, 116}, "Cancel"},
  };
  return t;
}

std::vector<MSG> received;

// Ends the dialog on either button's command, with the button's id as the result that
// DialogBoxParam returns. Other messages are only recorded.
LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  received.push_back(MSG{hwnd, msg, wParam, lParam});
  if (msg == WM_COMMAND && (LowWord(wParam) == IDOK || LowWord(wParam) == IDCANCEL)) {
    EndDialog(hwnd, LowWord(wParam));
  }
  return 0;
}

// The wParams of the recorded WM_COMMANDs in order of arrival, each holding the control id in the
// low word and the notification code in the high word.
std::vector<WPARAM> Commands() {
  std::vector<WPARAM> commands;
  for (const MSG& m : received) {
    if (m.message == WM_COMMAND) commands.push_back(m.wParam);
  }
  return commands;
}

class DialogWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared before creation, because WM_INITDIALOG arrives during CreateDialogWindow and a test
    // reads it.
    received.clear();
    dialog = CreateDialogWindow(SampleTemplate(), nullptr, RecordingProc, 77);
    ASSERT_NE(dialog, nullptr);
  }
  void TearDown() override {
    DestroyDialogWindow(dialog);
    SetDialogScript(nullptr);
  }
  std::string Text(int id) {
    std::string text;
    EXPECT_TRUE(GetDlgItemText(dialog, id, text));
    return text;
  }
  HWND dialog = nullptr;
};

TEST_F(DialogWindowTest, InitDialogNamesTheFirstFocusableItemAndTheParameter) {
  ASSERT_FALSE(received.empty());
  const MSG& init = received.back();
  EXPECT_EQ(init.message, WM_INITDIALOG);
  EXPECT_EQ(reinterpret_cast<HWND>(init.wParam), GetDlgItem(dialog, kEdit));
  EXPECT_EQ(init.lParam, 77);
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dialog, kCheck)), kCheck);
  EXPECT_EQ(GetDlgItem(dialog, 999), nullptr);
}

TEST_F(DialogWindowTest, RadioClickChecksOnlyItsOwnGroupAndCheckBoxToggles) {
  // Setting the check by message sends no WM_COMMAND, which is why kOtherGroup is absent from the
  // commands expected below.
  SendMessage(GetDlgItem(dialog, kOtherGroup), BM_SETCHECK, BST_CHECKED, 0);
  ASSERT_TRUE(DialogClickItem(dialog, kRadioSecond));
  ASSERT_TRUE(DialogClickItem(dialog, kRadioFirst));
  EXPECT_EQ(SendMessage(GetDlgItem(dialog, kRadioFirst), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessage(GetDlgItem(dialog, kRadioSecond), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessage(GetDlgItem(dialog, kOtherGroup), BM_GETCHECK, 0, 0), BST_CHECKED);
  DialogClickItem(dialog, kCheck);
  EXPECT_EQ(SendMessage(GetDlgItem(dialog, kCheck), BM_GETCHECK, 0, 0), BST_CHECKED);
  DialogKeyDown(dialog, VK_SPACE);  // the check box has the focus now
  EXPECT_EQ(SendMessage(GetDlgItem(dialog, kCheck), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // The edit box had the focus at the start, so the first click reports its EN_KILLFOCUS before
  // the button's own BN_CLICKED.
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{MakeWParam(kEdit, EN_KILLFOCUS), MakeWParam(kRadioSecond, BN_CLICKED), MakeWParam(kRadioFirst, BN_CLICKED),
                                             MakeWParam(kCheck, BN_CLICKED), MakeWParam(kCheck, BN_CLICKED)}));
}

TEST_F(DialogWindowTest, TypingEditsAtTheCaretAndNotifiesEachChange) {
  const HWND edit = GetDlgItem(dialog, kEdit);
  SendMessage(edit, EM_SETSEL, 1, 1);
  // Typed text comes in as UTF-8 and is stored in code page 932: three bytes become the pair 82
  // A0. Selection offsets count stored bytes, so the caret moves from 1 to 3.
  ASSERT_TRUE(DialogTypeText(dialog, "\xE3\x81\x82")  /* あ in UTF-8 */);
  EXPECT_EQ(Text(kEdit), "a\x82\xA0" "b");
  DWORD start = 0, end = 0;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 3u);
  EXPECT_EQ(end, 3u);
  DialogKeyDown(dialog, VK_BACK);  // removes the whole pair
  EXPECT_EQ(Text(kEdit), "ab");
  DialogKeyDown(dialog, VK_DELETE);
  EXPECT_EQ(Text(kEdit), "a");
  EXPECT_EQ(Commands(), (std::vector<WPARAM>(3, MakeWParam(kEdit, EN_UPDATE))));
}

TEST_F(DialogWindowTest, TextCodePage932CannotHoldIsRefusedAndTheTextKept) {
  // The text is refused as a whole: even the leading "a", which could be converted, is not
  // inserted.
  EXPECT_FALSE(DialogTypeText(dialog, "a\xF0\x9F\x98\x80")  /* an emoji */);
  EXPECT_FALSE(DialogTypeText(dialog, "\xFF\xFE"));  // not UTF-8 at all
  EXPECT_EQ(Text(kEdit), "ab");
  EXPECT_TRUE(Commands().empty());
}

TEST_F(DialogWindowTest, StrayLeadByteIsEditedAsACharacterOfItsOwn) {
  ASSERT_TRUE(SetDlgItemText(dialog, kEdit, "x\x82"));
  const HWND edit = GetDlgItem(dialog, kEdit);
  // -1, -1 puts the caret at the end, offset 2. Two steps left reach 0, one step right reaches 1,
  // and Delete then removes only the stray byte.
  SendMessage(edit, EM_SETSEL, -1, -1);
  DialogKeyDown(dialog, VK_LEFT);
  DialogKeyDown(dialog, VK_LEFT);
  DialogKeyDown(dialog, VK_RIGHT);
  DialogKeyDown(dialog, VK_DELETE);
  EXPECT_EQ(Text(kEdit), "x");
  SetDlgItemText(dialog, kEdit, "\x82");
  SendMessage(edit, EM_SETSEL, -1, -1);
  DialogKeyDown(dialog, VK_BACK);
  EXPECT_EQ(Text(kEdit), "");
}

TEST_F(DialogWindowTest, TabSkipsStaticTextsAndEditLosingFocusTellsTheDialog) {
  EXPECT_EQ(GetFocusItem(dialog), GetDlgItem(dialog, kEdit));
  DialogKeyDown(dialog, VK_TAB);
  EXPECT_EQ(GetFocusItem(dialog), GetDlgItem(dialog, kCheck));
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{MakeWParam(kEdit, EN_KILLFOCUS)}));
  // A disabled item is passed over, so Tab goes from the check box straight to the second radio
  // button.
  EnableWindow(GetDlgItem(dialog, kRadioFirst), false);
  DialogKeyDown(dialog, VK_TAB);
  EXPECT_EQ(GetFocusItem(dialog), GetDlgItem(dialog, kRadioSecond));
}

TEST_F(DialogWindowTest, ScrollBarKeepsItsPositionInRangeAndClicksAskToScroll) {
  const HWND bar = GetDlgItem(dialog, kBar);
  // The highest position leaves a full page in view: 99 - 10 + 1 = 90, so the 500 asked for is cut
  // to 90.
  ASSERT_TRUE(SetScrollInfo(bar, SB_CTL, SCROLLINFO{SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 500}));
  SCROLLINFO info{SIF_POS};
  ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
  EXPECT_EQ(info.nPos, 90);
  DialogClick(dialog, 190, 90);
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back().message, WM_VSCROLL);
  EXPECT_EQ(received.back().wParam, SB_LINEDOWN);
}

TEST_F(DialogWindowTest, PropertiesGoWithTheDialog) {
  int value = 0;
  ASSERT_TRUE(SetPropA(dialog, "cHook", &value));
  EXPECT_EQ(GetPropA(dialog, "cHook"), &value);
  // `dialog` keeps its value here, so TearDown passes the same handle to DestroyDialogWindow
  // again.
  DestroyDialogWindow(dialog);
  EXPECT_EQ(GetPropA(dialog, "cHook"), nullptr);
  EXPECT_FALSE(IsDialogWindow(dialog));
}

TEST(DialogBoxTest, RunsUntilEndDialogWithTheScriptDriving) {
  received.clear();
  // Escape arrives as an IDCANCEL command, on which RecordingProc ends the dialog; that lets
  // DialogBoxParam return.
  SetDialogScript([](HWND dialog) {
    DialogTypeText(dialog, "c");
    DialogKeyDown(dialog, VK_ESCAPE);
  });
  EXPECT_EQ(DialogBoxParam(SampleTemplate(), nullptr, RecordingProc, 0), IDCANCEL);
  SetDialogScript(nullptr);
  EXPECT_EQ(Commands().front(), MakeWParam(kEdit, EN_UPDATE));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_FALSE(IsModalDialogRunning());
}

TEST(DialogBoxTest, WithoutScriptTheEnvironmentAnswers) {
  received.clear();
  // Unset first, so that a value inherited from the shell cannot decide the default answer, IDOK.
  unsetenv(kDialogAnswerVariable);
  EXPECT_EQ(DialogBoxParam(SampleTemplate(), nullptr, RecordingProc, 0), IDOK);
  setenv(kDialogAnswerVariable, "cancel", 1);
  EXPECT_EQ(DialogBoxParam(SampleTemplate(), nullptr, RecordingProc, 0), IDCANCEL);
  unsetenv(kDialogAnswerVariable);
  EXPECT_EQ(DialogBoxParam(SampleTemplate(), nullptr, nullptr, 0), -1);
}

TEST_F(DialogWindowTest, GetDlgItemStringCutsOnCharactersWithinTheLimit) {
  const std::string threeKana = "\x82\xA0\x82\xA2\x82\xA4";
  ASSERT_TRUE(SetDlgItemString(dialog, kEdit, threeKana));
  struct Case {
    int maxCount;
    std::string expected;
  };
  // The limit counts a terminating NUL: 7 holds all six bytes, 6 leaves room for five and so for
  // two whole pairs, and 2 leaves one byte, too few for a pair.
  const Case cases[] = {{7, threeKana}, {6, threeKana.substr(0, 4)}, {2, ""}, {1, ""}, {0, ""}, {-3, ""}};
  for (const Case& c : cases) {
    // Filled beforehand, to show that an empty result really overwrites the string.
    std::string out = "junk";
    EXPECT_TRUE(GetDlgItemString(dialog, kEdit, out, c.maxCount));
    EXPECT_EQ(out, c.expected) << c.maxCount;
  }
  const std::string longText(6000, 'x');
  ASSERT_TRUE(SetDlgItemString(dialog, kEdit, longText));
  std::string out;
  GetDlgItemString(dialog, kEdit, out, 7000);
  EXPECT_EQ(out, longText);
  // `out` still holds the 6000 characters here; a failed read must empty it.
  EXPECT_FALSE(GetDlgItemString(dialog, 999, out, 10));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(SetDlgItemString(dialog, 999, "x"));
}

}  // namespace
