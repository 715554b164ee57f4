#include "sound/sound_requests.h"

#include <gtest/gtest.h>

#include "sound/sound_request_recorder.h"

namespace {

using testutil::SoundRequestRecorder;

TEST(SoundRequestsTest, SystemSoundsAskForTheirEntryAndDatabaseSoundsFollowThem) {
  SoundRequestRecorder recorder;
  PlaySystemSound(9);
  PlaySoundEffect(3);
  PlaySoundEffect(-1);  // the low 16 bits, signed
  PlaySoundEffect(0x10005);
  EXPECT_EQ(recorder.Take(), (std::vector<int64_t>{9, 19, 15, 21}));
}

TEST(SoundRequestsTest, SoundZeroOfTheDatabasePlaysNothing) {
  SoundRequestRecorder recorder;
  PlaySoundEffect(0);
  PlaySoundEffect(0x10000);
  EXPECT_TRUE(recorder.Take().empty());
}

TEST(SoundRequestsTest, WithoutAMainWindowTheRequestGoesNowhere) {
  const HWND previous = hWndMain;
  hWndMain = nullptr;
  PlaySystemSound(1);
  PlaySoundEffect(2);
  hWndMain = previous;
}

}  // namespace
