#pragma once
// Standard MIDI Files of format 1: a tempo track followed by one track of
// notes per instrument. Every track ends at the song's length, so a player
// that restarts the song at its end loops it without a gap or a jump.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace demo {

struct MidiNote {
  uint32_t start = 0;   // ticks from the start of the song
  uint32_t length = 0;  // ticks, at least 1
  uint8_t key = 60;     // 0..127, 60 = middle C
  uint8_t velocity = 100;  // 1..127
};

// One instrument on one channel; notes may be given in any order.
struct MidiTrack {
  uint8_t channel = 0;  // 0..15 (9 is percussion)
  uint8_t program = 0;  // General MIDI instrument 0..127
  std::vector<MidiNote> notes;
};

struct MidiSong {
  uint16_t ticksPerQuarter = 480;            // 1..0x7FFF
  uint32_t microsecondsPerQuarter = 500000;  // 1..0xFFFFFF (120 beats a minute)
  uint32_t lengthTicks = 0;                  // where every track ends; below 2^28
  std::vector<MidiTrack> tracks;
};

// The variable-length quantity of a delta time: seven bits a byte, the most
// significant first, the top bit set on all but the last. Empty for values
// of 2^28 or more, which do not fit the four bytes allowed.
std::vector<uint8_t> EncodeVarLen(uint32_t value);

// The whole file; empty when a value is out of range or a note ends after
// the song.
std::vector<uint8_t> EncodeMidi(const MidiSong& song);

// Writes the file atomically; false when it cannot be encoded or written.
bool WriteMidi(const std::filesystem::path& path, const MidiSong& song);

}  // namespace demo
