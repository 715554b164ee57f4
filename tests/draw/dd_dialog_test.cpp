// Message boxes and dialogs over the display: nothing changes in a window;
// full screen is left for the box and comes back with the game's palette;
// a display that cannot be switched shows no box.

#include "draw/dd_dialog.h"

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

#include "draw/draw_test_util.h"
#include "platform/message_box.h"
#include "support/message_box.h"

namespace {

using testutil::Backend;

// What the display looked like while the box was up.
struct SeenDuringBox {
  bool fullScreen = true;
  int cursorCount = -1;
};

class DialogTest : public testutil::DrawBackendTest {
 protected:
  // Boxes answer at once and note the display as the box saw it; at 8 bits
  // the box takes palette entries for its own colours, as a dialog does.
  void WatchBoxes() {
    ResetRecordedMessageBoxes();
    SetMessageBoxAnswer([this](const RecordedMessageBox&) {
      seen_ = SeenDuringBox{output_.FullScreen(), output_.CursorCount()};
      if (lpDDPal != nullptr) {
        PALETTEENTRY grey[256];
        std::fill(std::begin(grey), std::end(grey), PALETTEENTRY{128, 128, 128, 0});
        lpDDPal->SetEntries(0, 0, 256, grey);
      }
      return IDOK;
    });
  }

  SeenDuringBox seen_;
};

class WindowDialogTest : public DialogTest {};

TEST_P(WindowDialogTest, ABoxIsAnOrdinaryBoxAndNothingChanges) {
  ASSERT_TRUE(Start(GetParam()));
  WatchBoxes();
  const int cursor = output_.CursorCount();
  EXPECT_EQ(DDDialogMode(1), 1);
  EXPECT_EQ(DDDialogMode(0), 1);
  EXPECT_EQ(MesBox("テキスト", "見出し", MB_OK), IDOK);  // no box routine installed in a window
  EXPECT_EQ(DDMesBox("テキスト", "見出し", MB_OK), 1);
  ASSERT_EQ(RecordedMessageBoxes().size(), 2u);
  EXPECT_EQ(RecordedMessageBoxes()[1].text, "テキスト");
  EXPECT_EQ(RecordedMessageBoxes()[1].caption, "見出し");
  EXPECT_FALSE(output_.FullScreen());
  EXPECT_EQ(output_.CursorCount(), cursor);
}

INSTANTIATE_TEST_SUITE_P(Window, WindowDialogTest,
                         ::testing::Values(testutil::FindBackend("D3D32Window"), testutil::FindBackend("DD16Window")),
                         testutil::BackendName);

class FullScreenDialogTest : public DialogTest {};

TEST_P(FullScreenDialogTest, ABoxLeavesFullScreenForItsTimeAndTheGameComesBack) {
  ASSERT_TRUE(Start(GetParam()));
  std::fill(std::begin(DDFadePalette), std::end(DDFadePalette), PALETTEENTRY{10, 20, 30, 0});
  if (DDColorBits == 8) lpDDPal->SetEntries(0, 0, 256, DDFadePalette);
  WatchBoxes();
  ASSERT_TRUE(output_.FullScreen());
  ASSERT_LT(output_.CursorCount(), 0);

  EXPECT_EQ(MesBox("エラー発生", "エラー", MB_OK), 1);  // through the library's box routine
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].text, "エラー発生");
  EXPECT_FALSE(seen_.fullScreen);
  EXPECT_GE(seen_.cursorCount, 0);
  EXPECT_TRUE(output_.FullScreen());
  EXPECT_LT(output_.CursorCount(), 0);
  if (DDColorBits == 8) {
    for (int i = 0; i < 256; ++i) EXPECT_EQ(lpDDPal->Entries()[i].peGreen, 20) << i;
  }

  DDRelease();  // the routine goes with the library
  EXPECT_EQ(MesBox("後", "エラー", MB_OK), IDOK);
  EXPECT_EQ(RecordedMessageBoxes().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(FullScreen, FullScreenDialogTest,
                         ::testing::Values(testutil::FindBackend("D3D16Full"), testutil::FindBackend("D3D32Full"),
                                           testutil::FindBackend("DD8Full"), testutil::FindBackend("DD32Full")),
                         testutil::BackendName);

TEST_F(WindowDialogTest, ADisplayThatCannotBeSwitchedShowsNoBox) {
  const std::string ecLog = (scratch_ / "EC_Game.txt").string();
  ECLogInit(1, ecLog.c_str());
  ASSERT_TRUE(Start(testutil::FindBackend("DD32Full")));
  WatchBoxes();
  lpDD->SimulateSurfaceLoss();  // the display belongs to someone else
  EXPECT_EQ(MesBox("本文", "題", MB_OK), 0);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_TRUE(output_.FullScreen());
  ECLogInit(0, "");
  EXPECT_NE(testutil::ReadFileBytes(ecLog).find("DDMesBox 失敗! 本文, 題"), std::string::npos);
}

}  // namespace
