/*
 * Checks the commands that put messages, effects and pictures on the screen and those that hold
 * the game while they are shown. The tests call the executors directly on the hero and then read
 * the display lists in field_ and the wait jobs recorded in field_.jobs. Messages and pictures
 * also have global lists beside the ones in field_, and the tests check that these grow and shrink
 * together. A hold can be watched through field_.onHold, which runs while the waiting window is
 * still in the list.
 */
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/command_kinds.h"
#include "data/database.h"
#include "flow/command_table.h"
#include "flow/executors.h"
#include "platform/message_box.h"
#include "sound/sound_request_recorder.h"
#include "world/display_test_util.h"
#include "world/picture.h"

namespace {

class PauseCommandsTest : public testutil::DisplayTest {
 protected:
  PauseCommandsTest() {
    Player.resize(1);
    hero().m_nId = 1;
    Database.EffectList.resize(2);
    // Entry 0 is left unused because number 0 in a command means "clear". The two frame times add
    // up to 5 tenths, so one run of the animation lasts 5 * 6 = 30 game frames. The odd width of
    // 33 gives a half pixel to round at 50 percent.
    cAnimEffectDef& effect = Database.EffectList[1];
    effect.width = 33;
    effect.height = 20;
    effect.frames.resize(2);
    effect.frames[0].time = 2;
    effect.frames[1].time = 3;
    BuildEffectStepTable(EffectStepTable);
    Database.PictureList.resize(3);
    Database.PictureList[1].file =
        Bitmap("pic.bmp", testutil::Picture8(8, 4, std::vector<uint32_t>(32, testutil::kRed)));
    Database.PictureList[2].file = "bmp\\missing.bmp";
  }
  ~PauseCommandsTest() override { BuildEffectStepTable(EffectStepTable); }

  cHero& hero() { return Player[0]; }

  // Gives the command as many zeroed parameters as its kind has in CharaCmdKinds, then sets the
  // listed {index, value} pairs. An index has to be below that count, since nothing here checks
  // it.
  static cFlowCmd Command(int8_t kind, std::initializer_list<std::pair<int32_t, int32_t>> params,
                          const char* text = "") {
    cFlowCmd command;
    command.kind = kind;
    command.parameters.assign(static_cast<size_t>(CharaCmdKinds[static_cast<size_t>(kind)].paramCount), 0);
    for (const auto& [index, value] : params) command.parameters[static_cast<size_t>(index)] = value;
    command.text = text;
    return command;
  }
  // A message at the screen centre, shown until the stage ends, with id
  // `id` (0: none).
  static cFlowCmd Message(const char* text, int32_t id = 0, std::initializer_list<std::pair<int32_t, int32_t>> more = {}) {
    // Parameter 12 says whether the message has an id and 13 holds it. The pairs in `more` are
    // written last, so they can replace the defaults, such as the display mode in parameter 6.
    cFlowCmd command = Command(kCmdMessage, {{6, kShowUntilStageEnd}, {12, id != 0 ? 1 : 0}, {13, id}}, text);
    for (const auto& [index, value] : more) command.parameters[static_cast<size_t>(index)] = value;
    return command;
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const cMessageWnd& w : field_.m_MessageList) texts.push_back(w.m_strText);
    return texts;
  }

  testutil::SoundRequestRecorder sounds_;
};

