#include "platform/audio/midi_synth.h"

#include <fluidsynth.h>

#include <cstdlib>
#include <memory>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"

namespace {

constexpr const char* kSystemSoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

// Loud enough to stand beside the sound effects and Ogg music, with room
// for a full orchestra before the mixer clips.
constexpr double kSynthGain = 0.6;

class cSilentSynth : public cMidiSynth {
 public:
  void ShortMessage(uint32_t) override {}
  void SystemExclusive(std::span<const uint8_t>) override {}
  void AllNotesOff() override {}
  void Reset() override {}
  void MixInto(float*, size_t) override {}
};

class cFluidSynth : public cMidiSynth {
 public:
  cFluidSynth() : settings_(new_fluid_settings()) {
    fluid_settings_setnum(settings_, "synth.sample-rate", cAudioMixer::kRate);
    fluid_settings_setnum(settings_, "synth.gain", kSynthGain);
    synth_ = new_fluid_synth(settings_);
  }
  ~cFluidSynth() override {
    if (synth_ != nullptr) delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
  }
  cFluidSynth(const cFluidSynth&) = delete;
  cFluidSynth& operator=(const cFluidSynth&) = delete;

  bool Load(const std::string& soundFont) {
    return synth_ != nullptr && fluid_synth_sfload(synth_, soundFont.c_str(), 1) != FLUID_FAILED;
  }

  void ShortMessage(uint32_t message) override {
    const int channel = static_cast<int>(message & 0x0F);
    const int data1 = static_cast<int>(message >> 8 & 0x7F);
    const int data2 = static_cast<int>(message >> 16 & 0x7F);
    switch (message & 0xF0) {
      case 0x80:
        fluid_synth_noteoff(synth_, channel, data1);
        break;
      case 0x90:
        fluid_synth_noteon(synth_, channel, data1, data2);  // velocity 0 releases the note
        break;
      case 0xA0:
        fluid_synth_key_pressure(synth_, channel, data1, data2);
        break;
      case 0xB0:
        fluid_synth_cc(synth_, channel, data1, data2);
        break;
      case 0xC0:
        fluid_synth_program_change(synth_, channel, data1);
        break;
      case 0xD0:
        fluid_synth_channel_pressure(synth_, channel, data1);
        break;
      case 0xE0:
        fluid_synth_pitch_bend(synth_, channel, data1 | data2 << 7);
        break;
      default:
        break;
    }
  }

  // FluidSynth takes the message without its F0 and F7.
  void SystemExclusive(std::span<const uint8_t> message) override {
    if (message.size() < 2 || message.front() != 0xF0) return;
    const size_t inner = message.size() - (message.back() == 0xF7 ? 2 : 1);
    fluid_synth_sysex(synth_, reinterpret_cast<const char*>(message.data() + 1), static_cast<int>(inner), nullptr,
                      nullptr, nullptr, 0);
  }

  void AllNotesOff() override { fluid_synth_all_notes_off(synth_, -1); }
  void Reset() override { fluid_synth_system_reset(synth_); }

  void MixInto(float* mix, size_t frames) override {
    scratch_.resize(frames * 2);
    fluid_synth_write_float(synth_, static_cast<int>(frames), scratch_.data(), 0, 2, scratch_.data(), 1, 2);
    for (size_t i = 0; i < frames * 2; ++i) mix[i] += scratch_[i];
  }

 private:
  fluid_settings_t* settings_;
  fluid_synth_t* synth_ = nullptr;
  std::vector<float> scratch_;
};

// FluidSynth's own messages (a missing drum preset, an unknown sysex) would
// go to the terminal; the report log says what matters.
void SilenceFluidSynthLog() {
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
}

}  // namespace

std::vector<std::string> SoundFontCandidates(const char* environmentValue) {
  std::vector<std::string> candidates;
  if (environmentValue != nullptr && *environmentValue != '\0') candidates.emplace_back(environmentValue);
  candidates.insert(candidates.end(), std::begin(kSystemSoundFonts), std::end(kSystemSoundFonts));
  return candidates;
}

std::unique_ptr<cMidiSynth> MakeMidiSynth(std::span<const std::string> soundFonts) {
  SilenceFluidSynthLog();
  for (const std::string& soundFont : soundFonts) {
    auto synth = std::make_unique<cFluidSynth>();
    if (!synth->Load(soundFont)) continue;
    AudioReport("MIDI soundfont: %s", soundFont.c_str());
    return synth;
  }
  AudioReport("MIDI soundfont: none found (%s names one); MIDI music plays silently", kSoundFontVariable);
  return std::make_unique<cSilentSynth>();
}

cMidiSynth& SharedMidiSynth() {
  static cMidiSynth* synth = MakeMidiSynth(SoundFontCandidates(std::getenv(kSoundFontVariable))).release();
  return *synth;
}
