// Sword swings: a swing plays the frames of its sword type, each frame a
// cell of the sword picture placed beside, behind, above or below its
// wielder for the frame's time, and ends after the last frame or as soon
// as its wielder is gone.

#include "data/database.h"
#include "data/stage.h"
#include "draw/dd_blit.h"
#include "world/game_obj.h"
#include "world/picture_choice.h"
#include "world/play_field.h"
#include "world/shot.h"
#include "world/shot_local.h"
#include "world/target_search.h"

namespace {

int32_t Scaled(int32_t factor, int32_t base) { return static_cast<int32_t>(int64_t{factor} * base); }

}  // namespace

int32_t cShot::SwingSword() {
  cGameObj* wielder = FindObjectById(m_nOwnerId);
  if (wielder == nullptr) return 1;
  const cScreenRect before = wielder->m_rcScreen;
  wielder->UpdateScreenRect();
  if (!(wielder->m_rcScreen == before)) cHomingTargets::Invalidate();
  m_nFacing = wielder->m_nFacing;
  const cSwordTypeDef& sword = Database.SwordTypeList[m_Params.movement];
  const cSwordFrame& frame = sword.frames[m_nSwordFrame];
  if (m_nStepCount == 0) TakeSwordFrameSize(frame.width, frame.height);
  PlaceBySwordFrame(*wielder, frame.anchor);

  // The frame's offset, mirrored on the axes the frame says while the
  // wielder faces right.
  const int32_t factor = m_Params.sizeFactor;
  const bool right = wielder->m_nFacing == 1;
  const double offsetX = static_cast<double>(Scaled(frame.offsetX, factor));
  const double offsetY = static_cast<double>(Scaled(frame.offsetY, factor));
  m_Box.x1 += right && frame.mirrorX != 0 ? -offsetX : offsetX;
  m_Box.y1 += right && frame.mirrorY != 0 ? -offsetY : offsetY;
  ClampX();
  ClampY(2);

  // A frame lasts its time in sub-steps, plus one.
  if (++m_nStepCount > int64_t{frame.time} * Stage.SubStepsPerFrame * 6) {
    m_nStepCount = 0;
    if (++m_nSwordFrame >= static_cast<int32_t>(sword.frames.size())) return 1;
  }
  return 0;
}

void cShot::TakeSwordFrameSize(int32_t width, int32_t height) {
  const int32_t factor = m_Params.sizeFactor;
  m_nBasePicWidth = m_nBaseWidth = m_Hit.baseWidth = width;
  m_nBasePicHeight = m_nBaseHeight = m_Hit.baseHeight = height;
  m_nPicWidth = m_nWidth = m_Hit.width = Scaled(factor, width);
  m_nPicHeight = m_nHeight = m_Hit.height = Scaled(factor, height);
}

void cShot::PlaceBySwordFrame(const cObject& wielder, int32_t anchor) {
  // The wielder's picture in stage pixels.
  const cScreenRect& rect = wielder.m_rcScreen;
  const double left = rect.left + PlayScene->m_ScrollX.m_dPos;
  const double top = rect.top + PlayScene->m_ScrollY.m_dPos;
  const double right = rect.right + PlayScene->m_ScrollX.m_dPos;
  const double bottom = rect.bottom + PlayScene->m_ScrollY.m_dPos;
  const int32_t width = rect.right - rect.left + 1;
  const int32_t height = rect.bottom - rect.top + 1;
  const bool facesRight = wielder.m_nFacing == 1;
  const double besideY = top + height / 2 - m_nHeight / 2;
  const double centredX = left + width / 2 - m_nWidth / 2;
  switch (anchor) {
    case SwordAnchorFront:
      m_Box.x1 = facesRight ? right + 1 : left - m_nWidth;
      m_Box.y1 = besideY;
      break;
    case SwordAnchorBack:
      m_nFacing = facesRight ? 0 : 1;
      m_Box.x1 = facesRight ? left - m_nWidth : right + 1;
      m_Box.y1 = besideY;
      break;
    case SwordAnchorAbove:
      m_Box.x1 = centredX;
      m_Box.y1 = top - m_nHeight;
      break;
    case SwordAnchorBelow:
      m_Box.x1 = centredX;
      m_Box.y1 = bottom + 1;
      break;
    default: break;  // the swing stays where it is
  }
}

void cShot::DrawSword(DDSURFACEDATA* target) const {
  const cSwordTypeDef& sword = Database.SwordTypeList[m_Params.movement];
  const cSwordFrame& frame = sword.frames[m_nSwordFrame];
  const bool stretched = m_Params.sizeFactor > 1;
  // The picture of the facing; stretched drawing reads its companion
  // unless DirectDraw stretches the picture itself.
  const int64_t index = int64_t{m_Params.movement} * 4 + m_nFacing + (stretched && PictureVariant() != 0 ? 2 : 0);
  if (index < 0 || index >= SwordSD.size()) return;
  DDSURFACEDATA* picture = &SwordSD[static_cast<int>(index)];
  if (!stretched)
    DDBlt(target, m_rcScreen.left, m_rcScreen.top, m_nPicWidth, m_nPicHeight, picture, frame.sourceX, frame.sourceY,
          1);
  else
    DDStretchBlt(target, m_rcScreen.left, m_rcScreen.top, m_nPicWidth, m_nPicHeight, picture, frame.sourceX,
                 frame.sourceY, m_nBasePicWidth, m_nBasePicHeight, 1);
}
