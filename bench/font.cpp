// Every text of the game goes through the fonts each frame, character by
// character. Measured on both back ends at 32 bits: 1,000 characters drawn
// from the glyph caches against 1,000 blits of the same 16 x 16 cells (the
// reference: what a cached character costs at best); a character new to
// the full-width cache (rendered through IPA Gothic into its cell, then
// blitted) against one already cached; and the full-width cache's linear
// search for the last of its entries against the first.
#include <benchmark/benchmark.h>

#include <string>

#include "draw/dd_backend.h"
#include "draw/dd_batch.h"
#include "draw/dd_blit.h"
#include "draw/dd_state.h"
#include "draw/dd_surface.h"
#include "draw/font.h"

namespace {

// The drawing library in full screen at 32 bits with the 16-pixel font,
// its caches on, for one benchmark.
class cFontLibrary {
 public:
  cFontLibrary(benchmark::State& state, bool d3d) {
    ok_ = DDInit(d3d, nullptr, 640, 480, 32, 0, 0, 1, 60, 0, nullptr, nullptr, 0, 0) &&
          font_.Create("ＭＳ ゴシック", 0, 16, 16, 16, 1, nullptr, 1, 2, nullptr, 1);
    if (!ok_) state.SkipWithError("the drawing library or the font did not start");
  }
  ~cFontLibrary() {
    font_.Release();
    DDRelease();
  }
  bool Ok() const { return ok_; }
  cFont& Font() { return font_; }

 private:
  cFont font_;
  bool ok_;
};

// 20 lines of 50 characters, every one in the caches: kana, digits and
// letters of the full-width list, and one-byte letters.
std::string CachedText() {
  std::string text;
  for (int line = 0; line < 20; ++line) {
    for (int i = 0; i < 25; ++i) {
      text.append(kFullWidthCacheList.substr(static_cast<size_t>((line * 25 + i) % 256) * 2, 2));
      text += static_cast<char>('A' + i);
    }
    text += '\n';
  }
  return text;
}

void CachedGlyphs1000(benchmark::State& state) {
  cFontLibrary library(state, state.range(0) != 0);
  if (!library.Ok()) return;
  const std::string text = CachedText();
  for (auto _ : state) benchmark::DoNotOptimize(library.Font().Draw(&BackBuffer, 0, 0, text.c_str()));
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(CachedGlyphs1000)->ArgName("Direct3D")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The reference: the same cells blitted from the half-width cache in one
// sprite batch, as the cached path draws them.
void CellBlits1000(benchmark::State& state) {
  cFontLibrary library(state, state.range(0) != 0);
  if (!library.Ok()) return;
  DDSURFACEDATA* cache = &library.Font().m_lpFastFont_Half->SD;
  for (auto _ : state) {
    DDBeginSprite(1);
    for (int i = 0; i < 1000; ++i) DDBlt(&BackBuffer, i % 50 * 16, i / 50 * 16, 16, 16, cache, 16, 64, 1);
    benchmark::DoNotOptimize(DDEndSprite());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(CellBlits1000)->ArgName("Direct3D")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One character per iteration: a kanji new to the cache, or (the
// reference) one of the listed characters. The cache goes back to its
// listed characters before it fills.
void FullWidthCharacter(benchmark::State& state) {
  cFontLibrary library(state, state.range(0) != 0);
  if (!library.Ok()) return;
  const bool miss = state.range(1) != 0;
  cFastFont& cache = *library.Font().m_lpFastFont_FullAdd;
  int next = 0;
  for (auto _ : state) {
    if (cache.nCount == cache.nCapacity) {
      state.PauseTiming();
      cache.List.resize(256);
      cache.nCount = 256;
      state.ResumeTiming();
    }
    // Kanji from 0x889F on, 94 to a row (lead bytes 0x88..0x9F).
    const int code = next++ % (94 * 20);
    char text[3] = {static_cast<char>(0x89 + code / 94), static_cast<char>(0x40 + code % 94 + (code % 94 >= 63)), 0};
    if (!miss) text[0] = '\x82', text[1] = '\xA0';  // "あ", listed
    benchmark::DoNotOptimize(library.Font().Draw(&BackBuffer, 0, 0, text));
  }
}
BENCHMARK(FullWidthCharacter)->ArgNames({"Direct3D", "miss"})->ArgsProduct({{1, 0}, {1, 0}});

// cFastFont::DrawChar of the first and of the last of the 960 entries
// (DirectDraw, whose cell blit is a plain copy).
void FullWidthSearch(benchmark::State& state) {
  cFontLibrary library(state, false);
  if (!library.Ok()) return;
  cFastFont& cache = *library.Font().m_lpFastFont_FullAdd;
  while (cache.Add("\x88\x9F")) {
  }
  const bool last = state.range(0) != 0;
  if (last) cache.List.back().code[1] = '\xA0';
  const char* character = last ? "\x88\xA0" : "０";
  for (auto _ : state) benchmark::DoNotOptimize(cache.DrawChar(&BackBuffer, 0, 0, character, 1));
}
BENCHMARK(FullWidthSearch)->ArgName("last")->Arg(0)->Arg(1);

}  // namespace
