#pragma once
// Sound as the synthesiser makes it and the WAVE and Ogg writers store it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace demo {

// Samples from -1 to 1, the channels of one frame side by side
// (left, right for stereo).
struct AudioClip {
  int sampleRate = 22050;
  int channels = 1;
  std::vector<float> samples;

  size_t FrameCount() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// A sample as the writers store it: clipped to -1..1, not-a-number silent.
inline float ClampedSample(float sample) {
  return std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
}

}  // namespace demo
