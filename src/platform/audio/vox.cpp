#include "platform/audio/vox.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"
#include "platform/host_path.h"
#include "platform/whole_file.h"

namespace {

constexpr int kDecodeFrames = 1024;
// Silence fed behind the last samples of a piece, so the resampler gives
// out all it holds.
constexpr int kTailFrames = 4096;
// A piece shorter than a twentieth of a second is too short to loop (a
// damaged or hostile file): it ends instead of keeping the audio thread
// busy starting it again.
constexpr long kShortestLoopDivisor = 20;
constexpr size_t kFrameBytes = sizeof(float) * cAudioMixer::kChannels;
constexpr std::string_view kOggPageMark = "OggS";

bool IsOggPage(std::span<const uint8_t> bytes) {
  return bytes.size() >= kOggPageMark.size() && std::memcmp(bytes.data(), kOggPageMark.data(), kOggPageMark.size()) == 0;
}

// The file in memory, read by libvorbisfile through these callbacks.
struct MemoryFile {
  std::vector<uint8_t> bytes;
  size_t position = 0;
};

size_t ReadMemory(void* buffer, size_t size, size_t count, void* source) {
  auto* file = static_cast<MemoryFile*>(source);
  const size_t wanted = size * count;
  const size_t taken = std::min(wanted, file->bytes.size() - file->position);
  std::memcpy(buffer, file->bytes.data() + file->position, taken);
  file->position += taken;
  return size == 0 ? 0 : taken / size;
}

int SeekMemory(void* source, ogg_int64_t offset, int origin) {
  auto* file = static_cast<MemoryFile*>(source);
  ogg_int64_t base = 0;
  if (origin == SEEK_CUR) base = static_cast<ogg_int64_t>(file->position);
  if (origin == SEEK_END) base = static_cast<ogg_int64_t>(file->bytes.size());
  const ogg_int64_t target = base + offset;
  if (target < 0 || target > static_cast<ogg_int64_t>(file->bytes.size())) return -1;
  file->position = static_cast<size_t>(target);
  return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->position); }

constexpr ov_callbacks kMemoryCallbacks{ReadMemory, SeekMemory, nullptr, TellMemory};

// An Ogg file starts with a page; it declares no length, so it is read to
// its end within the cap.
std::optional<std::vector<uint8_t>> ReadOggFile(const char* storedPath) {
  const std::string hostPath = ResolveHostPath(storedPath);
  if (hostPath.empty()) return std::nullopt;
  MediaFileFormat format;
  format.headerBytes = kOggPageMark.size();
  format.maxBytes = kMaxOggFileBytes;
  format.declaredLength = [](std::span<const uint8_t> header) {
    return IsOggPage(header) ? kMediaLengthToEnd : header.size();
  };
  std::vector<uint8_t> bytes;
  switch (ReadMediaFile(hostPath, format, bytes)) {
    case FileReadError::kNone:
      if (IsOggPage(bytes)) return bytes;
      AudioReport("Ogg %s: not an Ogg file", storedPath);
      return std::nullopt;
    case FileReadError::kTooLarge:
      AudioReport("Ogg %s: larger than %llu MiB", storedPath,
                  static_cast<unsigned long long>(kMaxOggFileBytes >> 20));
      return std::nullopt;
    case FileReadError::kNotRegularFile:
      AudioReport("Ogg %s: not a regular file", storedPath);
      return std::nullopt;
    case FileReadError::kCannotOpen:
      break;
  }
  return std::nullopt;
}

// The open piece: the file, its decoder and the resampler to the mixer's rate.
class cOggPiece {
 public:
  explicit cOggPiece(std::vector<uint8_t> bytes) { file_.bytes = std::move(bytes); }
  ~cOggPiece() {
    if (resampler_ != nullptr) SDL_FreeAudioStream(resampler_);
    if (opened_) ov_clear(&vorbis_);
  }
  cOggPiece(const cOggPiece&) = delete;
  cOggPiece& operator=(const cOggPiece&) = delete;

  // The reason the piece cannot be played, or null.
  const char* Open() {
    if (ov_open_callbacks(&file_, &vorbis_, nullptr, 0, kMemoryCallbacks) != 0) return "not an Ogg Vorbis file";
    opened_ = true;
    const vorbis_info* first = ov_info(&vorbis_, 0);
    if (first == nullptr || first->channels < 1 || first->channels > 2) return "not mono or stereo";
    for (int link = 1; link < ov_streams(&vorbis_); ++link) {
      const vorbis_info* info = ov_info(&vorbis_, link);
      if (info == nullptr || info->channels != first->channels || info->rate != first->rate)
        return "parts of different formats";
    }
    channels_ = first->channels;
    rate_ = first->rate;
    resampler_ = SDL_NewAudioStream(AUDIO_F32SYS, cAudioMixer::kChannels, static_cast<int>(first->rate),
                                    AUDIO_F32SYS, cAudioMixer::kChannels, cAudioMixer::kRate);
    return resampler_ == nullptr ? "rate not supported" : nullptr;
  }

