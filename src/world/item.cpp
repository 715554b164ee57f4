/*
 * Sets up, places, animates and draws the items a hero can take. Init copies the definition and
 * centres the hit box in a 32 x 32 cell; PlaceOnGrid then gives an item its stage position.
 * StepLook runs before Draw, which reads the screen box and the animation pattern. The giant
 * factor in m_Def steers both the placing and the choice between plain and stretched drawing.
 */
#include "world/item.h"

#include "data/stage.h"
#include "draw/dd_blit.h"
#include "flow/flow_build.h"
#include "world/hero.h"
#include "world/picture_choice.h"
#include "world/play_field.h"

namespace {

// Every item plays one sequence: its two patterns for 15 frames each.
constexpr AnimeStep kItemSteps[] = {{0, 15, 0}, {1, 15, 0}, {kStepLoop, 0, 0}};
constexpr const AnimeStep* kItemSequences[] = {kItemSteps, nullptr};
const StepTable ItemAnimeTable = BuildStepTable(kItemSequences);

constexpr int32_t kCell = 32;
constexpr int32_t kFlyThroughBlocks = 1;
// Marks per column of the mark sheet.
constexpr int32_t kMarksPerColumn = 15;

}  // namespace

cItem::~cItem() {
  // TakeItems stores item addresses in the hero's list; a stale one could match a later item
  // created at the same address.
  for (cHero& hero : Player) hero.ForgetTaken(this);
}

void cItem::Init(int32_t id, cItemDef& definition, int32_t carried) {
  // The 1 is also written into the caller's definition, which comes by reference.
  if (definition.giantFactor == 0) definition.giantFactor = 1;
  m_Def = definition;
  const int32_t width = Stage.ItemW;
  const int32_t height = Stage.ItemH;
  // A hit width of 20 gives the offset 16 - 10 = 6.
  cObject::Init(id, 0, 0, 0, m_Def.graphicNo, &ItemAnimeTable, 0, 16 - (width >> 1), 16 - (height >> 1), width, height,
                kCell, kCell, 0, kFlyThroughBlocks, 0);
  m_bScrollSync = 0;
  m_bCarried = carried;
  if (carried != 0)
    m_bActive = 1;
  else
    SetGiant(m_Def.giantFactor, 1);
  ExpandFlowCommands(m_Def.commands);
}

void cItem::PlaceOnGrid(int32_t column, int32_t row) {
  const int64_t x = (int64_t{column} + PlayAxisX().m_nMarginBlocks) * kCell + m_nBasePicOfsX;
  const int64_t y = (int64_t{row} + PlayAxisY().m_nMarginBlocks) * kCell + m_nBasePicOfsY;
  m_Box.x1 = static_cast<double>(x) + 0.5;
  m_Box.y1 = static_cast<double>(y);
  ReCenter(m_Def.giantFactor, 1);
  ClampX(2);
  ClampY(2);
}

void cItem::ReCenterY(int32_t newFactor, int32_t oldFactor) {
  if (newFactor == oldFactor) return;
  // Going from factor 1 to 3 with a base height of 20 and an offset of 6 raises the top by 2 * 26
  // = 52 pixels; shrinking lowers it.
  m_Box.y1 -= static_cast<double>((int64_t{newFactor} - oldFactor) * (int64_t{m_nBaseHeight} + m_nBasePicOfsY));
  ClampY(2);
}

void cItem::StepLook(int32_t paused) {
  UpdateScreenRect();
  if (m_Def.hidden == 0 && paused == 0) m_Anime.Step();
}

void cItem::Draw(DDSURFACEDATA* target) const {
  if (m_Def.hidden != 0) return;
  const int32_t frame = m_Anime.GetPattern();
  const int32_t giant = m_Def.giantFactor;
  const int32_t x = m_rcScreen.left;
  const int32_t y = m_rcScreen.top;
  cPictureSource source;
  if (source.Select(kDrawItem, m_Def.graphicType, m_nGraphicNo, m_Def.pattern, this, frame) &&
      source.Main() != nullptr) {
    // A picture drawn at its own scale is stretched only to another size;
    // one of plain cells whenever the item is grown.
    const int32_t scale = source.nCellSize;
    // A large-cell picture of scale 2 is copied plainly at giant factor 2, but shrunk at factor 1.
    const bool stretched = source.bLargeCells != 0 ? giant != scale : giant > 1;
    if (stretched)
      DDStretchBlt(target, x, y, m_nPicWidth, m_nPicHeight, source.Main(), source.nSrcX, source.nSrcY,
                   m_nBasePicWidth * scale, m_nBasePicHeight * scale, 1);
    else
      DDBlt(target, x, y, m_nPicWidth, m_nPicHeight, source.Main(), source.nSrcX, source.nSrcY, 1);
  }
  if (m_Def.showMark != 1) return;
  DDSURFACEDATA* marks = BlockMarkSheet();
  if (marks == nullptr) return;
  // Marks run down the columns: mark 17 is column 1, row 2, so sx is 32 and sy is 64.
  const int32_t sx = m_Def.mark / kMarksPerColumn * kCell;
  const int32_t sy = m_Def.mark % kMarksPerColumn * kCell;
  if (giant > 1)
    DDStretchBlt(target, x, y, m_nPicWidth, m_nPicHeight, marks, sx, sy, kCell, kCell, 1);
  else
    DDBlt(target, x, y, kCell, kCell, marks, sx, sy, 1);
}
