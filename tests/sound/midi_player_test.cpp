#include "sound/midi_player.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "midi_writer.h"
#include "platform/messages.h"
#include "sound_test_util.h"

namespace {

using testbytes::Bytes;

using Event = std::array<DWORD, 3>;

// A stream buffer of `capacity` bytes and what Fill put into it.
struct FilledBuffer {
  explicit FilledBuffer(size_t capacity) : bytes(capacity, 'x') {
    header.lpData = bytes.data();
    header.dwBufferLength = static_cast<DWORD>(capacity);
    header.dwFlags = MHDR_DONE;
  }

  size_t Fill(const std::string& source) {
    return cMidiPlayer::Fill(std::span(reinterpret_cast<const uint8_t*>(source.data()), source.size()), header);
  }

  // Each event as {delta, stream id, event}.
  std::vector<Event> Events() const {
    std::vector<Event> events;
    for (size_t at = 0; at < header.dwBytesRecorded;) {
      MIDIEVENT event;
      std::memcpy(&event, bytes.data() + at, sizeof event);
      events.push_back({event.dwDeltaTime, event.dwStreamID, event.dwEvent});
      at += sizeof event + ((event.dwEvent & MEVT_F_LONG) != 0 ? (MEVT_EVENTPARM(event.dwEvent) + 3) / 4 * 4 : 0);
    }
    return events;
  }

