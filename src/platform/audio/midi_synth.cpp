#include "platform/audio/midi_synth.h"

#include <dlfcn.h>
#include <fluidsynth.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"
#include "platform/first_frame.h"
#include "platform/make_failure.h"
#include "platform/system_info.h"

namespace {

constexpr const char* kSystemSoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

// Loud enough to stand beside the sound effects and Ogg music; a full
// orchestra's peaks are left to the mixer's limiter.
constexpr double kSynthGain = 0.6;

// The longest a soundfont load waits for the game's first frame.
constexpr uint32_t kFirstFrameWaitMs = 1000;

// FluidSynth's functions, looked up when the first synthesiser is made:
// the library and the many it brings with it (sound servers, codecs, GLib)
// are not loaded with the program, where they would slow every start.
struct cFluidCalls {
  decltype(&new_fluid_settings) newSettings = nullptr;
  decltype(&delete_fluid_settings) deleteSettings = nullptr;
  decltype(&fluid_settings_setnum) settingsSetNum = nullptr;
  decltype(&new_fluid_synth) newSynth = nullptr;
  decltype(&delete_fluid_synth) deleteSynth = nullptr;
  decltype(&fluid_synth_sfload) sfLoad = nullptr;
  decltype(&fluid_synth_noteoff) noteOff = nullptr;
  decltype(&fluid_synth_noteon) noteOn = nullptr;
  decltype(&fluid_synth_key_pressure) keyPressure = nullptr;
  decltype(&fluid_synth_cc) cc = nullptr;
  decltype(&fluid_synth_program_change) programChange = nullptr;
  decltype(&fluid_synth_channel_pressure) channelPressure = nullptr;
  decltype(&fluid_synth_pitch_bend) pitchBend = nullptr;
  decltype(&fluid_synth_sysex) sysex = nullptr;
  decltype(&fluid_synth_all_notes_off) allNotesOff = nullptr;
  decltype(&fluid_synth_system_reset) systemReset = nullptr;
  decltype(&fluid_synth_write_float) writeFloat = nullptr;
  decltype(&fluid_set_log_function) setLogFunction = nullptr;
  // OpenMP's, from the library FluidSynth loads its samples with; null
  // when it was built without.
  void (*setOmpThreads)(int threads) = nullptr;
};

// The library the program was built with (its name from the build).
const std::string kFluidLibrary = KORVANE_FLUIDSYNTH_LIBRARY;

template <typename Function>
bool Bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// Null when the library or one of its functions cannot be found; the
// library then stays loaded unused, as a loaded library always does here.
const cFluidCalls* FluidCalls() {
  static const std::optional<cFluidCalls> calls = []() -> std::optional<cFluidCalls> {
    void* library = dlopen(kFluidLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    cFluidCalls f;
    const bool bound = library != nullptr && Bind(library, "new_fluid_settings", f.newSettings) &&
                       Bind(library, "delete_fluid_settings", f.deleteSettings) &&
                       Bind(library, "fluid_settings_setnum", f.settingsSetNum) &&
                       Bind(library, "new_fluid_synth", f.newSynth) && Bind(library, "delete_fluid_synth", f.deleteSynth) &&
                       Bind(library, "fluid_synth_sfload", f.sfLoad) && Bind(library, "fluid_synth_noteoff", f.noteOff) &&
                       Bind(library, "fluid_synth_noteon", f.noteOn) &&
                       Bind(library, "fluid_synth_key_pressure", f.keyPressure) && Bind(library, "fluid_synth_cc", f.cc) &&
                       Bind(library, "fluid_synth_program_change", f.programChange) &&
                       Bind(library, "fluid_synth_channel_pressure", f.channelPressure) &&
                       Bind(library, "fluid_synth_pitch_bend", f.pitchBend) &&
                       Bind(library, "fluid_synth_sysex", f.sysex) &&
                       Bind(library, "fluid_synth_all_notes_off", f.allNotesOff) &&
                       Bind(library, "fluid_synth_system_reset", f.systemReset) &&
                       Bind(library, "fluid_synth_write_float", f.writeFloat) &&
                       Bind(library, "fluid_set_log_function", f.setLogFunction);
    if (!bound) return std::nullopt;
    Bind(library, "omp_set_num_threads", f.setOmpThreads);
    return f;
  }();
  return calls ? &*calls : nullptr;
}

class cSilentSynth : public cMidiSynth {
 public:
  void ShortMessage(uint32_t) override {}
  void SystemExclusive(std::span<const uint8_t>) override {}
  void AllNotesOff() override {}
  void Reset() override {}
  void MixInto(float*, size_t) override {}
};

// The size of a SoundFont 2 file ("RIFF", its length, "sfbk") or a DLS
// collection ("RIFF", its length, "DLS "), the two kinds FluidSynth plays;
// nullopt for any other file.
std::optional<uint64_t> SoundFontSize(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  char head[12] = {};
  const bool whole = std::fread(head, 1, sizeof head, file) == sizeof head;
  const bool sized = std::fseek(file, 0, SEEK_END) == 0;
  const long size = std::ftell(file);
  std::fclose(file);
  const std::string_view riff(head, 4), form(head + 8, 4);
  if (!whole || !sized || size < 0 || riff != "RIFF" || (form != "sfbk" && form != "DLS ")) return std::nullopt;
  return static_cast<uint64_t>(size);
}

// What the synthesiser takes of the address space, measured with the
// 6 MB General MIDI soundfont of timgm6mb-soundfont: 27 MiB for FluidSynth
// and the libraries it brings, 4 MiB for the synthesiser, and its samples
// and presets at 2.3 times the file's size; asked for with room to spare.
// The game's other threads go on meanwhile, and the first allocation of a
// thread takes a malloc arena of its own, which holds 64 MiB of address
// space: that much more must be left, or the load would fail for what
// another thread took while it ran. The arena's share is address space
// alone, so where only pages count (a control group, the machine's free
// memory) the figure errs on the safe side.
constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint64_t kSynthFixedBytes = 40 * kMiB;
constexpr uint64_t kSynthBytesPerSoundFontByte = 3;
constexpr uint64_t kOtherThreadsBytes = 64 * kMiB;

uint64_t SynthBytesFor(uint64_t soundFontBytes) {
  return kSynthFixedBytes + kSynthBytesPerSoundFontByte * soundFontBytes + kOtherThreadsBytes;
}

class cFluidSynth : public cMidiSynth {
 public:
  explicit cFluidSynth(const cFluidCalls& fluid) : fluid_(fluid), settings_(fluid.newSettings()) {
    fluid_.settingsSetNum(settings_, "synth.sample-rate", cAudioMixer::kRate);
    fluid_.settingsSetNum(settings_, "synth.gain", kSynthGain);
    synth_ = fluid_.newSynth(settings_);
  }
  ~cFluidSynth() override {
    if (synth_ != nullptr) fluid_.deleteSynth(synth_);
    fluid_.deleteSettings(settings_);
  }
  cFluidSynth(const cFluidSynth&) = delete;
  cFluidSynth& operator=(const cFluidSynth&) = delete;

  // FluidSynth loads the samples on as many threads as OpenMP gives it, one
  // a processor, each with memory of its own, and OpenMP ends the process
  // when one of them cannot be started: they load on the calling thread.
  bool Load(const std::string& soundFont) {
    if (synth_ == nullptr) return false;
    if (fluid_.setOmpThreads != nullptr) fluid_.setOmpThreads(1);
    return fluid_.sfLoad(synth_, soundFont.c_str(), 1) != FLUID_FAILED;
  }

  void ShortMessage(uint32_t message) override {
    const int channel = static_cast<int>(message & 0x0F);
    const int data1 = static_cast<int>(message >> 8 & 0x7F);
    const int data2 = static_cast<int>(message >> 16 & 0x7F);
    switch (message & 0xF0) {
      case 0x80:
        fluid_.noteOff(synth_, channel, data1);
        break;
      case 0x90:
        fluid_.noteOn(synth_, channel, data1, data2);  // velocity 0 releases the note
        break;
      case 0xA0:
        fluid_.keyPressure(synth_, channel, data1, data2);
        break;
      case 0xB0:
        fluid_.cc(synth_, channel, data1, data2);
        break;
      case 0xC0:
        fluid_.programChange(synth_, channel, data1);
        break;
      case 0xD0:
        fluid_.channelPressure(synth_, channel, data1);
        break;
      case 0xE0:
        fluid_.pitchBend(synth_, channel, data1 | data2 << 7);
        break;
      default:
        break;
    }
  }

  // FluidSynth takes the message without its F0 and F7.
  void SystemExclusive(std::span<const uint8_t> message) override {
    if (message.size() < 2 || message.front() != 0xF0) return;
    const size_t inner = message.size() - (message.back() == 0xF7 ? 2 : 1);
    fluid_.sysex(synth_, reinterpret_cast<const char*>(message.data() + 1), static_cast<int>(inner), nullptr, nullptr,
                 nullptr, 0);
  }

  void AllNotesOff() override { fluid_.allNotesOff(synth_, -1); }
  void Reset() override { fluid_.systemReset(synth_); }

  void MixInto(float* mix, size_t frames) override {
    scratch_.resize(frames * 2);
    fluid_.writeFloat(synth_, static_cast<int>(frames), scratch_.data(), 0, 2, scratch_.data(), 1, 2);
    for (size_t i = 0; i < frames * 2; ++i) mix[i] += scratch_[i];
  }

 private:
  const cFluidCalls& fluid_;
  fluid_settings_t* settings_;
  fluid_synth_t* synth_ = nullptr;
  std::vector<float> scratch_;
};

// FluidSynth's own messages (a missing drum preset, an unknown sysex) would
// go to the terminal; the report log says what matters.
void SilenceFluidSynthLog(const cFluidCalls& fluid) {
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid.setLogFunction(level, nullptr, nullptr);
}

enum class LoadResult { kLoaded, kNotLoaded, kNoMemory, kNoLibrary };
struct cLoadOutcome {
  LoadResult result;
  uint64_t bytesNeeded = 0;  // what the synthesiser with the soundfont takes
};

// A synthesiser with `soundFont` in `synth`. Only a file that starts as a
// soundfont is handed to FluidSynth (for any other it would try its other
// loaders, whose libraries write their own complaints on standard error),
// and only when the process may still take the memory it needs, as the
// process's limits and the system account for it: FluidSynth and the
// libraries it brings end the process, or crash, when theirs runs out.
cLoadOutcome LoadSoundFont(const std::string& soundFont, std::unique_ptr<cFluidSynth>& synth) {
  const std::optional<uint64_t> size = SoundFontSize(soundFont);
  if (!size) return {LoadResult::kNotLoaded};
  const uint64_t bytesNeeded = SynthBytesFor(*size);
  if (bytesNeeded > MemoryAvailableToProcess()) return {LoadResult::kNoMemory, bytesNeeded};
  const cFluidCalls* fluid = FluidCalls();
  if (fluid == nullptr) return {LoadResult::kNoLibrary};
  SilenceFluidSynthLog(*fluid);
  auto made = std::make_unique<cFluidSynth>(*fluid);
  if (!made->Load(soundFont)) return {LoadResult::kNotLoaded};
  synth = std::move(made);
  return {LoadResult::kLoaded};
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
  // Never destroyed: the synthesiser's loader may read it as the process ends.
  static const auto* const soundFonts =
      new std::vector<std::string>(std::begin(kSystemSoundFonts), std::end(kSystemSoundFonts));
  return *soundFonts;
}

std::unique_ptr<cMidiSynth> MakeMidiSynth(const char* namedSoundFont, std::span<const std::string> fallbacks) {
  const bool named = namedSoundFont != nullptr && *namedSoundFont != '\0';
  std::vector<std::string> soundFonts;
  if (named) soundFonts.emplace_back(namedSoundFont);
  soundFonts.insert(soundFonts.end(), fallbacks.begin(), fallbacks.end());
  std::unique_ptr<cFluidSynth> synth;
  const std::string* used = nullptr;
  for (const std::string& soundFont : soundFonts) {
    const cLoadOutcome outcome = LoadSoundFont(soundFont, synth);
    if (outcome.result == LoadResult::kLoaded) {
      used = &soundFont;
      break;
    }
    if (outcome.result == LoadResult::kNoMemory) {
      ReportToTerminalToo("MIDI synthesiser: not enough memory for " + soundFont + " (" +
                          std::to_string(outcome.bytesNeeded / kMiB) + " MiB); MIDI music plays silently");
      return std::make_unique<cSilentSynth>();
    }
    if (outcome.result == LoadResult::kNoLibrary) {
      ReportToTerminalToo("MIDI synthesiser: " + kFluidLibrary + " cannot be loaded; MIDI music plays silently");
      return std::make_unique<cSilentSynth>();
    }
  }
  if (named && used != &soundFonts.front())
    ReportNamedSoundFontFailure(namedSoundFont, used);
  else if (used != nullptr)
    AudioReport("MIDI soundfont: %s", used->c_str());
  else
    ReportToTerminalToo(std::string("MIDI soundfont: none found (") + kSoundFontVariable +
                        " names one); MIDI music plays silently");
  if (synth == nullptr) return std::make_unique<cSilentSynth>();
  return synth;
}

namespace {

// A synthesiser whose soundfont loads on a thread of its own: until the
// loaded synthesiser is there it is not Ready, takes no message and sounds
// nothing (a freshly loaded one starts from power-on, as a reset leaves it).
class cLoadingSynth final : public cMidiSynth {
 public:
  // The soundfont `namedSoundFont` names, else the first of `fallbacks`
  // that loads (both copied for the loading thread).
  // A loader that cannot be started, or that runs out of memory, is said
  // as such and leaves the synthesiser silent.
  cLoadingSynth(const char* namedSoundFont, std::span<const std::string> fallbacks)
      : named_(namedSoundFont != nullptr ? namedSoundFont : ""),
        fallbacks_(fallbacks.begin(), fallbacks.end()),
        loader_(StartHelperThread(kLoaderName, [this](std::stop_token) { Load(); })) {
    if (!loader_.joinable()) Publish(&silence_);
  }
  ~cLoadingSynth() override { Finish(); }
  cLoadingSynth(const cLoadingSynth&) = delete;
  cLoadingSynth& operator=(const cLoadingSynth&) = delete;

  void ShortMessage(uint32_t message) override {
    if (cMidiSynth* synth = Loaded()) synth->ShortMessage(message);
  }
  void SystemExclusive(std::span<const uint8_t> message) override {
    if (cMidiSynth* synth = Loaded()) synth->SystemExclusive(message);
  }
  void AllNotesOff() override {
    if (cMidiSynth* synth = Loaded()) synth->AllNotesOff();
  }
  void Reset() override {
    if (cMidiSynth* synth = Loaded()) synth->Reset();
  }
  void MixInto(float* mix, size_t frames) override {
    if (cMidiSynth* synth = Loaded()) synth->MixInto(mix, frames);
  }
  bool Ready() const override { return Loaded() != nullptr; }
  void WaitUntilReady() override { loaded_.wait(nullptr, std::memory_order_acquire); }

  // Waits for the load to end. The loader itself never waits for its own
  // end: an exit() that a library calls while it loads runs the program's
  // exit handlers on it.
  void Finish() {
    if (onLoader) return;
    std::lock_guard lock(finishMutex_);
    if (loader_.joinable()) loader_.join();
  }

 private:
  cMidiSynth* Loaded() const { return loaded_.load(std::memory_order_acquire); }

  void Load() {
    onLoader = true;
    // Loading the soundfont takes a core and thousands of fresh pages: the
    // game's first frame comes first.
    WaitForFirstFrame(kFirstFrameWaitMs);
    const bool made =
        RunSayingMakeFailures(kLoaderName, [this] { synth_ = MakeMidiSynth(named_.c_str(), fallbacks_); });
    Publish(made ? synth_.get() : &silence_);
  }

  void Publish(cMidiSynth* synth) {
    loaded_.store(synth, std::memory_order_release);
    loaded_.notify_all();
  }

  static constexpr const char* kLoaderName = "MIDIシンセサイザー";
  static thread_local bool onLoader;

  const std::string named_;
  const std::vector<std::string> fallbacks_;
  std::unique_ptr<cMidiSynth> synth_;  // written by the loader, before loaded_
  cSilentSynth silence_;               // used when no synthesiser could be made
  std::atomic<cMidiSynth*> loaded_ = nullptr;
  std::mutex finishMutex_;
  std::jthread loader_;  // last: starts once the members above exist
};

thread_local bool cLoadingSynth::onLoader = false;

std::atomic<cLoadingSynth*> sharedSynth = nullptr;

}  // namespace

cMidiSynth& SharedMidiSynth() {
  static cLoadingSynth* synth = [] {
    auto* made = new cLoadingSynth(std::getenv(kSoundFontVariable), SystemSoundFonts());
    sharedSynth.store(made);
    return made;
  }();
  return *synth;
}

void FinishLoadingSharedMidiSynth() {
  if (cLoadingSynth* synth = sharedSynth.load()) synth->Finish();
}
