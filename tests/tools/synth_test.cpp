/*
 * Mixes single tones into clips at low sample rates, where a period is a few samples long and the
 * expected values can be worked out by hand. MixTone adds to the samples already there and
 * lengthens the clip when the tone runs past its end, so most tests start from an empty clip and
 * read the tone straight from it. Square, sine and noise are covered, then the envelope, a pitch
 * slide and tones that must change nothing.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

using demo::Waveform;

TEST(SynthTest, KeyFrequencies) {
  EXPECT_DOUBLE_EQ(demo::KeyFrequency(69), 440.0);
  EXPECT_DOUBLE_EQ(demo::KeyFrequency(81), 880.0);
  EXPECT_DOUBLE_EQ(demo::KeyFrequency(57), 220.0);
  // Key 60 is nine semitones below 69: 440 * 2^(-9/12) = 261.6256.
  EXPECT_NEAR(demo::KeyFrequency(60), 261.6256, 1e-4);
}

TEST(SynthTest, SquareWaveFollowsItsDutyAndPitch) {
  demo::AudioClip clip{8000, 1, {}};
  demo::Tone tone;
  tone.startHz = tone.endHz = 1000.0;  // 8 samples a period
  tone.duty = 0.25;
  tone.seconds = 0.002;
  tone.volume = 0.5;
  // The tone lasts 0.002 * 8000 = 16 samples, two periods, each high for 0.25 * 8 = 2 samples.
  demo::MixTone(clip, 0.0, tone);
  const std::vector<float> period{0.5f, 0.5f, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f};
  ASSERT_EQ(clip.samples.size(), 16u);
  EXPECT_EQ(std::vector<float>(clip.samples.begin(), clip.samples.begin() + 8), period);
  EXPECT_EQ(std::vector<float>(clip.samples.begin() + 8, clip.samples.end()), period);
}

TEST(SynthTest, SineIsMixedIntoEveryChannelAtItsTime) {
  demo::AudioClip clip{8000, 2, std::vector<float>(4, 0.25f)};  // two frames already there
  demo::Tone tone;
  tone.waveform = Waveform::kSine;
  tone.startHz = tone.endHz = 2000.0;  // 4 samples a period
  tone.seconds = 0.001;
  tone.volume = 0.5;
  // The start is 0.00025 * 8000 = frame 2 and the length 8 frames, so the clip grows from 2 frames
  // to 10.
  demo::MixTone(clip, 0.00025, tone);  // from frame 2 on
  ASSERT_EQ(clip.FrameCount(), 10u);
  const float expected[] = {0.25f, 0.25f, 0.0f, 0.5f, 0.0f, -0.5f, 0.0f, 0.5f, 0.0f, -0.5f};
  for (size_t frame = 0; frame < 10; ++frame) {
    EXPECT_NEAR(clip.samples[2 * frame], expected[frame], 1e-6) << frame;
    EXPECT_EQ(clip.samples[2 * frame], clip.samples[2 * frame + 1]) << frame;
  }
}

TEST(SynthTest, EnvelopeShapesTheLevel) {
  demo::AudioClip clip{1000, 1, {}};
  demo::Tone tone;
  tone.startHz = tone.endHz = 0.0;  // a square held high: the samples are the level
  tone.seconds = 1.0;
  tone.volume = 0.8;
  tone.envelope = {0.1, 0.2, 0.5, 0.25};
  demo::MixTone(clip, 0.0, tone);
  ASSERT_EQ(clip.samples.size(), 1000u);
  struct Point {
    size_t index;
    float level;
  };
  // Index 200 is halfway down from 0.8 to the held level 0.8 * 0.5 = 0.4, so 0.6. The fade starts
  // at 750: index 875 is halfway, and 999 has 1/250 of 0.4 left, 0.0016.
  const Point points[] = {{0, 0.0f},   {50, 0.4f},  {100, 0.8f},  {200, 0.6f}, {300, 0.4f},
                          {600, 0.4f}, {750, 0.4f}, {875, 0.2f}, {999, 0.0016f}};
  for (const Point& p : points) EXPECT_NEAR(clip.samples[p.index], p.level, 1e-5) << p.index;
}

TEST(SynthTest, NoiseIsBoundedAndRepeatable) {
  demo::Tone tone;
  tone.waveform = Waveform::kNoise;
  tone.startHz = tone.endHz = 2000.0;
  tone.seconds = 0.05;
  tone.volume = 0.3;
  demo::AudioClip first{8000, 1, {}};
  demo::AudioClip second{8000, 1, {}};
  demo::MixTone(first, 0.0, tone);
  demo::MixTone(second, 0.0, tone);
  EXPECT_EQ(first.samples, second.samples);
  EXPECT_TRUE(std::all_of(first.samples.begin(), first.samples.end(), [](float s) { return std::fabs(s) <= 0.3f; }));
  // A new level every fourth sample, and not always the same one.
  EXPECT_EQ(first.samples[0], first.samples[3]);
  std::vector<float> levels = first.samples;
  std::sort(levels.begin(), levels.end());
  // There are 400 samples and so 100 levels, of which more than 50 must differ. std::unique drops
  // only neighbouring duplicates, hence the sort.
  EXPECT_GT(std::unique(levels.begin(), levels.end()) - levels.begin(), 50);
}

TEST(SynthTest, PitchSlideChangesThePeriod) {
  demo::AudioClip clip{8000, 1, {}};
  demo::Tone tone;
  tone.startHz = 500.0;
  tone.endHz = 2000.0;
  tone.seconds = 0.5;
  tone.volume = 1.0;
  demo::MixTone(clip, 0.0, tone);
  // Counts steps from below zero to above it, one for each period of the square wave.
  auto risingEdges = [&clip](size_t from, size_t to) {
    int edges = 0;
    for (size_t i = from + 1; i < to; ++i) edges += clip.samples[i - 1] < 0 && clip.samples[i] > 0;
    return edges;
  };
  // The first and the last eighth of a second: 687.5 and 1812.5 Hz on average.
  EXPECT_NEAR(risingEdges(0, 1000), 687.5 / 8, 2);
  // The slide is linear over 4000 samples, so sample 3000 is at 500 + 0.75 * 1500 = 1625 Hz and
  // the average up to 2000 Hz is 1812.5.
  EXPECT_NEAR(risingEdges(3000, 4000), 1812.5 / 8, 2);
}

TEST(SynthTest, ToneOutsideTheClipIsIgnored) {
  demo::AudioClip clip{8000, 1, {0.1f}};
  demo::Tone tone;
  demo::MixTone(clip, -1.0, tone);
  tone.seconds = 0.0;
  demo::MixTone(clip, 0.0, tone);
  EXPECT_EQ(clip.samples, std::vector<float>{0.1f});
}

}  // namespace