  // Adds `frames` frames onto `mix`; false once the piece has ended.
  bool MixInto(float* mix, size_t frames, int32_t& loops) {
    float converted[kDecodeFrames * cAudioMixer::kChannels];
    size_t done = 0;
    while (done < frames) {
      const size_t ready = static_cast<size_t>(SDL_AudioStreamAvailable(resampler_)) / kFrameBytes;
      if (ready > 0) {
        const size_t take = std::min({ready, frames - done, size_t{kDecodeFrames}});
        SDL_AudioStreamGet(resampler_, converted, static_cast<int>(take * kFrameBytes));
        for (size_t i = 0; i < take * cAudioMixer::kChannels; ++i) mix[done * cAudioMixer::kChannels + i] += converted[i];
        done += take;
      } else if (ended_ || !Decode(loops)) {
        return false;
      }
    }
    return true;
  }

  void Rewind() {
    ov_pcm_seek(&vorbis_, 0);
    SDL_AudioStreamClear(resampler_);
    ended_ = false;
    framesThisPass_ = 0;
  }

 private:
  // Feeds the resampler the next decoded samples; at the end of a pass,
  // loops or feeds the tail. False when nothing more will come.
  bool Decode(int32_t& loops) {
    float** channels = nullptr;
    int link = 0;
    const long frames = ov_read_float(&vorbis_, &channels, kDecodeFrames, &link);
    if (frames > 0) {
      float stereo[kDecodeFrames * cAudioMixer::kChannels];
      for (long i = 0; i < frames; ++i) {
        stereo[2 * i] = channels[0][i];
        stereo[2 * i + 1] = channels[channels_ - 1][i];
      }
      framesThisPass_ += frames;
      return SDL_AudioStreamPut(resampler_, stereo, static_cast<int>(frames * kFrameBytes)) == 0;
    }
    if (frames == OV_HOLE) return true;  // a gap in the data: go on after it
    // The end of a pass (or damage that ends it).
    if (loops != 0 && framesThisPass_ >= std::max(1L, rate_ / kShortestLoopDivisor) && ov_pcm_seek(&vorbis_, 0) == 0) {
      if (loops != kVoxLoopForever) --loops;
      framesThisPass_ = 0;
      return true;
    }
    const std::vector<float> silence(kTailFrames * cAudioMixer::kChannels, 0.0f);
    SDL_AudioStreamPut(resampler_, silence.data(), static_cast<int>(silence.size() * sizeof(float)));
    SDL_AudioStreamFlush(resampler_);
    ended_ = true;
    return SDL_AudioStreamAvailable(resampler_) > 0;
  }

  MemoryFile file_;
  OggVorbis_File vorbis_{};
  bool opened_ = false;
  int channels_ = 0;
  SDL_AudioStream* resampler_ = nullptr;
  bool ended_ = false;
  long framesThisPass_ = 0;
  long rate_ = 0;
};

// What the mixer pulls: the player's piece while it plays.
class cVoxSource : public cAudioSource {
 public:
  void MixInto(float* mix, size_t frames) override {
    std::lock_guard lock(mutex);
    if (!playing || piece == nullptr) return;
    if (!piece->MixInto(mix, frames, loops)) {
      playing = false;
      piece->Rewind();
    }
  }

  std::mutex mutex;
  std::unique_ptr<cOggPiece> piece;
  bool playing = false;
  int32_t loops = 0;
};

class cOggPlayer final : public cVoxPlayer {
 public:
  cOggPlayer() : source_(std::make_shared<cVoxSource>()) { SharedMixer().AddSource(source_); }

  bool Open(const char* storedPath) override {
    Drop();
    auto bytes = ReadOggFile(storedPath);
    if (!bytes) return false;
    auto piece = std::make_unique<cOggPiece>(std::move(*bytes));
    if (const char* problem = piece->Open()) {
      AudioReport("Ogg %s: %s", storedPath, problem);
      return false;
    }
    std::lock_guard lock(source_->mutex);
    source_->piece = std::move(piece);
    return true;
  }

  void Play() override {
    std::lock_guard lock(source_->mutex);
    source_->playing = source_->piece != nullptr;
  }

  void Stop() override {
    std::lock_guard lock(source_->mutex);
    source_->playing = false;
    if (source_->piece != nullptr) source_->piece->Rewind();
  }

  void Drop() override {
    std::unique_ptr<cOggPiece> dropped;
    std::lock_guard lock(source_->mutex);
    source_->playing = false;
    dropped = std::move(source_->piece);
  }

  void SetLoop(int32_t count) override {
    std::lock_guard lock(source_->mutex);
    source_->loops = std::max(count, 0);
  }

  void Delete() override { delete this; }

 private:
  ~cOggPlayer() { SharedMixer().RemoveSource(source_.get()); }

  cAudioOutputUse output_;
  std::shared_ptr<cVoxSource> source_;
};

cVoxPlayer* CreateVox() { return new cOggPlayer; }

std::atomic<bool> libraryPresent{true};

}  // namespace

struct VoxLibrary {};

VoxLibrary* LoadVoxLibrary() { return libraryPresent.load() ? new VoxLibrary : nullptr; }

CreateVoxRoutine VoxLibraryEntry(VoxLibrary* library, const char* name) {
  return library != nullptr && name != nullptr && std::strcmp(name, "CreateVox") == 0 ? CreateVox : nullptr;
}

void FreeVoxLibrary(VoxLibrary* library) { delete library; }

void SetVoxLibraryPresent(bool present) { libraryPresent.store(present); }
