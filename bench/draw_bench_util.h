#pragma once
// What the drawing benchmarks share: the library started in full screen on
// one back end, keyed pictures written once per size, and memcpy of the
// same bytes as the reference each ratio is taken against.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <time.h>

#include "draw/dd_backend.h"
#include "draw/dd_surface.h"
#include "platform/screen_size.h"
#include "temp_project.h"

namespace drawbench {


// A 24-bit bitmap of width x height whose black pixels (the transparent
// colour before any is set) form 4 x 4 blocks over about a third of it,
// as a sprite sheet has; written once per size.
inline std::string KeyedBitmap(int width, int height) {
  EnterTemporaryProjectFolder();
  const std::string file = "korvane_bench_keyed_" + std::to_string(width) + "x" + std::to_string(height) + ".bmp";
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u, offset = 54;
  const uint32_t pixels = stride * static_cast<uint32_t>(height);
  std::string bytes = "BM";
  auto le = [&bytes](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
  };
  le(offset + pixels, 4), le(0, 4), le(offset, 4), le(40, 4), le(static_cast<uint32_t>(width), 4);
  le(static_cast<uint32_t>(height), 4), le(1, 2), le(24, 2), le(0, 4), le(pixels, 4), le(0, 4), le(0, 4), le(0, 4);
  le(0, 4);
  for (int y = 0; y < height; ++y) {
    std::string row(stride, '\0');
    for (int x = 0; x < width; ++x) {
      if ((x / 4 + y / 4) % 3 == 0) continue;
      row[static_cast<size_t>(3 * x)] = static_cast<char>(40 + x % 200);
      row[static_cast<size_t>(3 * x + 1)] = static_cast<char>(30 + y % 200);
      row[static_cast<size_t>(3 * x + 2)] = static_cast<char>(200);
    }
    bytes += row;
  }
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

// The drawing library in full screen on one back end for one benchmark.
class cLibrary {
 public:
  cLibrary(benchmark::State& state, bool d3d, int bits) {
    ok_ = DDInit(d3d, nullptr, kScreenWidth, kScreenHeight, bits, 0, 0, 1, 60, 0, nullptr, nullptr, 0, 0);
    if (!ok_) state.SkipWithError("the drawing library did not start");
  }
  ~cLibrary() { DDRelease(); }
  bool Ok() const { return ok_; }

 private:
  bool ok_;
};

// Loads a keyed picture of width x height; false (the benchmark skipped)
// when it does not load.
// nMemType chooses the Direct3D memory (a render-target texture by default).
inline bool LoadKeyedPicture(benchmark::State& state, DDSURFACEDATA& picture, int width, int height, int bits,
                             int32_t nMemType = DTMEMORYTYPE_VIDEO_RT) {
  if (DDCreateSurfaceFromFile(&picture, KeyedBitmap(width, height).c_str(), 1, bits, 0, nMemType, 0, 0, 0, 0, 0) == 0)
    return true;
  state.SkipWithError("the picture did not load");
  return false;
}

// Microseconds of processor time this thread has used: on a busy machine
// the time the thread waits for a core is not counted against what it
// measures.
inline double ThreadMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Microseconds of the monotonic wall clock: for work that waits or runs on
// other threads too.
inline double WallMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The time of `count` calls of `step`, one by one, sorted; fewer when a
// call returns false.
template <typename Step>
std::vector<double> SortedMicroseconds(int count, Step&& step) {
  std::vector<double> times;
  times.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double start = ThreadMicroseconds();
    if (!step()) break;
    times.push_back(ThreadMicroseconds() - start);
  }
  std::ranges::sort(times);
  return times;
}

inline double Percentile(const std::vector<double>& sorted, double fraction) {
  if (sorted.empty()) return 0;
  return sorted[std::min(sorted.size() - 1, static_cast<size_t>(fraction * static_cast<double>(sorted.size())))];
}

// The median time of single memcpys of `bytes`, in microseconds.
inline double MedianCopyMicroseconds(size_t bytes, int copies = 1000) {
  std::vector<uint8_t> src(bytes, 7), dst(bytes);
  return Percentile(SortedMicroseconds(copies,
                                       [&] {
                                         std::memcpy(dst.data(), src.data(), bytes);
                                         benchmark::DoNotOptimize(dst.data());
                                         benchmark::ClobberMemory();
                                         return true;
                                       }),
                    0.5);
}

// The median time of copying the rows of a width x height picture to their
// places in a screen-wide destination (as CopyRowsOfTheSameBytes), in
// microseconds. Small pictures are timed many copies at a time, so that
// reading the clock does not count.
inline double MedianRowCopyMicroseconds(int width, int height, int bytesPerPixel, int samples = 200) {
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel);
  const size_t rows = static_cast<size_t>(height), pitch = static_cast<size_t>(kScreenWidth * bytesPerPixel);
  const int copiesPerSample = static_cast<int>(std::max<size_t>(1, (size_t{1} << 18) / (rowBytes * rows)));
  std::vector<uint8_t> src(rowBytes * rows, 7), dst(pitch * rows);
  return Percentile(SortedMicroseconds(samples,
                                       [&] {
                                         for (int copy = 0; copy < copiesPerSample; ++copy) {
                                           for (size_t y = 0; y < rows; ++y)
                                             std::memcpy(&dst[y * pitch], &src[y * rowBytes], rowBytes);
                                           benchmark::DoNotOptimize(dst.data());
                                           benchmark::ClobberMemory();
                                         }
                                         return true;
                                       }),
                    0.5) /
         copiesPerSample;
}

