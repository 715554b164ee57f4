#pragma once
// Keeps the mixed sum under full scale without clipping it: a limiter on
// the two channels together, with no delay, so sounds stay on time.
//
// A frame at or below kThreshold (-1 dBFS) passes untouched while the gain
// is whole. When the sum goes over, the gain comes down within about a
// millisecond (kAttackSeconds) to what brings the loudest recent peak to
// the threshold; that peak is held for kHoldSeconds (longer than a period
// of the lowest notes) and then fades (kReleaseSeconds), so the gain does
// not follow the waveform and a loud passage is turned down as a whole
// instead of being cut at its tops. What gets over the threshold before
// the gain has come down is bent by a soft knee that never reaches
// kCeiling, so no sample reaches full scale.

#include <cstddef>

class cPeakLimiter {
 public:
  // 10^(-1/20): -1 dBFS.
  static constexpr float kThreshold = 0.891250938f;
  // 10^(-0.1/20): -0.1 dBFS, the most the knee lets through.
  static constexpr float kCeiling = 0.988553095f;
  // The time the gain takes to come most of the way (1 - 1/e) down.
  static constexpr double kAttackSeconds = 0.001;
  static constexpr double kHoldSeconds = 0.02;
  // The time a held peak takes to fade most of the way.
  static constexpr double kReleaseSeconds = 0.08;

  explicit cPeakLimiter(int rate);

  // Limits `frames` interleaved stereo frames in place.
  void Process(float* samples, size_t frames);

 private:
  float attackStep_;   // the share of the excess gain taken away each frame
  float releaseStep_;  // the share of a held peak's excess over the frame's that fades each frame
  size_t holdFrames_;
  float heldPeak_ = 0.0f;
  size_t holdLeft_ = 0;  // frames the held peak stays
  float gain_ = 1.0f;
};
