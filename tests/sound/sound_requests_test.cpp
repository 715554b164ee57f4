/*
 * Checks which requests the sound calls send to the main window, with the recorder's window in its
 * place. Each test makes the recorder first, calls the play functions, then drains the notes with
 * Take or TakeMusic, so the order of calls shows too.
 */
#include "sound/sound_requests.h"

#include <gtest/gtest.h>

#include "data/data_state_keeper.h"
#include "data/save_data.h"
#include "platform/messages.h"
#include "sound/sound_request_recorder.h"
#include "support/main_window_handle.h"

namespace {

using testutil::SoundRequestRecorder;

TEST(SoundRequestsTest, SystemSoundsAskForTheirEntryAndDatabaseSoundsFollowThem) {
  SoundRequestRecorder recorder;
  PlaySystemSound(9);
  PlaySoundEffect(3);
  PlaySoundEffect(-1);  // the low 16 bits, signed
  PlaySoundEffect(0x10005);
  // Database sounds sit 16 entries up: 3 gives 19, -1 gives 15, and 0x10005 keeps its low 5 and
  // gives 21.
  EXPECT_EQ(recorder.Take(), (std::vector<int64_t>{9, 19, 15, 21}));
}

TEST(SoundRequestsTest, SoundZeroOfTheDatabasePlaysNothing) {
  SoundRequestRecorder recorder;
  PlaySoundEffect(0);
  // The low 16 bits are 0, so this is sound zero again.
  PlaySoundEffect(0x10000);
  EXPECT_TRUE(recorder.Take().empty());
}

// Without a main window a request returns at once and is not kept for the
// window that comes next.
TEST(SoundRequestsTest, WithoutAMainWindowTheRequestGoesNowhere) {
  SoundRequestRecorder recorder;
  hWndMain = nullptr;
  PlaySystemSound(kSoundDecide);
  PlaySoundEffect(2);
  hWndMain = recorder.window();
  PlaySystemSound(kSoundCancel);
  EXPECT_EQ(recorder.Take(), (std::vector<int64_t>{kSoundCancel}));
}

TEST(SoundRequestTest, StageMusicAsksForSlotFourWithTheLoopFlagLeftInTheSaveData) {
  const testutil::DataStateKeeper dataState;
  testutil::SoundRequestRecorder recorder;
  PlayBgm(7, 1);
  // The music request carries slot and number alone, so the loop flag is read here.
  EXPECT_EQ(SaveData.nBgmLoop, 1);
  PlayBgm(0, 0);  // stops the music
  EXPECT_EQ(SaveData.nBgmLoop, 0);
  const std::vector<std::pair<int64_t, int64_t>> expected = {{4, 7}, {4, 0}};
  EXPECT_EQ(recorder.TakeMusic(), expected);
}

}  // namespace
