#include "platform/audio/audio_output.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/midi_synth.h"

namespace {

// A source that adds a constant to every sample.
class cConstant : public cAudioSource {
 public:
  explicit cConstant(float value) : value_(value) {}
  void MixInto(float* mix, size_t frames) override {
    for (size_t i = 0; i < frames * cAudioMixer::kChannels; ++i) mix[i] += value_;
  }

 private:
  float value_;
};

TEST(AudioMixerTest, SumsItsSourcesAndClipsTheResult) {
  cAudioMixer mixer;
  auto a = std::make_shared<cConstant>(0.25f);
  auto b = std::make_shared<cConstant>(0.5f);
  mixer.AddSource(a);
  mixer.AddSource(b);
  std::vector<float> mix(4, 9.0f);
  mixer.Render(mix.data(), 2);
  EXPECT_EQ(mix, std::vector<float>(4, 0.75f));
  mixer.AddSource(std::make_shared<cConstant>(0.5f));
  mixer.Render(mix.data(), 2);
  EXPECT_EQ(mix, std::vector<float>(4, 1.0f));
  mixer.RemoveSource(b.get());
  mixer.RemoveSource(a.get());
  EXPECT_EQ(mixer.SourceCount(), 1u);
}

// Sets an environment variable for the lifetime of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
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
    const ScopedVariable driver("SDL_AUDIODRIVER", "dummy");
    cAudioOutputUse first;
    cAudioOutputUse second;
    EXPECT_EQ(CurrentAudioOutput(), AudioOutputKind::kDevice);
  }
  EXPECT_EQ(CurrentAudioOutput(), AudioOutputKind::kStopped) << "stopped with its last user";
  {
    const ScopedVariable driver("SDL_AUDIODRIVER", "no_such_driver");
    SetAudioReport([](const char* line) { EXPECT_NE(std::string(line).find("Audio output: none"), std::string::npos); });
    cAudioOutputUse use;
    EXPECT_EQ(CurrentAudioOutput(), AudioOutputKind::kNull) << "no device: the game plays on without sound";
    SetAudioReport(nullptr);
  }
}

TEST(MidiSynthTest, TheNamedSoundfontComesFirstAndWithoutOneTheSynthIsSilent) {
  EXPECT_EQ(SoundFontCandidates("/x/my.sf2").front(), "/x/my.sf2");
  EXPECT_EQ(SoundFontCandidates("").front(), "/usr/share/sounds/sf2/default-GM.sf2");

  testutil::OfflineAudio offline;
  const std::vector<std::string> missing{"/nonexistent/a.sf2"};
  auto silent = MakeMidiSynth(missing);
  silent->ShortMessage(0x7F3C90);
  std::vector<float> mix(2048, 0.0f);
  silent->MixInto(mix.data(), 1024);
  EXPECT_EQ(mix, std::vector<float>(2048, 0.0f));
  const auto lines = testutil::OfflineAudio::ReportLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("none found"), std::string::npos);
}

}  // namespace
