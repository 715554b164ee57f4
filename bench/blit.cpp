// Every scene and game object draws through the blits, fills and sprite
// batches, per object per frame. The keyed blit (transparent pixels left
// out) of a 32 x 32 cell and of a whole 640 x 480 picture is timed against
// one memcpy of a whole 640 x 480 x 32 frame, on both back ends at 16 and
// 32 bits, counting the pixels it draws, and so is a half-transparent quad
// over the whole screen;
// stretched blits in pixels per second; a batch of 2,000 sorted sprites
// and rectangle fills per call.
#include <benchmark/benchmark.h>

#include "draw/dd_backend.h"
#include "draw/dd_batch.h"
#include "draw/dd_blit.h"
#include "draw_bench_util.h"

namespace {

using namespace drawbench;

// The side of a square benchmark picture: 32 x 32, or the whole screen.
int Width(int size) { return size == 32 ? 32 : kScreenWidth; }
int Height(int size) { return size == 32 ? 32 : kScreenHeight; }

BENCHMARK(MemcpyOfOneFrame);

// DDBlt of a keyed picture with transparency onto the back buffer.
void KeyedBlit(benchmark::State& state) {
  const int size = static_cast<int>(state.range(1)), w = Width(size), h = Height(size);
  DrawKeyedPicture(state, state.range(0) != 0, static_cast<int>(state.range(2)), w, h, DTMEMORYTYPE_VIDEO_RT,
                   OpaquePixels(w, h), [&](DDSURFACEDATA& picture) {
                     benchmark::DoNotOptimize(DDBlt(&BackBuffer, 0, 0, w, h, &picture, 0, 0, 1));
                   });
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
    benchmark::DoNotOptimize(DDStretchBlt(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, &picture, 0, 0, 320, 240, 1));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kScreenWidth * kScreenHeight);
}
BENCHMARK(StretchedBlit)->ArgNames({"Direct3D", "bits"})->ArgsProduct({{1, 0}, {16, 32}});

// A whole-screen picture drawn half transparent (diffuse alpha 128).
void BlendedQuad(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  const cLibrary library(state, true, bits);
  if (!library.Ok()) return;
  DDSURFACEDATA picture;
  if (!LoadKeyedPicture(state, picture, kScreenWidth, kScreenHeight, bits)) return;
  const int32_t halfTransparent[2] = {static_cast<int32_t>(0x80FFFFFFu), D3DTOP_MODULATE};
  DDSetAlphaOp(D3DTOP_MODULATE);
  TimeAgainstFrameCopy(state, OpaquePixels(kScreenWidth, kScreenHeight), [&] {
    benchmark::DoNotOptimize(
        DDBltState(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, &picture, 0, 0, 1, halfTransparent));
  });
  DDResetAlphaOp();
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
      DDBlt(&BackBuffer, (i * 37) % (kScreenWidth - 32), (i * 53) % (kScreenHeight - 32), 32, 32, &sheets[i % 4],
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
