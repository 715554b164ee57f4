// The drawing effects that run every frame while they show: the screen
// fades and the screen colour (blends of the whole frame), blended blits
// of a 64 x 64 character and of the whole screen, a colour blit of the
// whole screen (from a picture in video memory or, on Direct3D, system
// memory), blur and mosaic, the
// per-pixel rotation and lens and a wave of 480 strips. Each is measured in
// bytes of the area it draws per second, against memcpy of the same bytes
// (MemcpyOfTheSameBytes) in the same run: the ratio of the two rates is the
// effect's share of memcpy speed, which the blits and the DirectDraw fade
// also print as of_memcpy.
#include <benchmark/benchmark.h>

#include "draw/dd_backend.h"
#include "draw/dd_blend.h"
#include "draw/dd_blit.h"
#include "draw/dd_blur.h"
#include "draw/dd_fade.h"
#include "draw/dd_geometry.h"
#include "draw/dd_state.h"
#include "draw_bench_util.h"

namespace {

using namespace drawbench;

// The side of a benchmark picture: 64 x 64, or the whole screen.
int Width(int size) { return size == 64 ? 64 : kScreenWidth; }
int Height(int size) { return size == 64 ? 64 : kScreenHeight; }

void SetBytes(benchmark::State& state, int w, int h, int bits) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * (bits / 8));
}

void MemcpyOfTheSameBytes(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  CopyRowsOfTheSameBytes(state, Width(size), Height(size), static_cast<int>(state.range(1)) / 8);
}
BENCHMARK(MemcpyOfTheSameBytes)->ArgNames({"size", "bits"})->ArgsProduct({{64, 640}, {16, 32}});

// ---- blends of the whole screen ----

// The screen colour under Direct3D: the back buffer tinted by DDChangeColor
// (virtual back buffer off: the back buffer has no texture and darkens; on:
// the frame multiplied by the colour), or a cleared picture drawn over it
// by DDAlphaBlt; and the fade's black quad.
enum eScreenBlend { kTintBackBuffer, kTintVirtualBackBuffer, kColourPictureOver, kFadeQuad };

void ScreenBlend(benchmark::State& state) {
  const auto kind = static_cast<eScreenBlend>(state.range(0));
  const int bits = static_cast<int>(state.range(1));
  const cLibrary library(state, true, bits);
  if (!library.Ok()) return;
  DDSURFACEDATA colour;
  if (!LoadKeyedPicture(state, colour, kScreenWidth, kScreenHeight, bits)) return;
  DDClearD3D(&colour, 0xFF3060C0);
  DDSetVirBackBuffer(kind == kTintVirtualBackBuffer || kind == kColourPictureOver);
  for (auto _ : state) {
    switch (kind) {
      case kTintBackBuffer:
      case kTintVirtualBackBuffer:
        DDChangeColor(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, 100, 255, 128, 0);
        break;
      case kColourPictureOver:
        DDAlphaBlt(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, &colour, 0, 0, 1, BlendTable, 100);
        break;
      case kFadeQuad:
        DDFadeOut(DDFadePalette, 0, 255, 0, 0, 0, 1, DDPalette, 0);
        break;
    }
  }
  DDFadeOut(DDFadePalette, 0, 255, 0, 0, 0, 1, DDPalette, 1);
  DDSetVirBackBuffer(0);
  SetBytes(state, kScreenWidth, kScreenHeight, bits);
}
BENCHMARK(ScreenBlend)
    ->ArgNames({"kind", "bits"})
    ->ArgsProduct({{kTintBackBuffer, kTintVirtualBackBuffer, kColourPictureOver, kFadeQuad}, {16, 32}});

// The DirectDraw fade in a direct-colour mode: the back buffer rewritten
// from DDWorkSD every call.
void DirectColourFade(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  const cLibrary library(state, false, bits);
  if (!library.Ok()) return;
  TimeAgainstRowCopies(state, kScreenWidth, kScreenHeight, bits / 8,
                       [] { benchmark::DoNotOptimize(DDFade_UnPal(&BackBuffer, 100, 0, 0, 0, &DDWorkSD)); });
}
BENCHMARK(DirectColourFade)->ArgName("bits")->Arg(16)->Arg(32);

// ---- blended blits ----

// DDHalfBlt of a keyed picture onto the back buffer: one quad on Direct3D,
// the averaging loop on DirectDraw.
void HalfBlit(benchmark::State& state) {
  const int size = static_cast<int>(state.range(1)), w = Width(size), h = Height(size);
  DrawKeyedPicture(state, state.range(0) != 0, static_cast<int>(state.range(2)), w, h, DTMEMORYTYPE_VIDEO_RT,
                   [&](DDSURFACEDATA& picture) {
                     benchmark::DoNotOptimize(DDHalfBlt(&BackBuffer, 0, 0, w, h, &picture, 0, 0, 1, BlendTable));
                   });
}
BENCHMARK(HalfBlit)->ArgNames({"Direct3D", "size", "bits"})->ArgsProduct({{1, 0}, {64, 640}, {16, 32}});

