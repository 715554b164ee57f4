#include "platform/audio/audio_output.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/audio/audio_mixer.h"

namespace {

// About 43 ms a block (a power of two, as some drivers need): SDL's audio
// thread wakes once a block, about 23 times a second, and a sound effect
// starts at most one block after its frame, which a player does not hear
// as late. Long enough for the MIDI synthesiser to keep up.
constexpr Uint16 kDeviceBlockFrames = 2048;

struct OutputState {
  std::mutex mutex;
  int users = 0;
  bool offline = false;
  AudioOutputKind kind = AudioOutputKind::kStopped;
  SDL_AudioDeviceID device = 0;
};

// Never destroyed: objects released after the end of main may still let go
// of the output.
OutputState& Output() {
  static OutputState* state = new OutputState;
  return *state;
}

std::atomic<AudioReportRoutine> reportRoutine{nullptr};

void PullMixer(void* /*user*/, Uint8* stream, int bytes) {
  const size_t frames = static_cast<size_t>(bytes) / (sizeof(float) * cAudioMixer::kChannels);
  SharedMixer().Render(reinterpret_cast<float*>(stream), frames);
}

// Standard error goes nowhere while it lives: the sound system's libraries
// write their own lines about a missing device there, which a player at a
// terminal should not read. The one line the game reports says it all.
class cQuietStandardError {
 public:
  cQuietStandardError() : saved_(dup(STDERR_FILENO)) {
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) close(nowhere);
  }
  ~cQuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  cQuietStandardError(const cQuietStandardError&) = delete;
  cQuietStandardError& operator=(const cQuietStandardError&) = delete;

 private:
  int saved_;
};

// Opens the default audio device for the mixer's own format (SDL converts
// when the device wants another) and starts it.
SDL_AudioDeviceID OpenDevice() {
  const cQuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec wanted{};
  wanted.freq = cAudioMixer::kRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = cAudioMixer::kChannels;
  wanted.samples = kDeviceBlockFrames;
  wanted.callback = PullMixer;
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  SDL_PauseAudioDevice(device, 0);
  return device;
}

void Start(OutputState& output) {
  output.device = OpenDevice();
  if (output.device != 0) {
    output.kind = AudioOutputKind::kDevice;
    AudioReport("Audio output: %s, %d Hz stereo", SDL_GetCurrentAudioDriver(), cAudioMixer::kRate);
  } else {
    output.kind = AudioOutputKind::kNull;
    AudioReport("Audio output: none (%s); the game plays without sound", SDL_GetError());
  }
}

void Stop(OutputState& output) {
  if (output.device != 0) {
    SDL_CloseAudioDevice(output.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    output.device = 0;
  }
  output.kind = AudioOutputKind::kStopped;
}

}  // namespace

cAudioOutputUse::cAudioOutputUse() {
  OutputState& output = Output();
  std::lock_guard lock(output.mutex);
  if (output.users++ != 0) return;
  // Sound starts over: the mix is a new stream, whoever pulls it.
  SharedMixer().Restart();
  if (!output.offline) Start(output);
}

cAudioOutputUse::~cAudioOutputUse() {
  OutputState& output = Output();
  std::lock_guard lock(output.mutex);
  if (--output.users == 0) Stop(output);
}

AudioOutputKind CurrentAudioOutput() {
  OutputState& output = Output();
  std::lock_guard lock(output.mutex);
  return output.kind;
}

void SetAudioOffline(bool offline) {
  OutputState& output = Output();
  std::lock_guard lock(output.mutex);
  output.offline = offline;
}

void SetAudioReport(AudioReportRoutine routine) { reportRoutine.store(routine); }

void AudioReport(const char* format, ...) {
  const AudioReportRoutine routine = reportRoutine.load();
  if (routine == nullptr) return;
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  routine(line);
}
