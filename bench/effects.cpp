// The drawing effects that run every frame while they show: the screen
// fades and the screen colour (blends of the whole frame), blended blits
// of a 64 x 64 character and of the whole screen (DirectDraw at 8 bits
// too), a colour blit of the whole screen (from a picture in video memory
// or, on Direct3D, system memory), blur and mosaic, the per-pixel rotation
// and lens and a wave of 480 strips. Each call is timed against one memcpy
// of a whole 640 x 480 x 32 frame in the same run (of_frame_memcpy: the
// copy's time over a call's) and counts the pixels it draws, failing when
// it draws fewer than the effect must.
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

constexpr int64_t kScreenPixels = int64_t{kScreenWidth} * kScreenHeight;

BENCHMARK(MemcpyOfOneFrame);

// At 8 bits the blended blits look their mixes up in BlendTable: here the
// mix of a over b is b, so that every drawn pixel leaves the grey that
// CountDrawnPixels fills the screen with.
void UseCopyingBlendTable() {
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) BlendTable[a * 256 + b] = static_cast<BYTE>(b);
}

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
  TimeAgainstFrameCopy(state, kScreenPixels, [&] {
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
  });
  DDFadeOut(DDFadePalette, 0, 255, 0, 0, 0, 1, DDPalette, 1);
  DDSetVirBackBuffer(0);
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
  TimeAgainstFrameCopy(state, kScreenPixels,
                       [] { benchmark::DoNotOptimize(DDFade_UnPal(&BackBuffer, 100, 0, 0, 0, &DDWorkSD)); });
}
BENCHMARK(DirectColourFade)->ArgName("bits")->Arg(16)->Arg(32);

// ---- blended blits ----

// DDHalfBlt of a keyed picture onto the back buffer: one quad on Direct3D,
// the averaging loop on DirectDraw (at 8 bits the blend table, which
// DDAlphaBlt uses whatever its strength).
void HalfBlit(benchmark::State& state) {
  const int size = static_cast<int>(state.range(1)), w = Width(size), h = Height(size);
  UseCopyingBlendTable();
  DrawKeyedPicture(state, state.range(0) != 0, static_cast<int>(state.range(2)), w, h, DTMEMORYTYPE_VIDEO_RT,
                   OpaquePixels(w, h), [&](DDSURFACEDATA& picture) {
                     benchmark::DoNotOptimize(DDHalfBlt(&BackBuffer, 0, 0, w, h, &picture, 0, 0, 1, BlendTable));
                   });
}
BENCHMARK(HalfBlit)
    ->ArgNames({"Direct3D", "size", "bits"})
    ->ArgsProduct({{1, 0}, {64, 640}, {16, 32}})
    ->Args({0, 64, 8})
    ->Args({0, 640, 8});

// DDColorBlt of a whole-screen keyed picture pulled halfway toward a
// colour: one quad on Direct3D, the colour loop on DirectDraw.
void ColourBlit(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(1));
  UseCopyingBlendTable();
  DrawKeyedPicture(state, state.range(0) != 0, bits, kScreenWidth, kScreenHeight, DTMEMORYTYPE_VIDEO_RT,
                   OpaquePixels(kScreenWidth, kScreenHeight), [](DDSURFACEDATA& picture) {
                     const PALETTEENTRY colour{200, 60, 30, 0};
                     benchmark::DoNotOptimize(DDColorBlt(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, &picture, 0,
                                                         0, 1, &colour, BlendTable, 0, 3));
                   });
}
BENCHMARK(ColourBlit)->ArgNames({"Direct3D", "bits"})->ArgsProduct({{1, 0}, {16, 32}})->Args({0, 8});

