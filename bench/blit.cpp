// Every scene and game object draws through the blits, fills and sprite
// batches, per object per frame. The keyed blit (transparent pixels left
// out) of a 32 x 32 cell and of a whole 640 x 480 picture is measured in
// bytes per second against memcpy of the same bytes, on both back ends at
// 16 and 32 bits; stretched blits and blended quads in pixels per second; a
// batch of 2,000 sorted sprites and rectangle fills per call.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "draw/dd_backend.h"
#include "draw/dd_batch.h"
#include "draw/dd_blit.h"
#include "draw/dd_surface.h"
#include "temp_project.h"

namespace {

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;

// A 24-bit bitmap of width x height whose black pixels (the transparent
// colour before any is set) form 4 x 4 blocks over about a third of it,
// as a sprite sheet has; written once per size.
std::string KeyedBitmap(int width, int height) {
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
    ok_ = DDInit(d3d, nullptr, kScreenW, kScreenH, bits, 0, 0, 1, 60, 0, nullptr, nullptr, 0, 0);
    if (!ok_) state.SkipWithError("the drawing library did not start");
  }
  ~cLibrary() { DDRelease(); }
  bool Ok() const { return ok_; }

 private:
  bool ok_;
};

// Loads a keyed picture of width x height; false (the benchmark skipped)
// when it does not load.
bool LoadKeyedPicture(benchmark::State& state, DDSURFACEDATA& picture, int width, int height, int bits) {
  if (DDCreateSurfaceFromFile(&picture, KeyedBitmap(width, height).c_str(), 1, bits, 0, 0, 0, 0, 0, 0, 0) == 0)
    return true;
  state.SkipWithError("the picture did not load");
  return false;
}

// The side of a square benchmark picture: 32 x 32, or the whole screen.
int Width(int size) { return size == 32 ? 32 : kScreenW; }
int Height(int size) { return size == 32 ? 32 : kScreenH; }

void MemcpyOfTheSameBytes(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const auto bytes = static_cast<size_t>(state.range(1)) / 8;
  const size_t rowBytes = static_cast<size_t>(Width(size)) * bytes, rows = static_cast<size_t>(Height(size));
  // Rows of a picture and of the screen, each at its own pitch.
  std::vector<uint8_t> src(rowBytes * rows, 7), dst(kScreenW * bytes * rows);
  for (auto _ : state) {
    for (size_t y = 0; y < rows; ++y) std::memcpy(&dst[y * kScreenW * bytes], &src[y * rowBytes], rowBytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rowBytes * rows));
}
BENCHMARK(MemcpyOfTheSameBytes)->ArgNames({"size", "bits"})->ArgsProduct({{32, 640}, {16, 32}});

// DDBlt of a keyed picture with transparency onto the back buffer.
void KeyedBlit(benchmark::State& state) {
  const bool d3d = state.range(0) != 0;
  const int size = static_cast<int>(state.range(1)), bits = static_cast<int>(state.range(2));
  const cLibrary library(state, d3d, bits);
  if (!library.Ok()) return;
  const int w = Width(size), h = Height(size);
  DDSURFACEDATA picture;
  if (!LoadKeyedPicture(state, picture, w, h, bits)) return;
  for (auto _ : state) benchmark::DoNotOptimize(DDBlt(&BackBuffer, 0, 0, w, h, &picture, 0, 0, 1));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * (bits / 8));
}
BENCHMARK(KeyedBlit)
    ->ArgNames({"Direct3D", "size", "bits"})
    ->ArgsProduct({{1, 0}, {32, 640}, {16, 32}});

// DDStretchBlt of a 320 x 240 picture onto the whole screen.
void StretchedBlit(benchmark::State& state) {
  const bool d3d = state.range(0) != 0;
  const int bits = static_cast<int>(state.range(1));
  const cLibrary library(state, d3d, bits);
  if (!library.Ok()) return;
  DDSURFACEDATA picture;
  if (!LoadKeyedPicture(state, picture, 320, 240, bits)) return;
  for (auto _ : state)
    benchmark::DoNotOptimize(DDStretchBlt(&BackBuffer, 0, 0, kScreenW, kScreenH, &picture, 0, 0, 320, 240, 1));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kScreenW * kScreenH);
}
BENCHMARK(StretchedBlit)->ArgNames({"Direct3D", "bits"})->ArgsProduct({{1, 0}, {16, 32}});

// A whole-screen picture drawn half transparent (diffuse alpha 128).
void BlendedQuad(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  const cLibrary library(state, true, bits);
  if (!library.Ok()) return;
  DDSURFACEDATA picture;
  if (!LoadKeyedPicture(state, picture, kScreenW, kScreenH, bits)) return;
  const int32_t halfTransparent[2] = {static_cast<int32_t>(0x80FFFFFFu), D3DTOP_MODULATE};
  DDSetAlphaOp(D3DTOP_MODULATE);
  for (auto _ : state)
    benchmark::DoNotOptimize(DDBltState(&BackBuffer, 0, 0, kScreenW, kScreenH, &picture, 0, 0, 1, halfTransparent));
  DDResetAlphaOp();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kScreenW * kScreenH);
}
BENCHMARK(BlendedQuad)->ArgName("bits")->Arg(16)->Arg(32);

// 2,000 32 x 32 sprites from four sheets queued in turn, sorted by sheet
// and drawn (Direct3D).
void SpriteBatchOf2000(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  const cLibrary library(state, true, bits);
  if (!library.Ok()) return;
  DDSURFACEDATA sheets[4];
  for (DDSURFACEDATA& sheet : sheets) {
    if (!LoadKeyedPicture(state, sheet, 256, 256, bits)) return;
  }
  for (auto _ : state) {
    DDBeginSprite(1);
    for (DDSURFACEDATA& sheet : sheets) DDSpriteOrder(&sheet);
    for (int i = 0; i < 2000; ++i)
      DDBlt(&BackBuffer, (i * 37) % (kScreenW - 32), (i * 53) % (kScreenH - 32), 32, 32, &sheets[i % 4],
            (i % 8) * 32, (i / 8 % 8) * 32, 1);
    benchmark::DoNotOptimize(DDEndSprite());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2000);
}
BENCHMARK(SpriteBatchOf2000)->ArgName("bits")->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

// DDFillRect of a 32 x 32 rectangle and of the whole screen.
void RectangleFill(benchmark::State& state) {
  const bool d3d = state.range(0) != 0;
  const int size = static_cast<int>(state.range(1)), bits = static_cast<int>(state.range(2));
  const cLibrary library(state, d3d, bits);
  if (!library.Ok()) return;
  const int w = Width(size), h = Height(size);
  for (auto _ : state) DDFillRect(&BackBuffer, 0, 0, w, h, 5);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * w * h);
}
BENCHMARK(RectangleFill)->ArgNames({"Direct3D", "size", "bits"})->ArgsProduct({{1, 0}, {32, 640}, {16, 32}});

}  // namespace
