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
constexpr int32_t kMarksPerColumn = 15;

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

bool cBlockMap::ConditionsHoldFor(int32_t index, cBlockHit& hit) const {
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
  m_CellDefs.clear();
  m_Hits.clear();
  m_Defs.clear();
  m_nStrideBits = 0;
  m_nRows = 0;
}

int32_t cBlockMap::CellOfBlock(int64_t bx, int64_t by) const {
  return CellOfColumnRow(bx + kMapMarginBlocks, by + kMapMarginBlocks);
}

// A cell that already has its own entry takes the new block into it; a
// cell that shares the empty one gets a new entry.
void cBlockMap::SetCell(int32_t index, const cBlockDef& block, uint8_t condsHeld) {
  int32_t& def = m_CellDefs[index];
  if (def == kEmptyDef) {
    m_Defs.push_back(block);
    def = static_cast<int32_t>(m_Defs.size() - 1);
  } else {
    m_Defs[static_cast<size_t>(def)] = block;
  }
  m_Hits[index] = HitOf(block, condsHeld);
}
