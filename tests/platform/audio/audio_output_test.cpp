/*
 * Checks which audio output is chosen as users come and go, and what is reported when a MIDI
 * soundfont does not load. The output lives as long as some cAudioOutputUse object does, so block
 * scopes decide when it starts and stops, and SDL_AUDIODRIVER steers which driver it finds. The
 * soundfont test runs offline and compares the report lines with the text captured from standard
 * error.
 */
#include "platform/audio/audio_output.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "test_util.h"
#include "platform/audio/midi_synth.h"

namespace {

// Sets an environment variable for the lifetime of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string because setenv may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedVariable() {
    if (old_.empty())
      unsetenv(name_);
    else
      setenv(name_, old_.c_str(), 1);
  }

 private:
  const char* name_;
  std::string old_;
};

TEST(AudioOutputTest, StartsWithTheFirstUserAndFallsBackToNoOutput) {
  {
    testutil::OfflineAudio offline;
    {
      cAudioOutputUse use;
      EXPECT_EQ(CurrentAudioOutput(), AudioOutputKind::kStopped) << "offline, nothing pulls the mixer";
    }
  }
  {
    // Declared before the users, so the variable is set when the first one starts the output and
    // is restored only after both are gone.
    const ScopedVariable driver("SDL_AUDIODRIVER", "dummy");
    cAudioOutputUse first;
    cAudioOutputUse second;
    EXPECT_EQ(CurrentAudioOutput(), AudioOutputKind::kDevice);
  }
  EXPECT_EQ(CurrentAudioOutput(), AudioOutputKind::kStopped) << "stopped with its last user";
  {
    const ScopedVariable driver("SDL_AUDIODRIVER", "no_such_driver");
    // Installed before the user is created, because the line is reported while the output starts.
    SetAudioReport([](const char* line) { EXPECT_NE(std::string(line).find("Audio output: none"), std::string::npos); });
    cAudioOutputUse use;
    EXPECT_EQ(CurrentAudioOutput(), AudioOutputKind::kNull) << "no device: the game plays on without sound";
    SetAudioReport(nullptr);
  }
}

TEST(MidiSynthTest, AMisnamedSoundfontIsReportedWithTheOneUsedInstead) {
  testutil::OfflineAudio offline;
  const std::vector<std::string> missing{"/nonexistent/a.sf2"};
  const std::span<const std::string> system = SystemSoundFonts();
  // The first existing path in list order is the one the fallback is expected to pick, so the
  // first report line must name it.
  const auto installed = std::find_if(system.begin(), system.end(),
                                      [](const std::string& path) { return std::filesystem::exists(path); });
  ASSERT_NE(installed, system.end()) << "setup installs a General MIDI soundfont";

  // A file that is not a soundfont: FluidSynth's other loaders would
  // complain about it on the terminal in their own words.
  const testutil::ScratchDir scratch;
  const std::string notASoundFont = (scratch / "notes.sf2").string();
  // The file opens with RIFF as a real SF2 file does, but its form type is WAVE instead of sfbk.
  testutil::WriteFileBytes(notASoundFont, "RIFF\x24\x01\x02\x03WAVEfmt this is no soundfont");

  testing::internal::CaptureStderr();
  // The three calls give the three report lines in order: a bad name with a fallback, a bad name
  // without one, and no name at all.
  MakeMidiSynth("/x/my.sf2", system);
  auto silent = MakeMidiSynth(notASoundFont.c_str(), missing);
  MakeMidiSynth(nullptr, missing);
  const std::string terminal = testing::internal::GetCapturedStderr();
  const auto lines = testutil::OfflineAudio::ReportLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "MIDI soundfont: /x/my.sf2 (named by KORVANE_SOUNDFONT) does not load; using " + *installed +
                          " instead");
  EXPECT_EQ(lines[1], "MIDI soundfont: " + notASoundFont +
                          " (named by KORVANE_SOUNDFONT) does not load; no other soundfont found; MIDI music plays "
                          "silently");
  EXPECT_EQ(lines[2], "MIDI soundfont: none found (KORVANE_SOUNDFONT names one); MIDI music plays silently");
  EXPECT_EQ(terminal, lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n")
      << "each said once, in the program's words, and nothing else";

  // A MIDI message packed low byte first: 0x90 is note on for the first channel, 0x3C is note 60
  // and 0x7F is velocity 127.
  silent->ShortMessage(0x7F3C90);
  std::vector<float> mix(2048, 0.0f);
  silent->MixInto(mix.data(), 1024);
  EXPECT_EQ(mix, std::vector<float>(2048, 0.0f)) << "without a soundfont the synthesiser is silent";
}

}  // namespace
