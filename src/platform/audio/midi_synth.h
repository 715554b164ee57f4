#pragma once
// The General MIDI synthesiser behind the MIDI stream: FluidSynth at the
// mixer's rate with a soundfont found the Linux way, or, when no soundfont
// loads, a silent one (the music then plays on without sound). The
// process's synthesiser is made once, on first use, and serves every song;
// its soundfont loads on a thread of its own, so that no one waits for it.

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
  // False while the soundfont is still loading: until then the synthesiser
  // takes no message and sounds nothing, and a stream holds its time.
  virtual bool Ready() const { return true; }
  // Returns once the synthesiser is Ready.
  virtual void WaitUntilReady() {}
};

// The environment variable that names a soundfont to use before the
// system's own.
inline constexpr const char* kSoundFontVariable = "KORVANE_SOUNDFONT";

// Debian's default General MIDI soundfont and the soundfonts of its
// timgm6mb-soundfont and fluid-soundfont-gm packages, in the order tried.
std::span<const std::string> SystemSoundFonts();

// A synthesiser with the soundfont `namedSoundFont` names (when not null
// nor empty), else the first of `fallbacks` that loads, else a silent one.
// One report line says which; a named soundfont that does not load is
// reported with the one used instead, and no soundfont at all is reported,
// on standard error as well. A file that is not a soundfont does not load,
// and the libraries behind FluidSynth never see it: without a soundfont
// they are not even loaded. When the synthesiser would take more memory
// than the process may still take (MemoryAvailableToProcess), that is
// reported the same way and the synthesiser is silent.
std::unique_ptr<cMidiSynth> MakeMidiSynth(const char* namedSoundFont, std::span<const std::string> fallbacks);

// The process's synthesiser, made on first use with the soundfont the
// environment names and the system's soundfonts; never destroyed. The first
// call starts loading the soundfont on a thread of its own and returns at
// once; the synthesiser is Ready when the load is done.
cMidiSynth& SharedMidiSynth();
// Waits for a soundfont load that SharedMidiSynth started, so that nothing
// is left loading when the program ends.
void FinishLoadingSharedMidiSynth();
