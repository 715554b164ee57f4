#include "platform/audio/resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/audio/audio_mixer.h"

namespace {

constexpr size_t kFrameFloats = cAudioMixer::kChannels;
constexpr uint64_t kMixerRate = cAudioMixer::kRate;

// Places between two source frames that the table holds taps for; the taps
// of a place between two of them are interpolated, within about -100 dB.
constexpr int kPlaces = 512;
// Source frames weighed on each side when converting up: the filter goes
// from 90 % to 110 % of the source's Nyquist frequency, where it stops 100 dB.
constexpr int kHalfTapsConvertingUp = 32;
// The Kaiser window's shape for 100 dB of stop band.
constexpr double kKaiserBeta = 10.06;

// The modified Bessel function of the first kind, order 0.
double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; term > 1e-12 * sum; ++k) {
    const double factor = x / (2 * k);
    term *= factor * factor;
    sum += term;
  }
  return sum;
}

// The filter's weight for a source frame `distance` frames from the place
// converted: a sinc with its cut at `cutoff` cycles per source frame, under
// a Kaiser window `halfTaps` frames to each side.
double Weight(double distance, double cutoff, int halfTaps) {
  const double edge = distance / halfTaps;
  if (edge <= -1 || edge >= 1) return 0;
  const double x = 2 * cutoff * distance;
  const double sinc = x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
  return 2 * cutoff * sinc * BesselI0(kKaiserBeta * std::sqrt(1 - edge * edge)) / BesselI0(kKaiserBeta);
}

}  // namespace

cResampler::cResampler(int sourceRate, cFrameFeed& feed)
    : sourceRate_(sourceRate), feed_(feed), converts_(static_cast<uint64_t>(sourceRate) != kMixerRate) {
  if (!converts_ || sourceRate_ < kMinRate || sourceRate_ > kMaxRate) return;
  // Converting down, the band ends at the mixer's Nyquist frequency: the
  // filter is as much narrower and longer, in source frames.
  const double band = std::min(1.0, static_cast<double>(kMixerRate) / sourceRate_);
  halfTaps_ = static_cast<int>(std::ceil(kHalfTapsConvertingUp / band));
  const int taps = 2 * halfTaps_;
  table_.resize(static_cast<size_t>((kPlaces + 1) * taps));
  for (int place = 0; place <= kPlaces; ++place) {
    float* row = table_.data() + static_cast<ptrdiff_t>(place) * taps;
    double sum = 0;
    for (int tap = 0; tap < taps; ++tap) {
      // Tap 0 is the source frame halfTaps_ - 1 before the one at or just
      // before the place converted.
      const double distance = (tap - halfTaps_ + 1) - static_cast<double>(place) / kPlaces;
      const double weight = Weight(distance, 0.5 * band, halfTaps_);
      row[tap] = static_cast<float>(weight);
      sum += weight;
    }
    // A constant stream converts to the same constant.
    for (int tap = 0; tap < taps; ++tap) row[tap] = static_cast<float>(row[tap] / sum);
  }
  weights_.resize(static_cast<size_t>(taps));
  Reset();
}

bool cResampler::Ready() const { return !converts_ || !table_.empty(); }

size_t cResampler::Read(float* out, size_t frames) {
  if (!Ready()) return 0;
  const size_t done = converts_ ? ReadConverted(out, frames) : ReadThrough(out, frames);
  framesOut_ += done;
  return done;
}

void cResampler::Reset() {
  framesIn_ = 0;
  framesOut_ = 0;
  ended_ = false;
  pending_ = nullptr;
  pendingFrames_ = 0;
  // Silence before the stream's first frame.
  history_.assign(static_cast<size_t>(halfTaps_) * kFrameFloats, 0.0f);
  historyStart_ = -halfTaps_;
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

void cResampler::TakeBlock(int64_t keepFrom) {
  float* frames = nullptr;
  const size_t count = feed_.NextFrames(&frames);
  // Frames no output frame weighs any more go, once there are many.
  const int64_t unused = keepFrom - historyStart_;
  if (unused > 4096) {
    history_.erase(history_.begin(), history_.begin() + static_cast<ptrdiff_t>(unused * kFrameFloats));
    historyStart_ = keepFrom;
  }
  if (count == 0) {
    ended_ = true;
    // Silence after the stream's last frame.
    history_.insert(history_.end(), static_cast<size_t>(halfTaps_) * kFrameFloats, 0.0f);
    return;
  }
  history_.insert(history_.end(), frames, frames + count * kFrameFloats);
  framesIn_ += count;
}

size_t cResampler::ReadConverted(float* out, size_t frames) {
  size_t done = 0;
  for (; done < frames; ++done) {
    const uint64_t index = framesOut_ + done;
    if (ended_ && index >= ConvertedLength()) break;
    const auto before = static_cast<int64_t>(index * static_cast<uint64_t>(sourceRate_) / kMixerRate);
    const int64_t lastNeeded = before + halfTaps_;
    while (!ended_ && historyStart_ + static_cast<int64_t>(history_.size() / kFrameFloats) <= lastNeeded)
      TakeBlock(before - halfTaps_ + 1);
    if (ended_ && index >= ConvertedLength()) break;
    Convert(index, out + done * kFrameFloats);
  }
  return done;
}

void cResampler::Convert(uint64_t index, float* out) {
  const uint64_t position = index * static_cast<uint64_t>(sourceRate_);
  const auto before = static_cast<int64_t>(position / kMixerRate);
  const double place = static_cast<double>(position % kMixerRate) * kPlaces / static_cast<double>(kMixerRate);
  const auto row = static_cast<ptrdiff_t>(place);
  const auto between = static_cast<float>(place - static_cast<double>(row));
  const size_t taps = weights_.size();
  const float* lower = table_.data() + row * static_cast<ptrdiff_t>(taps);
  const float* upper = lower + taps;
  for (size_t tap = 0; tap < taps; ++tap) weights_[tap] = lower[tap] + between * (upper[tap] - lower[tap]);
  const float* source = history_.data() + (before - halfTaps_ + 1 - historyStart_) * static_cast<int64_t>(kFrameFloats);
  float left = 0, right = 0;
  for (size_t tap = 0; tap < taps; ++tap) {
    left += weights_[tap] * source[2 * tap];
    right += weights_[tap] * source[2 * tap + 1];
  }
  out[0] = left;
  out[1] = right;
}

uint64_t cResampler::ConvertedLength() const {
  const auto rate = static_cast<uint64_t>(sourceRate_);
  return (framesIn_ * kMixerRate + rate / 2) / rate;
}