TEST_F(PauseCommandsTest, AMessageWithAnIdIsRefilledInPlaceOrReplacedAtItsPlace) {
  ExecMessage(hero(), Message("one"), 0);
  ExecMessage(hero(), Message("abc", 7), 0);
  ExecMessage(hero(), Message("two"), 0);
  // The address of the window and its surface are kept to tell a refill from a replacement. They
  // are good only until the message of another size puts a new window in this place.
  const cMessageWnd* window = &*std::next(field_.m_MessageList.begin());
  DDSURFACEDATA* surface = window->m_pSurface;
  // The same size: the same window and surface.
  ExecMessage(hero(), Message("xyz", 7), 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"one", "xyz", "two"}));
  EXPECT_EQ(&*std::next(field_.m_MessageList.begin()), window);
  EXPECT_EQ(window->m_pSurface, surface);
  // Another size: a new window at the same place.
  ExecMessage(hero(), Message("longer", 7), 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"one", "longer", "two"}));
  // The old window's entries are gone from both global lists; a leftover would make the count 4.
  EXPECT_EQ(Off_Msg.size(), 3u);
  EXPECT_EQ(MsgSD.size(), 3u);
  // Removing an id that is not shown does nothing; one that is, removes it.
  ExecMessage(hero(), Message("", 8, {{15, 1}}), 0);
  ExecMessage(hero(), Message("", 0, {{15, 1}}), 0);
  EXPECT_EQ(field_.m_MessageList.size(), 3u);
  ExecMessage(hero(), Message("", 7, {{15, 1}}), 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(Off_Msg.size(), 2u);
  EXPECT_EQ(MsgSD.size(), 2u);
  EXPECT_TRUE(field_.jobs.empty());
}

TEST_F(PauseCommandsTest, AKeyWaitHasTheKeyDelayAndOpeningSoundUnlessItContinuesAMessage) {
  // The `chain` argument of 1 means that the wait continues a message already begun. Clearing the
  // jobs on each pass keeps jobs[0] the job of that pass.
  for (int32_t chain : {0, 1}) {
    field_.jobs.clear();
    size_t shownDuringHold = 0;
    // Runs during the hold, so it sees the window that is removed once the wait is over: 1 window
    // here, none after the call.
    field_.onHold = [&](const cJobRequest&) { shownDuringHold = field_.m_MessageList.size(); };
    ExecMessage(hero(), Message("wait", 0, {{6, kShowUntilKey}, {8, 1}}), chain);
    ASSERT_EQ(field_.jobs.size(), 1u);
    const cJobRequest& job = field_.jobs[0];
    EXPECT_EQ(job.nKind, 1);
    EXPECT_EQ(job.bWaitKey, 1);
    EXPECT_EQ(job.nKeyDelay, chain != 0 ? 0 : 10);
    EXPECT_EQ(sounds_.Take(), chain != 0 ? std::vector<int64_t>{} : std::vector<int64_t>{11});
    EXPECT_EQ(shownDuringHold, 1u);
    EXPECT_TRUE(field_.m_MessageList.empty()) << "the window goes with its wait";
    EXPECT_TRUE(Off_Msg.empty());
  }
}

TEST_F(PauseCommandsTest, EveryWaitGetsAJobOfItsOwn) {
  // A timed wait of t tenths lasts 6 t frames (param 17: one frame).
  ExecMessage(hero(), Message("t", 0, {{6, kShowForTime}, {7, 5}, {8, 1}}), 0);
  ExecMessage(hero(), Message("t", 0, {{6, kShowForTime}, {7, 5}, {8, 1}, {17, 1}}), 0);
  // Until the stage ends: a wait for the key, not the job left before.
  ExecMessage(hero(), Message("s", 0, {{6, kShowUntilStageEnd}, {8, 1}}), 1);
  ExecGameWait(hero(), Command(kCmdGameWait, {{0, 4}}));
  // 0x7FFFFFFF tenths times 6 doesn't fit into 32 bits; the frame count stops at INT32_MAX instead
  // of wrapping to a short or negative wait.
  ExecGameWait(hero(), Command(kCmdGameWait, {{0, 0x7FFFFFFF}}));
  ASSERT_EQ(field_.jobs.size(), 5u);
  // In the order of the calls: 5 tenths * 6 = 30 frames, one frame by parameter 17 whatever the
  // time says, a key wait without a frame count, then 4 * 6 = 24 and the capped wait. Five
  // separate entries show that no call reuses an earlier job.
  const struct {
    int32_t kind, waitKey, frames;
  } expected[] = {{1, 0, 30}, {1, 0, 1}, {1, 1, 0}, {0, 0, 24}, {0, 0, INT32_MAX}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(field_.jobs[i].nKind, expected[i].kind) << i;
    EXPECT_EQ(field_.jobs[i].bWaitKey, expected[i].waitKey) << i;
    EXPECT_EQ(field_.jobs[i].nFrames, expected[i].frames) << i;
    EXPECT_EQ(field_.jobs[i].nKeyDelay, 0) << i;
  }
  EXPECT_TRUE(field_.m_MessageList.empty());
}