// Direct3D from a whole-screen keyed picture in system memory, which no
// quad can draw: DDColorBlt (level 2) and DDHalfBlt onto the back buffer.
void SystemPictureBlit(benchmark::State& state) {
  const bool colourBlit = state.range(0) != 0;
  DrawKeyedPicture(state, true, static_cast<int>(state.range(1)), kScreenWidth, kScreenHeight, DTMEMORYTYPE_SYSTEM,
                   OpaquePixels(kScreenWidth, kScreenHeight), [colourBlit](DDSURFACEDATA& picture) {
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
// and the character effects draw them. The blur leaves out transparent
// pixels, so it draws the picture's opaque ones; the mosaic draws every
// cell.
void Blur(benchmark::State& state) {
  const int size = static_cast<int>(state.range(1)), radius = static_cast<int>(state.range(2));
  const int w = Width(size), h = Height(size);
  DrawKeyedPicture(state, state.range(0) != 0, 32, w, h, DTMEMORYTYPE_SYSTEM, OpaquePixels(w, h),
                   [&](DDSURFACEDATA& picture) {
    benchmark::DoNotOptimize(DDBlur(&BackBuffer, 0, 0, w, h, radius, radius, &picture, 0, 0, 1));
  });
}
BENCHMARK(Blur)->ArgNames({"Direct3D", "size", "radius"})->ArgsProduct({{1, 0}, {64, 640}, {1, 4}});

void Mosaic(benchmark::State& state) {
  DrawKeyedPicture(
      state, state.range(0) != 0, 32, kScreenWidth, kScreenHeight, DTMEMORYTYPE_SYSTEM, kScreenPixels,
      [](DDSURFACEDATA& picture) {
        benchmark::DoNotOptimize(DDMosaic(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, 8, &picture, 0, 0, 0));
      });
}
BENCHMARK(Mosaic)->ArgName("Direct3D")->Arg(1)->Arg(0);

// ---- geometric effects ----

// The whole screen turned by 30 degrees: per pixel from a system-memory
// picture (and always on DirectDraw), or one quad from a render target.
// The turned picture covers about three quarters of the screen, two thirds
// of it opaque: at least a third of the screen is drawn.
void Rotate(benchmark::State& state) {
  const bool quad = state.range(1) != 0;
  DrawKeyedPicture(
      state, state.range(0) != 0, static_cast<int>(state.range(2)), kScreenWidth, kScreenHeight,
      quad ? DTMEMORYTYPE_VIDEO_RT : DTMEMORYTYPE_SYSTEM, kScreenPixels / 3, [](DDSURFACEDATA& picture) {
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

// A lens as tall as the screen over its middle: at least a quarter of its
// circle is drawn.
void Lens(benchmark::State& state) {
  constexpr int64_t kRadius = kScreenHeight / 2;
  DrawKeyedPicture(
      state, state.range(0) != 0, 32, kScreenWidth, kScreenHeight, DTMEMORYTYPE_SYSTEM, 3 * kRadius * kRadius / 4,
      [](DDSURFACEDATA& picture) {
        benchmark::DoNotOptimize(DDLens(&BackBuffer, kScreenWidth / 2, kScreenHeight / 2, kScreenHeight / 2, 120,
                                        &picture, kScreenWidth / 2, kScreenHeight / 2, 1, 0));
      });
}
BENCHMARK(Lens)->ArgName("Direct3D")->Arg(1)->Arg(0);

// The whole screen waved row by row: 480 strips in one batch, each moved
// by at most 8 pixels, so that most of the picture's opaque pixels are
// drawn.
void Wave(benchmark::State& state) {
  int phase = 0;
  DrawKeyedPicture(state, state.range(0) != 0, 32, kScreenWidth, kScreenHeight, DTMEMORYTYPE_VIDEO_RT,
                   OpaquePixels(kScreenWidth, kScreenHeight) / 2, [&](DDSURFACEDATA& picture) {
                     DDWave(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, 2, 8.0, phase += 3, 1, &picture, 0, 0, 1,
                            0);
                   });
}
BENCHMARK(Wave)->ArgName("Direct3D")->Arg(1)->Arg(0);

}  // namespace
