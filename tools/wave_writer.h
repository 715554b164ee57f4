#pragma once
// RIFF WAVE files of PCM samples: 8-bit (unsigned) or 16-bit (signed),
// mono or stereo, with a 16-byte "fmt " chunk and one "data" chunk.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "audio_clip.h"

namespace demo {

// The whole file; empty unless the clip has 1 or 2 channels, a positive rate
// and at least one whole frame, and `bitsPerSample` is 8 or 16. Samples beyond -1..1 are
// clipped.
std::vector<uint8_t> EncodeWave(const AudioClip& clip, int bitsPerSample);

// Writes the file atomically; false when it cannot be encoded or written.
bool WriteWave(const std::filesystem::path& path, const AudioClip& clip, int bitsPerSample);

}  // namespace demo
