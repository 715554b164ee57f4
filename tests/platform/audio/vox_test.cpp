#include "platform/audio/vox.h"

#include <sys/stat.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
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

// The left channel of the mix, pulled as the audio device pulls it.
std::vector<float> RenderLeft(size_t frames) {
  constexpr size_t kDeviceBlock = 1024;
  std::vector<float> left;
  for (size_t done = 0; done < frames; done += kDeviceBlock) {
    const size_t block = std::min(kDeviceBlock, frames - done);
    const std::vector<float> mix = testutil::RenderMix(block);
    for (size_t i = 0; i < block; ++i) left.push_back(mix[2 * i]);
  }
  return left;
}

// Total harmonic distortion and noise, in dB: what is left of `samples`
// (at `rate`) after the best-fitting sine of exactly `hz` is taken away,
// against that sine. `samples` must hold a whole number of periods. A pitch
// off by a fraction of a hertz, a dropped or doubled frame or a phase jump
// leaves a large residual, as distortion does.
double ThdPlusNoiseDb(const std::vector<float>& samples, double hz, int rate) {
  const double step = 2 * M_PI * hz / rate;
  double sine = 0, cosine = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    sine += samples[i] * std::sin(step * static_cast<double>(i));
    cosine += samples[i] * std::cos(step * static_cast<double>(i));
  }
  const auto n = static_cast<double>(samples.size());
  sine *= 2 / n;
  cosine *= 2 / n;
  double fitted = 0, residual = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const double fit = sine * std::sin(step * static_cast<double>(i)) + cosine * std::cos(step * static_cast<double>(i));
    fitted += fit * fit;
    residual += (samples[i] - fit) * (samples[i] - fit);
  }
  return 10 * std::log10(residual / fitted);
}

// The left channel of a file as libvorbisfile alone decodes it, at its own rate.
std::vector<float> DecodedLeft(const char* name) {
  OggVorbis_File file;
  std::vector<float> left;
  if (ov_fopen(name, &file) != 0) return left;
  float** pcm = nullptr;
  int link = 0;
  for (long frames; (frames = ov_read_float(&file, &pcm, 4096, &link)) > 0;)
    left.insert(left.end(), pcm[0], pcm[0] + frames);
  ov_clear(&file);
  return left;
}

// The frames up to the last one that is not silent.
size_t FramesToLastSound(const std::vector<float>& samples) {
  for (size_t i = samples.size(); i-- > 0;)
    if (samples[i] != 0.0f) return i + 1;
  return 0;
}

// Round(frames x 48000 / rate).
size_t AtMixerRate(size_t frames, int rate) {
  return (frames * cAudioMixer::kRate + static_cast<size_t>(rate) / 2) / static_cast<size_t>(rate);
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

  static void WriteOgg(const std::string& name, const demo::AudioClip& clip, float quality = 0.5f) {
    MakeFile(name, testbytes::AsString(demo::EncodeOggVorbis(clip, quality)));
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

// A looping one-second tone, pulled across its decoder's blocks and its
// loop seam: the second from the middle of the first pass to the middle of
// the second is as clean and in tune as the codec's own decode of it. (The
// codec itself leaves -40 to -55 dB on a pure tone, so the bound is the
// decode's; the resampler alone is held to -55 dB in its own test.)
TEST_F(VoxTest, ATonePlaysAsCleanAndInTuneAsItsDecodeAtEveryRate) {
  for (const int rate : {22050, 44100, 48000}) {
    for (const double hz : {1000.0, 3000.0, 6000.0}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz file, " << hz << " Hz tone");
      WriteOgg("tone.ogg", Sine(rate, 2, hz, 1.0), 1.0f);
      std::vector<float> decoded = DecodedLeft("tone.ogg");
      ASSERT_EQ(decoded.size(), static_cast<size_t>(rate));
      std::rotate(decoded.begin(), decoded.begin() + rate / 2, decoded.end());
      ASSERT_TRUE(player_->Open("tone.ogg"));
      player_->SetLoop(kVoxLoopForever);
      player_->Play();
      const std::vector<float> left = RenderLeft(cAudioMixer::kRate * 2);
      const std::vector<float> played(left.begin() + cAudioMixer::kRate / 2, left.begin() + cAudioMixer::kRate * 3 / 2);
      EXPECT_LT(ThdPlusNoiseDb(played, hz, cAudioMixer::kRate), ThdPlusNoiseDb(decoded, hz, rate) + 0.5);
    }
  }
}

// A piece lasts exactly its length at the mixer's rate, pass after pass.
TEST_F(VoxTest, EveryPassLastsExactlyThePiecesLength) {
  for (const int rate : {22050, 44100, 48000}) {
    SCOPED_TRACE(rate);
    // Ends near a peak, so its last frame is not silent.
    demo::AudioClip clip = Sine(rate, 1, 1000.0, 0.3 + 0.25 / 1000.0);
    WriteOgg("tone.ogg", clip);
    for (const int loops : {0, 2}) {
      ASSERT_TRUE(player_->Open("tone.ogg"));
      player_->SetLoop(loops);
      player_->Play();
      const std::vector<float> left = RenderLeft(cAudioMixer::kRate);
      EXPECT_EQ(FramesToLastSound(left), AtMixerRate(clip.FrameCount() * static_cast<size_t>(loops + 1), rate))
          << loops << " loops";
    }
  }
}

TEST_F(VoxTest, AChainedFilePlaysEveryLinkInOrder) {
  const demo::AudioClip links[] = {Sine(22050, 2, 500.0, 0.25), Sine(22050, 2, 1000.0, 0.3 + 0.25 / 1000.0)};
  MakeFile("chain.ogg", testbytes::AsString(demo::EncodeChainedOggVorbis(links, 1.0f)));
  ASSERT_TRUE(player_->Open("chain.ogg"));
  player_->SetLoop(0);
  player_->Play();
  const std::vector<float> left = RenderLeft(cAudioMixer::kRate);
  const size_t firstEnd = AtMixerRate(links[0].FrameCount(), 22050);
  EXPECT_EQ(FramesToLastSound(left), firstEnd + AtMixerRate(links[1].FrameCount(), 22050));
  const auto stretch = [&](size_t from) { return std::vector<float>(left.begin() + from, left.begin() + from + 4800); };
  EXPECT_LT(ThdPlusNoiseDb(stretch(1200), 500.0, cAudioMixer::kRate), -30.0) << "the first link";
  EXPECT_LT(ThdPlusNoiseDb(stretch(firstEnd + 1200), 1000.0, cAudioMixer::kRate), -30.0) << "then the second";

  const demo::AudioClip mixed[] = {Sine(22050, 2, 500.0, 0.1), Sine(44100, 2, 500.0, 0.1)};
  MakeFile("mixed.ogg", testbytes::AsString(demo::EncodeChainedOggVorbis(mixed, 0.5f)));
  EXPECT_FALSE(player_->Open("mixed.ogg"));
  EXPECT_EQ(testutil::OfflineAudio::ReportLines().back(), "Ogg mixed.ogg: parts of different formats");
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
