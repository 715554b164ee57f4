#pragma once
// Helpers of the sound tests: no audio output runs while they render the
// shared mixer themselves, and the report lines of the audio stand-ins are
// kept for them to read.

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"

namespace testutil {

// For the lifetime of the object the audio output stays off, so only the
// test pulls the shared mixer, and audio report lines are collected.
class OfflineAudio {
 public:
  OfflineAudio() {
    SetAudioOffline(true);
    std::lock_guard lock(Mutex());
    Lines().clear();
    SetAudioReport(&Keep);
  }
  ~OfflineAudio() {
    SetAudioReport(nullptr);
    SetAudioOffline(false);
  }
  OfflineAudio(const OfflineAudio&) = delete;
  OfflineAudio& operator=(const OfflineAudio&) = delete;

  static std::vector<std::string> ReportLines() {
    std::lock_guard lock(Mutex());
    return Lines();
  }

 private:
  static void Keep(const char* line) {
    std::lock_guard lock(Mutex());
    Lines().emplace_back(line);
  }
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
};

// The next `frames` frames of the shared mixer, interleaved left and right.
inline std::vector<float> RenderMix(size_t frames) {
  std::vector<float> mix(frames * cAudioMixer::kChannels);
  SharedMixer().Render(mix.data(), frames);
  return mix;
}

}  // namespace testutil
