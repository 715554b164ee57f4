/*
 * Sets up objects and their hit boxes, rescales them by the giant factor, and turns map positions
 * into view positions. Sizes and offsets are kept twice, at factor 1 and as scaled, and each
 * rescale starts from the factor 1 values, so repeated changes do not build up. A factor change
 * sets the new sizes, then moves the box, then scales the hit boxes through virtual calls that do
 * nothing in cObject itself. The screen rectangle is stored, so it is out of date once the box or
 * the scroll position moves, until UpdateScreenRect runs again.
 */
#include "world/object.h"

#include <iterator>

#include "support/double_to_int.h"
#include "world/play_field.h"

namespace {

// A base size or offset at a giant factor; a damaged factor wraps rather
// than overflowing.
int32_t Scaled(int32_t factor, int32_t base) { return static_cast<int32_t>(int64_t{factor} * base); }

// View coordinates of a box edge at `position` whose picture starts
// `picOfs` before it, on an axis scrolled to `scroll`. Walkers, and flyers
// that do not move with a scrolling screen, keep the fraction of the
// position; flyers moving with it keep the fraction of the distance; other
// flyers drop both fractions.
int32_t ScrolledEdge(double position, int32_t picOfs, double scroll) {
  return DoubleToInt((position - picOfs) - DoubleToInt(scroll));
}

int32_t MovingEdge(double position, int32_t picOfs, double scroll, int32_t lift) {
  // The distance is truncated as one value: position 100.7 at scroll 10.9 gives 89, where
  // FlyingEdge gives 100 - 10 = 90 (offset and lift 0).
  return static_cast<int32_t>(int64_t{DoubleToInt(position - scroll)} - picOfs + lift);
}

int32_t FlyingEdge(double position, int32_t picOfs, double scroll) {
  return static_cast<int32_t>(int64_t{DoubleToInt(position)} - DoubleToInt(scroll) - picOfs);
}

}  // namespace

// The rectangle itself stays as it was until PlaceX and PlaceY run.
void cHitBox::SetBase(int32_t offsetX, int32_t offsetY, int32_t w, int32_t h) {
  ofsX = baseOfsX = offsetX;
  ofsY = baseOfsY = offsetY;
  width = baseWidth = w;
  height = baseHeight = h;
}

void cHitBox::SetCentred(int32_t w, int32_t h, int32_t boxOfsX, int32_t boxOfsY) {
  // 16 is the middle of the 32-pixel cell. With w 20 and boxOfsX 4 the offset is 16 - 10 - 4 = 2,
  // so the hit box covers cell columns 6 to 25.
  SetBase(16 - (w >> 1) - boxOfsX, 16 - (h >> 1) - boxOfsY, w, h);
}

void cHitBox::Scale(int32_t factor) {
  ofsX = Scaled(factor, baseOfsX);
  ofsY = Scaled(factor, baseOfsY);
  width = Scaled(factor, baseWidth);
  height = Scaled(factor, baseHeight);
}

// The kind counts too: one object may be linked twice under different kinds.
bool PairEquals(const cRelation& a, const cRelation& b) { return a.object == b.object && a.kind == b.kind; }

// The qualified call assigns the cObject part alone; members added by a derived class keep their
// values.
void cObject::CopyFrom(const cObject& source) { cObject::operator=(source); }

void cObject::SetGiant(int32_t newFactor, int32_t oldFactor) {
  if (newFactor == oldFactor) return;
  m_nWidth = Scaled(newFactor, m_nBaseWidth);
  m_nHeight = Scaled(newFactor, m_nBaseHeight);
  m_nPicOfsX = Scaled(newFactor, m_nBasePicOfsX);
  m_nPicOfsY = Scaled(newFactor, m_nBasePicOfsY);
  m_nPicWidth = Scaled(newFactor, m_nBasePicWidth);
  m_nPicHeight = Scaled(newFactor, m_nBasePicHeight);
  // Needs the new m_nWidth set above: ClampX tests the map's edge with it and derives x2 from it.
  ReCenter(newFactor, oldFactor);
  ScaleHitBoxes(newFactor);
}

