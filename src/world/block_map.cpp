#include "world/block_map.h"

#include <algorithm>
#include <bit>

#include "data/stage.h"
#include "data/stage_settings.h"
#include "draw/dd_blit.h"
#include "flow/conditions.h"
#include "world/picture_choice.h"

namespace {

// The definition of a cell without a block: a new definition that shows
// nothing, lets everything through and may be summoned over.
cBlockDef EmptyCell() {
  cBlockDef cell;
  cell.graphicNo = 0;
  cell.hitType = kHitNone;
  cell.summonProof = 0;
  return cell;
}

constexpr int32_t kEmptyDef = 0;

}  // namespace

void DrawBlock(const cBlockDef& block, int32_t x, int32_t y, DDSURFACEDATA* target) {
  cPictureSource source;
  if (source.Select(kDrawBlock, block.graphicType, block.graphicNo, block.pattern, nullptr, 0) &&
      source.Main() != nullptr)
    DDBlt(target, x, y, kBlockPixels, kBlockPixels, source.Main(), source.nSrcX, source.nSrcY, 1);
  if (block.showMark != 1) return;
  if (DDSURFACEDATA* marks = BlockMarkSheet())
    DDBlt(target, x, y, kBlockPixels, kBlockPixels, marks, block.mark / kMarksPerColumn * kBlockPixels,
          block.mark % kMarksPerColumn * kBlockPixels, 1);
}

cBlockMap::cBlockHit cBlockMap::HitOf(const cBlockDef& block, uint8_t condsHeld) {
  const bool known = block.hitType >= kHitNone && block.hitType <= kHitDeadly;
  return {known ? block.hitType : kHitNone, block.passGroup, static_cast<uint8_t>(block.conditions.empty() ? 0 : 1),
          condsHeld};
}

bool cBlockMap::ConditionsHoldFor(int32_t index, cBlockHit& hit) {
  ++m_nVersion;
  return CheckBlockConds(m_Defs[static_cast<size_t>(m_CellDefs[index])], hit.condsHeld);
}

bool cBlockMap::ConditionsHold(int32_t index) { return ConditionsHoldFor(index, m_Hits[index]); }

void cBlockMap::Build(const cStage& stage) {
  // The stage loader keeps both sides within kMaxStageSide and the map
  // within kMaxBlockMapCells.
  const int64_t stride = BlockMapStride(std::max(stage.Width, 0));
  m_nStrideBits = std::countr_zero(static_cast<uint64_t>(stride));
  m_nRows = std::max(stage.Height, 0) + 2 * kMapMarginBlocks;
  const auto cells = static_cast<size_t>(stride * m_nRows);
  // A larger map than the last one: the last one's storage goes first, so
  // that building never holds both.
  if (cells > m_CellDefs.capacity()) {
    m_CellDefs = {};
    m_Hits = {};
  }
  ++m_nVersion;
  m_Defs.clear();
  m_Defs.reserve(stage.PlacedBlocks.size() + 1);
  m_Defs.push_back(EmptyCell());
  m_CellDefs.assign(cells, kEmptyDef);
  m_Hits.assign(cells, HitOf(m_Defs.front(), 0));
  for (const cBlockDef& block : stage.PlacedBlocks) {
    const int32_t index = CellOfBlock(block.posX, block.posY);
    if (index != kNoCell) SetCell(index, block);
  }
}

void cBlockMap::Clear() {
  ++m_nVersion;
  m_CellDefs.clear();
  m_Hits.clear();
  m_Defs.clear();
  m_nStrideBits = 0;
  m_nRows = 0;
}

// Visits the samples in order with `visit`(cell, x), the cell found with
// the checks of CellOfColumnRow (kNoCell outside the grid), until a visit
// returns false.
// Two samples, the edge of an object of normal size, are walked without
// the loop.
template <typename Visit>
void cBlockMap::ForEachSample(const cEdgeSamples& samples, Visit&& visit) const {
  const int32_t bits = m_nStrideBits;
  const uint64_t columns = uint64_t{1} << bits;
  const auto rows = static_cast<uint64_t>(m_nRows);
  const auto cellOf = [&](int64_t x, int64_t y) {
    // A negative column or row turns into a huge unsigned one.
    const auto cx = static_cast<uint64_t>(x >> 5);
    const auto cy = static_cast<uint64_t>(y >> 5);
    return cx < columns && cy < rows ? static_cast<int32_t>(cx + (cy << bits)) : kNoCell;
  };
  int64_t x = samples.x;
  int64_t y = samples.y;
  if (samples.count == 2) {
    if (visit(cellOf(x, y), x)) visit(cellOf(x + samples.stepX, y + samples.stepY), x + samples.stepX);
    return;
  }
  for (int32_t i = 0; i < samples.count; ++i, x += samples.stepX, y += samples.stepY)
    if (!visit(cellOf(x, y), x)) return;
}

// Without a block with conditions among the samples, nothing is asked and
// nothing can change: the hit types are read straight from the cells. The
// first sample with conditions sends the whole pick to the asking walk.
template <typename Offer>
int32_t cBlockMap::Pick(const cEdgeSamples& samples, int32_t group, Offer&& offer) {
  const cBlockHit* hits = m_Hits.data();
  cCellChoice best;
  bool asks = false;
  ForEachSample(samples, [&](int32_t cell, int64_t x) {
    if (cell == kNoCell) {
      offer(best, kNoCell, kHitNone, x);
      return true;
    }
    const cBlockHit hit = hits[cell];
    asks = hit.hasConds != 0;
    if (!asks) offer(best, cell, TypeFor(hit, group), x);
    return !asks;
  });
  return asks ? PickAsking(samples, group, offer) : best.cell;
}

template <typename Offer>
int32_t cBlockMap::PickAsking(const cEdgeSamples& samples, int32_t group, Offer&& offer) {
  cCellChoice best;
  ForEachSample(samples, [&](int32_t cell, int64_t x) {
    offer(best, cell, GetHitType(cell, group), x);
    return true;
  });
  return best.cell;
}

int32_t cBlockMap::PickHighest(const cEdgeSamples& samples, int32_t group) {
  return Pick(samples, group,
              [](cCellChoice& best, int32_t cell, int8_t type, int64_t) { best.OfferHigher(cell, type); });
}

int32_t cBlockMap::PickHighestNearest(const cEdgeSamples& samples, int32_t group, int64_t middle) {
  return Pick(samples, group, [middle](cCellChoice& best, int32_t cell, int8_t type, int64_t x) {
    best.OfferNearer(cell, type, MapDistance(x, middle));
  });
}

int32_t cBlockMap::CellOfBlock(int64_t bx, int64_t by) const {
  return CellOfColumnRow(bx + kMapMarginBlocks, by + kMapMarginBlocks);
}

// A cell that already has its own entry takes the new block into it; a
// cell that shares the empty one gets a new entry.
void cBlockMap::SetCell(int32_t index, const cBlockDef& block, uint8_t condsHeld) {
  ++m_nVersion;
  int32_t& def = m_CellDefs[index];
  if (def == kEmptyDef) {
    m_Defs.push_back(block);
    def = static_cast<int32_t>(m_Defs.size() - 1);
  } else {
    m_Defs[static_cast<size_t>(def)] = block;
  }
  m_Hits[index] = HitOf(block, condsHeld);
}
