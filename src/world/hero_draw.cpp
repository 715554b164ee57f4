// The hero's own drawing: the overlays of its boxes over its picture, and
// the darkness of its sight over the view.
#include <algorithm>

#include "data/stage_settings.h"
#include "data/system_data.h"
#include "draw/dd_blit.h"
#include "draw/dd_helpers.h"
#include "draw/dd_state.h"
#include "support/screen_size.h"
#include "world/hero.h"
#include "world/play_field.h"

namespace {

// An overlay's colour steps through four palette entries, one every 8
// frames.
constexpr int32_t kAreaCounterWrap = 32;
constexpr int32_t kAreaFrameThickness = 1;
// Display modes of an overlay.
constexpr int32_t kAreaFilled = 1;
constexpr int32_t kAreaOutline = 2;
// Sight modes whose hole lies ahead of the hero.
constexpr int8_t kSightAhead = 2;
constexpr int8_t kSightAheadSquare = 4;

}  // namespace

void cHero::StepAreas() {
  // In 8-bit colour with colour cycling the palette itself cycles.
  const bool paletteCycles = DDColorBits == 8 && SystemData.bColourCycle != 0;
  for (cHeroArea& area : m_Areas) {
    if (area.mode == 0) continue;
    area.x = m_rcScreen.left + m_nPicOfsX;
    area.y = m_rcScreen.top + m_nPicOfsY;
    const cHitBox* box = area.type == 1 ? &m_HitA : area.type == 2 ? &m_HitC : area.type == 3 ? &m_HitB : nullptr;
    if (box != nullptr) {
      area.x += box->ofsX;
      area.y += box->ofsY;
    }
    area.shade = paletteCycles ? area.palette : area.palette + (area.counter >> 3);
    area.counter = (area.counter + 1) % kAreaCounterWrap;
  }
}

void cHero::Draw(DDSURFACEDATA* target) const {
  cGameObj::Draw(target);
  for (const cHeroArea& area : m_Areas) {
    if (area.mode == kAreaFilled)
      DDFillRect(target, area.x, area.y, area.width, area.height, static_cast<DWORD>(area.shade));
    else if (area.mode == kAreaOutline)
      DDFrame(target, area.x, area.y, area.width, area.height, kAreaFrameThickness, static_cast<DWORD>(area.shade));
  }
}

void cHero::DrawSight(DDSURFACEDATA* target) {
  DDSURFACEDATA* mask = PlayScene->m_pSightSurface;
  if (target == nullptr || mask == nullptr || m_Def.sightShape == 0) return;
  int32_t sx = (mask->nWidth >> 1) - (m_nPicWidth >> 1) - m_rcScreen.left;
  if (m_Def.sightShape == kSightAhead || m_Def.sightShape == kSightAheadSquare)
    sx += FacingSign() * ((m_nPicWidth >> 1) - m_nSightRange);
  int32_t sy = (mask->nHeight >> 1) - (m_nPicHeight >> 1) - m_rcScreen.top;
  sx = std::clamp(sx, 0, std::max(mask->nWidth - kScreenWidth, 0));
  sy = std::clamp(sy, 0, std::max(mask->nHeight - kScreenHeight, 0));
  DDBlt(target, 0, 0, kScreenWidth, kScreenHeight, mask, sx, sy, 1);
}
