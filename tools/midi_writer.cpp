/*
 * Turns a song into the bytes of a Standard MIDI File and writes them to disk. The whole song is
 * checked before the first byte is made, and the later steps rely on that: their narrowing casts
 * lose nothing and every time step can be encoded. The tempo gets a track of its own ahead of the
 * note tracks, and all of them end at the song's length. A song that fails the check yields no
 * bytes, so no file is written.
 */
#include "midi_writer.h"

#include <algorithm>
#include <array>
#include <utility>

#include "encoded_file.h"
#include "byte_buffer.h"

namespace demo {
namespace {

constexpr uint32_t kVarLenLimit = 1u << 28;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kProgramChange = 0xC0;
constexpr uint8_t kReleaseVelocity = 0x40;
constexpr std::array<uint8_t, 3> kEndOfTrack{0xFF, 0x2F, 0x00};

// One message of a track at an absolute time.
struct TimedEvent {
  uint32_t time;
  std::vector<uint8_t> message;
};

// Velocity 0 is refused because MIDI reads such a note-on as a note-off. A length of 0 would sort
// the note's end before its start. The sum is taken in 64 bits so that a late start cannot wrap
// round and pass.
bool IsValidNote(const MidiNote& note, uint32_t songLength) {
  return note.length >= 1 && note.key <= 127 && note.velocity >= 1 && note.velocity <= 127 &&
         static_cast<uint64_t>(note.start) + note.length <= songLength;
}

// The limits are those of the file's fields: the top bit of the division selects another time
// format, the tempo has three bytes, and the 16-bit track count must also hold the tempo track.
bool IsValid(const MidiSong& song) {
  if (song.ticksPerQuarter == 0 || song.ticksPerQuarter > 0x7FFF) return false;
  if (song.microsecondsPerQuarter == 0 || song.microsecondsPerQuarter > 0xFFFFFF) return false;
  if (song.lengthTicks >= kVarLenLimit || song.tracks.size() >= 0xFFFF) return false;
  return std::all_of(song.tracks.begin(), song.tracks.end(), [&song](const MidiTrack& track) {
    return track.channel <= 15 && track.program <= 127 &&
           std::all_of(track.notes.begin(), track.notes.end(),
                       [&song](const MidiNote& note) { return IsValidNote(note, song.lengthTicks); });
  });
}

uint8_t KindOf(const TimedEvent& event) { return event.message.front() & 0xF0; }

// The notes of a track in time order; at equal times note-offs come before
// note-ons, so a note repeated right after itself is not cut short.
std::vector<TimedEvent> NoteEvents(const MidiTrack& track) {
  std::vector<TimedEvent> events;
  for (const MidiNote& note : track.notes) {
    events.push_back({note.start, {static_cast<uint8_t>(kNoteOn | track.channel), note.key, note.velocity}});
    events.push_back({note.start + note.length,
                      {static_cast<uint8_t>(kNoteOff | track.channel), note.key, kReleaseVelocity}});
  }
  // Stable, so the notes of a chord keep the order of the score.
  std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) {
    if (a.time != b.time) return a.time < b.time;
    return KindOf(a) == kNoteOff && KindOf(b) == kNoteOn;
  });
  return events;
}

// An "MTrk" chunk of `events` (in time order), closed by the end-of-track
// event at `endTime`.
void WriteTrackChunk(ByteBuffer& out, const std::vector<TimedEvent>& events, uint32_t endTime) {
  out.Ascii("MTrk");
  const size_t lengthOffset = out.size();
  out.U32Be(0);
  uint32_t time = 0;
  for (const TimedEvent& event : events) {
    // Times are stored as steps from the previous event; an event out of order would wrap the
    // subtraction.
    out.Append(EncodeVarLen(event.time - time));
    out.Append(event.message);
    time = event.time;
  }
  out.Append(EncodeVarLen(endTime - time));
  out.Append(kEndOfTrack);
  // The length leaves out its own four bytes. A tempo track lasting 15360 ticks gives 1 + 6 + 2 +
  // 3 = 12.
  out.PatchU32Be(lengthOffset, static_cast<uint32_t>(out.size() - lengthOffset - 4));
}

void WriteTempoTrack(ByteBuffer& out, const MidiSong& song) {
  const uint32_t tempo = song.microsecondsPerQuarter;
  const TimedEvent setTempo{0, {0xFF, 0x51, 0x03, static_cast<uint8_t>(tempo >> 16),
                                static_cast<uint8_t>(tempo >> 8), static_cast<uint8_t>(tempo)}};
  WriteTrackChunk(out, {setTempo}, song.lengthTicks);
}

void WriteNoteTrack(ByteBuffer& out, const MidiTrack& track, uint32_t songLength) {
  // The program change comes first, so that notes at time 0 already sound with it.
  std::vector<TimedEvent> events{{0, {static_cast<uint8_t>(kProgramChange | track.channel), track.program}}};
  for (TimedEvent& event : NoteEvents(track)) events.push_back(std::move(event));
  WriteTrackChunk(out, events, songLength);
}

}  // namespace

// Seven bits a byte, high group first, the top bit set on all but the last: 480 becomes 83 60 in
// hexadecimal, and 0 a single zero byte.
std::vector<uint8_t> EncodeVarLen(uint32_t value) {
  if (value >= kVarLenLimit) return {};
  std::vector<uint8_t> bytes{static_cast<uint8_t>(value & 0x7F)};
  for (value >>= 7; value != 0; value >>= 7) bytes.insert(bytes.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
  return bytes;
}

std::vector<uint8_t> EncodeMidi(const MidiSong& song) {
  if (!IsValid(song)) return {};
  ByteBuffer out;
  out.Ascii("MThd");
  out.U32Be(6);
  out.U16Be(1);  // format 1: tracks played together
  out.U16Be(static_cast<uint16_t>(song.tracks.size() + 1));
  out.U16Be(song.ticksPerQuarter);
  WriteTempoTrack(out, song);
  for (const MidiTrack& track : song.tracks) WriteNoteTrack(out, track, song.lengthTicks);
  return out.Take();
}

bool WriteMidi(const std::filesystem::path& path, const MidiSong& song) {
  return WriteEncodedFile(path, EncodeMidi(song));
}

}  // namespace demo
