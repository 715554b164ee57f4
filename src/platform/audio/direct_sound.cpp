/*
 * Keeps PCM buffers in memory and resamples those playing into the shared mixer. A buffer object
 * is a handle on a voice (position, volume, state) and on samples that duplicates share; the
 * voices sit in a list owned by the device's mix, which the mixer pulls through MixInto. Calls on
 * a buffer change its voice under the mix's lock, so a change falls between two blocks. Formats
 * are checked once, when a buffer is made, and the mixing code relies on that: one or two
 * channels, 8 or 16 bits, and at least one whole frame.
 */
#include "platform/audio/direct_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/audio/audio_mixer.h"

// The samples of a secondary buffer, shared by its duplicates.
struct SoundSamples {
  WAVEFORMATEX format;
  std::vector<uint8_t> bytes;
  uint64_t frames = 0;
  uint64_t step = 0;  // source frames per output frame, 32.32 fixed point
};

// What one buffer plays; guarded by its device's lock.
struct SoundVoice {
  std::shared_ptr<SoundSamples> samples;
  bool playing = false;
  bool looping = false;
  uint64_t position = 0;  // source frames, 32.32 fixed point
  LONG volume = DSBVOLUME_MAX;
  float gain = 1.0f;
};

namespace {

constexpr int kFractionBits = 32;
constexpr uint64_t kFractionMask = (uint64_t{1} << kFractionBits) - 1;
constexpr float kFractionScale = 1.0f / static_cast<float>(uint64_t{1} << kFractionBits);

template <int Bits>
float SampleAt(const uint8_t* data, uint64_t index) {
  // 8-bit PCM is unsigned with silence at 128: byte 0 gives -1, 128 gives 0 and 255 gives about
  // 0.992.
  if constexpr (Bits == 8) {
    return static_cast<float>(data[index] - 128) * (1.0f / 128.0f);
  } else {
    int16_t value;
    // Copied out, since the storage is an array of bytes and not of int16_t objects.
    std::memcpy(&value, data + index * 2, sizeof value);
    return static_cast<float>(value) * (1.0f / 32768.0f);
  }
}

// At the end of the samples a looping voice starts again, any other stops
// and goes back to its start.
void WrapOrEnd(SoundVoice& voice, uint64_t end) {
  if (voice.position < end) return;
  if (voice.looping) {
    // The remainder keeps the overshoot, so a loop does not drift: with 10 frames, position 10.25
    // goes on at 0.25. It also covers a jump over several lengths, as a long skip or a very short
    // loop makes.
    voice.position %= end;
  } else {
    voice.playing = false;
    voice.position = 0;
  }
}

// One output frame of the voice added to mix[0..1]: the source frames at
// `frame` and `next` interpolated by the position's fraction. A mono voice
// adds the same value to both channels.
template <int Bits, int Channels>
void AddFrame(const uint8_t* data, uint64_t frame, uint64_t next, uint64_t position, float gain, float* mix) {
  // The fraction fits 32 bits, whose conversion is a single instruction.
  const float fraction = static_cast<float>(static_cast<uint32_t>(position & kFractionMask)) * kFractionScale;
  // A fraction of 0.25 between samples 0.4 and 0.8 gives 0.5, then the gain is applied.
  auto interpolated = [&](int channel) {
    const float a = SampleAt<Bits>(data, frame * Channels + channel);
    const float b = SampleAt<Bits>(data, next * Channels + channel);
    return (a + (b - a) * fraction) * gain;
  };
  if constexpr (Channels == 2) {
    mix[0] += interpolated(0);
    mix[1] += interpolated(1);
  } else {
    const float value = interpolated(0);
    mix[0] += value;
    mix[1] += value;
  }
}

// Adds `frames` output frames of the voice to `mix`, interpolating between
// neighbouring source frames; a looping voice's last frame leads to its first.
// Most frames lie before the last source frame, where the next frame is
// simply the following one and the voice cannot reach its end: those go in
// runs without the checks, and only the frames from the last source frame on
// take the careful path.
template <int Bits, int Channels>
void MixVoice(SoundVoice& voice, float* mix, size_t frames) {
  const SoundSamples& samples = *voice.samples;
  const uint8_t* data = samples.bytes.data();
  const uint64_t count = samples.frames;
  const uint64_t end = count << kFractionBits;
  const uint64_t lastFrameStart = (count - 1) << kFractionBits;
  const uint64_t step = samples.step;
  size_t i = 0;
  while (i < frames && voice.playing) {
    size_t run = 0;
    // The run is the distance to the last source frame divided by the step, rounded up. With 4
    // source frames, position 0 and a step of 2, the distance is 3 and the run is 2: it reads at 0
    // and 2 and leaves the position at 4. Each position read lies before the last frame, so frame
    // + 1 exists.
    if (voice.position < lastFrameStart)
      run = step == 0 ? frames - i : std::min<uint64_t>(frames - i, (lastFrameStart - voice.position + step - 1) / step);
    // Kept in locals: the stores into the mix could otherwise alias the voice.
    uint64_t position = voice.position;
    const float gain = voice.gain;
    for (const size_t runEnd = i + run; i < runEnd; ++i) {
      const uint64_t frame = position >> kFractionBits;
      AddFrame<Bits, Channels>(data, frame, frame + 1, position, gain, mix + 2 * i);
      position += step;
    }
    voice.position = position;
    // A step above one can carry the run over the last source frame and past the end, as in 0, 2,
    // 4 above, so the end is tested before anything more is read.
    WrapOrEnd(voice, end);
    if (i == frames || !voice.playing || voice.position < lastFrameStart) continue;
    // Here the voice stands inside its last source frame. A looping voice blends towards frame 0;
    // any other takes the same frame twice and so holds its last value until it ends.
    const uint64_t frame = voice.position >> kFractionBits;
    const uint64_t next = frame + 1 < count ? frame + 1 : (voice.looping ? 0 : frame);
    AddFrame<Bits, Channels>(data, frame, next, voice.position, voice.gain, mix + 2 * i);
    voice.position += step;
    WrapOrEnd(voice, end);
    ++i;
  }
}

// A silent voice still moves on, as a voice at volume DSBVOLUME_MIN does.
void SkipVoice(SoundVoice& voice, size_t frames) {
  // Moves the whole block in one go. A muted loop keeps its place in time, and a muted one-shot
  // still ends, so IsPlaying turns false when its samples are used up.
  voice.position += voice.samples->step * frames;
  WrapOrEnd(voice, voice.samples->frames << kFractionBits);
}

// Picks the mixing loop for the format once per block, so that the loops themselves test neither
// the sample size nor the channel count.
void MixAny(SoundVoice& voice, float* mix, size_t frames) {
  // The gain is exactly zero only at DSBVOLUME_MIN; one step above, at -9999, it is about 0.00001
  // and the voice is mixed in full.
  if (voice.gain == 0.0f) return SkipVoice(voice, frames);
  const WAVEFORMATEX& format = voice.samples->format;
  const bool stereo = format.nChannels == 2;
  if (format.wBitsPerSample == 8)
    stereo ? MixVoice<8, 2>(voice, mix, frames) : MixVoice<8, 1>(voice, mix, frames);
  else
    stereo ? MixVoice<16, 2>(voice, mix, frames) : MixVoice<16, 1>(voice, mix, frames);
}

constexpr const char* kPlaysPcm = "this game plays 8- and 16-bit PCM";

// The name of a format other than plain PCM, or null for one without a name here.
const char* EncodingName(WORD tag) {
  switch (tag) {
    case WAVE_FORMAT_ADPCM:
      return "Microsoft ADPCM";
    case WAVE_FORMAT_IMA_ADPCM:
      return "IMA ADPCM";
    case WAVE_FORMAT_ALAW:
      return "A-law";
    case WAVE_FORMAT_MULAW:
      return "mu-law";
    case WAVE_FORMAT_MPEGLAYER3:
      return "MPEG layer 3";
    default:
      return nullptr;
  }
}

std::string Printed(const char* format, auto... values) {
  // Longer text is cut to 159 characters. The values go through C varargs, so their types must
  // match the format; callers widen WORD fields to unsigned for %u.
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string DescribeEncoding(const WAVEFORMATEX& format) {
  const unsigned bits = format.wBitsPerSample;
  if (format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) return Printed("%u-bit float samples; %s", bits, kPlaysPcm);
  if (format.wFormatTag == WAVE_FORMAT_EXTENSIBLE)
    return Printed("an extensible format of %u-bit samples in %u channels; %s, mono or stereo, in a plain format",
                   bits, unsigned{format.nChannels}, kPlaysPcm);
  if (const char* name = EncodingName(format.wFormatTag)) return Printed("%s samples; %s", name, kPlaysPcm);
  return Printed("format tag 0x%04X, not PCM; %s", unsigned{format.wFormatTag}, kPlaysPcm);
}

}  // namespace

std::string DescribeUnplayableFormat(const WAVEFORMATEX& format) {
  // The tag comes first, because the later tests read the other fields as plain PCM.
  if (format.wFormatTag != WAVE_FORMAT_PCM) return DescribeEncoding(format);
  const unsigned bits = format.wBitsPerSample;
  const unsigned channels = format.nChannels;
  if (bits != 8 && bits != 16) return Printed("%u-bit samples; %s", bits, kPlaysPcm);
  if (channels != 1 && channels != 2) return Printed("%u channels; this game plays mono and stereo", channels);
  // 16-bit stereo takes 2 x 16 / 8 = 4 bytes. This test also guarantees a block size above zero,
  // which CreateSoundBuffer and SetCurrentPosition divide by.
  if (format.nBlockAlign != channels * bits / 8)
    return Printed("%u bytes a frame, where %u-bit %s takes %u", unsigned{format.nBlockAlign}, bits,
                   channels == 1 ? "mono" : "stereo", channels * bits / 8);
  if (format.nSamplesPerSec < kMinBufferRate || format.nSamplesPerSec > kMaxBufferRate)
    return Printed("%u samples a second; this game plays %u to %u", unsigned{format.nSamplesPerSec},
                   unsigned{kMinBufferRate}, unsigned{kMaxBufferRate});
  return {};
}

// The device's voices as one source of the shared mixer.
class cDirectSoundMix : public cAudioSource {
 public:
  void MixInto(float* mix, size_t frames) override {
    // Held for the whole block: a Play, Stop or SetVolume from another thread waits for it and is
    // heard from the next block on.
    std::lock_guard lock(mutex);
    for (const auto& voice : voices)
      if (voice->playing) MixAny(*voice, mix, frames);
  }

