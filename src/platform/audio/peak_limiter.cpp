/*
 * Follows the louder channel's peak and derives one gain for both channels, so the stereo balance
 * holds below the knee. Held peak, hold count and gain carry over between Process calls, so block
 * sizes don't change the result.
 */
#include "platform/audio/peak_limiter.h"

#include <algorithm>
#include <cmath>

namespace {

// After seconds * rate steps 1/e of the distance is left: 0.001 s at 48000 Hz is 48 frames, a step
// of about 0.0206.
float StepOf(double seconds, int rate) { return static_cast<float>(1.0 - std::exp(-1.0 / (seconds * rate))); }

// Above the threshold, the knee: a curve that leaves the threshold at the
// sample's own slope and flattens towards the ceiling.
float Knee(float sample) {
  constexpr float kRoom = cPeakLimiter::kCeiling - cPeakLimiter::kThreshold;
  const float size = std::abs(sample);
  if (size <= cPeakLimiter::kThreshold) return sample;
  return std::copysign(cPeakLimiter::kThreshold + kRoom * std::tanh((size - cPeakLimiter::kThreshold) / kRoom),
                       sample);
}

}  // namespace

cPeakLimiter::cPeakLimiter(int rate)
    : attackStep_(StepOf(kAttackSeconds, rate)),
      releaseStep_(StepOf(kReleaseSeconds, rate)),
      holdFrames_(static_cast<size_t>(kHoldSeconds * rate)) {}

void cPeakLimiter::Process(float* samples, size_t frames) {
  for (size_t i = 0; i < frames; ++i) {
    float* frame = samples + 2 * i;
    const float peak = std::max(std::abs(frame[0]), std::abs(frame[1]));
    if (gain_ == 1.0f && peak <= kThreshold && heldPeak_ <= kThreshold) continue;
    if (peak >= heldPeak_) {
      heldPeak_ = peak;
      holdLeft_ = holdFrames_;
    } else if (holdLeft_ > 0) {
      --holdLeft_;
    } else {
      heldPeak_ -= (heldPeak_ - peak) * releaseStep_;
    }
    const float wanted = heldPeak_ > kThreshold ? kThreshold / heldPeak_ : 1.0f;
    // Only the way down is smoothed here; upwards the fading peak already sets the pace, and
    // direct assignment lets the gain return to exactly 1, which the shortcut above tests.
    gain_ = wanted < gain_ ? gain_ + (wanted - gain_) * attackStep_ : wanted;
    frame[0] = Knee(frame[0] * gain_);
    frame[1] = Knee(frame[1] * gain_);
  }
}
