#include "platform/audio/resampler.h"

#include <samplerate.h>

#include <algorithm>
#include <cstring>

#include "platform/audio/audio_mixer.h"

namespace {

constexpr size_t kFrameFloats = cAudioMixer::kChannels;

// libsamplerate's longest band-limited filter: flat to beyond 90 % of the
// lower Nyquist frequency, so music kept at 22.05 or 11.025 kHz keeps its
// highs, with distortion and noise far below what 16 bits hold. The faster
// filters cut the top tenth (medium) or fifth (fastest) of the band; this
// one costs about 3 % of a core for the one music stream it converts.
constexpr int kConverterType = SRC_SINC_BEST_QUALITY;

}  // namespace

cResampler::cResampler(int sourceRate, cFrameFeed& feed) : sourceRate_(sourceRate), feed_(feed) {
  if (sourceRate_ == cAudioMixer::kRate) return;
  int error = 0;
  converter_ = src_callback_new(FeedConverter, kConverterType, cAudioMixer::kChannels, &error, this);
}

cResampler::~cResampler() {
  if (converter_ != nullptr) src_delete(converter_);
}

bool cResampler::Ready() const { return sourceRate_ == cAudioMixer::kRate || converter_ != nullptr; }

size_t cResampler::Read(float* out, size_t frames) {
  if (!Ready()) return 0;
  const size_t done = converter_ == nullptr ? ReadThrough(out, frames) : ReadConverted(out, frames);
  framesOut_ += done;
  return done;
}

void cResampler::Reset() {
  if (converter_ != nullptr) src_reset(converter_);
  framesIn_ = 0;
  framesOut_ = 0;
  ended_ = false;
  pending_ = nullptr;
  pendingFrames_ = 0;
}

long cResampler::FeedConverter(void* self, float** frames) {
  auto& resampler = *static_cast<cResampler*>(self);
  const size_t count = resampler.feed_.NextFrames(frames);
  if (count == 0) resampler.ended_ = true;
  resampler.framesIn_ += count;
  return static_cast<long>(count);
}

size_t cResampler::ReadThrough(float* out, size_t frames) {
  size_t done = 0;
  while (done < frames) {
    if (pendingFrames_ == 0 && !ended_) {
      pendingFrames_ = feed_.NextFrames(&pending_);
      ended_ = pendingFrames_ == 0;
      framesIn_ += pendingFrames_;
    }
    if (pendingFrames_ == 0) break;
    const size_t take = std::min(frames - done, pendingFrames_);
    std::memcpy(out + done * kFrameFloats, pending_, take * kFrameFloats * sizeof(float));
    pending_ += take * kFrameFloats;
    pendingFrames_ -= take;
    done += take;
  }
  return done;
}

// The filter gives out a little more or less than the exact length once the
// stream has ended; the end is cut or padded with silence to that length.
size_t cResampler::ReadConverted(float* out, size_t frames) {
  const double ratio = static_cast<double>(cAudioMixer::kRate) / sourceRate_;
  size_t done = 0;
  while (done < frames && !(ended_ && framesOut_ + done >= ConvertedLength())) {
    const long got = src_callback_read(converter_, ratio, static_cast<long>(frames - done), out + done * kFrameFloats);
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  if (!ended_) return done;
  const uint64_t exact = ConvertedLength();
  if (framesOut_ + done > exact) return static_cast<size_t>(exact - std::min(exact, framesOut_));
  const size_t silent = std::min<uint64_t>(frames - done, exact - (framesOut_ + done));
  std::fill_n(out + done * kFrameFloats, silent * kFrameFloats, 0.0f);
  return done + silent;
}

uint64_t cResampler::ConvertedLength() const {
  const auto rate = static_cast<uint64_t>(sourceRate_);
  return (framesIn_ * cAudioMixer::kRate + rate / 2) / rate;
}
