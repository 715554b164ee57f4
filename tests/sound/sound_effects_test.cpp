/*
 * Writes small wave files, loads them as sound effects and checks the rendered samples, the play
 * position of each entry's copies and the report lines. SetUp turns sound on before each test,
 * since without it the DS_ functions return without doing anything. Most tests then fill
 * SoundTable from SoundList through LoadSounds and DS_LoadAll, call DS_Play and pull output with
 * the render helpers. The refusal tests instead go through LoadWave or DS_CreateBuffer and compare
 * the report word for word.
 */
#include "sound/sound_effects.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/user_option.h"
#include "input/input_state.h"
#include "sound_test_util.h"

namespace {

using testbytes::Le;
using testutil::PcmFormat;
using testutil::Samples16;
using testutil::WaveFile;

const std::string kUnsupported =
    "%s の読み込みに失敗しました…\n対応していない形式か、不正なwavファイルです。\n本ソフトではPCM形式のみ再生できます。";

// `format` has to contain "%s": without it find returns npos and replace throws. Only the first
// one is filled in.
std::string Text(const std::string& format, const std::string& name) {
  std::string text = format;
  text.replace(text.find("%s"), 2, name);
  return text;
}

class SoundEffectsTest : public testutil::SoundTest {
 protected:
  void SetUp() override { ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1)); }

  // SoundTable and SoundList of one entry per file, loaded.
  static void LoadSounds(const std::vector<std::string>& files, int nCopies = 1, int nVolume = 0) {
    // The two tables are matched by index, so they are given the same size before the list is
    // filled.
    SoundTable.resize(files.size());
    SoundList.resize(files.size());
    for (size_t i = 0; i < files.size(); ++i) SoundList[static_cast<int>(i)] = {files[i], nCopies, 0, 1};
    DS_LoadAll(SoundTable, SoundList, nVolume);
  }

  // A 48 kHz mono sound whose sample i is i x 100, so every copy's output
  // tells where that copy stands.
  static void MakeRamp(const std::string& name, int frames) {
    // 16 bits hold the ramp up to frame 327 (32700); later frames wrap round. Tests that read a
    // position from the output therefore have to stay within the first 327 frames.
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i) samples.push_back(static_cast<int16_t>(i * 100));
    MakeFile(name, WaveFile(PcmFormat(1, 48000, 16), Samples16(samples)));
  }
};

TEST_F(SoundEffectsTest, AKnownWaveSoundsSampleBySampleAtItsVolume) {
  // Ten interleaved stereo values make five frames. They include both extremes and the smallest
  // steps either side of zero. At 48 kHz, the rate of the output, no resampling blurs them, so
  // exact comparison works.
  const std::vector<int16_t> samples{0, 0, 16384, -16384, 32767, -32768, -1, 1, 8192, 4096};
  MakeFile("se/known.wav", WaveFile(PcmFormat(2, 48000, 16), Samples16(samples)));
  LoadSounds({"se\\known.wav"}, 1, -600);
  DS_Play(&SoundTable[0], 0);
  const std::vector<float> mix = testutil::RenderMix(6);
  // Volumes are in hundredths of a decibel, so -600 is -6 dB, a factor of about 0.501; the sample
  // 16384 comes out near 0.2506. The sixth frame rendered lies past the sound's end and has to be
  // silent.
  const float gain = static_cast<float>(std::pow(10.0, -600 / 2000.0));
  for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(mix[i], samples[i] / 32768.0f * gain) << i;
  EXPECT_EQ(mix[10], 0.0f);
  EXPECT_EQ(mix[11], 0.0f);
}

TEST_F(SoundEffectsTest, FormatChunksOf16And18BytesLoadAndLongerOnesAreRefused) {
  const std::string data = Samples16({1, 2});
  MakeFile("16.wav", WaveFile(PcmFormat(1, 22050, 16), data));
  MakeFile("18.wav", WaveFile(PcmFormat(1, 22050, 16) + Le(0, 2), data));
  MakeFile("19.wav", WaveFile(PcmFormat(1, 22050, 16) + Le(0, 2) + "x", data));
  WAVEDATA wave;
  ASSERT_TRUE(LoadWave("16.wav", &wave));
  EXPECT_EQ(wave.wfx.nSamplesPerSec, 22050u);
  EXPECT_EQ(wave.lpData, std::vector<uint8_t>({1, 0, 2, 0}));
  EXPECT_TRUE(LoadWave("18.wav", &wave));
  EXPECT_FALSE(LoadWave("19.wav", &wave));
  // The same WAVEDATA held the samples of 18.wav a moment ago, so a refused load has to clear them
  // rather than leave the old sound behind.
  EXPECT_TRUE(wave.lpData.empty());
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{Text(kUnsupported, "19.wav"),
                                                     "19.wav: a format chunk of 19 bytes, where PCM has 16 or 18"}));
}

