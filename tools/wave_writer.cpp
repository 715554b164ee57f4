/*
 * Turns a clip into a complete WAVE file in memory, then hands the bytes on to be written. Every
 * check runs before the first byte is produced, because the header states sizes that must match
 * the samples following it. A clip that fails a check gives an empty result instead of a partial
 * file.
 */
#include "wave_writer.h"

#include <cmath>
#include <limits>

#include "encoded_file.h"
#include "byte_buffer.h"

namespace demo {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint32_t kFormatChunkSize = 16;

bool IsStorable(const AudioClip& clip, int bitsPerSample) {
  if (clip.channels != 1 && clip.channels != 2) return false;
  if (bitsPerSample != 8 && bitsPerSample != 16) return false;
  // Worked out in 64 bits so that the limit below can be tested; it ensures that the header's
  // 32-bit product of rate and block size cannot wrap.
  const uint64_t bytesPerSecond = static_cast<uint64_t>(clip.sampleRate) *
                                  static_cast<uint64_t>(clip.channels * bitsPerSample / 8);
  return clip.sampleRate > 0 && !clip.samples.empty() && bytesPerSecond <= std::numeric_limits<uint32_t>::max() &&
         clip.samples.size() % static_cast<size_t>(clip.channels) == 0;
}

// The clamped sample scaled to -`peak`..`peak` and rounded.
long Quantise(float sample, float peak) { return std::lround(ClampedSample(sample) * peak); }

}  // namespace

std::vector<uint8_t> EncodeWave(const AudioClip& clip, int bitsPerSample) {
  if (!IsStorable(clip, bitsPerSample)) return {};
  const uint32_t bytesPerSample = static_cast<uint32_t>(bitsPerSample) / 8;
  const uint64_t dataSize = clip.samples.size() * bytesPerSample;
  const uint64_t paddedDataSize = dataSize + dataSize % 2;  // chunks keep an even length
  // The 36 is the RIFF size without samples: 4 + 8 + 16 + 8. Three mono 8-bit samples give a data
  // size of 3, padded to 4, and a RIFF size of 40.
  if (paddedDataSize + 36 > std::numeric_limits<uint32_t>::max()) return {};
  const auto channels = static_cast<uint16_t>(clip.channels);
  const auto rate = static_cast<uint32_t>(clip.sampleRate);
  const auto blockAlign = static_cast<uint16_t>(channels * bytesPerSample);

  ByteBuffer out;
  out.Ascii("RIFF");
  out.U32Le(static_cast<uint32_t>(4 + 8 + kFormatChunkSize + 8 + paddedDataSize));
  out.Ascii("WAVE");
  out.Ascii("fmt ");
  out.U32Le(kFormatChunkSize);
  out.U16Le(kFormatPcm);
  out.U16Le(channels);
  out.U32Le(rate);
  out.U32Le(rate * blockAlign);  // bytes per second
  out.U16Le(blockAlign);
  out.U16Le(static_cast<uint16_t>(bitsPerSample));
  out.Ascii("data");
  out.U32Le(static_cast<uint32_t>(dataSize));
  for (float sample : clip.samples) {
    // 8-bit samples are centred on 128 and span 1..255. 16-bit ones span -32767..32767, and the
    // cast keeps the two's complement bits, so -1 is stored as 0xFFFF.
    if (bitsPerSample == 8)
      out.U8(static_cast<uint8_t>(128 + Quantise(sample, 127.0f)));
    else
      out.U16Le(static_cast<uint16_t>(Quantise(sample, 32767.0f)));
  }
  if (dataSize % 2 != 0) out.U8(0);
  return out.Take();
}

bool WriteWave(const std::filesystem::path& path, const AudioClip& clip, int bitsPerSample) {
  return WriteEncodedFile(path, EncodeWave(clip, bitsPerSample));
}

}  // namespace demo
