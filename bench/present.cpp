// Presenting a frame converts the back buffer to the window's pixel format
// once per frame. Compare the conversion of a 640 x 480 frame in each
// back-buffer format with a plain copy of the same source bytes; and the
// copy of the virtual back buffer into the back buffer that presenting
// makes under Direct3D while a screen effect draws there, at 16 and 32
// bits, with a copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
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

void MemcpyOfTheSameBytes(benchmark::State& state) {
  const int bytesPerPixel = static_cast<int>(state.range(0));
  const std::vector<uint8_t> src = SourceFrame(bytesPerPixel);
  std::vector<uint8_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(src.size()));
}
BENCHMARK(MemcpyOfTheSameBytes)->Arg(1)->Arg(2)->Arg(4);

void ConvertFrame(benchmark::State& state, PixelFormat format) {
  const int bytesPerPixel = BytesPerPixel(format);
  const std::vector<uint8_t> src = SourceFrame(bytesPerPixel);
  PALETTEENTRY palette[256] = {};
  std::vector<uint32_t> dst(kScreenWidth * kScreenHeight);
  const cFrameView frame{src.data(), kScreenWidth, kScreenHeight, kScreenWidth * bytesPerPixel, format, palette};
  for (auto _ : state) {
    ConvertFrameToXrgb(frame, dst.data(), kScreenWidth);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(src.size()));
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
  drawbench::TimeAgainstCopies(state, static_cast<size_t>(kScreenWidth) * kScreenHeight * (bits / 8),
                               [] { DDCopyVirBackBuffer(&BackBuffer, &VirBackBuffer); });
  DDSetVirBackBuffer(0);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kScreenWidth * kScreenHeight * (bits / 8));
}
BENCHMARK(CopyVirtualBackBuffer)->Arg(16)->Arg(32);

}  // namespace
