#include "platform/audio/vox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "ogg_writer.h"
#include "project_dir.h"
#include "tools/byte_builder.h"

namespace {

// A sine of `hz` for `seconds`, on every channel.
demo::AudioClip Sine(int rate, int channels, double hz, double seconds, float amplitude = 0.5f) {
  demo::AudioClip clip;
  clip.sampleRate = rate;
  clip.channels = channels;
  const auto frames = static_cast<size_t>(seconds * rate);
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      clip.samples.push_back(amplitude * static_cast<float>(std::sin(2 * M_PI * hz * static_cast<double>(i) / rate)));
  return clip;
}

// The left channel of the mix.
std::vector<float> RenderLeft(size_t frames) {
  const std::vector<float> mix = testutil::RenderMix(frames);
  std::vector<float> left(frames);
  for (size_t i = 0; i < frames; ++i) left[i] = mix[2 * i];
  return left;
}

// Frames from the first to the last sample above the noise of the codec.
size_t SoundingFrames(const std::vector<float>& samples) {
  size_t first = samples.size(), last = 0;
  for (size_t i = 0; i < samples.size(); ++i)
    if (std::abs(samples[i]) > 0.05f) {
      first = std::min(first, i);
      last = i;
    }
  return first > last ? 0 : last - first + 1;
}

// The quietest stretch of `window` frames, as its root mean square.
float QuietestWindow(const std::vector<float>& samples, size_t window) {
  float quietest = 1.0f;
  for (size_t start = 0; start + window <= samples.size(); start += window / 2) {
    double sum = 0;
    for (size_t i = start; i < start + window; ++i) sum += samples[i] * samples[i];
    quietest = std::min(quietest, static_cast<float>(std::sqrt(sum / static_cast<double>(window))));
  }
  return quietest;
}

class VoxTest : public testutil::ProjectDirTest {
 protected:
  VoxTest() {
    library_ = LoadVoxLibrary();
    player_ = VoxLibraryEntry(library_, "CreateVox")();
  }
  ~VoxTest() override {
    player_->Delete();
    FreeVoxLibrary(library_);
  }

  static void WriteOgg(const std::string& name, const demo::AudioClip& clip) {
    MakeFile(name, testbytes::AsString(demo::EncodeOggVorbis(clip, 0.5f)));
  }

  testutil::OfflineAudio offline_;
  VoxLibrary* library_ = nullptr;
  cVoxPlayer* player_ = nullptr;
};

TEST_F(VoxTest, PlaysAPieceOnceAtTheMixersRate) {
  for (const int rate : {48000, 22050}) {
    SCOPED_TRACE(rate);
    WriteOgg("tone.ogg", Sine(rate, 1, 480.0, 0.25));
    ASSERT_TRUE(player_->Open("tone.ogg"));
    player_->SetLoop(0);
    player_->Play();
    const std::vector<float> mix = testutil::RenderMix(24000);
    std::vector<float> left(24000);
    for (size_t i = 0; i < left.size(); ++i) {
      left[i] = mix[2 * i];
      ASSERT_EQ(mix[2 * i + 1], left[i]) << "mono plays on both sides";
    }
    EXPECT_NEAR(static_cast<double>(SoundingFrames(left)), 12000, 150);
    int crossings = 0;
    for (size_t i = 1; i < 12000; ++i) crossings += (left[i - 1] < 0) != (left[i] < 0);
    EXPECT_NEAR(crossings, 240, 4) << "480 Hz stays 480 Hz";
    EXPECT_GT(QuietestWindow(std::vector<float>(left.begin() + 1000, left.begin() + 11000), 480), 0.3f);
  }
}

TEST_F(VoxTest, LoopsWithoutAGapAsOftenAsTold) {
  WriteOgg("loop.ogg", Sine(48000, 2, 500.0, 0.1));  // 50 whole periods
  ASSERT_TRUE(player_->Open("loop.ogg"));
  player_->SetLoop(kVoxLoopForever);
  player_->Play();
  EXPECT_GT(QuietestWindow(RenderLeft(48000), 96), 0.3f) << "no quiet stretch where the piece starts again";

  ASSERT_TRUE(player_->Open("loop.ogg"));
  player_->SetLoop(2);
  player_->Play();
  EXPECT_NEAR(static_cast<double>(SoundingFrames(RenderLeft(24000))), 14400, 150) << "three passes";

  WriteOgg("click.ogg", Sine(48000, 1, 1000.0, 0.02));
  ASSERT_TRUE(player_->Open("click.ogg"));
  player_->SetLoop(kVoxLoopForever);
  player_->Play();
  EXPECT_LT(SoundingFrames(RenderLeft(24000)), 2000u) << "too short to loop: it plays once";
}

TEST_F(VoxTest, StopGoesBackToTheStartAndDropLeavesNothingToPlay) {
  WriteOgg("tone.ogg", Sine(48000, 1, 480.0, 0.25));
  ASSERT_TRUE(player_->Open("tone.ogg"));
  player_->Play();
  RenderLeft(9000);
  player_->Stop();
  EXPECT_EQ(SoundingFrames(RenderLeft(1000)), 0u);
  player_->Play();
  EXPECT_NEAR(static_cast<double>(SoundingFrames(RenderLeft(24000))), 12000, 150) << "the whole piece again";
  player_->Drop();
  player_->Play();
  EXPECT_EQ(SoundingFrames(RenderLeft(1000)), 0u);
}

TEST_F(VoxTest, RefusesWhatIsNotAPlayableOggFile) {
  MakeFile("wave.ogg", "RIFF\x24\0\0\0WAVEfmt ");
  MakeFile("damaged.ogg", "OggS" + std::string(200, '\x01'));
  WriteOgg("surround.ogg", Sine(48000, 3, 480.0, 0.1));
  ASSERT_EQ(mkfifo("pipe.ogg", 0600), 0);
  MakeFile("huge.ogg", "OggS");
  ASSERT_EQ(truncate("huge.ogg", static_cast<off_t>(kMaxOggFileBytes + 1)), 0);
  for (const char* name : {"missing.ogg", "wave.ogg", "damaged.ogg", "surround.ogg", "pipe.ogg", "huge.ogg"}) {
    EXPECT_FALSE(player_->Open(name)) << name;
    player_->Play();
    EXPECT_EQ(SoundingFrames(RenderLeft(100)), 0u) << name;
  }
  const auto lines = testutil::OfflineAudio::ReportLines();
  ASSERT_EQ(lines.size(), 5u) << "a missing file is not worth a line";
  EXPECT_EQ(lines[2], "Ogg surround.ogg: not mono or stereo");
}

TEST(VoxLibraryTest, HasOneEntryAndCanBeTakenAway) {
  VoxLibrary* library = LoadVoxLibrary();
  ASSERT_NE(library, nullptr);
  EXPECT_NE(VoxLibraryEntry(library, "CreateVox"), nullptr);
  EXPECT_EQ(VoxLibraryEntry(library, "DeleteVox"), nullptr);
  FreeVoxLibrary(library);
  SetVoxLibraryPresent(false);
  EXPECT_EQ(LoadVoxLibrary(), nullptr);
  SetVoxLibraryPresent(true);
}

}  // namespace
