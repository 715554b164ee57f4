#include "world/block_map.h"

#include <algorithm>
#include <bit>

#include "data/stage.h"
#include "data/stage_settings.h"
#include "draw/dd_blit.h"
#include "flow/conditions.h"
#include "world/picture_choice.h"

namespace {

// A cell without a block: a new definition that shows nothing, lets
// everything through and may be summoned over.
cBlockCell EmptyCell() {
  cBlockCell cell;
  cell.graphicNo = 0;
  cell.hitType = kHitNone;
  cell.summonProof = 0;
  return cell;
}

constexpr int32_t kMarksPerColumn = 15;

}  // namespace

int8_t cBlockCell::GetHitType(int32_t group) { return cBlockMap::HitTypeFor(*this, cBlockMap::HitOf(*this), group); }

void cBlockCell::Draw(int32_t x, int32_t y, DDSURFACEDATA* target) const {
  cPictureSource source;
  if (source.Select(kDrawBlock, graphicType, graphicNo, pattern, nullptr, 0) && source.Main() != nullptr)
    DDBlt(target, x, y, kBlockPixels, kBlockPixels, source.Main(), source.nSrcX, source.nSrcY, 1);
  if (showMark != 1) return;
  if (DDSURFACEDATA* marks = BlockMarkSheet())
    DDBlt(target, x, y, kBlockPixels, kBlockPixels, marks, mark / kMarksPerColumn * kBlockPixels,
          mark % kMarksPerColumn * kBlockPixels, 1);
}

cBlockMap::cBlockHit cBlockMap::HitOf(const cBlockDef& block) {
  const bool known = block.hitType >= kHitNone && block.hitType <= kHitDeadly;
  return {known ? block.hitType : kHitNone, block.passGroup, static_cast<uint8_t>(block.conditions.empty() ? 0 : 1)};
}

// The conditions are asked first, even when the group passes the block:
// asking sets the cell's latch.
int8_t cBlockMap::HitTypeFor(cBlockCell& cell, const cBlockHit& hit, int32_t group) {
  if (hit.hasConds != 0 && !CheckBlockConds(cell, cell.m_bCondsHeld)) return kHitNone;
  return hit.passGroup == group ? kHitNone : hit.hitType;
}

void cBlockMap::Build(const cStage& stage) {
  // The stage loader keeps both sides within kMaxStageSide and the map
  // within kMaxBlockMapCells.
  const int64_t stride = BlockMapStride(std::max(stage.Width, 0));
  m_nStrideBits = std::countr_zero(static_cast<uint64_t>(stride));
  m_nRows = std::max(stage.Height, 0) + 2 * kMapMarginBlocks;
  const auto cells = static_cast<size_t>(stride * m_nRows);
  const cBlockCell empty = EmptyCell();
  m_Cells.clear();
  m_Cells.resize(cells, empty);
  m_Hits.assign(cells, HitOf(empty));
  for (const cBlockDef& block : stage.PlacedBlocks) {
    const int32_t index = CellOfBlock(block.posX, block.posY);
    if (index != kNoCell) SetCell(index, block);
  }
}

void cBlockMap::Clear() {
  m_Cells.clear();
  m_Hits.clear();
  m_nStrideBits = 0;
  m_nRows = 0;
}

int32_t cBlockMap::CellOfBlock(int64_t bx, int64_t by) const {
  return CellOfColumnRow(bx + kMapMarginBlocks, by + kMapMarginBlocks);
}

void cBlockMap::SetCell(int32_t index, const cBlockDef& block) {
  cBlockCell& cell = m_Cells[index];
  static_cast<cBlockDef&>(cell) = block;
  cell.m_bCondsHeld = 0;
  if (index >= 0 && index < CellCount()) m_Hits[static_cast<size_t>(index)] = HitOf(block);
}