TEST_F(PauseCommandsTest, AGameWaitShowsAnInvisibleTimerForItsHold) {
  std::vector<int32_t> timers;
  field_.onHold = [&](const cJobRequest&) {
    // Packs the frames left and the kind into one number, so a single comparison covers both. The
    // timer for 10 tenths has 60 frames left; the text message has 0.
    for (const cMessageWnd& w : field_.m_MessageList) timers.push_back(w.m_nFramesLeft * 100 + w.m_nKind);
  };
  ExecMessage(hero(), Message("stays"), 0);
  ExecGameWait(hero(), Command(kCmdGameWait, {{0, 10}}));
  EXPECT_EQ(timers, (std::vector<int32_t>{0 * 100 + kMsgText, 60 * 100 + kMsgTimer}));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"stays"}));
}

TEST_F(PauseCommandsTest, EffectsAreScaledPlacedAndCleared) {
  ExecEffect(hero(), Command(kCmdEffect, {{0, 1}, {6, 50}}));
  ASSERT_EQ(field_.m_EffectList.size(), 1u);
  EXPECT_EQ(field_.m_EffectList.back().m_nWidth, 17) << "16.5 rounds away from zero";
  EXPECT_EQ(field_.m_EffectList.back().m_nHeight, 10);
  // Centred on x = 320 with half the width in whole pixels: 17 / 2 = 8.
  EXPECT_DOUBLE_EQ(field_.m_EffectList.back().m_dX, 320 - 8);
  // A negative size counts as 0.
  ExecEffect(hero(), Command(kCmdEffect, {{0, 1}, {6, -50}}));
  EXPECT_EQ(field_.m_EffectList.back().m_nWidth, 0);
  EXPECT_TRUE(field_.jobs.empty());
  // A waiting effect holds the game for its animation and stays.
  ExecEffect(hero(), Command(kCmdEffect, {{0, 1}, {6, 100}, {7, 1}}));
  ASSERT_EQ(field_.jobs.size(), 1u);
  EXPECT_EQ(field_.jobs[0].nKind, 2);
  // The animation's 2 + 3 = 5 tenths, at 6 frames each.
  EXPECT_EQ(field_.jobs[0].nFrames, 30);
  EXPECT_EQ(field_.m_EffectList.size(), 3u);
  ExecEffect(hero(), Command(kCmdEffect, {{0, 0}}));
  EXPECT_TRUE(field_.m_EffectList.empty());
}

TEST_F(PauseCommandsTest, PicturesAreShownReplacedByIdAndCleared) {
  // Parameter 7 is the size in percent, and 12 and 13 give the id as they do for messages. This
  // picture is shown between two without an id, so the test can tell whether its place in the list
  // is kept.
  const cFlowCmd kShow = Command(kCmdShowPicture, {{0, 1}, {7, 100}, {12, 1}, {13, 5}});
  ExecShowPicture(hero(), Command(kCmdShowPicture, {{0, 1}, {7, 100}}));
  ExecShowPicture(hero(), kShow);
  ExecShowPicture(hero(), Command(kCmdShowPicture, {{0, 1}, {7, 200}}));
  ASSERT_EQ(field_.m_PictureList.size(), 3u);
  EXPECT_EQ(field_.m_PictureList.front().m_nWidth, 8);
  EXPECT_EQ(field_.m_PictureList.back().m_nWidth, 16);
  EXPECT_DOUBLE_EQ(field_.m_PictureList.front().m_dX, 320 - 4);
  // The same id again: replaced at its place.
  cFlowCmd bigger = kShow;
  // Another size makes the replacement visible: 50 percent of the 8 pixel picture is 4.
  bigger.parameters[7] = 50;
  ExecShowPicture(hero(), bigger);
  ASSERT_EQ(field_.m_PictureList.size(), 3u);
  EXPECT_EQ(std::next(field_.m_PictureList.begin())->m_nWidth, 4);
  EXPECT_EQ(ShowPicSD.size(), 3u);
  EXPECT_EQ(ShowPicList.size(), 3u);
  // Number 0 with the id removes that picture; without an id, all.
  ExecShowPicture(hero(), Command(kCmdShowPicture, {{0, 0}, {12, 1}, {13, 5}}));
  EXPECT_EQ(field_.m_PictureList.size(), 2u);
  EXPECT_EQ(ShowPicSD.size(), 2u);
  ExecShowPicture(hero(), Command(kCmdShowPicture, {{0, 0}}));
  EXPECT_TRUE(field_.m_PictureList.empty());
  EXPECT_TRUE(ShowPicSD.empty());
  EXPECT_TRUE(ShowPicList.empty());
}

