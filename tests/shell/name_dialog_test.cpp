// The name-entry dialog as the game's threads ask for it: the name it
// edits, three characters at most, and a close that keeps the old name.

#include "shell/name_dialog.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "data/data_state_keeper.h"
#include "data/system_ini.h"
#include "data/user_option.h"
#include "platform/input/keyboard.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "scenes/scene_state_keeper.h"
#include "support/main_window_handle.h"
#include "shell/click_at_pointer.h"
#include "test_util.h"

namespace {

// Runs the name-entry request on the test thread, with a script standing in for the player once
// the dialog is up. A test first chooses where the name lives: the options entry of the title
// selects UserOption's name, otherwise the play scene's ranking name is used if that scene exists.
// Ask then installs the script, serves one request and hands back the text the box opened with.
// The tests compare that text and the stored name afterwards, so both directions of the copy are
// covered.
class NameDialogTest : public testutil::LoggedTest {
 protected:
  ~NameDialogTest() override {
    SetDialogScript(nullptr);
    cHook::UnhookAll();
  }
  // Serves one name request answered by `answer`; the name shown when the
  // dialog opened comes back.
  std::string Ask(std::function<void(HWND)> answer) {
    // Differs from an empty box, so a test expecting "" fails if no dialog opened.
    std::string shown = "(no dialog)";
    // The text is read before the answer runs, so what the answer types cannot change the name
    // reported as shown.
    SetDialogScript([&shown, answer](HWND dialog) {
      GetDlgItemText(dialog, kNameEdit, shown);
      answer(dialog);
    });
    // Cleared first, so finding it set afterwards proves that this request signalled its end.
    NameDlgDone.Set(false);
    RunNameEntryRequest();
    EXPECT_TRUE(NameDlgDone.IsSet());
    return shown;
  }
  static std::pair<DWORD, DWORD> Selection(HWND dialog) {
    DWORD start = 0, end = 0;
    SendMessage(GetDlgItem(dialog, kNameEdit), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }

 private:
  // Members are destroyed after the destructor's body, so the script is already gone when these
  // go.
  testutil::DataStateKeeper dataState_;
  testutil::SceneStateKeeper sceneState_;
};

TEST_F(NameDialogTest, TheOptionsNameOpensSelectedSoTypingReplacesIt) {
  SceneManager.m_nTitleEntry = kTitleOptions;
  SceneManager.Switch(kScenePlay);
  // A second name that must stay untouched: with the options entry chosen, an existing play scene
  // does not become the target.
  SceneManager.ScenePlay()->m_strRankName = "zzz";
  UserOption.RankingEntryName = "abc";
  EXPECT_EQ(Ask([](HWND dialog) {
              EXPECT_EQ(Selection(dialog), (std::pair<DWORD, DWORD>{0, 3}));
              EXPECT_TRUE(DialogTypeText(dialog, "Q"));
              DialogKeyDown(dialog, VK_RETURN);
            }),
            "abc");
  EXPECT_EQ(UserOption.RankingEntryName, "Q");
  EXPECT_EQ(SceneManager.ScenePlay()->m_strRankName, "zzz");
}

// Each kana is three bytes in the typed UTF-8 but two in code page 932, so three characters are
// stored as six bytes, and the caret at 6 counts bytes.
TEST_F(NameDialogTest, ThePlayedStagesRankingNameTakesThreeDoubleByteCharactersAndRefusesAFourth) {
  SceneManager.m_nTitleEntry = 0;
  SceneManager.Switch(kScenePlay);
  SceneManager.ScenePlay()->m_strRankName = "aaa";
  Ask([](HWND dialog) {
    EXPECT_TRUE(DialogTypeText(dialog, "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86"));  // あいう
    // The result is true although the fourth character is dropped; it turns false below only for
    // one the code page lacks.
    EXPECT_TRUE(DialogTypeText(dialog, "\xE3\x81\x88"));                          // え: a fourth
    std::string text;
    GetDlgItemText(dialog, kNameEdit, text);
    EXPECT_EQ(text, "\x82\xA0\x82\xA2\x82\xA4");
    EXPECT_EQ(Selection(dialog), (std::pair<DWORD, DWORD>{6, 6}));  // the caret comes back after the third
    EXPECT_FALSE(DialogTypeText(dialog, "\xF0\x9F\x98\x80"));  // not in code page 932
    DialogClickItem(dialog, kNameOk);
  });
  EXPECT_EQ(SceneManager.ScenePlay()->m_strRankName, "\x82\xA0\x82\xA2\x82\xA4");
}

TEST_F(NameDialogTest, ThePointerStartsOnOkSoAClickWithoutMovingItEnters) {
  SceneManager.m_nTitleEntry = kTitleOptions;
  UserOption.RankingEntryName = "abc";
  const testutil::DisplayScope display;
  ASSERT_TRUE(display.IsOpen());
  Ask([](HWND dialog) {
    DialogTypeText(dialog, "Q");
    EXPECT_TRUE(testutil::ClickWherePointerWasPut(dialog));
  });
  EXPECT_EQ(UserOption.RankingEntryName, "Q");
}

TEST_F(NameDialogTest, ClosingWithoutOkKeepsTheName) {
  SceneManager.m_nTitleEntry = kTitleOptions;
  UserOption.RankingEntryName = "abc";
  for (auto close : {std::function<void(HWND)>([](HWND dialog) { PostMessage(dialog, WM_CLOSE, 0, 0); }),
                     std::function<void(HWND)>([](HWND dialog) { DialogKeyDown(dialog, VK_ESCAPE); })}) {
    Ask([close](HWND dialog) {
      // Typed before closing, so an unchanged name shows that the edit was discarded.
      DialogTypeText(dialog, "xy");
      close(dialog);
    });
    EXPECT_EQ(UserOption.RankingEntryName, "abc");
  }
}

TEST_F(NameDialogTest, WithNoTargetTheBoxIsEmptyAndOkChangesNothing) {
  // Neither the options entry nor a play scene is set up, which leaves the dialog no name to edit.
  SceneManager.m_nTitleEntry = 0;
  UserOption.RankingEntryName = "abc";
  SystemIni.English = 1;
  EXPECT_EQ(Ask([](HWND dialog) {
              std::string caption;
              GetDlgItemText(dialog, kNameCaption, caption);
              EXPECT_EQ(caption, "     Name");
              DialogClickItem(dialog, kNameEdit);
              DialogTypeText(dialog, "xy");
              DialogClickItem(dialog, kNameOk);
            }),
            "");
  EXPECT_EQ(UserOption.RankingEntryName, "abc");
}

}  // namespace
