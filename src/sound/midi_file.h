#pragma once
// Standard MIDI Files of format 0 or 1, read and converted into one track
// for the MIDI stream: every track's events merged by time (events at the
// same tick in track order), each written in full with its status byte (no
// running status), and one end-of-track event at the latest end of a
// track. The converted file is laid out as a format-0 file:
//
//   0  "MThd"   4  00 00 00 06   8  00 00 (format 0)   10  00 01 (one track)
//   12 the source's division      14 "MTrk"   18  the track length n (big-endian)
//   22 n bytes of events
//
// Files from a project folder are read bounded: a regular file of at most
// kMaxMidiFileBytes, every track read within its declared length. A file
// that breaks the layout is refused with a report line "Midi <name> Init
// ..." and nothing converted.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The meta event's status byte and the end-of-track meta type.
inline constexpr uint8_t kMeta = 0xFF;
inline constexpr uint8_t kEndOfTrack = 0x2F;
inline constexpr size_t kMaxMidiFileBytes = size_t{4} << 20;
// Where the converted file's events start.
inline constexpr size_t kMidiTrackStart = 22;

// Reads a variable-length quantity (seven bits a byte, most significant
// first, the top bit set on all but the last) from the start of `bytes`:
// the bytes it took, 1 to 4; 0 when it is longer than 4 bytes or runs past
// the end of `bytes`.
int ReadVarLen(std::span<const uint8_t> bytes, uint32_t& value);
// Appends `value` as a variable-length quantity: the bytes written, 1 to 4;
// 0 (nothing written) for 2^28 or more.
int WriteVarLen(std::vector<uint8_t>& out, uint32_t value);

class cMidiFile {
 public:
  // ReadFile.
  explicit cMidiFile(const char* szFile);
  virtual ~cMidiFile() = default;
  cMidiFile(const cMidiFile&) = delete;
  cMidiFile& operator=(const cMidiFile&) = delete;

  // Reads the file named by a stored path and converts it into m_lpSMF;
  // failures are reported and leave m_lpSMF empty.
  void ReadFile(const char* szFile);
  // The converted file, or nothing (reported) when `data` is not a
  // Standard MIDI File of format 0 or 1.
  std::vector<uint8_t> CheckHeader(std::span<const uint8_t> data) const;

  // The end of the converted track: kMidiTrackStart + its length.
  size_t TrackEnd() const;

  std::vector<uint8_t> m_lpSMF;  // the converted file; empty when none
  std::string m_strName;         // the name as passed, for the reports

 private:
  // The conversion of a file whose header CheckHeader has passed.
  std::vector<uint8_t> Convert(std::span<const uint8_t> data) const;
};