TEST_F(PauseCommandsTest, AWaitingPictureGoesWithItsWait) {
  // Parameter 8 chooses how long the picture stays, 9 gives the tenths (2 * 6 = 12 frames) and 10
  // makes the game wait.
  ExecShowPicture(hero(), Command(kCmdShowPicture, {{0, 1}, {7, 100}, {8, kShowForTime}, {9, 2}, {10, 1}}));
  ExecShowPicture(hero(), Command(kCmdShowPicture, {{0, 1}, {7, 100}, {8, kShowUntilKey}, {10, 1}}));
  ASSERT_EQ(field_.jobs.size(), 2u);
  EXPECT_EQ(field_.jobs[0].nKind, 3);
  EXPECT_EQ(field_.jobs[0].nFrames, 12);
  EXPECT_EQ(field_.jobs[1].bWaitKey, 1);
  // Unlike a message that opens a key wait, a picture has no key delay.
  EXPECT_EQ(field_.jobs[1].nKeyDelay, 0);
  EXPECT_TRUE(field_.m_PictureList.empty());
  EXPECT_TRUE(ShowPicSD.empty());
}

TEST_F(PauseCommandsTest, AMissingPictureFileIsReportedAndClosesTheGameLeavingTheRestAsItWas) {
  ExecShowPicture(hero(), Command(kCmdShowPicture, {{0, 1}, {7, 100}}));
  // The counters are reset after the good picture, so what they hold below comes from the failing
  // command alone.
  ResetCloseRequestCount();
  ResetRecordedMessageBoxes();
  // Asks for a wait as well, to show that no job is left behind when the picture can't be loaded.
  ExecShowPicture(hero(), Command(kCmdShowPicture, {{0, 2}, {7, 100}, {10, 1}}));
  EXPECT_EQ(CloseRequestCount(), 1);
  const std::vector<RecordedMessageBox> boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("bmp\\missing.bmp 読み込み失敗！"), std::string::npos);
  EXPECT_NE(ReportText().find("bmp\\missing.bmp 読み込み失敗！"), std::string::npos);
  EXPECT_EQ(field_.m_PictureList.size(), 1u);
  EXPECT_EQ(ShowPicSD.size(), 1u);
  EXPECT_EQ(ShowPicList.size(), 1u);
  EXPECT_TRUE(field_.jobs.empty());
}

TEST_F(PauseCommandsTest, WhilePlayIsAbortedTheDisplayCommandsDoNothing) {
  // The commands below all ask for a wait, so the empty job list shows that they stop before
  // holding the game and not only before drawing.
  field_.m_bAbort = 1;
  ExecMessage(hero(), Message("x", 0, {{8, 1}}), 0);
  ExecEffect(hero(), Command(kCmdEffect, {{0, 1}, {7, 1}}));
  ExecShowPicture(hero(), Command(kCmdShowPicture, {{0, 1}, {10, 1}}));
  EXPECT_TRUE(field_.m_MessageList.empty());
  EXPECT_TRUE(field_.m_EffectList.empty());
  EXPECT_TRUE(field_.m_PictureList.empty());
  EXPECT_TRUE(field_.jobs.empty());
  EXPECT_TRUE(sounds_.Take().empty());
}

}  // namespace
