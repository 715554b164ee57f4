#pragma once
// A stand-in for the part of DirectSound the sound effects use: a device
// object, a primary buffer whose format is kept and otherwise ignored, and
// static secondary buffers of 8- or 16-bit PCM, mono or stereo, at any rate
// from 100 to 200000 Hz. Buffers are written through Lock and Unlock, play
// once or looping from their current position, stop where they are, and
// have a volume in hundredths of a decibel (DSBVOLUME_MIN..DSBVOLUME_MAX);
// pan and frequency stay at their defaults. A duplicate shares its
// original's samples and has its own position, state and volume.
//
// Every secondary buffer of a device is mixed into the shared mixer at the
// mixer's rate: its samples are resampled by linear interpolation (source
// frame i of a buffer of rate r lands at output frame i x 48000 / r), and
// scaled by 10^(volume / 2000), with DSBVOLUME_MIN silent. Releasing the
// device silences the buffers still alive.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/win_types.h"

constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_INVALIDCALL = MakeHresult(0x88780032);
constexpr HRESULT DSERR_BADFORMAT = MakeHresult(0x88780064);

constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;

constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x1;
constexpr DWORD DSBCAPS_STATIC = 0x2;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr DWORD DSBCAPS_CTRLPAN = 0x40;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x10000;

constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x2;
constexpr DWORD DSBPLAY_LOOPING = 0x1;

constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;

constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr WORD WAVE_FORMAT_ADPCM = 2;
constexpr WORD WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr WORD WAVE_FORMAT_ALAW = 6;
constexpr WORD WAVE_FORMAT_MULAW = 7;
constexpr WORD WAVE_FORMAT_IMA_ADPCM = 0x11;
constexpr WORD WAVE_FORMAT_MPEGLAYER3 = 0x55;
constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// The sample rates a secondary buffer plays.
constexpr DWORD kMinBufferRate = 100;
constexpr DWORD kMaxBufferRate = 200000;

// The largest secondary buffer, in bytes.
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

struct WAVEFORMATEX {
  WORD wFormatTag = 0;
  WORD nChannels = 0;
  DWORD nSamplesPerSec = 0;
  DWORD nAvgBytesPerSec = 0;
  WORD nBlockAlign = 0;
  WORD wBitsPerSample = 0;
  WORD cbSize = 0;
};

struct DSBUFFERDESC {
  DWORD dwSize = sizeof(DSBUFFERDESC);
  DWORD dwFlags = 0;
  DWORD dwBufferBytes = 0;
  DWORD dwReserved = 0;
  const WAVEFORMATEX* lpwfxFormat = nullptr;
};

// What keeps a secondary buffer of `format` from being made, in words a
// game author can act on ("24-bit samples; this game plays 8- and 16-bit
// PCM"); empty when the format plays.
std::string DescribeUnplayableFormat(const WAVEFORMATEX& format);

// The gain of a DirectSound volume: 10^(volume / 2000); 0 at DSBVOLUME_MIN
// and below.
float GainOfVolume(LONG volume);

class cDirectSoundMix;
struct SoundSamples;
struct SoundVoice;

class IDirectSoundBuffer {
 public:
  // Primary buffer only: keeps the format, which changes nothing.
  HRESULT SetFormat(const WAVEFORMATEX* format);
  // The buffer's own memory, shared with its duplicates. With
  // DSBLOCK_ENTIREBUFFER the whole buffer; otherwise `bytes` from `offset`,
  // wrapping to the start (the second part).
  HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2, DWORD flags);
  HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2);
  // Plays from the current position, once or (DSBPLAY_LOOPING) endlessly.
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
  // Stops where it is.
  HRESULT Stop();
  // In bytes; rounded down to a whole frame.
  HRESULT SetCurrentPosition(DWORD position);
  HRESULT SetVolume(LONG volume);
  HRESULT GetVolume(LONG* volume) const;
  // True while it plays (the DSBSTATUS_PLAYING bit of GetStatus).
  bool IsPlaying() const;
  ULONG Release();

 private:
  friend class IDirectSound;
  IDirectSoundBuffer(std::shared_ptr<cDirectSoundMix> mix, std::shared_ptr<SoundSamples> samples, bool primary);
  ~IDirectSoundBuffer();

  std::shared_ptr<cDirectSoundMix> mix_;
  std::shared_ptr<SoundSamples> samples_;
  std::shared_ptr<SoundVoice> voice_;  // null for the primary buffer
  WAVEFORMATEX primaryFormat_{};
};

class IDirectSound {
 public:
  HRESULT SetCooperativeLevel(HWND window, DWORD level);
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer);
  HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate);
  ULONG Release();

 private:
  friend HRESULT DirectSoundCreate(const void* device, IDirectSound** sound, void* outer);
  IDirectSound();
  ~IDirectSound();

  cAudioOutputUse output_;
  std::shared_ptr<cDirectSoundMix> mix_;
};

// Creates the device object on the default output (`device` must be null)
// and starts the audio output.
HRESULT DirectSoundCreate(const void* device, IDirectSound** sound, void* outer);
