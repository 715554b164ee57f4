/*
 * Builds small MIDI files byte by byte, converts them through cMidiFile and compares the resulting
 * m_lpSMF and the report lines with what is expected. Header and Track assemble the input,
 * Converted assembles the expected one-track output, and Convert writes, loads and reads back a
 * single file. The refusal tests rely on a failed load leaving m_lpSMF empty and one line in the
 * report. The last test calls the variable-length number functions directly, without a file.
 */
#include "sound/midi_file.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sound_test_util.h"

namespace {

using testbytes::Be;
using testbytes::Bytes;

// The stated length changes only the length field: six bytes of header data follow whatever it
// says, so a caller that passes 7 has to append the extra byte itself. Numbers are big-endian, as
// MIDI files store them.
std::string Header(int format, int tracks, int division = 480, int length = 6) {
  return "MThd" + Be(static_cast<uint32_t>(length), 4) + Be(static_cast<uint32_t>(format), 2) +
         Be(static_cast<uint32_t>(tracks), 2) + Be(static_cast<uint32_t>(division), 2);
}

// The chunk length is taken from `events`, so it is always consistent; a track that claims more
// than it holds has to be put together by hand.
std::string Track(const std::string& events) { return "MTrk" + Be(static_cast<uint32_t>(events.size()), 4) + events; }

std::string Converted(const std::string& events, int division = 480) { return Header(0, 1, division) + Track(events); }

class MidiFileTest : public testutil::SoundTest {
 protected:
  // The file written and converted; its report lines in `lines`.
  std::string Convert(const std::string& bytes) {
    MakeFile("song.mid", bytes);
    // Starts the report afresh, so that `lines` holds this conversion's lines alone; the refusal
    // table compares against exactly one line per case.
    ReportInit("Report_Game.txt");
    const cMidiFile file("song.mid");
    lines = ReportLines();
    return testbytes::AsString(file.m_lpSMF);
  }
  // Replaced by each call of Convert, so it has to be checked before the next conversion.
  std::vector<std::string> lines;
};

// A conductor track and two tracks of notes: events at the same tick come
// in track order, running status is written out, a text event keeps its
// place in time, and the song ends where its longest track ends.
TEST_F(MidiFileTest, ConvertsFormatOneIntoOneTrackByteForByte) {
  // Times are differences from the event before, seven bits to a byte with the top bit set on all
  // but the last: 0x83 0x60 is 3 x 128 + 96 = 480, and 0x87 0x40 in the bass is 7 x 128 + 64 =
  // 960.
  const std::string conductor = Bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,               // tempo
                                       0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,         // metre
                                       0x83, 0x60, 0xFF, 0x2F, 0x00});                         // end at 480
  const std::string lead = Bytes({0x00, 0xC0, 0x00,                                           // program
                                  0x00, 0x90, 0x3C, 0x64,                                     // note on
                                  0x83, 0x60, 0x3C, 0x00,                                     // running status at 480
                                  0x00, 0xFF, 0x01, 0x03, 'a', 'b', 'c',                      // text at 480
                                  0x83, 0x60, 0x90, 0x3E, 0x50,                               // 960
                                  0x83, 0x60, 0x80, 0x3E, 0x40,                               // 1440
                                  0x00, 0xFF, 0x2F, 0x00});                                   // end at 1440
  const std::string bass = Bytes({0x00, 0xC1, 0x21, 0x00, 0x91, 0x30, 0x60,                   // at 0
                                  0x87, 0x40, 0x81, 0x30, 0x40,                               // 960
                                  0x00, 0xFF, 0x2F, 0x00});                                   // end at 960
  // Deltas are worked out anew between neighbours of the merged track. At 960 the lead's note on
  // comes first with a delta of 480, and the bass's note off follows with 0. The ends at 480 and
  // 960 vanish, leaving only the one at 1440.
  const std::string expected = Converted(Bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                                                0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,
                                                0x00, 0xC0, 0x00,
                                                0x00, 0x90, 0x3C, 0x64,
                                                0x00, 0xC1, 0x21,
                                                0x00, 0x91, 0x30, 0x60,
                                                0x83, 0x60, 0x90, 0x3C, 0x00,
                                                0x00, 0xFF, 0x01, 0x03, 'a', 'b', 'c',
                                                0x83, 0x60, 0x90, 0x3E, 0x50,
                                                0x00, 0x81, 0x30, 0x40,
                                                0x83, 0x60, 0x80, 0x3E, 0x40,
                                                0x00, 0xFF, 0x2F, 0x00}));
  EXPECT_EQ(Convert(Header(1, 3) + Track(conductor) + Track(lead) + Track(bass)), expected);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(Convert(expected), expected) << "a converted file converts to itself";
}

// Running status repeats the last channel status, across meta events too;
// chunks of other kinds between the tracks are passed over.
TEST_F(MidiFileTest, RunningStatusOutlivesMetaEventsAndForeignChunksAreSkipped) {
  // The note at tick 16 has no status byte and has to take 0x90 from before the text-like meta
  // event; the expected output writes that 0x90 out.
  const std::string track = Bytes({0x00, 0x90, 0x3C, 0x64, 0x00, 0xFF, 0x06, 0x01, 'm', 0x10, 0x3C, 0x00,
                                   0x00, 0xFF, 0x2F, 0x00});
  const std::string foreign = "XFIH" + Be(3, 4) + "abc";
  const std::string empty = Track(Bytes({0x00, 0xFF, 0x2F, 0x00}));
  // The header counts two tracks although a foreign chunk lies between them, so only MTrk chunks
  // count, and the bytes after the second track are not an error. The second track ends at tick 0
  // and adds nothing, and the division of 96 is carried over.
  EXPECT_EQ(Convert(Header(1, 2, 96) + Track(track) + foreign + empty + "trailing"),
            Converted(Bytes({0x00, 0x90, 0x3C, 0x64, 0x00, 0xFF, 0x06, 0x01, 'm', 0x10, 0x90, 0x3C, 0x00,
                             0x00, 0xFF, 0x2F, 0x00}),
                      96));
}

