#pragma once
// What the drawing benchmarks share: the library started in full screen on
// one back end, keyed pictures written once per size, the pixels a call
// draws counted, and one memcpy of a whole frame as the reference each
// ratio is taken against.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <time.h>

#include "draw/dd_backend.h"
#include "draw/dd_blit.h"
#include "draw/dd_state.h"
#include "draw/dd_surface.h"
#include "platform/screen_size.h"
#include "temp_project.h"

namespace drawbench {


// Whether pixel (x, y) of the benchmark pictures is opaque: the
// transparent pixels form 4 x 4 blocks over about a third of a picture, as
// a sprite sheet has.
constexpr bool OpaqueAt(int x, int y) { return (x / 4 + y / 4) % 3 != 0; }

// The opaque pixels of a width x height benchmark picture: what a keyed
// blit of it draws.
constexpr int64_t OpaquePixels(int width, int height) {
  int64_t count = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) count += OpaqueAt(x, y) ? 1 : 0;
  return count;
}

// A bitmap of width x height for a display of `bits` whose pixels are
// transparent where OpaqueAt says; written once per size. At 8 bits an
// indexed bitmap (index 0 transparent, the others 1..127); otherwise 24
// bits, black transparent (the transparent colour before any is set) and
// every opaque pixel with red 200.
inline std::string KeyedBitmap(int width, int height, int bits = 32) {
  EnterTemporaryProjectFolder();
  const bool indexed = bits == 8;
  const std::string file = "korvane_bench_keyed_" + std::to_string(width) + "x" + std::to_string(height) +
                           (indexed ? "_8" : "") + ".bmp";
  const uint32_t pixelBytes = indexed ? 1 : 3, paletteBytes = indexed ? 1024 : 0;
  const uint32_t stride = (static_cast<uint32_t>(width) * pixelBytes + 3) & ~3u, offset = 54 + paletteBytes;
  const uint32_t pixels = stride * static_cast<uint32_t>(height);
  std::string bytes = "BM";
  auto le = [&bytes](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
  };
  le(offset + pixels, 4), le(0, 4), le(offset, 4), le(40, 4), le(static_cast<uint32_t>(width), 4);
  le(static_cast<uint32_t>(height), 4), le(1, 2), le(indexed ? 8 : 24, 2), le(0, 4), le(pixels, 4), le(0, 4);
  le(0, 4), le(indexed ? 256 : 0, 4), le(0, 4);
  for (uint32_t i = 0; indexed && i < 256; ++i) le(i == 0 ? 0 : 0x00C80000u | (i << 8) | (255 - i), 4);
  for (int y = 0; y < height; ++y) {
    std::string row(stride, '\0');
    for (int x = 0; x < width; ++x) {
      if (!OpaqueAt(x, y)) continue;
      if (indexed) {
        row[static_cast<size_t>(x)] = static_cast<char>(1 + (x + y) % 127);
        continue;
      }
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
  if (DDCreateSurfaceFromFile(&picture, KeyedBitmap(width, height, bits).c_str(), 1, bits, 0, nMemType, 0, 0, 0, 0,
                              0) == 0)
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

// The bytes of one whole 640 x 480 frame at 32 bits: every drawing ratio is
// taken against one memcpy of them, whatever the depth drawn.
constexpr size_t kFrameBytes = size_t{kScreenWidth} * kScreenHeight * 4;

// One memcpy of a whole frame per iteration: the reference, as a row of
// its own in the output.
inline void MemcpyOfOneFrame(benchmark::State& state) {
  std::vector<uint8_t> src(kFrameBytes, 7), dst(kFrameBytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), kFrameBytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFrameBytes));
}

// The back buffer's pixels row after row, through the lock guard.
inline std::vector<uint8_t> BackBufferPixels() {
  cSurfaceLock lock;
  if (!lock.LockForReading(&BackBuffer)) return {};
  const auto rowBytes = static_cast<size_t>(lock.m_lpSD->nWidth) * static_cast<size_t>(lock.m_nBytes);
  std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(lock.m_lpSD->nHeight));
  for (int32_t y = 0; y < lock.m_lpSD->nHeight; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * rowBytes], lock.m_lpBits + static_cast<ptrdiff_t>(y) * lock.m_nPitch,
                rowBytes);
  return pixels;
}

// Every byte of the back buffer set to 0x80: a grey (palette index 128 at
// 8 bits) that no benchmark picture holds and that every blend, tint and
// fade moves.
inline void FillBackBufferGrey() {
  cSurfaceLock lock;
  if (!lock.Lock(&BackBuffer)) return;
  for (int32_t y = 0; y < lock.m_lpSD->nHeight; ++y)
    std::memset(lock.m_lpBits + static_cast<ptrdiff_t>(y) * lock.m_nPitch, 0x80,
                static_cast<size_t>(lock.m_lpSD->nWidth) * static_cast<size_t>(lock.m_nBytes));
}

// Runs `step` once over a grey back buffer and counts the pixels it
// changed: the counter pixels_drawn. False, the benchmark failed, when it
// drew fewer than `expected` pixels.
template <typename Step>
bool CountDrawnPixels(benchmark::State& state, int64_t expected, Step&& step) {
  FillBackBufferGrey();
  const std::vector<uint8_t> before = BackBufferPixels();
  step();
  const std::vector<uint8_t> after = BackBufferPixels();
  const auto bytes = static_cast<size_t>(std::max(DDColorBits / 8, 1));
  int64_t drawn = 0;
  for (size_t i = 0; i + bytes <= std::min(before.size(), after.size()); i += bytes)
    drawn += std::memcmp(&before[i], &after[i], bytes) != 0 ? 1 : 0;
  state.counters["pixels_drawn"] = static_cast<double>(drawn);
  if (drawn >= expected) return true;
  state.SkipWithError(("drew " + std::to_string(drawn) + " pixels, fewer than " + std::to_string(expected)).c_str());
  return false;
}

// The benchmark loop of `step`, once CountDrawnPixels has seen it draw at
// least `expectedPixels` pixels: the counters call_us, a call's processor
// time, and of_frame_memcpy, one memcpy of a whole frame measured right
// after in the same run over a call (1: a call as fast as the copy).
template <typename Step>
void TimeAgainstFrameCopy(benchmark::State& state, int64_t expectedPixels, Step&& step) {
  if (!CountDrawnPixels(state, expectedPixels, step)) return;
  const double start = ThreadMicroseconds();
  for (auto _ : state) step();
  const double perCall = (ThreadMicroseconds() - start) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["call_us"] = perCall;
  state.counters["of_frame_memcpy"] = MedianCopyMicroseconds(kFrameBytes) / perCall;
}

// The benchmark loop of draw(picture), with the library started on one back
// end and a keyed picture of w x h loaded into nMemType, timed against one
// memcpy of a whole frame; it must draw at least expectedPixels pixels.
template <typename Draw>
void DrawKeyedPicture(benchmark::State& state, bool d3d, int bits, int w, int h, int32_t nMemType,
                      int64_t expectedPixels, Draw draw) {
  const cLibrary library(state, d3d, bits);
  if (!library.Ok()) return;
  DDSURFACEDATA picture;
  if (!LoadKeyedPicture(state, picture, w, h, bits, nMemType)) return;
  TimeAgainstFrameCopy(state, expectedPixels, [&] { draw(picture); });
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
