#include "sound/bgm.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "demo_media.h"
#include "midi_writer.h"
#include "ogg_writer.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/midi_synth.h"
#include "platform/audio/vox.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "sound_test_util.h"

namespace {

// A second of a 440 Hz tone.
std::string OggTone() {
  demo::AudioClip clip;
  clip.sampleRate = 48000;
  for (int i = 0; i < 48000; ++i) clip.samples.push_back(0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * i / 48000.0)));
  return testbytes::AsString(demo::EncodeOggVorbis(clip, 0.5f));
}

// Two seconds of a held note.
std::string MidiTune() {
  demo::MidiSong song;
  song.lengthTicks = 1920;
  song.tracks = {{0, 0, {{0, 1900, 67, 120}}}};
  return testbytes::AsString(demo::EncodeMidi(song));
}

class BgmTest : public testutil::SoundTest {
 protected:
  void SetUp() override { Bgm.Init(1, &BgmOggNames, &BgmMidiNames, kBgmSlots); }

  // The next tenth of a second of the music is audible.
  bool Sounding() {
    // Let a MIDI player's callback thread keep its buffers queued.
    for (const auto& player : Bgm.m_Midi.m_Players)
      if (player != nullptr) WaitForThreadIdle(player->m_hThread.m_dwThreadId, 30000);
    return Peak(RenderLeft(4800)) > 0.05f;
  }

  static bool MidiTouched() {
    for (const std::string& line : ReportLines())
      if (line.starts_with("Midi")) return true;
    return false;
  }
};

TEST_F(BgmTest, SetFileGoesByTheExtensionInItsExactCase) {
  struct Case {
    std::string name;
    int result;
    std::string ogg, midi;
    int type;
  };
  const std::string tooLong = "bgm\\" + std::string(252, 'x') + ".ogg";
  const Case cases[] = {
      {"bgm\\a.MID", 1, "keep.ogg", "bgm\\a.mid", 2},
      {"bgm\\b.mid", 1, "keep.ogg", "bgm\\b.mid", 2},
      {"bgm\\c.OGG", 1, "bgm\\c.OGG", "keep.mid", 1},
      {"bgm\\d.ogg", 1, "bgm\\d.ogg", "keep.mid", 1},
      {"bgm\\e.Mid", 0, "bgm\\e.Mid", "bgm\\e.Mid", 0},
      {"bgm\\f.wav", 0, "bgm\\f.wav", "bgm\\f.wav", 0},
      {"bgm\\none", 0, "", "", 0},
      {"bgm.old\\none", 0, "", "", 0},
      {tooLong, 0, "", "", 0},
  };
  for (const Case& c : cases) {
    BgmOggNames[1] = "keep.ogg";
    BgmMidiNames[1] = "keep.mid";
    Bgm.m_SlotType[1] = 1;
    EXPECT_EQ(Bgm.SetFile(1, c.name.c_str()), c.result) << c.name;
    EXPECT_EQ(BgmOggNames[1], c.ogg) << c.name;
    EXPECT_EQ(BgmMidiNames[1], c.midi) << c.name;
    EXPECT_EQ(Bgm.m_SlotType[1], c.type) << c.name;
  }
}

TEST_F(BgmTest, TheCurrentSlotPlaysOnUnlessForcedEvenAfterAStop) {
  MakeFile("bgm/Title.ogg", OggTone());
  ASSERT_EQ(Bgm.Play(0, 0, 1, 0, 1), 1);
  EXPECT_TRUE(Sounding());
  std::filesystem::remove("bgm/Title.ogg");
  EXPECT_EQ(Bgm.Play(0, 0, 1, 0, 0), 1);
  EXPECT_TRUE(Sounding()) << "not started again, so the missing file does not matter";
  Bgm.Stop();
  EXPECT_EQ(Bgm.m_nCurrent, 0);
  EXPECT_EQ(Bgm.Play(0, 0, 1, 0, 0), 1);
  EXPECT_FALSE(Sounding()) << "still the current slot, so nothing starts";
  EXPECT_EQ(Bgm.Play(0, 0, 1, 0, 1), 0);
  EXPECT_EQ(Bgm.m_nCurrent, -1);
  EXPECT_EQ(Bgm.m_ChannelType[0], 0);
}

TEST_F(BgmTest, EitherTypeTriesOggFirstAndMidiOnlyWhenOggFails) {
  MakeFile("bgm/Title.ogg", OggTone());
  MakeFile("bgm/Title.mid", "not a MIDI file");
  ASSERT_EQ(Bgm.m_SlotType[0], 0);
  EXPECT_EQ(Bgm.Play(0, 0, 1, 0, 1), 1);
  EXPECT_EQ(Bgm.m_ChannelType[0], 1);
  EXPECT_FALSE(MidiTouched());

  std::filesystem::remove("bgm/Title.ogg");
  MakeFile("bgm/Title.mid", MidiTune());
  EXPECT_EQ(Bgm.Play(0, 0, 1, 0, 1), 1);
  EXPECT_EQ(Bgm.m_ChannelType[0], 2);
  EXPECT_EQ(Bgm.m_Vox.m_nPlaying, -1);
  EXPECT_TRUE(Sounding());

  MakeFile("bgm/Title.mid", "not a MIDI file");
  EXPECT_EQ(Bgm.Play(0, 0, 1, 0, 1), 0);
  EXPECT_EQ(Bgm.m_nCurrent, -1);
  EXPECT_EQ(Bgm.m_ChannelType[0], 0);
  EXPECT_EQ(ReportLines().back(), "Midi bgm\\Title.mid Init 標準MIDIでない(4)");
}

