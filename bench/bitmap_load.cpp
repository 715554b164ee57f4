// Start-up and every scene change load their pictures from bitmap files.
// Compare loading a 1024 x 1024 24-bit bitmap into a 16-bit surface (both
// back ends) with only reading the file's bytes, in the same run; and time
// the load of a stage's background picture, which a stage that starts
// again after its clear makes in the frame that sets it up, against one
// memcpy of a whole frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "draw/dd_backend.h"
#include "draw/dd_surface.h"
#include "draw_bench_util.h"
#include "platform/screen_size.h"
#include "temp_project.h"

namespace {

constexpr int kSize = 1024;

// A 24-bit bitmap of kSize x kSize with varied colours, written once.
const std::string& BitmapPath() {
  static const std::string path = [] {
    EnterTemporaryProjectFolder();
    const std::string file = "korvane_bench_1024.bmp";
    const uint32_t stride = kSize * 3, pixels = stride * kSize, offset = 54;
    std::string bytes = "BM";
    auto le = [&bytes](uint32_t v, int n) {
      for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
    };
    le(offset + pixels, 4), le(0, 4), le(offset, 4), le(40, 4), le(kSize, 4), le(kSize, 4), le(1, 2), le(24, 2);
    le(0, 4), le(pixels, 4), le(0, 4), le(0, 4), le(0, 4), le(0, 4);
    for (uint32_t i = 0; i < pixels; ++i) bytes.push_back(static_cast<char>(i * 13 + i / 4096));
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }();
  return path;
}

void ReadTheFileOnly(benchmark::State& state) {
  for (auto _ : state) {
    std::ifstream in(BitmapPath(), std::ios::binary | std::ios::ate);
    std::vector<char> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(ReadTheFileOnly)->Unit(benchmark::kMillisecond);

void LoadIntoSixteenBitSurface(benchmark::State& state) {
  const int32_t useD3D = static_cast<int32_t>(state.range(0));
  if (!DDInit(useD3D, nullptr, 640, 480, 16, 0, 1, 1, 60, 0, nullptr, nullptr, 0, 0)) {
    state.SkipWithError("the drawing library did not start");
    return;
  }
  for (auto _ : state) {
    DDSURFACEDATA sd;
    benchmark::DoNotOptimize(DDCreateSurfaceFromFile(&sd, BitmapPath().c_str(), 1, 16, 1, 0, 0, 0, 0, 0, 0));
  }
  DDRelease();
}
BENCHMARK(LoadIntoSixteenBitSurface)->ArgName("Direct3D")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A 640 x 480 picture of 256 colours, a stage background's usual form,
// released and loaded again into its 32-bit Direct3D surface as the
// picture list of a stage start does (colour key, managed texture). Counts
// the loads that gave the whole picture; fails when one did not.
void ReloadAStageBackground(benchmark::State& state) {
  const drawbench::cLibrary library(state, true, 32);
  if (!library.Ok()) return;
  const std::string file = drawbench::KeyedBitmap(kScreenWidth, kScreenHeight, 8);
  DDSURFACEDATA picture;
  int64_t loads = 0, whole = 0;
  drawbench::TimeAgainstCopies(state, drawbench::kFrameBytes, [&] {
    DDReleaseSurface(&picture);
    const int32_t code = DDCreateSurfaceFromFile(&picture, file.c_str(), 1, DDColorBits, 0, 0, 0, 0, 0, 0, 0);
    ++loads;
    whole += code == 0 && picture.nWidth == kScreenWidth && picture.nHeight == kScreenHeight ? 1 : 0;
  });
  state.counters["loads"] = static_cast<double>(loads);
  if (whole < loads) state.SkipWithError("a load did not give the whole picture");
}
BENCHMARK(ReloadAStageBackground)->Unit(benchmark::kMillisecond);

}  // namespace
