#include "platform/audio/resampler.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/audio_mixer.h"

namespace {

// A sine of amplitude 0.5 on both channels, `frames` long, handed out in
// blocks of the uneven sizes a Vorbis decoder gives; `passes` times over,
// each pass going on from its first frame as a loop does.
class cSineFeed : public cFrameFeed {
 public:
  cSineFeed(int rate, double hz, size_t frames, int passes = 1) : passes_(passes) {
    for (size_t i = 0; i < frames; ++i) {
      const auto sample = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
      samples_.push_back(sample);
      samples_.push_back(sample);
    }
  }

  size_t NextFrames(float** frames) override {
    static constexpr size_t kBlockSizes[] = {128, 1024, 256, 896, 512, 1000, 384, 7};
    if (next_ == samples_.size() && --passes_ > 0) next_ = 0;
    const size_t count = std::min(kBlockSizes[blocks_++ % std::size(kBlockSizes)], (samples_.size() - next_) / 2);
    *frames = samples_.data() + next_;
    next_ += count * 2;
    return count;
  }

  void Restart() { next_ = 0; }

 private:
  std::vector<float> samples_;
  size_t next_ = 0;
  size_t blocks_ = 0;
  int passes_;
};

// Everything the resampler gives, read in device-sized blocks.
std::vector<float> ReadAll(cResampler& resampler) {
  std::vector<float> left;
  float block[1024 * 2];
  for (size_t got; (got = resampler.Read(block, 1024)) > 0;)
    for (size_t i = 0; i < got; ++i) left.push_back(block[2 * i]);
  return left;
}

// Distortion and noise against the tone the stream should sound as, in dB:
// 0.5 sin(2 pi hz t), t from the first frame. A delay, a pitch off by a
// fraction of a hertz, a dropped frame or a phase jump leaves a residual as
// large as distortion does.
double ThdPlusNoiseDb(const std::vector<float>& left, double hz, size_t from, size_t to) {
  double signal = 0, residual = 0;
  for (size_t i = from; i < to; ++i) {
    const double wanted = 0.5 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / cAudioMixer::kRate);
    signal += wanted * wanted;
    residual += (left[i] - wanted) * (left[i] - wanted);
  }
  return 10 * std::log10(residual / signal);
}

size_t AtMixerRate(size_t frames, int rate) {
  return (frames * cAudioMixer::kRate + static_cast<size_t>(rate) / 2) / static_cast<size_t>(rate);
}

// Two passes of a one-second tone (a whole number of periods), fed in
// uneven blocks: one clean tone in tune, across every block and the seam.
TEST(ResamplerTest, KeepsItsPhaseAcrossBlocksAndLoopSeams) {
  for (const int rate : {22050, 44100, 48000}) {
    for (const double hz : {1000.0, 3000.0, 6000.0}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz stream, " << hz << " Hz tone");
      cSineFeed feed(rate, hz, static_cast<size_t>(rate), 2);
      cResampler resampler(rate, feed);
      ASSERT_TRUE(resampler.Ready());
      const std::vector<float> left = ReadAll(resampler);
      ASSERT_EQ(left.size(), size_t{2 * cAudioMixer::kRate});
      // The filter's edges at the very start and end of the stream are left out.
      EXPECT_LT(ThdPlusNoiseDb(left, hz, 480, left.size() - 480), -90.0);
    }
  }
}

// Music kept at a low rate keeps the top of its band: a tone anywhere up to
// 90 % of the stream's Nyquist frequency comes out at its own level, within
// half a decibel, and clean.
TEST(ResamplerTest, LowRateStreamsKeepTheirBandFlatAndClean) {
  for (const int rate : {11025, 22050}) {
    for (const double share : {0.2, 0.5, 0.8, 0.9}) {
      const double hz = share * rate / 2;
      SCOPED_TRACE(testing::Message() << rate << " Hz stream, tone at " << share * 100 << " % of its Nyquist frequency");
      cSineFeed feed(rate, hz, static_cast<size_t>(rate));
      cResampler resampler(rate, feed);
      const std::vector<float> left = ReadAll(resampler);
      ASSERT_EQ(left.size(), size_t{cAudioMixer::kRate});
      double power = 0;
      const size_t from = 4800, to = left.size() - 4800;
      for (size_t i = from; i < to; ++i) power += double{left[i]} * left[i];
      const double levelDb = 10 * std::log10(power / static_cast<double>(to - from) / 0.125);
      EXPECT_NEAR(levelDb, 0.0, 0.5);
      EXPECT_LT(ThdPlusNoiseDb(left, hz, from, to), -90.0);
    }
  }
}

TEST(ResamplerTest, GivesExactlyTheStreamsLengthAndStartsAnewAfterAReset) {
  for (const int rate : {11025, 22050, 32000, 44100, 48000, 96000}) {
    for (const size_t frames : {size_t{1}, size_t{1001}, size_t{44101}}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, " << frames << " frames");
      cSineFeed feed(rate, 440.0, frames);
      cResampler resampler(rate, feed);
      EXPECT_EQ(ReadAll(resampler).size(), AtMixerRate(frames, rate));
    }
  }
  cSineFeed feed(44100, 1000.0, 4410, 1000);
  cResampler resampler(44100, feed);
  std::vector<float> first(4800 * 2), again(4800 * 2);
  ASSERT_EQ(resampler.Read(first.data(), 4800), 4800u);
  feed.Restart();
  resampler.Reset();
  ASSERT_EQ(resampler.Read(again.data(), 4800), 4800u);
  for (size_t i = 0; i < 200; ++i) EXPECT_NEAR(again[i], first[i], 1e-6f) << i << ": the same start again";
}

}  // namespace
