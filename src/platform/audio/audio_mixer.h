#pragma once
// All the sound of the program meets in one mixer: 48 kHz, stereo, 32-bit
// float samples. Every sound stand-in (the sound-effect buffers, the Ogg
// player, the MIDI stream) is a source that adds its samples into the mix
// whenever the mixer is pulled: by the audio output (audio_output.h) from
// its own thread, or offline by whoever wants the samples (tests,
// benchmarks).

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/peak_limiter.h"

class cAudioSource {
 public:
  virtual ~cAudioSource() = default;
  // Adds the source's next `frames` frames onto `mix` (interleaved left,
  // right). The mixer calls it from one thread at a time and holds none of
  // its own locks meanwhile, so the source may wait for other threads.
  virtual void MixInto(float* mix, size_t frames) = 0;
};

class cAudioMixer {
 public:
  static constexpr int kRate = 48000;
  static constexpr int kChannels = 2;

  void AddSource(std::shared_ptr<cAudioSource> source);
  // A render already running may still use the source; the mixer keeps it
  // alive until that render ends.
  void RemoveSource(const cAudioSource* source);
  size_t SourceCount() const;

  // Fills `mix` (kChannels x `frames` floats) with the sum of every source,
  // its peaks kept under full scale by the limiter. One render runs at a
  // time.
  void Render(float* mix, size_t frames);

  // The next render begins a new stream: the limiter forgets the peaks of
  // the last one.
  void Restart();

 private:
  mutable std::mutex sourcesMutex_;
  std::vector<std::shared_ptr<cAudioSource>> sources_;
  std::mutex renderMutex_;
  std::vector<std::shared_ptr<cAudioSource>> rendering_;  // the sources of the render running
  cPeakLimiter limiter_{kRate};  // used by the render running
};

// The mixer every sound of the program plays into; never destroyed, so that
// an audio thread still running at exit finds it.
cAudioMixer& SharedMixer();
