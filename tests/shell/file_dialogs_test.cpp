// The file chooser driven as a player would: what it lists, choosing by
// click, by typed name and in folders, several names at once, cancel, the
// proposed name of a save and the question before a file is replaced.

#include "shell/file_dialogs.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialogs/dialog_window.h"
#include "platform/input/keyboard.h"
#include "platform/message_box.h"
#include "shell/keyboard_hook.h"
#include "test_util.h"

namespace {

// Drives the open and save choosers through scripts, and checks both what the dialog shows and
// what the call returns. A test first stores a script with Answer, then calls OpenFileDialog or
// SaveFileDialog. The script receives the dialog's handle, acts on its items and has to end it by
// a choice or a cancel. The fixture supplies a small tree of files under relative paths, which the
// expected lists and results depend on. Message boxes are recorded, so a script can tell a refused
// name from an accepted one.
void MakeFile(const std::string& hostPath, const std::string& bytes = "x") {
  std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
  testutil::WriteFileBytes(hostPath, bytes);
}

// The first string is only shown in the type field; the second does the matching, as patterns
// parted by semicolons.
const FileFilter kStageFilter{"StageFile ( *.stg4_*;*.rpl4_* )", "*.stg4_*;*.rpl4_*"};
const FileFilter kReplayFilter{"ReplayFile ( *.rpl4_785 )", "*.rpl4_785"};

TEST(FilePatternTest, PatternsMatchWholeNamesInEitherCase) {
  struct Case {
    const char* name;
    bool listed;
  };
  // A star may stand for nothing, so "a.stg4_" is listed, and the last star also runs over ".bak".
  // "stg4_000" fails for want of the dot. In the last name the second byte of a Shift-JIS
  // character is 0x5C, the code of a backslash, and must not count as a folder separator.
  for (const Case& c : {Case{"a.stg4_000", true}, Case{"A.RPL4_785", true}, Case{"a.stg4_", true}, Case{"a.txt", false},
                        Case{"stg4_000", false}, Case{"a.stg4_000.bak", true}, Case{"\x95\x5C.stg4_1", true}}) {
    EXPECT_EQ(MatchesFilePatterns(c.name, kStageFilter.patterns), c.listed) << c.name;
  }
  // A question mark takes one character and the whole name must be used up, so "abc" is left with
  // a "c" that nothing matches. An empty pattern list matches no name.
  EXPECT_TRUE(MatchesFilePatterns("ab", "a?"));
  EXPECT_FALSE(MatchesFilePatterns("abc", "a?"));
  EXPECT_FALSE(MatchesFilePatterns("a", ""));
}

TEST(FilePatternTest, ChosenFilesComeInEitherListForm) {
  std::vector<std::string> names;
  SplitChosenFiles("data\\stg4\\a.stg4_000", names);
  EXPECT_EQ(names, (std::vector<std::string>{"data\\stg4\\a.stg4_000"}));
  names.clear();
  // The several-names form is the folder, then the names, with a null after each. The length is
  // passed explicitly because a plain conversion would stop after the folder; the minus one drops
  // only the null the compiler adds, not the one written after "c".
  const char several[] = "data\\stg4\0a\0b\0c\0";
  SplitChosenFiles(std::string(several, sizeof several - 1), names);
  EXPECT_EQ(names, (std::vector<std::string>{"data\\stg4\\a", "data\\stg4\\b", "data\\stg4\\c"}));
}

class FileChooserTest : public testutil::LoggedTest {
 protected:
  FileChooserTest() {
    MakeFile("data/stg4/a.stg4_000");
    MakeFile("data/stg4/b.rpl4_785");
    MakeFile("data/stg4/notes.txt");
    MakeFile("data/stg4/sub/c.stg4_001");
    // The name has 250 + 9 = 259 characters and fits the stage filter, so its absence from the
    // expected list is due to its length alone.
    MakeFile("data/stg4/" + std::string(250, 'x') + ".stg4_000");  // too long to store
    MakeFile("user_data/rpl4/old.rpl4_785", "old");
  }
  // The script and the hooks are set through free and static functions, not held by the fixture,
  // so they are cleared here before another test opens a dialog.
  ~FileChooserTest() override {
    SetDialogScript(nullptr);
    cHook::UnhookAll();
  }
  // Must be called before the dialog function, and a later call replaces the script for the next
  // dialog.
  void Answer(std::function<void(HWND)> script) { SetDialogScript(std::move(script)); }
  static std::vector<std::string> Lines(HWND dialog) {
    const HWND list = GetDlgItem(dialog, kChooserList);
    std::vector<std::string> lines(static_cast<size_t>(SendMessage(list, LB_GETCOUNT, 0, 0)));
    for (size_t i = 0; i < lines.size(); ++i) GetListBoxText(list, static_cast<int>(i), lines[i]);
    return lines;
  }
  static std::string Text(HWND dialog, int id) {
    std::string text;
    GetDlgItemText(dialog, id, text);
    return text;
  }
  static void ChooseLine(HWND dialog, int line) {
    SendMessage(GetDlgItem(dialog, kChooserList), LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    SetFocusItem(GetDlgItem(dialog, kChooserList));
    DialogKeyDown(dialog, VK_DOWN);
    DialogKeyDown(dialog, VK_UP);
  }
};

TEST_F(FileChooserTest, ListsFoldersThenTheFilesOfTheFilterAndOpensTheClickedOne) {
  Answer([](HWND dialog) {
    EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"[..]", "[sub]", "a.stg4_000", "b.rpl4_785"}));
    EXPECT_EQ(Text(dialog, kChooserFolder), "data\\stg4\\");
    EXPECT_EQ(Text(dialog, kChooserType), kStageFilter.description);
    EXPECT_EQ(std::string(GetDialogTitle(dialog)), "\x83\x58\x83\x65\x81\x5B\x83\x57");  // ステージ
    ChooseLine(dialog, 2);
    EXPECT_EQ(Text(dialog, kChooserName), "a.stg4_000");
    DialogClickItem(dialog, IDOK);
  });
  // Starts with other text so that the check after the call shows it was overwritten.
  std::string result = "stale";
  std::vector<std::string> names;
  ASSERT_TRUE(OpenFileDialog(result, "data\\stg4\\", "\x83\x58\x83\x65\x81\x5B\x83\x57", kStageFilter, "stg4_*;rpl4_*",
                             false, &names));
  EXPECT_EQ(result, "data\\stg4\\a.stg4_000");
  EXPECT_EQ(names, (std::vector<std::string>{"data\\stg4\\a.stg4_000"}));
}