TEST_F(MidiFileTest, RefusesWhatIsNotAStandardMidiFileOfFormatZeroOrOne) {
  const std::string track = Track(Bytes({0x00, 0xFF, 0x2F, 0x00}));
  struct Case {
    const char* what;
    std::string bytes;
    std::string line;
  };
  // Each case breaks one thing. A foreign chunk is refused in first place, though it is skipped
  // between tracks. Tracks are numbered from 0 in the messages, so a missing second track is
  // reported as 1. The damaged meta event claims 0x7F = 127 bytes where one is left.
  const std::vector<Case> cases = {
      {"not MThd", "RIFF" + Header(0, 1).substr(4) + track, "Midi song.mid Init 標準MIDIでない(4)"},
      {"header of 7", Header(0, 1, 480, 7) + "x" + track, "Midi song.mid Init 標準MIDIでない(6)"},
      {"cut in its header", "MThd" + Be(6, 4) + Be(1, 2), "Midi song.mid Init 標準MIDIでない(6)"},
      {"format 2", Header(2, 1) + track, "Midi song.mid Init 対応フォーマットが2でない"},
      {"format 3", Header(3, 1) + track, "Midi song.mid Init 対応フォーマットが0または1でない"},
      {"no MTrk first", Header(0, 1) + "MTrx" + track.substr(4), "Midi song.mid Init 標準MIDIでない(4)"},
      {"no tracks", Header(1, 0) + track, "Midi song.mid Init トラックがない"},
      {"track past the end", Header(0, 1) + "MTrk" + Be(100, 4) + Bytes({0x00, 0xFF, 0x2F, 0x00}),
       "Midi song.mid Init トラック0: トラックが壊れている"},
      {"fewer tracks than counted", Header(1, 2) + track, "Midi song.mid Init トラック1: トラックが壊れている"},
      {"event past the track", Header(0, 1) + Track(Bytes({0x00, 0x90, 0x3C})),
       "Midi song.mid Init トラック0: トラックが壊れている"},
      {"meta past the track", Header(0, 1) + Track(Bytes({0x00, 0xFF, 0x01, 0x7F, 'a'})),
       "Midi song.mid Init トラック0: トラックが壊れている"},
      {"running status first", Header(0, 1) + Track(Bytes({0x00, 0x3C, 0x64, 0x00, 0xFF, 0x2F, 0x00})),
       "Midi song.mid Init トラック0: ステータスのないランニングステータス"},
      {"five-byte delta", Header(0, 1) + Track(Bytes({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x64})),
       "Midi song.mid Init トラック0: 4バイトを超える可変長数値"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(c.bytes), "") << c.what;
    EXPECT_EQ(lines, std::vector<std::string>{c.line}) << c.what;
  }
}

TEST_F(MidiFileTest, OnlyRegularFilesWithinTheSizeCapAreRead) {
  // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(mkfifo("pipe.mid", 0600), 0);
  MakeFile("huge.mid", Header(0, 1) + Track(Bytes({0x00, 0xFF, 0x2F, 0x00})));
  // The file still begins with a valid song, so its size, one byte over the cap, is the only
  // ground for refusing it.
  std::filesystem::resize_file("huge.mid", kMaxMidiFileBytes + 1);
  for (const char* name : {"missing.mid", "pipe.mid", "huge.mid"}) {
    ReportInit("Report_Game.txt");
    const cMidiFile file(name);
    EXPECT_TRUE(file.m_lpSMF.empty()) << name;
    EXPECT_EQ(ReportLines(), std::vector<std::string>{"Midi " + std::string(name) + " Create ファイルが開けません"});
  }
}

TEST(MidiVarLenTest, UsesOneToFourBytesAndRefusesMore) {
  struct Case {
    uint32_t value;
    std::vector<uint8_t> bytes;
  };
  // The values sit on both sides of the length limits: 0x7F is the last to fit seven bits, and
  // 0x80 becomes 1 x 128 + 0, hence 0x81 0x00. 0x0FFFFFFF fills all 4 x 7 = 28 bits.
  const Case cases[] = {{0, {0x00}},
                        {0x7F, {0x7F}},
                        {0x80, {0x81, 0x00}},
                        {0x3FFF, {0xFF, 0x7F}},
                        {0x4000, {0x81, 0x80, 0x00}},
                        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}};
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    EXPECT_EQ(WriteVarLen(out, c.value), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(out, c.bytes) << c.value;
    // Starts at a value no case uses, so a read that leaves it untouched is noticed, even for 0.
    uint32_t read = 1;
    EXPECT_EQ(ReadVarLen(out, read), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(read, c.value);
  }
  std::vector<uint8_t> out;
  // Needs a 29th bit. A return of 0 can only mean failure, since the shortest number takes one
  // byte, and nothing may have been appended.
  EXPECT_EQ(WriteVarLen(out, 1u << 28), 0);
  EXPECT_TRUE(out.empty());
  uint32_t read = 0;
  EXPECT_EQ(ReadVarLen(std::vector<uint8_t>{0x81, 0x81, 0x81, 0x81, 0x01}, read), 0);
  EXPECT_EQ(ReadVarLen(std::vector<uint8_t>{0x81, 0x81}, read), 0) << "runs past the end";
}

}  // namespace