TEST_F(BgmTest, StartingOggStopsMidiAndTheOtherWayRound) {
  MakeFile("bgm/a.mid", MidiTune());
  MakeFile("bgm/b.ogg", OggTone());
  Bgm.SetFile(0, "bgm\\a.mid");
  Bgm.SetFile(1, "bgm\\b.ogg");
  ASSERT_EQ(Bgm.Play(0, 0, 1, 0, 1), 1);
  cMidiPlayer* midi = Bgm.m_Midi.m_Players[0].get();
  ASSERT_EQ(midi->m_nState, 1);
  ASSERT_EQ(Bgm.Play(0, 1, 1, 0, 1), 1);
  EXPECT_EQ(midi->m_nState, 0);
  EXPECT_EQ(Bgm.m_Vox.m_nPlaying, 0);
  EXPECT_EQ(Bgm.Play(0, 1, 1, 0, 1), 1);
  EXPECT_EQ(Bgm.m_Vox.Play(0, "", 1), 0);
  EXPECT_TRUE(Sounding()) << "an empty name leaves the music playing";
  ASSERT_EQ(Bgm.Play(0, 0, 1, 0, 1), 1);
  EXPECT_EQ(Bgm.m_Vox.m_nPlaying, -1);
}

TEST_F(BgmTest, WithoutTheOggLibraryMidiStillPlays) {
  Bgm.Release();
  SetVoxLibraryPresent(false);
  EXPECT_EQ(Bgm.Init(1, &BgmOggNames, &BgmMidiNames, kBgmSlots), 0);
  SetVoxLibraryPresent(true);
  const auto boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "oggの初期化に失敗！");
  MakeFile("bgm/a.mid", MidiTune());
  MakeFile("bgm/b.ogg", OggTone());
  EXPECT_EQ(Bgm.SetFile(0, "bgm\\a.mid"), 1);
  EXPECT_EQ(Bgm.SetFile(1, "bgm\\b.ogg"), 1);
  EXPECT_EQ(Bgm.Play(0, 0, 1, 0, 1), 1);
  EXPECT_TRUE(Sounding());
  EXPECT_EQ(Bgm.Play(0, 1, 1, 0, 1), 0);
}

TEST_F(BgmTest, BeforeInitEveryRequestSucceedsWithoutDoingAnything) {
  Bgm.Release();
  // Release keeps the slot last played (an earlier test may have left one).
  const int current = Bgm.m_nCurrent;
  EXPECT_EQ(Bgm.SetFile(0, "bgm\\x.mid"), 1);
  EXPECT_EQ(BgmMidiNames[0], "bgm\\Title.mid");
  EXPECT_EQ(Bgm.Play(0, 0, 1, 0, 1), 1);
  Bgm.Stop();
  EXPECT_EQ(Bgm.m_nCurrent, current) << "a request before Init changes nothing";
}

// The demo project's sounds and music, written by its own writers, load and
// sound through the runtime.
TEST_F(BgmTest, TheDemoProjectsSoundsAndMusicPlay) {
  for (std::string_view folder : {"se", "bgm"}) MakeFolder(std::string(folder));
  ASSERT_TRUE(demo::WriteDemoSounds());
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  const std::string_view effects[] = {demo::media::kCursorWav, demo::media::kDecideWav, demo::media::kJumpWav,
                                      demo::media::kCoinWav, demo::media::kClearWav};
  SoundTable.resize(std::size(effects));
  SoundList.resize(std::size(effects));
  for (size_t i = 0; i < std::size(effects); ++i) SoundList[static_cast<int>(i)] = {std::string(effects[i]), 1, 0, 1};
  DS_LoadAll(SoundTable, SoundList, 0);
  for (size_t i = 0; i < std::size(effects); ++i) {
    SOUNDDATA& entry = SoundTable[static_cast<int>(i)];
    ASSERT_EQ(entry.nCount, 1) << effects[i];
    DS_Play(&entry, 0);
    EXPECT_GT(Peak(RenderLeft(2400)), 0.1f) << effects[i];
  }
  DS_Release();

  for (const std::string_view tune : {demo::media::kTitleMid, demo::media::kStageOgg}) {
    ASSERT_EQ(Bgm.SetFile(0, std::string(tune).c_str()), 1) << tune;
    ASSERT_EQ(Bgm.Play(0, 0, 1, 0, 1), 1) << tune;
    EXPECT_TRUE(Sounding()) << tune;
  }
}

// A library that calls exit() while the soundfont loads (OpenMP does, when
// it cannot start a thread) runs the exit handlers on the loading thread
// while the program's other threads live: the music manager's destruction
// there neither waits for the loading thread, which would be waiting for
// itself, nor deletes what the window thread may be using, and the process
// ends with the library's status.
TEST(BgmAtExit, AnExitOnTheSoundfontsLoadingThreadEndsWithItsStatus) {
  const testutil::FreshProcessDeathTests fresh;
  EXPECT_EXIT(
      {
        alarm(60);  // a hang fails the test by a signal
        SetAudioReport([](const char* line) {
          if (std::string_view(line).starts_with("MIDI")) std::exit(7);  // said by the loading thread
        });
        SharedMidiSynth();
        for (;;) pause();
      },
      ::testing::ExitedWithCode(7), "");
}

}  // namespace
