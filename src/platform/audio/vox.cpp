#include "platform/audio/vox.h"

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
#include "platform/audio/resampler.h"
#include "platform/host_path.h"
#include "platform/whole_file.h"

namespace {

constexpr int kDecodeFrames = 1024;
// A piece shorter than a twentieth of a second is too short to loop (a
// damaged or hostile file): it ends instead of keeping the audio thread
// busy starting it again.
constexpr long kShortestLoopDivisor = 20;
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

// The open piece: the file, its decoder and the resampler to the mixer's
// rate. The decoder feeds the resampler block by block; a loop goes on
// decoding from the first frame inside the same feed, so the resampler sees
// one continuous stream across the seam.
class cOggPiece final : public cFrameFeed {
 public:
  explicit cOggPiece(std::vector<uint8_t> bytes) { file_.bytes = std::move(bytes); }
  ~cOggPiece() {
    resampler_.reset();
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
    if (first->rate < cResampler::kMinRate || first->rate > cResampler::kMaxRate) return "rate not supported";
    // Opening a chained file leaves libvorbisfile in its last link; from the
    // first frame of the first, every link plays in order.
    if (ov_pcm_seek(&vorbis_, 0) != 0) return "damaged: cannot go to its start";
    channels_ = first->channels;
    rate_ = first->rate;
    resampler_ = std::make_unique<cResampler>(static_cast<int>(rate_), *this);
    return resampler_->Ready() ? nullptr : "rate not supported";
  }

  // How many times the piece plays again after its first pass.
  void SetLoops(int32_t count) { loopsLeft_ = loopCount_ = count; }

  // Adds `frames` frames onto `mix`; false once the piece has ended.
  bool MixInto(float* mix, size_t frames) {
    float converted[kDecodeFrames * cAudioMixer::kChannels];
    for (size_t done = 0; done < frames;) {
      const size_t got = resampler_->Read(converted, std::min(frames - done, size_t{kDecodeFrames}));
      if (got == 0) return false;
      float* out = mix + done * cAudioMixer::kChannels;
      for (size_t i = 0; i < got * cAudioMixer::kChannels; ++i) out[i] += converted[i];
      done += got;
    }
    return true;
  }

  // Ready to play from the start, with every pass to play again.
  void Rewind() {
    ov_pcm_seek(&vorbis_, 0);
    resampler_->Reset();
    loopsLeft_ = loopCount_;
    framesThisPass_ = 0;
  }

 private:
  // The next decoded block, as stereo; at the end of a pass, the first
  // block of the next one while loops are left. 0 when the piece ends.
  size_t NextFrames(float** frames) override {
    for (;;) {
      float** channels = nullptr;
      int link = 0;
      const long decoded = ov_read_float(&vorbis_, &channels, kDecodeFrames, &link);
      if (decoded == OV_HOLE) continue;  // a gap in the data: go on after it
      if (decoded <= 0) {               // the end of a pass (or damage that ends it)
        if (!StartNextPass()) return 0;
        continue;
      }
      for (long i = 0; i < decoded; ++i) {
        stereo_[2 * i] = channels[0][i];
        stereo_[2 * i + 1] = channels[channels_ - 1][i];
      }
      framesThisPass_ += decoded;
      *frames = stereo_;
      return static_cast<size_t>(decoded);
    }
  }

  bool StartNextPass() {
    if (loopsLeft_ == 0 || framesThisPass_ < std::max(1L, rate_ / kShortestLoopDivisor) ||
        ov_pcm_seek(&vorbis_, 0) != 0)
      return false;
    if (loopsLeft_ != kVoxLoopForever) --loopsLeft_;
    framesThisPass_ = 0;
    return true;
  }

  MemoryFile file_;
  OggVorbis_File vorbis_{};
  bool opened_ = false;
  int channels_ = 0;
  long rate_ = 0;
  std::unique_ptr<cResampler> resampler_;
  float stereo_[kDecodeFrames * cAudioMixer::kChannels] = {};
  int32_t loopCount_ = 0;
  int32_t loopsLeft_ = 0;
  long framesThisPass_ = 0;
};

// What the mixer pulls: the player's piece while it plays.
class cVoxSource : public cAudioSource {
 public:
  void MixInto(float* mix, size_t frames) override {
    std::lock_guard lock(mutex);
    if (!playing || piece == nullptr) return;
    if (!piece->MixInto(mix, frames)) {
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
    piece->SetLoops(source_->loops);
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
    if (source_->piece != nullptr) source_->piece->SetLoops(source_->loops);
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