TEST_F(FileChooserTest, FoldersAreEnteredAndLeft) {
  Answer([](HWND dialog) {
    DialogDoubleClickListLine(dialog, kChooserList, 1);  // [sub]
    EXPECT_EQ(Text(dialog, kChooserFolder), "data\\stg4\\sub\\");
    EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"[..]", "c.stg4_001"}));
    DialogDoubleClickListLine(dialog, kChooserList, 0);  // back up
    DialogDoubleClickListLine(dialog, kChooserList, 0);  // to data
    EXPECT_EQ(Text(dialog, kChooserFolder), "data\\");
    // The double clicks were made in the list; this brings the typing to the name field.
    DialogClickItem(dialog, kChooserName);
    DialogTypeText(dialog, "stg4");  // a typed folder is entered too
    DialogKeyDown(dialog, VK_RETURN);
    EXPECT_EQ(Text(dialog, kChooserFolder), "data\\stg4\\");
    // Entering the typed folder kept the dialog open and the name field in use. The new text
    // replaces "stg4" and is taken relative to the folder now shown, data\stg4.
    DialogTypeText(dialog, "sub\\c.stg4_001");
    DialogKeyDown(dialog, VK_RETURN);
  });
  std::string result;
  ASSERT_TRUE(OpenFileDialog(result, "data\\stg4", "t", kStageFilter, "", false, nullptr));
  EXPECT_EQ(result, "data\\stg4\\sub\\c.stg4_001");
}

