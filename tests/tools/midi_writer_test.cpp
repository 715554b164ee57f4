/*
 * Encodes small songs to MIDI bytes and checks them at three levels: single variable-length
 * numbers, a complete file against bytes written out by hand, and the end time of each track
 * chunk, read back by a parser that shares no code with the encoder. A tempo track comes before
 * the song's own tracks, so a file holds one chunk more than the song has tracks. Songs with
 * values out of range must give empty bytes and no file.
 */
#include "midi_writer.h"

#include <gtest/gtest.h>

#include "byte_builder.h"
#include "test_util.h"

namespace {

using testbytes::AsString;
using testbytes::Be;
using testbytes::Bytes;

TEST(MidiWriterTest, VariableLengthQuantities) {
  struct Case {
    uint32_t value;
    std::string bytes;
  };
  // Seven bits a byte, highest group first, with the top bit set on all but the last byte: 0x2000
  // is 64 * 128 + 0, so 0x40 with the top bit gives 0xC0, then comes 0x00. Pairs such as 0x7F and
  // 0x80 sit on both sides of a change in length.
  const Case cases[] = {
      {0, Bytes({0x00})},
      {0x40, Bytes({0x40})},
      {0x7F, Bytes({0x7F})},
      {0x80, Bytes({0x81, 0x00})},
      {0x2000, Bytes({0xC0, 0x00})},
      {0x3FFF, Bytes({0xFF, 0x7F})},
      {0x4000, Bytes({0x81, 0x80, 0x00})},
      {0x1FFFFF, Bytes({0xFF, 0xFF, 0x7F})},
      {0x200000, Bytes({0x81, 0x80, 0x80, 0x00})},
      {0x0FFFFFFF, Bytes({0xFF, 0xFF, 0xFF, 0x7F})},
      {0x10000000, ""},  // needs five bytes: refused
      {0xFFFFFFFF, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AsString(demo::EncodeVarLen(c.value)), c.bytes) << std::hex << c.value;
}

TEST(MidiWriterTest, TempoTrackAndNoteTrackBytes) {
  demo::MidiSong song;
  song.ticksPerQuarter = 96;
  song.microsecondsPerQuarter = 500000;
  song.lengthTicks = 256;
  // Given out of order; the second note starts where the first ends.
  song.tracks.push_back({1, 5, {{96, 96, 62, 90}, {0, 96, 60, 100}}});

  // The end marker's delta is 256 = 2 * 128 + 0, written as 0x82 0x00.
  const std::string tempoTrack = Bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 500000 us a quarter
                                        0x82, 0x00, 0xFF, 0x2F, 0x00});            // end at 256
  // The second note ends at tick 96 + 96 = 192, so the end marker waits 256 - 192 = 64 ticks,
  // 0x40.
  const std::string noteTrack = Bytes({0x00, 0xC1, 0x05,                           // program 5, channel 1
                                       0x00, 0x91, 60, 100, 0x60, 0x81, 60, 0x40,  // off before the next on
                                       0x00, 0x91, 62, 90,  0x60, 0x81, 62, 0x40,  //
                                       0x40, 0xFF, 0x2F, 0x00});                   // 64 ticks of rest
  const std::string expected = "MThd" + Be(6, 4) + Be(1, 2) + Be(2, 2) + Be(96, 2) + "MTrk" +
                               Be(static_cast<uint32_t>(tempoTrack.size()), 4) + tempoTrack + "MTrk" +
                               Be(static_cast<uint32_t>(noteTrack.size()), 4) + noteTrack;
  EXPECT_EQ(AsString(demo::EncodeMidi(song)), expected);
}

// The end time of every track chunk, read with a small parser of its own.
std::vector<uint32_t> TrackEndTimes(const std::string& file) {
  std::vector<uint32_t> ends;
  // Skips the header chunk: 4 bytes of name, 4 of length and 6 of data.
  size_t pos = 14;
  while (pos + 8 <= file.size()) {
    EXPECT_EQ(file.substr(pos, 4), "MTrk");
    const size_t length = static_cast<uint8_t>(file[pos + 4]) << 24 | static_cast<uint8_t>(file[pos + 5]) << 16 |
                          static_cast<uint8_t>(file[pos + 6]) << 8 | static_cast<uint8_t>(file[pos + 7]);
    const size_t end = pos + 8 + length;
    uint32_t time = 0;
    for (pos += 8; pos < end;) {
      // Bytes with the top bit set add seven bits and go on; the first one without it ends the
      // number.
      uint32_t delta = 0;
      while (static_cast<uint8_t>(file[pos]) & 0x80) delta = delta << 7 | (file[pos++] & 0x7F);
      time += delta << 7 | file[pos++];
      const auto status = static_cast<uint8_t>(file[pos]);
      // A meta event is 0xFF, a type, a length and its data; the length is read as a single byte,
      // so it must stay below 128. A program change takes two bytes and a note event three. Each
      // event must carry its own status byte, as this parser does not follow running status.
      if (status == 0xFF)
        pos += 3 + static_cast<uint8_t>(file[pos + 2]);
      else
        pos += (status & 0xF0) == 0xC0 ? 2 : 3;
    }
    EXPECT_EQ(pos, end);
    EXPECT_EQ(file.substr(end - 3, 3), Bytes({0xFF, 0x2F, 0x00}));
    ends.push_back(time);
  }
  return ends;
}

