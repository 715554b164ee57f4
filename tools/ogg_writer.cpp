#include "ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

#include "encoded_file.h"

namespace demo {
namespace {

// Fixed stream serial numbers keep the output reproducible: the first
// stream's, and one more for each further link of a chain.
constexpr int kStreamSerial = 0x4B4F5256;
// Frames handed to the encoder at a time.
constexpr size_t kChunkFrames = 1024;

// The libvorbis and libogg state of one encoding, released in reverse order
// of set-up whatever happens in between.
class VorbisEncoder {
 public:
  VorbisEncoder() {
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
  }
  ~VorbisEncoder() {
    if (streamReady_) ogg_stream_clear(&stream_);
    if (blockReady_) vorbis_block_clear(&block_);
    if (analysisReady_) vorbis_dsp_clear(&dsp_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  VorbisEncoder(const VorbisEncoder&) = delete;
  VorbisEncoder& operator=(const VorbisEncoder&) = delete;

  bool Start(const AudioClip& clip, float quality, int serial) {
    if (vorbis_encode_init_vbr(&info_, clip.channels, clip.sampleRate, quality) != 0) return false;
    analysisReady_ = vorbis_analysis_init(&dsp_, &info_) == 0;
    if (!analysisReady_) return false;
    blockReady_ = vorbis_block_init(&dsp_, &block_) == 0;
    streamReady_ = blockReady_ && ogg_stream_init(&stream_, serial) == 0;
    return streamReady_ && WriteHeaders();
  }

  // Hands over the frames of `clip` from `first`, at most kChunkFrames.
  void Submit(const AudioClip& clip, size_t first, size_t frames) {
    const auto channels = static_cast<size_t>(clip.channels);
    float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(frames));
    for (size_t frame = 0; frame < frames; ++frame)
      for (size_t channel = 0; channel < channels; ++channel)
        buffer[channel][frame] = ClampedSample(clip.samples[(first + frame) * channels + channel]);
    vorbis_analysis_wrote(&dsp_, static_cast<int>(frames));
    Drain();
  }

  // Ends the stream and returns the whole file.
  std::vector<uint8_t> Finish() {
    vorbis_analysis_wrote(&dsp_, 0);
    Drain();
    return std::move(bytes_);
  }

 private:
  bool WriteHeaders() {
    ogg_packet identification, comments, codebooks;
    if (vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comments, &codebooks) != 0) return false;
    ogg_stream_packetin(&stream_, &identification);
    ogg_stream_packetin(&stream_, &comments);
    ogg_stream_packetin(&stream_, &codebooks);
    // The audio starts on a page of its own, as decoders expect.
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0) AppendPage(page);
    return true;
  }

  // Encodes every block the analysis has ready and keeps the finished pages.
  void Drain() {
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
        ogg_stream_packetin(&stream_, &packet);
        ogg_page page;
        while (ogg_stream_pageout(&stream_, &page) != 0) AppendPage(page);
      }
    }
  }

  void AppendPage(const ogg_page& page) {
    bytes_.insert(bytes_.end(), page.header, page.header + page.header_len);
    bytes_.insert(bytes_.end(), page.body, page.body + page.body_len);
  }

  vorbis_info info_;
  vorbis_comment comment_;
  vorbis_dsp_state dsp_;
  vorbis_block block_;
  ogg_stream_state stream_;
  bool analysisReady_ = false;
  bool blockReady_ = false;
  bool streamReady_ = false;
  std::vector<uint8_t> bytes_;
};

std::vector<uint8_t> EncodeStream(const AudioClip& clip, float quality, int serial) {
  if (clip.channels <= 0 || clip.FrameCount() == 0 ||
      clip.samples.size() % static_cast<size_t>(clip.channels) != 0)
    return {};
  VorbisEncoder encoder;
  if (!encoder.Start(clip, quality, serial)) return {};
  for (size_t first = 0; first < clip.FrameCount(); first += kChunkFrames)
    encoder.Submit(clip, first, std::min(kChunkFrames, clip.FrameCount() - first));
  return encoder.Finish();
}

}  // namespace

std::vector<uint8_t> EncodeOggVorbis(const AudioClip& clip, float quality) {
  return EncodeStream(clip, quality, kStreamSerial);
}

std::vector<uint8_t> EncodeChainedOggVorbis(std::span<const AudioClip> links, float quality) {
  std::vector<uint8_t> file;
  int serial = kStreamSerial;
  for (const AudioClip& link : links) {
    const std::vector<uint8_t> stream = EncodeStream(link, quality, serial++);
    if (stream.empty()) return {};
    file.insert(file.end(), stream.begin(), stream.end());
  }
  return file;
}

bool WriteOggVorbis(const std::filesystem::path& path, const AudioClip& clip, float quality) {
  return WriteEncodedFile(path, EncodeOggVorbis(clip, quality));
}

}  // namespace demo