void cObject::Init(int32_t id, int32_t kind, int32_t player, int32_t group, int32_t graphicNo,
                   const StepTable* animation, int32_t animationIndex, int32_t picOfsX, int32_t picOfsY, int32_t width,
                   int32_t height, int32_t picWidth, int32_t picHeight, int32_t facing, int32_t flyMode,
                   int16_t clone) {
  m_nId = id;
  m_nKind = kind;
  m_nPlayer = player;
  m_nGroup = group;
  m_nGraphicNo = graphicNo;
  m_nPicOfsX = m_nBasePicOfsX = picOfsX;
  m_nPicOfsY = m_nBasePicOfsY = picOfsY;
  m_nWidth = m_nBaseWidth = width;
  m_nHeight = m_nBaseHeight = height;
  m_nPicWidth = m_nBasePicWidth = picWidth;
  m_nPicHeight = m_nBasePicHeight = picHeight;
  m_nFacing = facing;
  m_nClone = clone;
  m_nLife = kUnlimitedLife;
  // Without a table the animation player keeps its present state.
  if (animation != nullptr) {
    m_Anime.Build(animation);
    m_Anime.Start(animationIndex, 1);
  }
  m_dVX = m_dVY = 0;
  m_dAccelX = m_dAccelY = 0;
  m_bActive = 0;
  m_bOnScreen = 0;
  m_bActivated = 0;
  SetFlyMode(flyMode);
}

void cObject::SetFlyMode(int32_t mode) {
  struct FlyMode {
    int32_t flying;
    uint8_t blockMode;
  };
  static constexpr FlyMode kModes[] = {{0, kBlockStop}, {1, kBlockPass}, {1, kBlockStop}, {1, kBlockDie}};
  // The mode indexes the table directly, so the row order is the meaning of the mode numbers.
  if (mode < 0 || mode >= static_cast<int32_t>(std::size(kModes))) return;
  m_bFlying = kModes[mode].flying;
  m_cBlockMode = kModes[mode].blockMode;
}

void cObject::ReCenter(int32_t newFactor, int32_t oldFactor) {
  ReCenterX(newFactor, oldFactor);
  ReCenterY(newFactor, oldFactor);
}

void cObject::ReCenterX(int32_t newFactor, int32_t oldFactor) {
  // Half the growth goes to the left: base width 32 from factor 1 to 2 moves x1 by -16 while the
  // width grows by 32. An odd base width rounds its half down.
  m_Box.x1 -= static_cast<double>(int64_t{newFactor} - oldFactor) * (m_nBaseWidth >> 1);
  // At the map's edge staying inside wins over keeping the centre.
  ClampX(2);
}

void cObject::StartFromScroll(bool followsScroll) {
  // The speed is assigned, not added, so whatever else moves the object must be added after this
  // call.
  m_dVX = followsScroll ? PlayAxisX().Speed() : 0;
  if (m_bFlying != 0) m_dVY = followsScroll ? PlayAxisY().Speed() : 0;
}

void cObject::UpdateScreenRect() {
  const cScrollAxis& axisX = PlayAxisX();
  const cScrollAxis& axisY = PlayAxisY();
  if (m_bFlying == 0)
    m_rcScreen.left = ScrolledEdge(m_Box.x1, m_nPicOfsX, axisX.m_dPos);
  else if (!axisX.AutoScrolls())
    m_rcScreen.left = FlyingEdge(m_Box.x1, m_nPicOfsX, axisX.m_dPos);
  else if (m_bScrollSync != 0)
    m_rcScreen.left = MovingEdge(m_Box.x1, m_nPicOfsX, axisX.m_dPos, 0);
  else
    m_rcScreen.left = ScrolledEdge(m_Box.x1, m_nPicOfsX, axisX.m_dPos);
  // Vertically every flyer moves with a scrolling screen, one pixel lower.
  if (m_bFlying == 0)
    m_rcScreen.top = ScrolledEdge(m_Box.y1, m_nPicOfsY, axisY.m_dPos);
  else if (!axisY.AutoScrolls())
    m_rcScreen.top = FlyingEdge(m_Box.y1, m_nPicOfsY, axisY.m_dPos);
  else
    m_rcScreen.top = MovingEdge(m_Box.y1, m_nPicOfsY, axisY.m_dPos, 1);
  // Both corners are included: left 100 and width 32 give right 131.
  m_rcScreen.right = static_cast<int32_t>(int64_t{m_rcScreen.left} + m_nPicWidth - 1);
  m_rcScreen.bottom = static_cast<int32_t>(int64_t{m_rcScreen.top} + m_nPicHeight - 1);
}
