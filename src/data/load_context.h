#pragma once
// What loading and validating flows, commands and their parameter records
// reads from the rest of the program: the sizes of the databases and the
// palettes, the sword types' frame times and the switches that keep
// test-play-only flows. Start-up fills `LoadContext` once the databases and
// System.dat are loaded, the stage loader sets the stage palette's sizes
// before it checks a stage's references, and tests fill it themselves.
// Nothing else writes it, so every loader thread may read it.

#include <cstdint>
#include <vector>

// Entries of one palette's three lists, the fixed entry 0 included.
struct PaletteSizes {
  uint32_t blocks = 0;
  uint32_t charas = 0;
  uint32_t items = 0;
};

struct cLoadContext {
  // Entries of each database, the fixed "none" entry 0 included.
  uint32_t animeCount = 0;
  uint32_t animeSetCount = 0;
  uint32_t charaBmpCount = 0;
  uint32_t effectCount = 0;
  uint32_t charaEffectCount = 0;
  uint32_t scrEffectCount = 0;
  uint32_t pictureCount = 0;
  uint32_t soundCount = 0;
  uint32_t bgmCount = 0;
  // One entry per sword type of the SwordType database: the times of its
  // frames in frame order, in tenths of a second.
  std::vector<std::vector<int32_t>> swordFrameTimes;

  PaletteSizes commonPalette;
  PaletteSizes stagePalette;

  // The program was started by the editing tool.
  bool fromEditor = false;
  // System.dat's switch that keeps test-play-only flows in any case.
  bool keepTestPlayFlows = false;

  // Flows marked test-play-only survive loading.
  bool KeepsTestPlayFlows() const { return fromEditor || keepTestPlayFlows; }
};

extern cLoadContext LoadContext;

// True when `index`, read as unsigned as the stored data means it, names one
// of `count` entries.
inline bool IndexBelow(int32_t index, uint32_t count) { return static_cast<uint32_t>(index) < count; }

// An index that names none of `count` entries becomes the "none" entry 0.
template <typename Index>
void ResetBeyond(Index& index, uint32_t count) {
  if (!IndexBelow(index, count)) index = 0;
}

// The sizes of the palette that a reference's source byte names:
// `commonCode` the common palette, the next value the stage palette; null
// for any other value.
inline const PaletteSizes* PaletteSizesOf(int32_t source, int32_t commonCode) {
  if (source == commonCode) return &LoadContext.commonPalette;
  if (source == commonCode + 1) return &LoadContext.stagePalette;
  return nullptr;
}

// Source bytes of inheritance parents and of block and shot items.
enum : int8_t { kRefNone = 0, kRefCommon = 1, kRefStage = 2 };

// Resets a reference of the none/common/stage encoding to none (source and
// index 0) when its index lies beyond `list` of the palette it names.
// Other sources stay as they are.
inline void DropRefBeyond(int8_t& source, int16_t& index, uint32_t PaletteSizes::*list) {
  const PaletteSizes* palette = PaletteSizesOf(source, kRefCommon);
  if (palette && !IndexBelow(index, palette->*list)) {
    source = kRefNone;
    index = 0;
  }
}

// The index a reference out of range falls back to: entry 1, the first real
// entry, or the "none" entry 0 when there is no real entry.
inline int32_t FirstEntryOr0(uint32_t count) { return count > 1 ? 1 : 0; }
