#pragma once
// The General MIDI synthesiser behind the MIDI stream: FluidSynth at the
// mixer's rate with a soundfont found the Linux way, or, when no soundfont
// loads, a silent one (the music then plays on without sound). The
// process's synthesiser is made once, on first use, and serves every song.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class cMidiSynth {
 public:
  virtual ~cMidiSynth() = default;
  // A channel message, packed as the stream packs it: status | data1 << 8 |
  // data2 << 16 (status 0x80..0xEF).
  virtual void ShortMessage(uint32_t message) = 0;
  // A whole system-exclusive message, F0 to F7.
  virtual void SystemExclusive(std::span<const uint8_t> message) = 0;
  // Releases every sounding note (they fade as released notes do).
  virtual void AllNotesOff() = 0;
  // Everything as after power-on: notes, programs, controllers.
  virtual void Reset() = 0;
  // Adds the next `frames` frames (interleaved stereo, the mixer's rate)
  // onto `mix`.
  virtual void MixInto(float* mix, size_t frames) = 0;
};

// The environment variable that names a soundfont to use before the
// system's own.
inline constexpr const char* kSoundFontVariable = "KORVANE_SOUNDFONT";

// The soundfonts to try, in order: the one `environmentValue` names (when
// set and not empty), then Debian's default General MIDI soundfont and the
// soundfonts of its timgm6mb-soundfont and fluid-soundfont-gm packages.
std::vector<std::string> SoundFontCandidates(const char* environmentValue);

// A synthesiser with the first of `soundFonts` that loads, or a silent one;
// one report line says which.
std::unique_ptr<cMidiSynth> MakeMidiSynth(std::span<const std::string> soundFonts);

// The process's synthesiser, made on first use from the candidates of the
// environment; never destroyed.
cMidiSynth& SharedMidiSynth();