// DDColorBlt of a whole-screen keyed picture pulled halfway toward a
// colour: one quad on Direct3D, the colour loop on DirectDraw.
void ColourBlit(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(1));
  DrawKeyedPicture(state, state.range(0) != 0, bits, kScreenWidth, kScreenHeight, DTMEMORYTYPE_VIDEO_RT,
                   [](DDSURFACEDATA& picture) {
                     const PALETTEENTRY colour{200, 60, 30, 0};
                     benchmark::DoNotOptimize(DDColorBlt(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, &picture, 0,
                                                         0, 1, &colour, BlendTable, 0, 3));
                   });
}
BENCHMARK(ColourBlit)->ArgNames({"Direct3D", "bits"})->ArgsProduct({{1, 0}, {16, 32}});

// Direct3D from a whole-screen keyed picture in system memory, which no
// quad can draw: DDColorBlt (level 2) and DDHalfBlt onto the back buffer.
void SystemPictureBlit(benchmark::State& state) {
  const bool colourBlit = state.range(0) != 0;
  DrawKeyedPicture(state, true, static_cast<int>(state.range(1)), kScreenWidth, kScreenHeight, DTMEMORYTYPE_SYSTEM,
                   [colourBlit](DDSURFACEDATA& picture) {
                     const PALETTEENTRY colour{200, 60, 30, 0};
                     benchmark::DoNotOptimize(
                         colourBlit ? DDColorBlt(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, &picture, 0, 0, 1,
                                                 &colour, BlendTable, 0, 2)
                                    : DDHalfBlt(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, &picture, 0, 0, 1,
                                                BlendTable));
                   });
}
BENCHMARK(SystemPictureBlit)->ArgNames({"colour", "bits"})->ArgsProduct({{1, 0}, {16, 32}});

// ---- blur and mosaic ----

// From a system-memory picture onto the back buffer, as the screen effect
// and the character effects draw them.
void Blur(benchmark::State& state) {
  const int size = static_cast<int>(state.range(1)), radius = static_cast<int>(state.range(2));
  const int w = Width(size), h = Height(size);
  DrawKeyedPicture(state, state.range(0) != 0, 32, w, h, DTMEMORYTYPE_SYSTEM, [&](DDSURFACEDATA& picture) {
    benchmark::DoNotOptimize(DDBlur(&BackBuffer, 0, 0, w, h, radius, radius, &picture, 0, 0, 1));
  });
}
BENCHMARK(Blur)->ArgNames({"Direct3D", "size", "radius"})->ArgsProduct({{1, 0}, {64, 640}, {1, 4}});

void Mosaic(benchmark::State& state) {
  DrawKeyedPicture(
      state, state.range(0) != 0, 32, kScreenWidth, kScreenHeight, DTMEMORYTYPE_SYSTEM, [](DDSURFACEDATA& picture) {
        benchmark::DoNotOptimize(DDMosaic(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, 8, &picture, 0, 0, 0));
      });
}
BENCHMARK(Mosaic)->ArgName("Direct3D")->Arg(1)->Arg(0);

// ---- geometric effects ----

// The whole screen turned by 30 degrees: per pixel from a system-memory
// picture (and always on DirectDraw), or one quad from a render target.
void Rotate(benchmark::State& state) {
  const bool quad = state.range(1) != 0;
  DrawKeyedPicture(
      state, state.range(0) != 0, static_cast<int>(state.range(2)), kScreenWidth, kScreenHeight,
      quad ? DTMEMORYTYPE_VIDEO_RT : DTMEMORYTYPE_SYSTEM, [](DDSURFACEDATA& picture) {
        benchmark::DoNotOptimize(DDRotate(&BackBuffer, kScreenWidth / 2, kScreenHeight / 2, kScreenWidth, kScreenHeight,
                                          kScreenWidth / 2, kScreenHeight / 2, 30, &picture, 0, 0, 1));
      });
}
BENCHMARK(Rotate)
    ->ArgNames({"Direct3D", "quad", "bits"})
    ->Args({1, 1, 16})
    ->Args({1, 1, 32})
    ->Args({1, 0, 32})
    ->Args({0, 0, 16})
    ->Args({0, 0, 32});

// A lens as tall as the screen over its middle.
void Lens(benchmark::State& state) {
  DrawKeyedPicture(
      state, state.range(0) != 0, 32, kScreenWidth, kScreenHeight, DTMEMORYTYPE_SYSTEM, [](DDSURFACEDATA& picture) {
        benchmark::DoNotOptimize(DDLens(&BackBuffer, kScreenWidth / 2, kScreenHeight / 2, kScreenHeight / 2, 120,
                                        &picture, kScreenWidth / 2, kScreenHeight / 2, 1, 0));
      });
}
BENCHMARK(Lens)->ArgName("Direct3D")->Arg(1)->Arg(0);

// The whole screen waved row by row: 480 strips in one batch.
void Wave(benchmark::State& state) {
  int phase = 0;
  DrawKeyedPicture(state, state.range(0) != 0, 32, kScreenWidth, kScreenHeight, DTMEMORYTYPE_VIDEO_RT,
                   [&](DDSURFACEDATA& picture) {
                     DDWave(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, 2, 8.0, phase += 3, 1, &picture, 0, 0, 1,
                            0);
                   });
}
BENCHMARK(Wave)->ArgName("Direct3D")->Arg(1)->Arg(0);

}  // namespace