TEST(MidiWriterTest, EveryTrackEndsAtTheSongLengthForSeamlessLooping) {
  demo::MidiSong song;
  song.lengthTicks = 4 * 4 * 480;  // four bars of 4/4
  song.tracks.push_back({0, 80, {{0, 480, 72, 100}, {1440, 480, 74, 100}}});
  song.tracks.push_back({1, 33, {{0, 7680, 48, 90}}});  // a note lasting to the very end
  song.tracks.push_back({9, 0, {}});                    // a track without notes
  const std::string file = AsString(demo::EncodeMidi(song));
  // Four chunks: the tempo track and the three tracks above.
  ASSERT_EQ(file.substr(0, 14), "MThd" + Be(6, 4) + Be(1, 2) + Be(4, 2) + Be(480, 2));
  EXPECT_EQ(TrackEndTimes(file), (std::vector<uint32_t>{7680, 7680, 7680, 7680}));
}

TEST(MidiWriterTest, OutOfRangeSongsAreRefusedAndNothingWritten) {
  const demo::MidiSong valid{96, 500000, 192, {{0, 0, {{0, 96, 60, 100}}}}};
  // The unchanged song must encode, or the refusals below would prove nothing, as each case
  // changes just one value of it.
  ASSERT_FALSE(demo::EncodeMidi(valid).empty());
  auto with = [&valid](auto change) {
    demo::MidiSong song = valid;
    change(song);
    return song;
  };
  // In the last case the note's end wraps in 32 bits: 0xFFFFFFF0 + 96 gives 80, which would pass
  // for an end before tick 192.
  const demo::MidiSong cases[] = {
      with([](demo::MidiSong& s) { s.ticksPerQuarter = 0; }),
      with([](demo::MidiSong& s) { s.ticksPerQuarter = 0x8000; }),  // SMPTE timing is not written
      with([](demo::MidiSong& s) { s.microsecondsPerQuarter = 0; }),
      with([](demo::MidiSong& s) { s.microsecondsPerQuarter = 0x1000000; }),
      with([](demo::MidiSong& s) { s.lengthTicks = 0x10000000; }),
      with([](demo::MidiSong& s) { s.lengthTicks = 95; }),  // the note ends after the song
      with([](demo::MidiSong& s) { s.tracks[0].channel = 16; }),
      with([](demo::MidiSong& s) { s.tracks[0].program = 128; }),
      with([](demo::MidiSong& s) { s.tracks[0].notes[0].key = 128; }),
      with([](demo::MidiSong& s) { s.tracks[0].notes[0].velocity = 0; }),
      with([](demo::MidiSong& s) { s.tracks[0].notes[0].velocity = 128; }),
      with([](demo::MidiSong& s) { s.tracks[0].notes[0].length = 0; }),
      with([](demo::MidiSong& s) { s.tracks[0].notes[0].start = 0xFFFFFFF0; }),
  };
  testutil::ScratchDir dir;
  for (const demo::MidiSong& song : cases) {
    EXPECT_TRUE(demo::EncodeMidi(song).empty()) << "case " << &song - cases;
    EXPECT_FALSE(demo::WriteMidi(dir / "song.mid", song));
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(MidiWriterTest, WritesTheEncodedFile) {
  testutil::ScratchDir dir;
  const demo::MidiSong song{120, 400000, 480, {{2, 19, {{0, 240, 64, 80}}}}};
  ASSERT_TRUE(demo::WriteMidi(dir / "tune.mid", song));
  EXPECT_EQ(testutil::ReadFileBytes(dir / "tune.mid"), AsString(demo::EncodeMidi(song)));
}

}  // namespace
