#include "platform/audio/midi_synth.h"

#include <fluidsynth.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"

namespace {

constexpr const char* kSystemSoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

// Loud enough to stand beside the sound effects and Ogg music; a full
// orchestra's peaks are left to the mixer's limiter.
constexpr double kSynthGain = 0.6;

class cSilentSynth : public cMidiSynth {
 public:
  void ShortMessage(uint32_t) override {}
  void SystemExclusive(std::span<const uint8_t>) override {}
  void AllNotesOff() override {}
  void Reset() override {}
  void MixInto(float*, size_t) override {}
};

// A SoundFont 2 file ("RIFF", its length, "sfbk") or a DLS collection
// ("RIFF", its length, "DLS "), the two kinds FluidSynth plays.
bool IsSoundFontFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char head[12] = {};
  const bool whole = std::fread(head, 1, sizeof head, file) == sizeof head;
  std::fclose(file);
  const std::string_view riff(head, 4), form(head + 8, 4);
  return whole && riff == "RIFF" && (form == "sfbk" || form == "DLS ");
}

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

  // Only a file that starts as a soundfont is handed to FluidSynth: for any
  // other it would try its other loaders, whose libraries write their own
  // complaints on standard error.
  bool Load(const std::string& soundFont) {
    return synth_ != nullptr && IsSoundFontFile(soundFont) &&
           fluid_synth_sfload(synth_, soundFont.c_str(), 1) != FLUID_FAILED;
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

// A synthesiser with the first of `soundFonts` that loads, which `used`
// points to; null when none loads.
std::unique_ptr<cFluidSynth> LoadFirst(std::span<const std::string> soundFonts, const std::string*& used) {
  for (const std::string& soundFont : soundFonts) {
    auto synth = std::make_unique<cFluidSynth>();
    if (!synth->Load(soundFont)) continue;
    used = &soundFont;
    return synth;
  }
  return nullptr;
}

// What the player must know to hear MIDI music goes to the report log and,
// once, to the terminal.
void ReportToTerminalToo(const std::string& line) {
  AudioReport("%s", line.c_str());
  std::fprintf(stderr, "%s\n", line.c_str());
}

// Someone who names a soundfont expects to hear it: the report log and the
// terminal say that it failed and what plays instead.
void ReportNamedSoundFontFailure(const char* namedSoundFont, const std::string* used) {
  const std::string instead = used != nullptr ? "using " + *used + " instead"
                                              : std::string("no other soundfont found; MIDI music plays silently");
  ReportToTerminalToo(std::string("MIDI soundfont: ") + namedSoundFont + " (named by " + kSoundFontVariable +
                      ") does not load; " + instead);
}

}  // namespace

std::span<const std::string> SystemSoundFonts() {
  static const std::vector<std::string> soundFonts(std::begin(kSystemSoundFonts), std::end(kSystemSoundFonts));
  return soundFonts;
}

std::unique_ptr<cMidiSynth> MakeMidiSynth(const char* namedSoundFont, std::span<const std::string> fallbacks) {
  SilenceFluidSynthLog();
  const bool named = namedSoundFont != nullptr && *namedSoundFont != '\0';
  if (named) {
    auto synth = std::make_unique<cFluidSynth>();
    if (synth->Load(namedSoundFont)) {
      AudioReport("MIDI soundfont: %s", namedSoundFont);
      return synth;
    }
  }
  const std::string* used = nullptr;
  std::unique_ptr<cMidiSynth> synth = LoadFirst(fallbacks, used);
  if (named)
    ReportNamedSoundFontFailure(namedSoundFont, used);
  else if (used != nullptr)
    AudioReport("MIDI soundfont: %s", used->c_str());
  else
    ReportToTerminalToo(std::string("MIDI soundfont: none found (") + kSoundFontVariable +
                        " names one); MIDI music plays silently");
  if (synth == nullptr) synth = std::make_unique<cSilentSynth>();
  return synth;
}

cMidiSynth& SharedMidiSynth() {
  static cMidiSynth* synth = MakeMidiSynth(std::getenv(kSoundFontVariable), SystemSoundFonts()).release();
  return *synth;
}
