// The sound that plays while the game runs is made as the audio output
// pulls it, so every part must render far faster than real time. The
// "realtime" counters give seconds of sound made per second of work (the
// real-time factor). Mixing 32 playing sound effects is also compared with
// only adding 32 ready float streams, mixing music and eight effects
// through the resampler and the limiter with only adding nine ready
// streams, and converting a MIDI file with only reading its bytes, in the
// same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "midi_writer.h"
#include "ogg_writer.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/direct_sound.h"
#include "platform/audio/resampler.h"
#include "platform/audio/vox.h"
#include "platform/messages.h"
#include "platform/whole_file.h"
#include "sound/midi_file.h"
#include "sound/midi_player.h"

namespace {

constexpr size_t kBlock = 1024;
constexpr size_t kTenSeconds = 10 * cAudioMixer::kRate;
constexpr int kVoices = 32;

// The files the benchmarks play, written once into the current directory.
std::filesystem::path BenchFolder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / "korvane_bench_audio";
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

void RenderTenSeconds() {
  std::vector<float> mix(kBlock * cAudioMixer::kChannels);
  for (size_t done = 0; done < kTenSeconds; done += kBlock) SharedMixer().Render(mix.data(), kBlock);
  benchmark::DoNotOptimize(mix.data());
}

void CountRealTime(benchmark::State& state) {
  state.counters["realtime"] = benchmark::Counter(10.0 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

// The cheapest mix there is: 32 streams already at the mixer's rate and
// format, added up block by block.
void AddThirtyTwoReadyStreams(benchmark::State& state) {
  std::vector<std::vector<float>> streams(kVoices, std::vector<float>(kBlock * 2, 0.01f));
  std::vector<float> mix(kBlock * 2);
  for (auto _ : state) {
    for (size_t done = 0; done < kTenSeconds; done += kBlock) {
      std::fill(mix.begin(), mix.end(), 0.0f);
      for (const auto& stream : streams)
        for (size_t i = 0; i < mix.size(); ++i) mix[i] += stream[i];
      benchmark::DoNotOptimize(mix.data());
    }
  }
  CountRealTime(state);
}
BENCHMARK(AddThirtyTwoReadyStreams)->Unit(benchmark::kMillisecond);

// 32 sound effects of a second, 22050 Hz 16-bit mono, looping, each at its
// own volume: resampled and scaled as the game's effects are.
void MixThirtyTwoSoundEffects(benchmark::State& state) {
  SetAudioOffline(true);
  IDirectSound* device = nullptr;
  DirectSoundCreate(nullptr, &device, nullptr);
  WAVEFORMATEX format;
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = 22050;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = 44100;
  std::vector<IDirectSoundBuffer*> buffers;
  for (int v = 0; v < kVoices; ++v) {
    DSBUFFERDESC desc;
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = 44100;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    device->CreateSoundBuffer(&desc, &buffer, nullptr);
    void* memory = nullptr;
    DWORD bytes = 0;
    buffer->Lock(0, 0, &memory, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    auto* samples = static_cast<int16_t*>(memory);
    for (DWORD i = 0; i < bytes / 2; ++i) samples[i] = static_cast<int16_t>(std::sin(i * (0.01 + v * 0.001)) * 3000);
    buffer->SetVolume(-100 * v);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    buffers.push_back(buffer);
  }
  for (auto _ : state) RenderTenSeconds();
  CountRealTime(state);
  for (IDirectSoundBuffer* buffer : buffers) buffer->Release();
  device->Release();
  SetAudioOffline(false);
}
BENCHMARK(MixThirtyTwoSoundEffects)->Unit(benchmark::kMillisecond);

// A second of music already decoded, handed out in the decoder's blocks,
// looping: what the Ogg player feeds its resampler, without the decoding.
class cDecodedMusic : public cAudioSource, public cFrameFeed {
 public:
  explicit cDecodedMusic(int rate) : frames_(static_cast<size_t>(rate) * 2), resampler_(rate, *this) {
    for (size_t i = 0; i < frames_.size(); i += 2) {
      const double t = static_cast<double>(i / 2) / rate;
      frames_[i] = static_cast<float>(0.4 * std::sin(2 * M_PI * 220 * t) + 0.1 * std::sin(2 * M_PI * 1500 * t));
      frames_[i + 1] = static_cast<float>(0.4 * std::sin(2 * M_PI * 330 * t));
    }
  }
  void MixInto(float* mix, size_t frames) override {
    float converted[kBlock * 2];
    const size_t got = resampler_.Read(converted, frames);
    for (size_t i = 0; i < got * 2; ++i) mix[i] += converted[i];
  }
  size_t NextFrames(float** frames) override {
    constexpr size_t kDecoderBlock = 1024;
    if (next_ >= frames_.size()) next_ = 0;
    *frames = frames_.data() + next_;
    const size_t count = std::min(kDecoderBlock, (frames_.size() - next_) / 2);
    next_ += count * 2;
    return count;
  }

 private:
  std::vector<float> frames_;
  size_t next_ = 0;
  cResampler resampler_;
};

// Eight sound effects of a second, 22050 Hz 16-bit mono, looping, loud
// enough together with the music for the limiter to work.
std::vector<IDirectSoundBuffer*> StartEightEffects(IDirectSound* device) {
  WAVEFORMATEX format;
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = 22050;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = 44100;
  std::vector<IDirectSoundBuffer*> buffers;
  for (int v = 0; v < 8; ++v) {
    DSBUFFERDESC desc;
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = 44100;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    device->CreateSoundBuffer(&desc, &buffer, nullptr);
    void* memory = nullptr;
    DWORD bytes = 0;
    buffer->Lock(0, 0, &memory, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    auto* samples = static_cast<int16_t*>(memory);
    for (DWORD i = 0; i < bytes / 2; ++i) samples[i] = static_cast<int16_t>(std::sin(i * (0.02 + v * 0.003)) * 4000);
    buffer->SetVolume(-50 * v);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    buffers.push_back(buffer);
  }
  return buffers;
}

// One second of the mix with music (from a file at the argument's rate,
// resampled unless it is 48000 Hz) and eight effects, limited.
void MixMusicAndEightEffects(benchmark::State& state) {
  SetAudioOffline(true);
  IDirectSound* device = nullptr;
  DirectSoundCreate(nullptr, &device, nullptr);
  const std::vector<IDirectSoundBuffer*> effects = StartEightEffects(device);
  auto music = std::make_shared<cDecodedMusic>(static_cast<int>(state.range(0)));
  SharedMixer().AddSource(music);
  std::vector<float> mix(kBlock * cAudioMixer::kChannels);
  for (auto _ : state) {
    for (size_t done = 0; done < cAudioMixer::kRate; done += kBlock) {
      SharedMixer().Render(mix.data(), std::min(kBlock, cAudioMixer::kRate - done));
      benchmark::DoNotOptimize(mix.data());
    }
  }
  // Each iteration makes one second of sound: the seconds of work it takes
  // are the share of a core the mix needs while the game plays.
  state.counters["core_share"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  SharedMixer().RemoveSource(music.get());
  for (IDirectSoundBuffer* buffer : effects) buffer->Release();
  device->Release();
  SetAudioOffline(false);
}
BENCHMARK(MixMusicAndEightEffects)
    ->Arg(44100)
    ->Arg(22050)
    ->Arg(11025)
    ->Arg(48000)
    ->Unit(benchmark::kMicrosecond);

// The reference of the mix above: nine streams of a second, already at the
// mixer's rate and format, only added up block by block.
void AddNineReadyStreams(benchmark::State& state) {
  const size_t second = size_t{cAudioMixer::kRate} * cAudioMixer::kChannels;
  std::vector<std::vector<float>> streams(9, std::vector<float>(second, 0.01f));
  std::vector<float> mix(kBlock * cAudioMixer::kChannels);
  for (auto _ : state) {
    for (size_t done = 0; done < second; done += mix.size()) {
      const size_t count = std::min(mix.size(), second - done);
      std::fill(mix.begin(), mix.end(), 0.0f);
      for (const auto& stream : streams)
        for (size_t i = 0; i < count; ++i) mix[i] += stream[done + i];
      benchmark::DoNotOptimize(mix.data());
    }
  }
}
BENCHMARK(AddNineReadyStreams)->Unit(benchmark::kMicrosecond);

// Ten seconds of 44100 Hz stereo Ogg Vorbis, decoded and resampled.
void DecodeOgg(benchmark::State& state) {
  const auto file = BenchFolder() / "ten_seconds.ogg";
  if (!std::filesystem::exists(file)) {
    demo::AudioClip clip;
    clip.sampleRate = 44100;
    clip.channels = 2;
    for (int i = 0; i < 10 * 44100; ++i) {
      const double t = i / 44100.0;
      clip.samples.push_back(static_cast<float>(0.3 * std::sin(2 * M_PI * 220 * t) + 0.1 * std::sin(2 * M_PI * 1500 * t)));
      clip.samples.push_back(static_cast<float>(0.3 * std::sin(2 * M_PI * 330 * t)));
    }
    demo::WriteOggVorbis(file, clip, 0.5f);
  }
  SetAudioOffline(true);
  std::filesystem::current_path(BenchFolder());
  VoxLibrary* library = LoadVoxLibrary();
  cVoxPlayer* player = VoxLibraryEntry(library, "CreateVox")();
  for (auto _ : state) {
    player->Open("ten_seconds.ogg");
    player->Play();
    RenderTenSeconds();
  }
  CountRealTime(state);
  player->Delete();
  FreeVoxLibrary(library);
  SetAudioOffline(false);
}
BENCHMARK(DecodeOgg)->Unit(benchmark::kMillisecond);

// A song of 16 instruments playing eighth notes (each note on a track of
// its own channel), `bars` long at 120 beats a minute.
demo::MidiSong BusySong(uint32_t bars) {
  demo::MidiSong song;
  song.lengthTicks = bars * 1920;
  for (uint8_t track = 0; track < 16; ++track) {
    demo::MidiTrack part{track, static_cast<uint8_t>(track * 7), {}};
    for (uint32_t tick = 0; tick < song.lengthTicks; tick += 240)
      part.notes.push_back({tick, 200, static_cast<uint8_t>(48 + (tick / 240 + track * 3) % 36), 90});
    song.tracks.push_back(part);
  }
  return song;
}

// FluidSynth playing 16 parts of eighth notes through the MIDI stream.
void RenderMidi(benchmark::State& state) {
  const auto file = BenchFolder() / "busy.mid";
  demo::WriteMidi(file, BusySong(5));
  SetAudioOffline(true);
  std::filesystem::current_path(BenchFolder());
  cMidiPlayer player("busy.mid");
  player.Play(1);
  for (auto _ : state) RenderTenSeconds();
  CountRealTime(state);
  SetAudioOffline(false);
}
BENCHMARK(RenderMidi)->Unit(benchmark::kMillisecond);

// A file of about 200 KB: 16 tracks of eighth notes.
const std::filesystem::path& LargeMidiFile() {
  static const std::filesystem::path file = [] {
    const auto path = BenchFolder() / "large.mid";
    demo::WriteMidi(path, BusySong(175));
    return path;
  }();
  return file;
}

void ReadMidiFileOnly(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<uint8_t> bytes;
    benchmark::DoNotOptimize(ReadWholeFile(LargeMidiFile(), kMaxMidiFileBytes, bytes));
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(LargeMidiFile()));
}
BENCHMARK(ReadMidiFileOnly)->Unit(benchmark::kMillisecond);

void ConvertMidiFile(benchmark::State& state) {
  std::filesystem::current_path(BenchFolder());
  for (auto _ : state) {
    cMidiFile file("large.mid");
    benchmark::DoNotOptimize(file.m_lpSMF.data());
  }
}
BENCHMARK(ConvertMidiFile)->Unit(benchmark::kMillisecond);

}  // namespace
