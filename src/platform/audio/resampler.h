#pragma once
// Converts a stream of stereo frames at its own rate to the mixer's rate as
// one continuous signal: the filter keeps its phase and its history from one
// block of the stream to the next, so however the frames arrive (decoder
// blocks of any size, a loop going on from its first frame) the result is
// what converting the whole stream at once would give. A stream already at
// the mixer's rate passes through untouched.
//
// The filter is a windowed sinc (Kaiser window) centred on each output
// frame's place in the stream: flat within 0.01 dB to 90 % of the lower of
// the two Nyquist frequencies, below -100 dB from 110 % of it on, and with
// no delay. Its taps for any place between two source frames come from a
// table of finely spaced places, interpolated.
//
// The stream converts to exactly round(n x 48000 / rate) frames for n source
// frames, and the first converted frame is the first source frame: no frame
// is lost or added and nothing is delayed.

#include <cstddef>
#include <cstdint>
#include <vector>

// Where a resampler takes its frames from.
class cFrameFeed {
 public:
  // The next block of interleaved stereo frames at the stream's rate (valid
  // until the next call) and its number of frames; 0 at the end of the stream.
  virtual size_t NextFrames(float** frames) = 0;

 protected:
  ~cFrameFeed() = default;
};

class cResampler {
 public:
  // The rates a resampler converts from.
  static constexpr int kMinRate = 1000;
  static constexpr int kMaxRate = 192000;

  // `sourceRate` must lie within kMinRate..kMaxRate; `feed` must outlive
  // the resampler.
  cResampler(int sourceRate, cFrameFeed& feed);
  cResampler(const cResampler&) = delete;
  cResampler& operator=(const cResampler&) = delete;

  // True once the filter is made (a rate within the limits).
  bool Ready() const;

  // Writes the next `frames` frames at the mixer's rate into `out`
  // (interleaved stereo); fewer only where the stream ends. Returns how many.
  size_t Read(float* out, size_t frames);

  // Forgets the stream read so far: the next Read starts a new one.
  void Reset();

 private:
  size_t ReadThrough(float* out, size_t frames);
  size_t ReadConverted(float* out, size_t frames);
  // Takes the feed's next block into the history, first dropping the frames
  // before source frame `keepFrom` when there are many; at the stream's end
  // the silence after it.
  void TakeBlock(int64_t keepFrom);
  // The converted length of every source frame fed so far.
  uint64_t ConvertedLength() const;
  // Writes output frame `index` (the stream's frames it needs are held).
  void Convert(uint64_t index, float* out);

  int sourceRate_;
  cFrameFeed& feed_;
  bool converts_;
  // Source frames on each side of an output frame's place that it weighs.
  int halfTaps_ = 0;
  // Row p holds the 2 x halfTaps_ weights for a place p / kPlaces of a
  // frame after a source frame; kPlaces + 1 rows.
  std::vector<float> table_;
  std::vector<float> weights_;  // the interpolated row of one output frame

  // The stream's frames from source frame historyStart_ on, interleaved,
  // with halfTaps_ silent frames before the first and after the last.
  std::vector<float> history_;
  int64_t historyStart_ = 0;
  uint64_t framesIn_ = 0;   // source frames taken from the feed
  uint64_t framesOut_ = 0;  // frames written by Read
  bool ended_ = false;      // the feed has said its stream ended
  // Frames of the feed's last block not yet passed through.
  float* pending_ = nullptr;
  size_t pendingFrames_ = 0;
};