  std::mutex mutex;
  std::vector<std::shared_ptr<SoundVoice>> voices;
};

float GainOfVolume(LONG volume) {
  // Without this case the formula would give 0.00001 at DSBVOLUME_MIN, not silence. As examples of
  // the formula, -2000 gives 0.1 and -600 about 0.5.
  if (volume <= DSBVOLUME_MIN) return 0.0f;
  return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

// ---- IDirectSoundBuffer

IDirectSoundBuffer::IDirectSoundBuffer(std::shared_ptr<cDirectSoundMix> mix, std::shared_ptr<SoundSamples> samples,
                                       bool primary)
    : mix_(std::move(mix)), samples_(std::move(samples)) {
  // A primary buffer gets no voice and no samples; a null voice_ is how the other methods
  // recognise it.
  if (primary) return;
  voice_ = std::make_shared<SoundVoice>();
  voice_->samples = samples_;
  std::lock_guard lock(mix_->mutex);
  mix_->voices.push_back(voice_);
}

IDirectSoundBuffer::~IDirectSoundBuffer() {
  if (voice_ == nullptr) return;
  // Taking the lock waits out a block being mixed; afterwards the mix no longer reaches this
  // voice. The samples live on while a duplicate holds them.
  std::lock_guard lock(mix_->mutex);
  std::erase(mix_->voices, voice_);
}

HRESULT IDirectSoundBuffer::SetFormat(const WAVEFORMATEX* format) {
  if (voice_ != nullptr) return DSERR_INVALIDCALL;
  if (format == nullptr) return DSERR_INVALIDPARAM;
  primaryFormat_ = *format;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2,
                                 DWORD* bytes2, DWORD flags) {
  if (voice_ == nullptr) return DSERR_INVALIDCALL;
  if (part1 == nullptr || bytes1 == nullptr) return DSERR_INVALIDPARAM;
  std::vector<uint8_t>& memory = samples_->bytes;
  const auto size = static_cast<DWORD>(memory.size());
  if ((flags & DSBLOCK_ENTIREBUFFER) != 0) {
    offset = 0;
    bytes = size;
  }
  if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
  // The part up to the end of the memory comes first. In a buffer of 1000 bytes, 300 bytes from
  // offset 900 give 100 there and 200 from the start.
  const DWORD first = std::min(bytes, size - offset);
  *part1 = memory.data() + offset;
  *bytes1 = first;
  if (part2 != nullptr) *part2 = first < bytes ? memory.data() : nullptr;
  if (bytes2 != nullptr) *bytes2 = bytes - first;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Unlock(void* /*part1*/, DWORD /*bytes1*/, void* /*part2*/, DWORD /*bytes2*/) {
  // Nothing to copy back: Lock hands out the buffer's memory itself.
  return voice_ == nullptr ? DSERR_INVALIDCALL : DS_OK;
}

HRESULT IDirectSoundBuffer::Play(DWORD /*reserved*/, DWORD /*priority*/, DWORD flags) {
  if (voice_ == nullptr) return DSERR_INVALIDCALL;
  std::lock_guard lock(mix_->mutex);
  // The position is left alone: a stopped voice resumes, one that ran out starts at 0 where
  // WrapOrEnd put it, and one already playing only changes its looping.
  voice_->playing = true;
  voice_->looping = (flags & DSBPLAY_LOOPING) != 0;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop() {
  if (voice_ == nullptr) return DSERR_INVALIDCALL;
  std::lock_guard lock(mix_->mutex);
  voice_->playing = false;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD position) {
  if (voice_ == nullptr) return DSERR_INVALIDCALL;
  // With 4-byte frames, byte 10 falls in frame 2. The format and frame count do not change once
  // the buffer exists, so they are read without the lock.
  const uint64_t frame = position / samples_->format.nBlockAlign;
  if (frame >= samples_->frames) return DSERR_INVALIDPARAM;
  std::lock_guard lock(mix_->mutex);
  voice_->position = frame << kFractionBits;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetVolume(LONG volume) {
  if (voice_ == nullptr) return DSERR_INVALIDCALL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  std::lock_guard lock(mix_->mutex);
  voice_->volume = volume;
  // Worked out here so that mixing needs no power function.
  voice_->gain = GainOfVolume(volume);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(LONG* volume) const {
  if (voice_ == nullptr) return DSERR_INVALIDCALL;
  if (volume == nullptr) return DSERR_INVALIDPARAM;
  std::lock_guard lock(mix_->mutex);
  *volume = voice_->volume;
  return DS_OK;
}

bool IDirectSoundBuffer::IsPlaying() const {
  if (voice_ == nullptr) return false;
  std::lock_guard lock(mix_->mutex);
  return voice_->playing;
}

ULONG IDirectSoundBuffer::Release() {
  // There is no reference count: the first Release destroys the object.
  delete this;
  return 0;
}

// ---- IDirectSound

IDirectSound::IDirectSound() : mix_(std::make_shared<cDirectSoundMix>()) { SharedMixer().AddSource(mix_); }

// Buffers still alive share ownership of the mix, so their calls keep working, but the mixer no
// longer pulls it. The output is let go after this body, as a member.
IDirectSound::~IDirectSound() { SharedMixer().RemoveSource(mix_.get()); }

HRESULT IDirectSound::SetCooperativeLevel(HWND /*window*/, DWORD level) {
  return level == DSSCL_NORMAL || level == DSSCL_PRIORITY ? DS_OK : DSERR_INVALIDPARAM;
}

HRESULT IDirectSound::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) {
  if (desc == nullptr || buffer == nullptr || outer != nullptr) return DSERR_INVALIDPARAM;
  *buffer = nullptr;
  if ((desc->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0) {
    // A primary buffer is described without size or format; its format comes later through
    // SetFormat.
    if (desc->dwBufferBytes != 0 || desc->lpwfxFormat != nullptr) return DSERR_INVALIDPARAM;
    *buffer = new IDirectSoundBuffer(mix_, nullptr, true);
    return DS_OK;
  }
  if (desc->lpwfxFormat == nullptr) return DSERR_INVALIDPARAM;
  const WAVEFORMATEX& format = *desc->lpwfxFormat;
  if (!DescribeUnplayableFormat(format).empty()) return DSERR_BADFORMAT;
  // Bytes after the last whole frame can be locked but are not played: 10 bytes of 4-byte frames
  // make 2 frames.
  const uint64_t frames = desc->dwBufferBytes / format.nBlockAlign;
  // The mixing needs at least one frame, for its remainder by the length and its count - 1. The
  // upper limit keeps the length below 2^28 frames, so that it still fits 64 bits when shifted by
  // 32.
  if (frames == 0 || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
  auto samples = std::make_shared<SoundSamples>();
  samples->format = format;
  // Starts as silence, which is 0x80 in unsigned 8-bit samples.
  samples->bytes.assign(desc->dwBufferBytes, format.wBitsPerSample == 8 ? 0x80 : 0);
  samples->frames = frames;
  // Adding half the divisor rounds to the nearest step: 22050 Hz gives 0.459375 source frames per
  // output frame, stored as 1973000602, and 48000 Hz exactly 1 << 32.
  samples->step = ((uint64_t{format.nSamplesPerSec} << kFractionBits) + cAudioMixer::kRate / 2) / cAudioMixer::kRate;
  *buffer = new IDirectSoundBuffer(mix_, std::move(samples), false);
  return DS_OK;
}

HRESULT IDirectSound::DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) {
  if (original == nullptr || duplicate == nullptr) return DSERR_INVALIDPARAM;
  *duplicate = nullptr;
  // A buffer of another device is refused, since its voice belongs under that device's lock.
  if (original->voice_ == nullptr || original->mix_ != mix_) return DSERR_INVALIDCALL;
  LONG volume = DSBVOLUME_MAX;
  original->GetVolume(&volume);
  // The copy starts stopped at position 0; of the original's state only the volume is carried
  // over.
  auto* copy = new IDirectSoundBuffer(mix_, original->samples_, false);
  copy->SetVolume(volume);
  *duplicate = copy;
  return DS_OK;
}

ULONG IDirectSound::Release() {
  delete this;
  return 0;
}

HRESULT DirectSoundCreate(const void* device, IDirectSound** sound, void* outer) {
  if (device != nullptr || sound == nullptr || outer != nullptr) return DSERR_INVALIDPARAM;
  *sound = new IDirectSound;
  return DS_OK;
}