TEST_F(SoundEffectsTest, DamagedOrUnsupportedFilesAreRefusedWithWhatTheyHold) {
  const std::string pcm = PcmFormat(1, 22050, 16);
  const std::string data = Samples16({1, 2});
  const std::string invalid = "%s の読み込みに失敗しました…\n不正なファイルです。";
  const std::string notPcm = "%s の読み込みに失敗しました…\nPCM形式以外の形式です。\n本ソフトではPCM形式のみ再生できます。";
  std::string pastTheEnd = WaveFile(pcm, data);
  // The data is four bytes long, so the chunk's size field is the first four of the file's last
  // eight bytes.
  pastTheEnd.replace(pastTheEnd.size() - 8, 4, Le(0x7FFFFFF0, 4));  // the data chunk's size
  const std::string dataFirst = WaveFile(pcm, data);  // reordered below
  // Makes a 40-byte format chunk: the 16 plain bytes, a size field of 22 and that many bytes after
  // it.
  const std::string extensible = PcmFormat(6, 48000, 24, 0xFFFE) + Le(22, 2) + std::string(22, '\0');
  const std::string adpcm = PcmFormat(1, 22050, 4, 2) + Le(2, 2) + Le(505, 2);
  struct Case {
    const char* name;
    std::string bytes;
    std::string refusal;  // the refusal's own line; "" when it has none
    std::string holds;    // the line that says what the file holds; "" when the refusal says it
  };
  // Which refusal appears depends on the chunk's length as well as its tag. Float, A-law and the
  // unknown tag have 16-byte chunks and are called non-PCM, while ADPCM with 20 bytes and the
  // extensible format with 40 get the general message. The last four files have a good format
  // chunk and fail over their data, so they have no refusal line of their own.
  const std::vector<Case> cases = {
      {"text.wav", "just some text", invalid, ""},
      {"float.wav", WaveFile(PcmFormat(1, 22050, 32, 3), data), notPcm,
       "32-bit float samples; this game plays 8- and 16-bit PCM"},
      {"alaw.wav", WaveFile(PcmFormat(1, 8000, 8, 6), data), notPcm, "A-law samples; this game plays 8- and 16-bit PCM"},
      {"odd.wav", WaveFile(PcmFormat(1, 8000, 8, 0x1234), data), notPcm,
       "format tag 0x1234, not PCM; this game plays 8- and 16-bit PCM"},
      {"adpcm.wav", WaveFile(adpcm, data), kUnsupported, "Microsoft ADPCM samples; this game plays 8- and 16-bit PCM"},
      {"extensible.wav", WaveFile(extensible, data), kUnsupported,
       "an extensible format of 24-bit samples in 6 channels; this game plays 8- and 16-bit PCM, mono or stereo, in a "
       "plain format"},
      {"24bit.wav", WaveFile(PcmFormat(2, 44100, 24), data), kUnsupported,
       "24-bit samples; this game plays 8- and 16-bit PCM"},
      {"32bit.wav", WaveFile(PcmFormat(1, 44100, 32), data), kUnsupported,
       "32-bit samples; this game plays 8- and 16-bit PCM"},
      {"surround.wav", WaveFile(PcmFormat(6, 48000, 16), data), kUnsupported,
       "6 channels; this game plays mono and stereo"},
      {"silent.wav", WaveFile(PcmFormat(0, 22050, 16), data), kUnsupported,
       "0 channels; this game plays mono and stereo"},
      {"aligned0.wav", WaveFile(pcm.substr(0, 12) + Le(0, 2) + pcm.substr(14), data), kUnsupported,
       "0 bytes a frame, where 16-bit mono takes 2"},
      {"slow.wav", WaveFile(PcmFormat(1, 50, 16), data), kUnsupported,
       "50 samples a second; this game plays 100 to 200000"},
      {"short.wav", WaveFile(pcm.substr(0, 14), data), kUnsupported,
       "a format chunk of 14 bytes, where PCM has 16 or 18"},
      {"cut.wav", "RIFF" + Le(22, 4) + "WAVEfmt " + Le(16, 4) + pcm.substr(0, 10), kUnsupported,
       "the format chunk is shorter than it says"},
      {"truncated.wav", pastTheEnd, "", "the data chunk says 2147483632 bytes, but the file holds 4"},
      {"datafirst.wav", dataFirst.substr(0, 12) + dataFirst.substr(36) + dataFirst.substr(12, 24), "",
       "the data chunk comes before the format chunk"},
      {"nodata.wav", WaveFile(pcm, "").substr(0, 36), "", "no data chunk"},
      {"empty.wav", WaveFile(pcm, ""), "", "the data chunk is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFile(c.name, c.bytes);
    ReportInit("Report_Game.txt");
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_FALSE(DS_CreateBuffer(&buffer, c.name));
    EXPECT_EQ(buffer, nullptr);
    std::vector<std::string> expected;
    if (!c.refusal.empty()) expected.push_back(Text(c.refusal, c.name));
    if (!c.holds.empty()) expected.push_back(std::string(c.name) + ": " + c.holds);
    // The closing line comes from DS_CreateBuffer, after whatever the loader said; the direct
    // LoadWave calls above do not produce it.
    expected.push_back(Text("%s の読み込みに失敗しました！", c.name));
    EXPECT_EQ(ReportLines(), expected);
  }
}

TEST_F(SoundEffectsTest, WithThreeCopiesANewPlayRestartsTheOldest) {
  MakeRamp("ramp.wav", 1000);
  LoadSounds({"ramp.wav"}, 3);
  SOUNDDATA& entry = SoundTable[0];
  ASSERT_EQ(entry.nCount, 3);
  // Each pass starts the next copy and moves all the started ones on by 10 frames, leaving them at
  // 30, 20 and 10 with nNext back at 0.
  for (int i = 0; i < 3; ++i) {
    DS_Play(&entry, 0);
    RenderLeft(10);
  }
  DS_Play(&entry, 0);  // copy 0, at 30, starts again; copies 1 and 2 stand at 20 and 10
  // The copies are mixed by adding, so the expected sum is 0 + 2000 + 1000 = 3000. Restarting copy
  // 2 instead of copy 0 would give 5000.
  EXPECT_FLOAT_EQ(RenderLeft(1)[0] * 32768, (0 + 20 + 10) * 100);
  EXPECT_EQ(entry.nNext, 1);
}

TEST_F(SoundEffectsTest, AnEntryWhoseDuplicatesFailedPlaysCopyZeroEveryTime) {
  MakeRamp("ramp.wav", 1000);
  LoadSounds({"ramp.wav"});
  // What a failed duplicate leaves: copy 0 and an empty place, no count.
  SOUNDDATA& entry = SoundTable[0];
  // Sets up the failed state by hand. With nCount at 0, choosing a copy must not depend on the
  // count or reach the null place.
  entry.lpBuffers.push_back(nullptr);
  entry.nCount = 0;
  DS_Play(&entry, 0);
  RenderLeft(10);
  DS_Play(&entry, 0);
  EXPECT_EQ(entry.nNext, 0);
  // The ramp's first sample is 0; had copy 0 simply played on, frame 10 would give 1000 / 32768.
  EXPECT_EQ(RenderLeft(1)[0], 0.0f) << "copy 0 started again";
}

TEST_F(SoundEffectsTest, LoadAllCreatesOnlyEntriesNotYetCreated) {
  MakeRamp("a.wav", 10);
  MakeRamp("b.wav", 10);
  SoundTable.resize(3);
  SoundList.resize(3);
  SoundList[0] = {"a.wav", 1, 0, 1};
  SoundList[1] = {"b.wav", 2, 0, 1};
  SoundList[2] = {"missing.wav", 1, 0, 1};
  // Creates the first entry beforehand, so that its buffer pointer can show whether DS_LoadAll
  // replaced it.
  ASSERT_TRUE(DS_CreateEntry(&SoundTable[0], "a.wav", 1, 0));
  IDirectSoundBuffer* const first = SoundTable[0].lpBuffers[0];
  EXPECT_EQ(DS_LoadAll(SoundTable, SoundList, 0), 1);
  EXPECT_EQ(SoundTable[0].lpBuffers[0], first);
  EXPECT_EQ(SoundTable[1].nCount, 2);
  EXPECT_EQ(SoundTable[1].szName, "b.wav");
  // The single null buffer marks the entry as tried. An entry not yet created has an empty list,
  // and that difference keeps the second DS_LoadAll from reporting the missing file again.
  EXPECT_EQ(SoundTable[2].lpBuffers, std::vector<IDirectSoundBuffer*>{nullptr}) << "tried, failed, kept";
  DS_LoadAll(SoundTable, SoundList, 0);
  EXPECT_EQ(ReportLines(), std::vector<std::string>{"missing.wav の読み込みに失敗しました！"}) << "not tried again";
  DS_Play(&SoundTable[2], 0);  // plays nothing
  EXPECT_EQ(SoundTable[2].nNext, 0);
}

TEST_F(SoundEffectsTest, TheVolumeScaleReachesSilenceAndRelativeChangesStopAtTheFloor) {
  MakeFile("loud.wav", WaveFile(PcmFormat(1, 48000, 16), Samples16({16384, 16384})));
  LoadSounds({"loud.wav"}, 1, SeVolumeTable[0]);
  SOUNDDATA& entry = SoundTable[0];
  EXPECT_EQ(DS_GetVolume(&entry, 0), -10000);
  DS_Play(&entry, 0);
  // The lowest volume has to give exact zero: taken as a plain -100 dB, it would still leave about
  // 0.000005 of this half-scale sample.
  EXPECT_EQ(Peak(RenderLeft(2)), 0.0f);

  EXPECT_EQ(DS_SetVolume(&entry, 0, SeVolumeTable[10], 0), 0);
  EXPECT_EQ(DS_SetVolume(&entry, 0, -9800, 0), -9800);
  // The last argument makes the change relative: -9800 - 500 = -10300, which is held at -10000.
  // The absolute 300 below is held at 0 in the same way.
  EXPECT_EQ(DS_SetVolume(&entry, 0, -500, 1), -10000);
  EXPECT_EQ(DS_SetVolume(&entry, 0, 300, 0), 0);
  EXPECT_EQ(DS_SetVolume(&entry, 1, -100, 0), 0) << "no such copy";
  EXPECT_EQ(DS_GetVolume(&entry, 1), 0);
}

TEST_F(SoundEffectsTest, PlayOnMoveSoundsOncePerMatchingAxis) {
  MakeRamp("cursor.wav", 10);
  // With four copies nNext moves on by one for each play and cannot wrap within the two plays a
  // case makes, so it serves as the play counter. It is set back to 0 before each case.
  LoadSounds({"cursor.wav"}, 4);
  struct Case {
    int mask;
    int16_t direction;
    int plays;
  };
  // Mask bit 1 goes with direction bits 1 and 2, and mask bit 2 with direction bits 4 and 8. A
  // diagonal such as 1 | 4 under mask 3 matches both axes and plays twice.
  const Case cases[] = {{3, 1 | 4, 2}, {3, 2, 1}, {2, 1, 0}, {2, 8, 1}, {1, 8, 0}, {3, 0, 0}};
  cInputState input;
  for (const Case& c : cases) {
    SoundTable[0].nNext = 0;
    input.m_wDir = c.direction;
    DS_PlayOnMove(&input, c.mask, 0);
    EXPECT_EQ(SoundTable[0].nNext, c.plays) << c.mask << " " << c.direction;
  }
}

TEST_F(SoundEffectsTest, WithSoundOffEveryOperationReturnsAtOnce) {
  // Undoes the DS_Init of SetUp. From here the calls report success, or a volume of 0, yet create
  // no buffers and write no report lines, so callers need not check whether sound is on.
  DS_Release();
  MakeRamp("a.wav", 10);
  SOUNDDATA entry;
  EXPECT_TRUE(DS_CreateEntry(&entry, "a.wav", 1, 0));
  EXPECT_TRUE(entry.lpBuffers.empty());
  IDirectSoundBuffer* buffer = nullptr;
  EXPECT_TRUE(DS_CreateBuffer(&buffer, "a.wav"));
  DS_Play(&entry, 0);
  EXPECT_EQ(DS_SetVolume(&entry, 0, -100, 0), 0);
  EXPECT_EQ(DS_LoadAll(SoundTable, SoundList, 0), 1);
  EXPECT_TRUE(ReportLines().empty());
}

}  // namespace
