#pragma once
// The block map: the blocks of the stage being played in a grid of 32-pixel
// cells that covers the stage and a margin of kMapMarginBlocks cells on
// every side. Each row holds a power of two of cells (BlockMapStride), so
// map pixel (px, py) is cell (px >> 5) + ((py >> 5) << k); the columns
// beyond the map's right margin exist and stay empty. A cell outside the
// grid, to the left, above, below or beyond the end of its row, reads as
// empty: no position, however damaged, reaches another row or outside the
// map.
//
// A cell names its block's definition: an entry of the map's own list of
// definitions, where entry 0 is the empty cell that every cell without a
// block shares, and every other entry belongs to one cell only. So a build
// writes eight bytes per cell and copies each placed block once, and a
// block put into a cell later cannot change another cell. Beside the name
// the map keeps, per cell, the values the collision asks for in every
// sub-step (hit type, pass group, whether the block has conditions) and the
// latch of the cell's conditions, in four bytes; the two stay in step
// because every change of a cell goes through SetCell.

#include <cstdint>
#include <vector>

#include "data/block_def.h"
#include "draw/dd_surface_data.h"
#include "platform/large_pages.h"
#include "support/checked_vector.h"

class cStage;

// No block cell: a pixel outside the grid, or no cell under an object.
constexpr int32_t kNoCell = -1;

// Values of a block's hit type for an object.
constexpr int8_t kHitNone = 0;
constexpr int8_t kHitSolid = 1;
constexpr int8_t kHitDeadly = 2;

// Draws `block`'s 32 x 32 picture at x, y of `target`, and over it its
// mark when it shows one; transparent pixels are left out.
void DrawBlock(const cBlockDef& block, int32_t x, int32_t y, DDSURFACEDATA* target);

// The best cell among samples offered in order.
struct cCellChoice {
  int32_t cell = 0;
  int8_t type = -1;  // below every hit type, so the first sample is taken
  int64_t distance = 0;

  // Only a higher type replaces: ties keep the earlier sample.
  void OfferHigher(int32_t sampleCell, int8_t sampleType) {
    if (sampleType <= type) return;
    cell = sampleCell;
    type = sampleType;
  }
  // A higher type, or the same type nearer the middle, replaces.
  void OfferNearer(int32_t sampleCell, int8_t sampleType, int64_t sampleDistance) {
    if (sampleType < type || (sampleType == type && sampleDistance >= distance)) return;
    cell = sampleCell;
    type = sampleType;
    distance = sampleDistance;
  }
};

// How far apart two map coordinates are.
constexpr int64_t MapDistance(int64_t a, int64_t b) { return a < b ? b - a : a - b; }

// The points an edge is sampled at: `count` map pixels from (x, y) on,
// each `stepX` right of and `stepY` below the one before.
struct cEdgeSamples {
  int64_t x = 0;
  int64_t y = 0;
  int64_t stepX = 0;
  int64_t stepY = 0;
  int32_t count = 0;
};

class cBlockMap {
 public:
  // Empties the map and sizes it for `stage`: rows of BlockMapStride(Width)
  // cells, Height plus both margins of rows, every cell without a block
  // (graphicNo, hitType and summonProof 0); then every placed block goes
  // into its cell. A placed block whose cell lies outside the grid is left
  // out.
  void Build(const cStage& stage);
  // No cell at all.
  void Clear();

  int32_t CellCount() const { return static_cast<int32_t>(m_Hits.size()); }
  // Entries of the list of definitions, the empty cell's included: at most
  // one more than the cells that ever held a block.
  int32_t DefCount() const { return static_cast<int32_t>(m_Defs.size()); }
  // Bits of the row stride: a row holds 1 << StrideBits() cells.
  int32_t StrideBits() const { return m_nStrideBits; }
  int32_t Rows() const { return m_nRows; }

  // The cell of map pixel (px, py), or kNoCell outside the grid.
  int32_t CellAt(int64_t px, int64_t py) const { return CellOfColumnRow(px >> 5, py >> 5); }
  // The cell of cell column and row (cx, cy), or kNoCell outside the grid.
  int32_t CellOfColumnRow(int64_t cx, int64_t cy) const {
    if (cx < 0 || cx >= (int64_t{1} << m_nStrideBits) || cy < 0 || cy >= m_nRows) return kNoCell;
    return static_cast<int32_t>(cx + (cy << m_nStrideBits));
  }
  // The cell of stage block (bx, by), or kNoCell outside the grid.
  int32_t CellOfBlock(int64_t bx, int64_t by) const;

