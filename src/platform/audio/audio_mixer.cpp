/*
 * Sums the registered sources into one float stream and limits its peaks. One lock guards the list
 * for a moment at a time; the other, taken first, is held for a whole render or restart.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>

void cAudioMixer::AddSource(std::shared_ptr<cAudioSource> source) {
  std::lock_guard lock(sourcesMutex_);
  sources_.push_back(std::move(source));
}

void cAudioMixer::RemoveSource(const cAudioSource* source) {
  std::lock_guard lock(sourcesMutex_);
  std::erase_if(sources_, [source](const auto& entry) { return entry.get() == source; });
}

size_t cAudioMixer::SourceCount() const {
  std::lock_guard lock(sourcesMutex_);
  return sources_.size();
}

void cAudioMixer::Render(float* mix, size_t frames) {
  std::lock_guard renderLock(renderMutex_);
  {
    std::lock_guard lock(sourcesMutex_);
    rendering_.assign(sources_.begin(), sources_.end());
  }
  const size_t samples = frames * kChannels;
  std::fill(mix, mix + samples, 0.0f);
  for (const auto& source : rendering_) source->MixInto(mix, frames);
  limiter_.Process(mix, frames);
  // Lets go of the sources; one removed during the render may be destroyed here, on the rendering
  // thread.
  rendering_.clear();
}

void cAudioMixer::Restart() {
  std::lock_guard renderLock(renderMutex_);
  limiter_ = cPeakLimiter(kRate);
}

cAudioMixer& SharedMixer() {
  static cAudioMixer* mixer = new cAudioMixer;
  return *mixer;
}
