/*
 * Checks the text windows and item icons a field keeps in its message list, from variable escapes
 * in the text to the pixels on the target. A test builds a setup, appends a window with Show,
 * advances it a frame at a time with StepLook or StepMessageList, then reads its place or draws
 * it. StepLook returns 0 while the window lives and 1 on the frame it ends. Text windows share the
 * global lists Off_Msg and MsgSD, so tests that add, refresh or remove windows compare those lists
 * with the window list afterwards.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display_test_util.h"
#include "world/chara.h"

namespace {

using testutil::DisplayTest;

class MessageWindowTest : public DisplayTest {
 protected:
  // The reference points into the list. One test goes on using a window after a later Show, which
  // relies on appending not moving the elements.
  cMessageWnd& Show(const cMessageSetup& setup) { return field_.m_MessageList.emplace_back(setup); }

  // Off_Msg and MsgSD hold one element per window with a text surface, in
  // step, and each window's surface is in Off_Msg.
  void ExpectSurfacesInStep() {
    EXPECT_EQ(Off_Msg.size(), MsgSD.size());
    size_t withSurface = 0;
    for (const cMessageWnd& w : field_.m_MessageList) {
      if (w.m_pSurface == nullptr) continue;
      ++withSurface;
      bool found = false;
      for (const DDSURFACEDATA& sd : Off_Msg) found = found || &sd == w.m_pSurface;
      // Compared by address: the window must point at the list's own element, as an equal copy
      // elsewhere would not do.
      EXPECT_TRUE(found);
    }
    // Together with the search above, equal counts rule out a surface left behind by a window that
    // is gone.
    EXPECT_EQ(withSurface, Off_Msg.size());
  }
};

// An escape is #, then C or S in either case, a number, and optionally _width, Z for zeros and P
// for a plus sign; a closing dot is swallowed. The width counts digits only, with the sign in
// front: -5 at width 3 gives "-  5", four characters. Common variables run from 1 to 1000, while
// stage number 1000 is already out of range.
TEST_F(MessageWindowTest, EscapesShowCommonAndStageVariables) {
  SaveData.CommonVars[12] = 7;
  SaveData.CommonVars[1000] = 12345;
  field_.m_StageVars[5] = -5;
  field_.m_StageVars[999] = 3;
  const struct {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"#C12_3Z.", "007"},
      {"#C12_3", "  7"},
      {"#C12_3P", "+  7"},
      {"#c12_3p.!", "+  7!"},
      {"#C12", "7"},
      {"#C12_0", "7"},  // a width below the digits counts for nothing
      {"#S5_3", "-  5"},
      {"#S5_3Z", "-005"},
      {"#S999", "3"},
      {"#C1000", "12345"},
      {"HP#C12/#S5.end", "HP7/-5end"},
      {"##C12", "#7"},
      {"#CS12", "7"},  // common is looked at first
      {"#C12_39Z", "000000007"},  // the last width digit wins
      // Named nothing: stays as written.
      {"#12", "#12"},
      {"#C", "#C"},
      {"#C0", "#C0"},
      {"#C1001", "#C1001"},
      {"#S1000", "#S1000"},
      {"#C99999999999", "#C99999999999"},
      {"#", "#"},
      {"#_3Z.", "#_3Z."},
      // Shift-JIS: a pair is copied whole; a lone lead byte at the end too.
      {"\x82\xA0#C12", "\x82\xA0" "7"},
      {"#C12\x82", "7\x82"},
      {"\x82", "\x82"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    ExpandVariables(text);
    EXPECT_EQ(text, c.expanded) << c.text;
  }
}

TEST_F(MessageWindowTest, AMegabyteOfEscapesExpandsAndItsWindowIsRefusedCleanly) {
  SaveData.CommonVars[1] = 9;
  std::string text;
  while (text.size() < (1u << 20)) text += "#C1.";
  std::string expanded = text;
  ExpandVariables(expanded);
  // Each four-character "#C1." becomes one 9, so 1048576 characters shrink to 262144.
  EXPECT_EQ(expanded, std::string(text.size() / 4, '9'));
  // Reset here so that the count below covers this window's creation only.
  ResetCloseRequestCount();
  cMessageSetup setup = TextAt(0, 0, text.c_str());
  setup.hasVars = 1;
  const cMessageWnd& w = Show(setup);
  EXPECT_GE(CloseRequestCount(), 1);
  EXPECT_NE(ReportText().find("メッセージウィンドウの作成に失敗しました"), std::string::npos);
  ExpectSurfacesInStep();
  // The refused window stays in the list without a surface, and stepping it must neither fail nor
  // end it.
  EXPECT_EQ(field_.m_MessageList.back().StepLook(0), 0);
  EXPECT_EQ(w.m_nKind, kMsgText);
}

// The text takes 18 by 16 pixels, and two more each way give 20 by 18.
TEST_F(MessageWindowTest, ATextWindowIsItsTextPlusTwoAndIsDrawnAtItsPlace) {
  const cMessageWnd& w = Show(TextAt(100, 50));
  EXPECT_EQ(w.m_nWidth, 20);
  EXPECT_EQ(w.m_nHeight, 18);
  ASSERT_NE(w.m_pSurface, nullptr);
  EXPECT_EQ(w.m_pSurface->nWidth, 20);
  field_.StepMessageList(0);
  field_.DrawMessageList(&target_);
  const std::vector<uint32_t> colours = testutil::Colours(target_);
  int inside = 0, outside = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      // White is the untouched background, so a pixel of another colour counts as drawn. The
      // window may cover x 100 to 119 and y 50 to 67.
      if (colours[static_cast<size_t>(y * 640 + x)] == 0xFFFFFF) continue;
      (x >= 100 && x < 120 && y >= 50 && y < 68 ? inside : outside)++;
    }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
}

TEST_F(MessageWindowTest, AClampedWindowStaysOnTheScreenBelowTheStatusBar) {
  const struct {
    int32_t x, y, drawnX, drawnY;
  } cases[] = {
      {630, 100, 620, 100},  // past the right edge
      {619, 100, 620, 100},  // right edge at 639 moves a pixel right
      {618, 100, 618, 100},
      {-5, 100, 0, 100},
      {10, 10, 10, 20},  // under the status bar
      {10, 470, 10, 462},
      {10, 460, 10, 460},
  };
  // With a 20 by 18 window, x becomes 640 - 20 = 620 once x + 20 reaches 639, which is why 619
  // moves and 618 does not. At the bottom, 470 + 18 passes 480 and gives 462.
  for (const auto& c : cases) {
    cMessageSetup setup = TextAt(c.x, c.y);
    setup.clamp = 1;
    cMessageWnd& w = Show(setup);
    // StepLook alone settles the place; no Draw is needed before reading it.
    EXPECT_EQ(w.StepLook(0), 0);
    EXPECT_EQ(w.m_nLastX, c.drawnX) << c.x << "," << c.y;
    EXPECT_EQ(w.m_nLastY, c.drawnY) << c.x << "," << c.y;
  }
}

TEST_F(MessageWindowTest, ATimedWindowRunsItsFramesAndStandsStillInAPauseItDoesNotWaitFor) {
  for (int32_t waiting : {0, 1}) {
    cMessageSetup setup = TextAt(0, 0);
    setup.durationMode = kShowForTime;
    setup.frames = 30;
    setup.waiting = waiting;
    cMessageWnd& w = Show(setup);
    const size_t surfaces = Off_Msg.size();
    int drawn = 0;
    for (; drawn < 29; ++drawn) ASSERT_EQ(w.StepLook(0), 0);
    // Paused: only a waited-for window's time runs.
    for (int i = 0; i < 5 && waiting == 0; ++i) ASSERT_EQ(w.StepLook(1), 0);
    // This is the 30th counted frame. The five paused steps of the window not waited for were not
    // counted, while the waited-for window is stepped here with the pause on and still advances.
    EXPECT_EQ(w.StepLook(waiting), 0);
    EXPECT_EQ(w.StepLook(waiting), 1) << "the 31st frame ends it";
    // The ending step releases the surface itself, before the window leaves the list.
    EXPECT_EQ(Off_Msg.size(), surfaces - 1);
    field_.m_MessageList.pop_back();
    ExpectSurfacesInStep();
  }
}

TEST_F(MessageWindowTest, AKeyWindowGrowsForNineFramesUnlessItFollowsAnother) {
  for (int32_t followOn : {0, 1}) {
    cMessageSetup setup = TextAt(100, 100);
    setup.durationMode = kShowUntilKey;
    setup.followOn = followOn;
    cMessageWnd& w = Show(setup);
    int blank = 0;
    for (int frame = 0; frame < 12; ++frame) {
      // Wiping each frame keeps an earlier frame's drawing from hiding a blank one.
      Wipe();
      w.StepLook(1);
      w.Draw(&target_);
      if (Drawn() == 0) ++blank;
    }
    // Without the window style the growing box is not drawn at all.
    EXPECT_EQ(blank, followOn != 0 ? 0 : 9);
  }
}

// Centred, the 20-pixel window starts at 320 - 10 = 310. Scrolling 40 pixels on carries it to 270
// unless it is fixed to the screen.
TEST_F(MessageWindowTest, AScreenPlaceWindowScrollsWithTheStageUnlessFixed) {
  for (int32_t fixed : {0, 1}) {
    field_.m_ScrollX.m_dPos = 100;
    cMessageSetup setup = TextAt(0, 0);
    setup.posMode = kMsgPosCentre;
    setup.screenFixed = fixed;
    cMessageWnd& w = Show(setup);
    w.StepLook(0);
    w.Draw(&target_);
    EXPECT_EQ(w.m_nLastX, 310);
    field_.m_ScrollX.m_dPos = 140;
    w.StepLook(0);
    w.Draw(&target_);
    EXPECT_EQ(w.m_nLastX, fixed != 0 ? 310 : 270) << fixed;
  }
}

TEST_F(MessageWindowTest, AWindowOverACharacterEndsWhenTheCharacterIsGone) {
  cChara& chara = CharaList.emplace_back();
  chara.m_nId = 77;
  chara.m_Box = {200, 300, 231, 331};
  chara.m_nPicWidth = chara.m_nPicHeight = 32;
  cMessageSetup setup = TextAt(0, 0);
  setup.posMode = kMsgPosAboveSelf;
  setup.refId = 77;
  cMessageWnd& w = Show(setup);
  EXPECT_EQ(w.StepLook(0), 0);
  // Centred over the 32-pixel picture, with its bottom edge on the picture's top.
  EXPECT_EQ(w.m_nLastX, 200 + 16 - 10);
  EXPECT_EQ(w.m_nLastY, 300 - 18);
  CharaList.clear();
  // Removing the character does not touch the window. Its surface goes only when the list is next
  // stepped and drawn.
  EXPECT_EQ(Off_Msg.size(), 1u);
  field_.StepMessageList(0);
  field_.DrawMessageList(&target_);
  EXPECT_TRUE(field_.m_MessageList.empty());
  EXPECT_TRUE(Off_Msg.empty());
  EXPECT_TRUE(MsgSD.empty());
}

TEST_F(MessageWindowTest, SurfacesStayInStepThroughAddsRefreshesAndRemovals) {
  field_.m_StageVars[1] = 5;
  cMessageSetup refreshing = TextAt(0, 0, "#S1");
  refreshing.hasVars = refreshing.refresh = 1;
  refreshing.refreshInterval = 1;
  Show(TextAt(0, 0, "first"));
  cMessageWnd& middle = Show(refreshing);
  Show(TextAt(0, 0, "last"));
  ExpectSurfacesInStep();
  EXPECT_EQ(middle.m_strText, "5");
  // A refresh to a longer text makes a new surface at the old one's place.
  DDSURFACEDATA* second = &*std::next(Off_Msg.begin());
  // The middle window owns the second surface. Both lists follow window order, so a replacement
  // appended at the end would break the pairing.
  EXPECT_EQ(middle.m_pSurface, second);
  field_.m_StageVars[1] = 12345;
  field_.StepMessageList(0);
  field_.DrawMessageList(&target_);
  EXPECT_EQ(middle.m_strText, "12345");
  EXPECT_EQ(middle.m_nWidth, 5 * 6 + 2);
  EXPECT_EQ(middle.m_pSurface, &*std::next(Off_Msg.begin()));
  EXPECT_EQ(middle.m_pSurface->nWidth, 32);
  ExpectSurfacesInStep();
  // The same size: drawn again in place.
  field_.m_StageVars[1] = 54321;
  // 54321 has as many digits as 12345, so the width stays 32 and the surface, with pointers to it,
  // must survive the refresh.
  DDSURFACEDATA* kept = middle.m_pSurface;
  field_.StepMessageList(0);
  field_.DrawMessageList(&target_);
  EXPECT_EQ(middle.m_pSurface, kept);
  EXPECT_EQ(middle.m_strText, "54321");
  // Removals.
  field_.EraseMessage(field_.m_MessageList.begin());
  ExpectSurfacesInStep();
  field_.EraseMessage(std::prev(field_.m_MessageList.end()));
  ExpectSurfacesInStep();
  EXPECT_EQ(Off_Msg.size(), 1u);
  field_.ClearMessages();
  EXPECT_TRUE(Off_Msg.empty());
  EXPECT_TRUE(MsgSD.empty());
}

TEST_F(MessageWindowTest, ALostTextSurfaceIsDrawnAgain) {
  cMessageWnd& w = Show(TextAt(0, 0));
  // White does not occur in freshly drawn text, so a white pixel left over would show that the old
  // contents were kept.
  DDClear(w.m_pSurface, testutil::kWhite);
  w.m_pSurface->bLost = 1;
  w.StepLook(0);
  w.Draw(&target_);
  EXPECT_EQ(w.m_pSurface->bLost, 0);
  const std::vector<uint32_t> text = testutil::Colours(*w.m_pSurface);
  EXPECT_EQ(std::count(text.begin(), text.end(), 0xFFFFFFu), 0) << "cleared and drawn anew";
}

TEST_F(MessageWindowTest, ATakenItemsIconRisesOverTheHeroForThirtyFrames) {
  Player.resize(1);
  cHero& hero = Player[0];
  hero.m_nId = 1;
  hero.m_Box = {300, 200, 331, 231};
  hero.m_nPicWidth = hero.m_nPicHeight = 32;
  hero.ShowItemMessage(2, 1, 0);
  ASSERT_EQ(field_.m_MessageList.size(), 1u);
  cMessageWnd& icon = field_.m_MessageList.front();
  EXPECT_EQ(icon.m_nKind, kMsgIcon);
  EXPECT_EQ(icon.m_pSurface, nullptr);
  EXPECT_TRUE(Off_Msg.empty());
  int frames = 0;
  // The 31st call returns nonzero and ends the loop, leaving 30 counted frames.
  while (icon.StepLook(0) == 0) {
    ++frames;
    // It stays where it appeared while the hero walks on.
    hero.m_Box.x1 += 3;
    // Centred over the hero's starting box: half the 32-pixel picture less half the 16-pixel icon
    // gives 308, although the box's left edge moves 3 pixels a frame.
    EXPECT_EQ(icon.m_nLastX, 300 + 16 - 8);
    EXPECT_EQ(icon.m_nLastY, 200 - 16);
    // Bounds the loop in case the icon does not end.
    ASSERT_LT(frames, 100);
  }
  EXPECT_EQ(frames, 30);
}

}  // namespace