  // The hit type of cell `index` for an object of `group`: none while the
  // block's conditions do not hold (asking sets the cell's latch, even when
  // the group passes the block) or when the group passes it; a stored hit
  // type outside none, solid and deadly counts as none; none for kNoCell.
  int8_t GetHitType(int32_t index, int32_t group) {
    if (static_cast<uint32_t>(index) >= m_Hits.size()) return kHitNone;
    cBlockHit& hit = m_Hits.data()[index];
    if (hit.hasConds != 0 && !ConditionsHoldFor(index, hit)) return kHitNone;
    return TypeFor(hit, group);
  }
  // The cell picked among the samples of an edge: the one whose hit type
  // for `group` is highest, the first of equals. Every sample's hit type
  // is asked in order, as GetHitType asks it (setting latches).
  int32_t PickHighest(const cEdgeSamples& samples, int32_t group);
  // The same for samples along a row, where among equals the one nearest
  // map column `middle` wins, and the first of those.
  int32_t PickHighestNearest(const cEdgeSamples& samples, int32_t group, int64_t middle);
  // The definition cell `index` names; a bad index goes to the guard of the
  // cell vector.
  const cBlockDef& Def(int32_t index) const { return m_Defs[m_CellDefs[index]]; }
  // Whether the conditions of cell `index`'s block hold, asked about the
  // hero; the cell's latch keeps them held once they held for a block that
  // asks so. A bad index goes to the guard of the cell vector.
  bool ConditionsHold(int32_t index);
  // The latch of cell `index`: 1 once its conditions have held.
  uint8_t ConditionsHeld(int32_t index) const { return m_Hits[index].condsHeld; }
  // Puts a copy of `block` into cell `index` with its latch set to
  // `condsHeld`. A bad index goes to the guard of the cell vector.
  void SetCell(int32_t index, const cBlockDef& block, uint8_t condsHeld = 0);
  // Counts the changes of what a pick reads: every cell set, build and
  // clearing, and every time a block's conditions were asked (their answer
  // may change without any cell changing). While the count stays as it was
  // before a pick, the same samples give the same cell again.
  uint64_t Version() const { return m_nVersion; }

 private:
  // What the collision reads of a cell, and the latch of its conditions.
  // Four bytes, so that indexing and the size are shifts.
  struct alignas(4) cBlockHit {
    int8_t hitType = kHitNone;  // none, solid or deadly
    int8_t passGroup = -1;
    uint8_t hasConds = 0;
    uint8_t condsHeld = 0;  // set once the conditions have held
  };
  static cBlockHit HitOf(const cBlockDef& block, uint8_t condsHeld);
  bool ConditionsHoldFor(int32_t index, cBlockHit& hit);
  // The hit type of a cell whose conditions hold (or that has none).
  static int8_t TypeFor(const cBlockHit& hit, int32_t group) {
    return hit.passGroup == group ? kHitNone : hit.hitType;
  }
  template <typename Visit>
  void ForEachSample(const cEdgeSamples& samples, Visit&& visit) const;
  template <typename Offer>
  int32_t Pick(const cEdgeSamples& samples, int32_t group, Offer&& offer);
  template <typename Offer>
  [[gnu::noinline]] int32_t PickAsking(const cEdgeSamples& samples, int32_t group, Offer&& offer);

  // A large stage's map is megabytes, filled in one go by the build.
  template <typename T>
  using MapList = cCheckedVector<T, cLargePageAllocator<T>>;
  // Per cell: the entry of m_Defs it names.
  MapList<int32_t> m_CellDefs;
  MapList<cBlockHit> m_Hits;
  // Entry 0: the empty cell; every other entry is named by one cell.
  MapList<cBlockDef> m_Defs;
  int32_t m_nStrideBits = 0;
  int32_t m_nRows = 0;
  uint64_t m_nVersion = 1;
};

// The block map of the stage being played; rebuilt at every stage start.
extern cBlockMap BlockMap;
