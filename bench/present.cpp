// Presenting a frame converts the back buffer to the window's pixel format
// once per frame. The conversion of a 640 x 480 frame in each back-buffer
// format (R5G6B5: Direct3D's 16-bit full screen), counting the pixels
// converted, and the copy of the virtual back buffer into the back buffer
// that presenting makes under Direct3D while a screen effect draws there,
// at 16 and 32 bits: each timed against one memcpy of a whole 640 x 480 x
// 32 frame in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "draw/dd_backend.h"
#include "draw/dd_state.h"
#include "draw_bench_util.h"
#include "platform/screen_size.h"
#include "platform/video/video_output.h"

namespace {

std::vector<uint8_t> SourceFrame(int bytesPerPixel) {
  std::vector<uint8_t> frame(static_cast<size_t>(kScreenWidth * kScreenHeight * bytesPerPixel));
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7 + 3);
  return frame;
}

BENCHMARK(drawbench::MemcpyOfOneFrame);

// Fails unless every pixel of the converted frame is opaque, as the
// conversion writes them: a row left out stays 0.

void ConvertFrame(benchmark::State& state, PixelFormat format) {
  const int bytesPerPixel = BytesPerPixel(format);
  const std::vector<uint8_t> src = SourceFrame(bytesPerPixel);
  PALETTEENTRY palette[256] = {};
  std::vector<uint32_t> dst(kScreenWidth * kScreenHeight);
  const cFrameView frame{src.data(), kScreenWidth, kScreenHeight, kScreenWidth * bytesPerPixel, format, palette};
  ConvertFrameToXrgb(frame, dst.data(), kScreenWidth);
  const auto converted = std::ranges::count_if(dst, [](uint32_t pixel) { return pixel >> 24 == 0xFF; });
  state.counters["pixels_drawn"] = static_cast<double>(converted);
  if (converted < static_cast<int64_t>(dst.size())) {
    state.SkipWithError("the conversion left pixels out");
    return;
  }
  const double start = drawbench::ThreadMicroseconds();
  for (auto _ : state) {
    ConvertFrameToXrgb(frame, dst.data(), kScreenWidth);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  const double perCall = (drawbench::ThreadMicroseconds() - start) / static_cast<double>(state.iterations());
  state.counters["call_us"] = perCall;
  state.counters["of_frame_memcpy"] = drawbench::MedianCopyMicroseconds(drawbench::kFrameBytes) / perCall;
}
BENCHMARK_CAPTURE(ConvertFrame, Indexed8, PixelFormat::Indexed8);
BENCHMARK_CAPTURE(ConvertFrame, R5G6B5, PixelFormat::R5G6B5);
BENCHMARK_CAPTURE(ConvertFrame, A1R5G5B5, PixelFormat::A1R5G5B5);
BENCHMARK_CAPTURE(ConvertFrame, X8R8G8B8, PixelFormat::X8R8G8B8);

void CopyVirtualBackBuffer(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  const drawbench::cLibrary library(state, true, bits);
  if (!library.Ok()) return;
  DDSetVirBackBuffer(1);
  drawbench::TimeAgainstCopies(state, drawbench::kFrameBytes, [] { DDCopyVirBackBuffer(&BackBuffer, &VirBackBuffer); });
  DDSetVirBackBuffer(0);
}
BENCHMARK(CopyVirtualBackBuffer)->Arg(16)->Arg(32);

}  // namespace
