/*
 * Feeds sine waves of known value through the mixer and compares the rendered left channel with
 * the sum computed directly from the same sources. A source's value depends only on the frame
 * number, so a test can still ask for any expected sample after rendering has moved the source's
 * own counter on. Signals below the limiter's threshold must come out bit for bit; louder ones
 * must be turned down and later recover.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr size_t kBlockFrames = 1024;  // what the audio device pulls at a time

// A sine on both channels, from `startFrame` for `frames` frames (0: for ever).
class cSine : public cAudioSource {
 public:
  cSine(float amplitude, double hz, size_t startFrame = 0, size_t frames = 0)
      : amplitude_(amplitude), hz_(hz), start_(startFrame), frames_(frames) {}

  // The phase counts from start_, so each sine begins at zero instead of with a jump. The end is
  // exclusive: a start of 4800 with 12000 frames sounds from frame 4800 to 16799.
  float At(size_t frame) const {
    if (frame < start_ || (frames_ != 0 && frame >= start_ + frames_)) return 0.0f;
    const double t = static_cast<double>(frame - start_) / cAudioMixer::kRate;
    return amplitude_ * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz_ * t));
  }
  // Adds to the buffer rather than overwriting it, since the sources share it. now_ carries over
  // between calls, so cutting the mix into blocks does not shift the phase.
  void MixInto(float* mix, size_t frames) override {
    for (size_t i = 0; i < frames; ++i, ++now_) {
      mix[2 * i] += At(now_);
      mix[2 * i + 1] += At(now_);
    }
  }

 private:
  float amplitude_;
  double hz_;
  size_t start_, frames_;
  size_t now_ = 0;
};

// The mixer's output for `frames` frames, pulled a device block at a time.
std::vector<float> RenderLeft(cAudioMixer& mixer, size_t frames) {
  std::vector<float> mix(frames * cAudioMixer::kChannels);
  for (size_t done = 0; done < frames; done += kBlockFrames)
    mixer.Render(mix.data() + done * cAudioMixer::kChannels, std::min(kBlockFrames, frames - done));
  std::vector<float> left(frames);
  for (size_t i = 0; i < frames; ++i) left[i] = mix[2 * i];
  return left;
}

TEST(AudioMixerTest, SumsItsSourcesAndLetsThemGo) {
  cAudioMixer mixer;
  auto a = std::make_shared<cSine>(0.25f, 440.0);
  auto b = std::make_shared<cSine>(0.5f, 440.0);
  mixer.AddSource(a);
  mixer.AddSource(b);
  const std::vector<float> left = RenderLeft(mixer, 100);
  // Both sines have the same pitch and phase, and b is twice as loud as a, so the sum is three
  // times a, peaking near 0.75.
  for (size_t i = 0; i < left.size(); ++i) EXPECT_FLOAT_EQ(left[i], 3.0f * a->At(i)) << i;
  mixer.RemoveSource(b.get());
  EXPECT_EQ(mixer.SourceCount(), 1u);
}

TEST(AudioMixerTest, ACleanSineUnderTheLimitPassesUnchanged) {
  cAudioMixer mixer;
  const float amplitude = cPeakLimiter::kThreshold * 0.999f;
  auto sine = std::make_shared<cSine>(amplitude, 997.0);
  mixer.AddSource(sine);
  const std::vector<float> left = RenderLeft(mixer, cAudioMixer::kRate);
  for (size_t i = 0; i < left.size(); ++i) ASSERT_EQ(left[i], sine->At(i)) << i;
}

// Effects started together over loud music: the sum goes well past full
// scale, the mix never reaches it, and once the effects end the music
// comes back untouched.
TEST(AudioMixerTest, PiledUpEffectsOverLoudMusicAreTurnedDownNotClipped) {
  constexpr size_t kEffectStart = 4800, kEffectFrames = 12000;
  for (const int effects : {2, 3, 17}) {
    SCOPED_TRACE(effects);
    cAudioMixer mixer;
    auto music = std::make_shared<cSine>(0.8f, 220.0);
    mixer.AddSource(music);
    std::vector<std::shared_ptr<cSine>> started;
    for (int k = 0; k < effects; ++k) {
      started.push_back(std::make_shared<cSine>(0.5f, 330.0 + 110.0 * k, kEffectStart, kEffectFrames));
      mixer.AddSource(started.back());
    }
    const std::vector<float> left = RenderLeft(mixer, 2 * cAudioMixer::kRate);
    float peak = 0.0f;
    size_t clippedBefore = 0, bent = 0;
    for (size_t i = 0; i < left.size(); ++i) {
      float raw = music->At(i);
      for (const auto& effect : started) raw += effect->At(i);
      // The comparison adds 0 or 1, so this counts the frames whose plain sum would reach full
      // scale.
      clippedBefore += std::abs(raw) >= 1.0f;
      bent += std::abs(left[i]) > cPeakLimiter::kThreshold;
      peak = std::max(peak, std::abs(left[i]));
      if (std::abs(raw) <= cPeakLimiter::kThreshold) {
        ASSERT_LE(std::abs(left[i]), std::abs(raw) + 1e-6f) << i << ": only ever turned down";
      }
    }
    EXPECT_LE(peak, cPeakLimiter::kCeiling) << "no sample at full scale";
    // Fewer than a tenth may be bent, written without a division: with 40 clipped frames, 3 bent
    // ones pass and 4 fail.
    EXPECT_LT(bent * 10, clippedBefore) << "the gain comes down, so few tops are bent: " << bent << " of "
                                        << clippedBefore;
    // The effects end at frame 16800, which leaves the gain until here to recover. The comparison
    // is exact, so a gain even slightly short of one would fail.
    for (size_t i = cAudioMixer::kRate + 24000; i < left.size(); ++i)
      ASSERT_EQ(left[i], music->At(i)) << i << ": the gain is whole again";
  }
}

}  // namespace
