#pragma once
// Ogg Vorbis files encoded with libvorbisenc in variable-bit-rate mode.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "audio_clip.h"

namespace demo {

// The whole file for `quality` from -0.1 (smallest) to 1.0 (best; the
// encoder clamps values beyond); empty when the clip is empty or the encoder
// refuses its rate or channels. The same clip always gives the same bytes.
std::vector<uint8_t> EncodeOggVorbis(const AudioClip& clip, float quality);

// A chained file: the clips one after the other, each a complete stream
// with its own serial number, as when Ogg files are joined end to end.
// Empty when any clip cannot be encoded.
std::vector<uint8_t> EncodeChainedOggVorbis(std::span<const AudioClip> links, float quality);

// Writes the file atomically; false when it cannot be encoded or written.
bool WriteOggVorbis(const std::filesystem::path& path, const AudioClip& clip, float quality);

}  // namespace demo