  std::vector<char> bytes;
  MIDIHDR header;
};

constexpr DWORD kEnd = MEVT_F_CALLBACK | 0x002FFF;

TEST(MidiFillTest, TurnsConvertedEventsIntoStreamEvents) {
  FilledBuffer buffer(200);
  const std::string source = Bytes({0x05, 0xFF, 0x01, 0x01, 'x',               // text: no stream event
                                    0x07, 0x90, 0x3C, 0x64,                    // note on, 12 ticks in
                                    0x00, 0xC2, 0x05,                          // program change
                                    0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo
                                    0x02, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7,
                                    0x03, 0xFF, 0x2F, 0x00,                    // the end
                                    0x00, 0x90, 0x40, 0x40});                  // never reached
  EXPECT_EQ(buffer.Fill(source), source.size() - 4);
  EXPECT_EQ(buffer.Events(), (std::vector<Event>{{12, 0, 0x643C90},
                                                     {0, 0, 0x05C2},
                                                     {0, 0, DWORD{MEVT_TEMPO} << 24 | 500000},
                                                     {2, 0, MEVT_F_LONG | 6},
                                                     {3, 0, kEnd}}));
  EXPECT_EQ(std::string(buffer.bytes.data() + 48, 8), Bytes({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0, 0}));
  EXPECT_EQ(buffer.header.dwFlags, 0u);
  EXPECT_EQ(buffer.header.dwBytesRecorded, 5u * 12 + 8);
}

// A buffer holds three short events. The event that does not fit stays for
// the next buffer, with the meta event before it and that event's delta;
// the last event of a full buffer asks for a callback.
TEST(MidiFillTest, AnEventThatDoesNotFitEndsTheBufferWithACallback) {
  const std::string source = Bytes({0x01, 0x90, 0x3C, 0x64, 0x01, 0x90, 0x3E, 0x64, 0x01, 0x90, 0x40, 0x64,
                                    0x05, 0xFF, 0x01, 0x01, 'x', 0x03, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00});
  FilledBuffer first(36);
  const size_t used = first.Fill(source);
  EXPECT_EQ(used, 12u);
  EXPECT_EQ(first.Events(), (std::vector<Event>{{1, 0, 0x643C90}, {1, 0, 0x643E90}, {1, 0, MEVT_F_CALLBACK | 0x644090}}));
  FilledBuffer second(36);
  EXPECT_EQ(second.Fill(source.substr(used)), source.size() - used);
  EXPECT_EQ(second.Events(), (std::vector<Event>{{8, 0, 0x403C80}, {0, 0, kEnd}}));
}

TEST(MidiFillTest, ASystemExclusiveMessageTooLargeForAnyBufferIsLeftOutButKeepsItsTime) {
  FilledBuffer buffer(36);
  const std::string source = Bytes({0x04, 0xF0, 0x28}) + std::string(40, '\x01') + Bytes({0x06, 0x90, 0x3C, 0x64});
  EXPECT_EQ(buffer.Fill(source), source.size());
  EXPECT_EQ(buffer.Events(), (std::vector<Event>{{10, 0, MEVT_F_CALLBACK | 0x643C90}}));
}

// A song of `beats` beats at 120 a minute (half a second, 24000 frames, a
// beat) with a short note on each beat of `notes`.
std::string Song(uint32_t beats, std::vector<uint32_t> notes = {0}) {
  demo::MidiSong song;
  song.ticksPerQuarter = 480;
  song.lengthTicks = 480 * beats;
  song.tracks = {{0, 0, {}}};
  for (uint32_t beat : notes) song.tracks[0].notes.push_back({480 * beat, 48, 72, 127});
  return testbytes::AsString(demo::EncodeMidi(song));
}

// Frames where a note starts: a 256-frame stretch four times as loud as
// the one before and clearly audible.
std::vector<size_t> Onsets(const std::vector<float>& samples) {
  constexpr size_t kWindow = 256;
  std::vector<size_t> onsets;
  double previous = 0;
  for (size_t start = 0; start + kWindow <= samples.size(); start += kWindow) {
    double sum = 0;
    for (size_t i = start; i < start + kWindow; ++i) sum += samples[i] * samples[i];
    const double rms = std::sqrt(sum / kWindow);
    if (rms > 0.01 && rms > 4 * previous) onsets.push_back(start);
    previous = rms;
  }
  return onsets;
}

class MidiPlayerTest : public testutil::SoundTest {
 protected:
  // Renders in blocks as the audio output does, giving the callback
  // thread the time a real block would between them.
  static std::vector<float> Play(cMidiPlayer& player, size_t frames) {
    std::vector<float> left;
    for (size_t done = 0; done < frames; done += 1024) {
      const std::vector<float> block = RenderLeft(1024);
      left.insert(left.end(), block.begin(), block.end());
      WaitForThreadIdle(player.m_hThread.m_dwThreadId, 30000);
    }
    return left;
  }
};

TEST_F(MidiPlayerTest, ASongPlaysOnceAndStaysStoppedAtItsStart) {
  MakeFile("once.mid", Song(1));
  cMidiPlayer player("once.mid");
  ASSERT_FALSE(player.m_lpSMF.empty());
  player.Play(0);
  const std::vector<float> first = Play(player, 48000);
  ASSERT_EQ(Onsets(first), std::vector<size_t>{0});
  EXPECT_EQ(player.m_nState, 0);
  const std::vector<float> after = Play(player, 24000);
  EXPECT_LT(Peak(after), Peak(first) / 10) << "nothing new sounds";
  player.Play(0);
  EXPECT_EQ(Onsets(Play(player, 4096)), std::vector<size_t>{0}) << "from the start again";
}

TEST_F(MidiPlayerTest, ALoopingSongStartsAgainOnTheBeat) {
  MakeFile("loop.mid", Song(1));
  cMidiPlayer player("loop.mid");
  player.Play(1);
  const std::vector<size_t> onsets = Onsets(Play(player, 100000));
  ASSERT_EQ(onsets.size(), 5u);
  for (size_t i = 0; i < onsets.size(); ++i)
    EXPECT_NEAR(static_cast<double>(onsets[i]), 24000.0 * static_cast<double>(i), 256) << i;
  EXPECT_EQ(player.m_nState, 1);
}

TEST_F(MidiPlayerTest, PauseHoldsTheSongAndPlayResumesIt) {
  MakeFile("two.mid", Song(2, {0, 1}));
  cMidiPlayer player("two.mid");
  player.Play(0);
  Play(player, 4096);
  player.Stop(1);
  EXPECT_EQ(player.m_nState, 2);
  const std::vector<size_t> paused = Onsets(Play(player, 48000));
  EXPECT_TRUE(paused.empty() || paused == std::vector<size_t>{0}) << "only the first note fading";
  player.Play(0);
  EXPECT_EQ(player.m_nState, 1);
  const std::vector<size_t> resumed = Onsets(Play(player, 24000));
  ASSERT_EQ(resumed.size(), 1u);
  EXPECT_NEAR(static_cast<double>(resumed[0]), 24000 - 4096, 256) << "the second beat, where the song stood";
}

TEST_F(MidiPlayerTest, TheMusicManagersMidiSidePlaysOnlyMidFiles) {
  MakeFile("song.mid", Song(1));
  MakeFile("song.MID", Song(1));
  cBgmMidi midi;
  midi.m_Players.resize(1);
  EXPECT_EQ(midi.Play(0, "song.MID", 0), 0);
  EXPECT_EQ(midi.m_Players[0], nullptr);
  EXPECT_EQ(midi.Play(0, "missing.mid", 0), 0);
  ASSERT_NE(midi.m_Players[0], nullptr) << "the player stays in its slot";
  EXPECT_EQ(midi.Play(0, "song.mid", 1), 1);
  EXPECT_EQ(midi.m_Players[0]->m_nState, 1);
  midi.Stop(1);
  EXPECT_EQ(midi.m_Players[0]->m_nState, 2);
  std::vector<std::string> lines = ReportLines();
  // The soundfont in use is reported once a process, by whichever player
  // loads it first.
  std::erase_if(lines, [](const std::string& line) { return line.starts_with("MIDI soundfont: "); });
  EXPECT_EQ(lines, std::vector<std::string>{"Midi missing.mid Create ファイルが開けません"});
}

}  // namespace