// The benchmark loop of `step`, reporting its speed as a share of memcpy
// of the same bytes (width x height pixels of bytesPerPixel) measured right
// after it: the counter of_memcpy, 1 for memcpy's speed.
template <typename Step>
void TimeAgainstRowCopies(benchmark::State& state, int width, int height, int bytesPerPixel, Step&& step) {
  const double start = ThreadMicroseconds();
  for (auto _ : state) step();
  const double perCall = (ThreadMicroseconds() - start) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["of_memcpy"] = MedianRowCopyMicroseconds(width, height, bytesPerPixel) / perCall;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * height * bytesPerPixel);
}

// The benchmark loop of draw(picture), with the library started on one back
// end and a keyed picture of w x h loaded into nMemType; counts the bytes of
// w x h pixels at the depth, as a blit of the picture moves, and the speed
// as a share of memcpy's.
template <typename Draw>
void DrawKeyedPicture(benchmark::State& state, bool d3d, int bits, int w, int h, int32_t nMemType, Draw draw) {
  const cLibrary library(state, d3d, bits);
  if (!library.Ok()) return;
  DDSURFACEDATA picture;
  if (!LoadKeyedPicture(state, picture, w, h, bits, nMemType)) return;
  TimeAgainstRowCopies(state, w, h, bits / 8, [&] { draw(picture); });
}

// memcpy of the rows of a width x height picture, each row to its place in
// a screen-wide destination: the bytes a blit of that picture moves.
inline void CopyRowsOfTheSameBytes(benchmark::State& state, int width, int height, int bytesPerPixel) {
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel);
  const size_t rows = static_cast<size_t>(height), pitch = static_cast<size_t>(kScreenWidth * bytesPerPixel);
  std::vector<uint8_t> src(rowBytes * rows, 7), dst(pitch * rows);
  for (auto _ : state) {
    for (size_t y = 0; y < rows; ++y) std::memcpy(&dst[y * pitch], &src[y * rowBytes], rowBytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rowBytes * rows));
}

// The benchmark loop of `step`, each call timed; the median and 99th
// percentile reported in microseconds and in memcpys of `bytes` measured
// in the same run.
template <typename Step>
void TimeAgainstCopies(benchmark::State& state, size_t bytes, Step&& step) {
  std::vector<double> times;
  for (auto _ : state) {
    const double start = ThreadMicroseconds();
    step();
    benchmark::ClobberMemory();
    times.push_back(ThreadMicroseconds() - start);
  }
  std::ranges::sort(times);
  const double copy = MedianCopyMicroseconds(bytes);
  state.counters["median_us"] = Percentile(times, 0.5);
  state.counters["p99_us"] = Percentile(times, 0.99);
  state.counters["copy_us"] = copy;
  state.counters["median_in_copies"] = Percentile(times, 0.5) / copy;
}

}  // namespace drawbench
