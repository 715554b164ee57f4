/*
 * Renders a tone sample by sample and adds it to what the clip already holds, so overlapping calls
 * build up chords. Each sample is a waveform value in -1..1 times the tone's volume and envelope
 * level. Phase and noise state last for one call, so earlier tones don't affect later ones. Sums
 * are not limited here and may leave -1..1.
 */
#include "synth.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace demo {
namespace {

// Envelope level at `t` seconds into a tone of `duration` seconds.
double EnvelopeLevel(const Envelope& envelope, double t, double duration) {
  double level = envelope.sustainLevel;
  if (t < envelope.attack)
    level = t / envelope.attack;
  else if (t < envelope.attack + envelope.decay)
    level = 1.0 - (1.0 - envelope.sustainLevel) * (t - envelope.attack) / envelope.decay;
  const double untilEnd = duration - t;
  // Scales the level the earlier stages gave, so a release overlapping the decay still fades
  // smoothly: sustain 0.5 with 0.1 s left of a 0.2 s release gives 0.25.
  if (untilEnd < envelope.release) level *= untilEnd / envelope.release;
  return level;
}

// White noise held for one period of the tone's frequency, from a fixed seed.
class NoiseSource {
 public:
  double Next(bool newPeriod) {
    if (newPeriod) {
      state_ = state_ * 1664525u + 1013904223u;
      // The top 24 bits divided by 2^23 give 0 to just under 2, hence a level from -1 to just
      // under 1.
      level_ = static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
    return level_;
  }

 private:
  uint32_t state_ = 1;
  double level_ = 0.0;
};

}  // namespace

double KeyFrequency(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

void MixTone(AudioClip& clip, double atSeconds, const Tone& tone) {
  if (clip.channels <= 0 || clip.sampleRate <= 0 || tone.seconds <= 0.0 || atSeconds < 0.0) return;
  const double rate = clip.sampleRate;
  const auto channels = static_cast<size_t>(clip.channels);
  const auto first = static_cast<size_t>(std::lround(atSeconds * rate));
  const auto frames = static_cast<size_t>(std::lround(tone.seconds * rate));
  if (clip.FrameCount() < first + frames) clip.samples.resize((first + frames) * channels, 0.0f);

  NoiseSource noise;
  double phase = 0.0;  // position in the current period, 0..1
  bool periodStarted = true;
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    double wave = 0.0;
    switch (tone.waveform) {
      case Waveform::kSquare: wave = phase < tone.duty ? 1.0 : -1.0; break;
      case Waveform::kSine: wave = std::sin(2.0 * std::numbers::pi * phase); break;
      case Waveform::kNoise: wave = noise.Next(periodStarted); break;
    }
    const double level = tone.volume * EnvelopeLevel(tone.envelope, t, tone.seconds);
    for (size_t channel = 0; channel < channels; ++channel)
      clip.samples[(first + i) * channels + channel] += static_cast<float>(wave * level);
    const double hz = tone.startHz + (tone.endHz - tone.startHz) * t / tone.seconds;
    // Accumulating the phase keeps the wave continuous while the pitch slides; 441 Hz at a rate of
    // 44100 advances it by 0.01 a sample.
    phase += hz / rate;
    periodStarted = phase >= 1.0;
    phase -= std::floor(phase);
  }
}

}  // namespace demo