TEST_F(FileChooserTest, CancelGivesFalseAndAMissingNameIsAskedAgain) {
  Answer([](HWND dialog) {
    DialogTypeText(dialog, "none.stg4_000");
    DialogKeyDown(dialog, VK_RETURN);
    EXPECT_EQ(RecordedMessageBoxes().size(), 1u);  // not found: the dialog stays
    DialogClickItem(dialog, IDCANCEL);
  });
  std::string result = "stale";
  EXPECT_FALSE(OpenFileDialog(result, "data\\stg4\\", "t", kStageFilter, "", false, nullptr));
  // A cancel empties the result rather than leaving the caller's earlier text in it.
  EXPECT_EQ(result, "");
}

TEST_F(FileChooserTest, SeveralTypedNamesComeAsTheFolderAndTheNames) {
  Answer([](HWND dialog) {
    DialogTypeText(dialog, "\"a.stg4_000\" \"b.rpl4_785\"");
    DialogKeyDown(dialog, VK_RETURN);
  });
  std::string result;
  std::vector<std::string> names;
  ASSERT_TRUE(OpenFileDialog(result, "data\\stg4\\", "t", kStageFilter, "", true, &names));
  // The folder comes without a closing backslash and every part ends in a null: 9 + 1 + 10 + 1 +
  // 10 + 1 = 32 characters. The names list receives the same choice already joined into full
  // paths.
  const char expected[] = "data\\stg4\0a.stg4_000\0b.rpl4_785\0";
  EXPECT_EQ(result, std::string(expected, sizeof expected - 1));
  EXPECT_EQ(names, (std::vector<std::string>{"data\\stg4\\a.stg4_000", "data\\stg4\\b.rpl4_785"}));
}

TEST_F(FileChooserTest, ASaveProposesTheKeptNameAndAddsTheExtension) {
  Answer([](HWND dialog) {
    EXPECT_EQ(Text(dialog, kChooserName), "run_00.rpl4_785");
    EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"[..]", "old.rpl4_785"}));
    DialogTypeText(dialog, "mine");  // replaces the selected proposal
    DialogKeyDown(dialog, VK_RETURN);
  });
  std::string result = "run_00.rpl4_785";
  ASSERT_TRUE(SaveFileDialog(result, "user_data\\rpl4\\", "t", kReplayFilter, "rpl4_785", true));
  EXPECT_EQ(result, "user_data\\rpl4\\mine.rpl4_785");

  // The result still holds the path of the first save, but the last argument is now false, so
  // nothing is proposed.
  Answer([](HWND dialog) {
    EXPECT_EQ(Text(dialog, kChooserName), "");
    DialogClickItem(dialog, IDCANCEL);
  });
  EXPECT_FALSE(SaveFileDialog(result, "user_data\\rpl4\\", "t", kReplayFilter, "rpl4_785", false));
}

TEST_F(FileChooserTest, ReplacingAFileIsAskedFirst) {
  // One answer is taken for each box, in order. The list must hold as many as there are boxes,
  // since front() on an empty vector is undefined.
  std::vector<int> answers = {IDNO, IDYES};
  SetMessageBoxAnswer([&answers](const RecordedMessageBox&) {
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  });
  Answer([](HWND dialog) {
    // The extension is added before the check for an existing file, so "old" meets old.rpl4_785
    // and raises the question. After No the name stays in the field, and a second Return asks
    // again.
    DialogTypeText(dialog, "old");
    DialogKeyDown(dialog, VK_RETURN);  // No: the dialog stays
    EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
    DialogKeyDown(dialog, VK_RETURN);  // Yes
  });
  std::string result;
  ASSERT_TRUE(SaveFileDialog(result, "user_data\\rpl4\\", "t", kReplayFilter, "rpl4_785", false));
  EXPECT_EQ(result, "user_data\\rpl4\\old.rpl4_785");
  ASSERT_EQ(RecordedMessageBoxes().size(), 2u);
  EXPECT_EQ(RecordedMessageBoxes()[0].type, MB_YESNO);
}

}  // namespace
