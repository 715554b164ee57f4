#pragma once
// The fixture of the message-window and picture tests: the drawing library
// up on DirectDraw at 32 bits with the test palette, a message font of
// fixed pitch 6 and line pitch 16 (so "abc" makes a window of 20 x 18), a
// play field of the test's own as the running play, and a white 640 x 480
// target to draw on.

#include <algorithm>
#include <functional>
#include <vector>

#include "data/data_state_keeper.h"
#include "data/save_data.h"
#include "draw/dd_blit.h"
#include "draw/draw_test_util.h"
#include "draw/font.h"
#include "world/hero.h"
#include "world/message_window.h"
#include "world/world_test_util.h"

namespace testutil {

// A play field that records the holds asked of it and runs `onHold` in
// place of the pause loop.
class HoldingField : public TestField {
 public:
  int32_t HoldGame(const cJobRequest& job) override {
    jobs.push_back(job);
    if (onHold) onHold(job);
    return m_bAbort != 0 ? 0 : 1;
  }
  std::vector<cJobRequest> jobs;
  std::function<void(const cJobRequest&)> onHold;
};

class DisplayTest : public DrawTest {
 protected:
  DisplayTest() {
    EXPECT_TRUE(Start(FindBackend("DD32Window")));
    UseTestPalette();
    EXPECT_TRUE(GameFont[1].Create("ＭＳ ゴシック", 0, 16, 6, 16, kRed, nullptr, 1, kBlue, nullptr, 0));
    SaveData.CommonVars.assign(1001, 0);
    PlayScene = &field_;
    EXPECT_TRUE(DDCreateSurface(&target_, 640, 480, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    DDClear(&target_, kWhite);
  }
  ~DisplayTest() override {
    field_.ClearMessages();
    field_.ClearPictures();
    GameFont[1].Release();
    DDReleaseSurface(&target_);
  }

  // Pixels of the target that are no longer white.
  int Drawn() {
    const std::vector<uint32_t> colours = Colours(target_);
    return static_cast<int>(std::count_if(colours.begin(), colours.end(), [](uint32_t c) { return c != 0xFFFFFF; }));
  }
  void Wipe() { DDClear(&target_, kWhite); }

  // A text window of "abc" at screen cell (0, 0) plus (x, y).
  static cMessageSetup TextAt(int32_t x, int32_t y, const char* text = "abc") {
    cMessageSetup setup;
    setup.kind = kMsgText;
    setup.text = text;
    setup.posMode = kMsgPosScreen;
    setup.dotX = x;
    setup.dotY = y;
    setup.screenFixed = 1;
    setup.durationMode = kShowUntilStageEnd;
    return setup;
  }

  DataStateKeeper dataState_;
  HoldingField field_;
  FlowStateKeeper flowState_;  // after the field, so that the objects in play go before it does
  DDSURFACEDATA target_;
};

}  // namespace testutil
