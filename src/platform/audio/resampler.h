#pragma once
// Converts a stream of stereo frames at its own rate to the mixer's rate as
// one continuous signal: the filter keeps its phase and its history from one
// block of the stream to the next, so however the frames arrive (decoder
// blocks of any size, a loop going on from its first frame) the result is
// what converting the whole stream at once would give. A band-limited sinc
// filter (libsamplerate) does the work; a stream already at the mixer's rate
// passes through untouched.
//
// The stream converts to exactly round(n x 48000 / rate) frames for n source
// frames, and the first converted frame is the first source frame: no frame
// is lost or added and nothing is delayed.

#include <cstddef>
#include <cstdint>

// Where a resampler takes its frames from.
class cFrameFeed {
 public:
  // The next block of interleaved stereo frames at the stream's rate (valid
  // until the next call) and its number of frames; 0 at the end of the stream.
  virtual size_t NextFrames(float** frames) = 0;

 protected:
  ~cFrameFeed() = default;
};

struct SRC_STATE_tag;

class cResampler {
 public:
  // The rates a resampler converts from.
  static constexpr int kMinRate = 1000;
  static constexpr int kMaxRate = 192000;

  // `sourceRate` must lie within kMinRate..kMaxRate; `feed` must outlive
  // the resampler.
  cResampler(int sourceRate, cFrameFeed& feed);
  ~cResampler();
  cResampler(const cResampler&) = delete;
  cResampler& operator=(const cResampler&) = delete;

  // False when the converter could not be set up (out of memory).
  bool Ready() const;

  // Writes the next `frames` frames at the mixer's rate into `out`
  // (interleaved stereo); fewer only where the stream ends. Returns how many.
  size_t Read(float* out, size_t frames);

  // Forgets the stream read so far: the next Read starts a new one.
  void Reset();

 private:
  static long FeedConverter(void* self, float** frames);
  size_t ReadThrough(float* out, size_t frames);
  size_t ReadConverted(float* out, size_t frames);
  // The converted length of every source frame fed so far.
  uint64_t ConvertedLength() const;

  int sourceRate_;
  cFrameFeed& feed_;
  SRC_STATE_tag* converter_ = nullptr;  // null when the stream is at the mixer's rate
  uint64_t framesIn_ = 0;   // source frames taken from the feed
  uint64_t framesOut_ = 0;  // frames written by Read
  bool ended_ = false;      // the feed has said its stream ended
  // Frames of the feed's last block not yet passed through.
  float* pending_ = nullptr;
  size_t pendingFrames_ = 0;
};
