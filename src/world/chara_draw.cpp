#include "world/chara_draw.h"

#include <climits>

#include "data/database.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "draw/dd_blit.h"
#include "draw/dd_state.h"
#include "draw/picture_table.h"
#include "world/chara_draw_local.h"
#include "world/flash_color_table.h"
#include "world/game_obj.h"
#include "world/hero.h"
#include "world/picture_choice.h"

namespace {

// Sub-animation steps report this when their animation has ended.
constexpr int32_t kAnimeEnded = -4;

constexpr int32_t kCell = 32;
constexpr int32_t kMarksPerColumn = 15;

// Gauges: a bar of 50 pixels in rows of the gauge sheet; a short sheet has
// rows 16 pixels apart from y 128, a tall one rows 2 pixels apart from y 208.
constexpr int32_t kGaugeWidth = 50;
constexpr int32_t kGaugeHeight = 2;
constexpr int32_t kTallGaugeSheet = 208;
constexpr int32_t kShortGaugeTop = 128;
constexpr int32_t kShortGaugeStep = 16;
constexpr int32_t kTallGaugeStep = 2;
// Frames before the end of a gauge from which its change is no longer shown.
constexpr int32_t kGaugeChangeFrames = 60;

// The chosen sub-animation: the soonest-ending one started by a command, or
// once one has run out, the run-out one closest to its end; one started
// otherwise only while nothing else is chosen.
const cSubAnime* ChooseSubAnime(const cCheckedList<cSubAnime>& subAnimes) {
  const cSubAnime* chosen = nullptr;
  int32_t best = INT32_MAX;
  bool settled = false;
  for (const cSubAnime& sub : subAnimes) {
    if (sub.stopped != 0) continue;
    const int32_t remain = sub.remain;
    if (settled) {
      if (remain <= 0 && best <= 0 && best < remain) {
        chosen = &sub;
        best = remain;
      }
    } else if (sub.priority != 0) {
      if (remain <= 0 && best <= 0) {
        chosen = &sub;
        best = remain;
        settled = true;
      } else if (remain < best) {
        chosen = &sub;
        best = remain;
      }
    } else if (chosen == nullptr) {
      chosen = &sub;
      best = INT32_MAX;
    }
  }
  return chosen;
}

// Which of the gauges is drawn.
struct cGaugeKind {
  int32_t statusItem;  // the status-bar item whose warning level it shares
  int32_t column;      // in the gauge sheet
  int32_t rise;        // pixels above the picture
};
constexpr cGaugeKind kHPGauge{kStatusHP, 0, 3};
constexpr cGaugeKind kSPGauge{kStatusSP, 64, 7};

void DrawGauge(DDSURFACEDATA* target, const cGameObj& object, const cGauge& gauge, int32_t value, int32_t maximum,
               const cGaugeKind& kind) {
  if (gauge.timer <= 0 || object.m_bDefeated != 0) return;
  DDSURFACEDATA* sheet = &PictureSD[kPictureAccessory];
  const bool tall = sheet->nHeight > kTallGaugeSheet;
  const int32_t top = tall ? kTallGaugeSheet : kShortGaugeTop;
  const int32_t step = tall ? kTallGaugeStep : kShortGaugeStep;
  const int32_t x = object.m_rcScreen.left + (object.m_nPicWidth >> 1) - kGaugeWidth / 2;
  const int32_t y = object.m_rcScreen.top - kind.rise;
  auto row = [&](int32_t offset, int32_t width, int32_t n) {
    if (width > 0)
      DDBlt(target, x + offset, y, width, kGaugeHeight, sheet, kind.column + offset, top + n * step, 1);
  };
  row(0, kGaugeWidth, 0);
  const bool low = SystemData.StatusItems[kind.statusItem].IsGaugeLow(value, maximum);
  row(0, gauge.bar, low ? 2 : 1);
  if (gauge.change >= 0) {
    const int32_t gain = static_cast<int32_t>(gauge.change);
    row(gauge.bar - gain, gain, 4);
  } else {
    row(gauge.bar, static_cast<int32_t>(-gauge.change), 3);
  }
}

// A shown gauge counts down; near its end its change is no longer shown,
// before that the change shrinks.
void StepGauge(const cGameObj& object, cGauge& gauge) {
  if (gauge.timer <= 0 || object.m_bDefeated != 0) return;
  gauge.timer -= 1;
  if (gauge.timer < kGaugeChangeFrames)
    gauge.change = 0;
  else
    gauge.change -= gauge.shrink;
}

// Frames a defeated hero is shown once its death effect has ended: one
// second at the play's frame rate.
int32_t HeroDyingFrames() { return Stage.Fps; }

}  // namespace

void FillTransparent(DDSURFACEDATA* sd, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (SystemData.nColourMode == 0)
    DDFillRect(sd, x, y, w, h, 0);
  else
    DDFillRectD3D(sd, x, y, w, h, lpDTCon != nullptr ? lpDTCon->dwTransmit : DDColorKey);
}

int32_t cGameObj::ChooseAnime(int32_t paused) {
  if (paused == 0) {
    m_Anime.Step();
    for (auto it = m_SubAnimes.begin(); it != m_SubAnimes.end();) {
      if (it->stopped != 0) {
        ++it;
      } else if (it->anime.Step() == kAnimeEnded) {
        it = m_SubAnimes.erase(it);
      } else {
        it->remain -= 1;
        ++it;
      }
    }
  }
  const cSubAnime* chosen = ChooseSubAnime(m_SubAnimes);
  return chosen != nullptr ? chosen->anime.GetPattern() : m_Anime.GetPattern();
}

int32_t cGameObj::GetPicture(cRenderInfo& info) const {
  const cAnimeSetDef& set = Database.AnimeSetList[m_Def.animeSet];
  // Damaged offsets wrap instead of overflowing.
  int64_t picture = m_Def.picture;
  if (m_bFlying != 0) picture += set.flyingOffset;
  if (m_Def.blockChara != 0) picture += set.blockCharaOffset;
  info.bTint = 0;
  if (m_nInvincible > 0) {
    picture += set.invincibleOffset;
    const int32_t pair = m_Def.colourPair;
    if (lpDTCon != nullptr && SystemData.bInvincibleTint != 0 && pair > 0 && pair < kFlashColors) {
      info.bTint = 1;
      info.tint[0] = static_cast<int32_t>(FlashColorTable[pair].argb);
      info.tint[1] = static_cast<int32_t>(FlashColorTable[pair].colorOp);
    }
  }
  return static_cast<int32_t>(picture);
}

namespace {

// The picture's box on screen, with the held view position on an axis
// that holds one.
cDrawBox ScreenBox(const cGameObj& object) {
  cDrawBox box;
  box.x = object.m_bHoldScreenX != 0 ? object.m_nHeldScreenX : object.m_rcScreen.left;
  box.y = object.m_bHoldScreenY != 0 ? object.m_nHeldScreenY : object.m_rcScreen.top;
  box.w = object.m_nPicWidth;
  box.h = object.m_nPicHeight;
  return box;
}

// The picture of `pattern`: what GetPicture and the picture choice give.
cRenderInfo LookUpPicture(const cGameObj& object, int32_t pattern) {
  cRenderInfo info;
  const int32_t picture = object.GetPicture(info);
  cPictureSource source;
  if (source.Select(kDrawChara, object.m_Def.graphicType, object.m_nGraphicNo, pattern, &object, picture)) {
    info.lpSrc = source.Main();
    info.lpBack = source.lpMirror[PictureVariant()];
    info.nSrcX = source.nSrcX;
    info.nSrcY = source.nSrcY;
    info.bOwnScale = source.bLargeCells;
    info.nScale = source.nCellSize;
  }
  return info;
}

void DrawMark(DDSURFACEDATA* target, const cGameObj& object, const cDrawBox& box) {
  DDSURFACEDATA* sheet = ObjectSheets.lpMark;
  if (sheet == nullptr) return;
  const int32_t mark = object.m_Def.mark;
  const int32_t sx = mark / kMarksPerColumn * kCell, sy = mark % kMarksPerColumn * kCell;
  if (object.m_Def.giantFactor > 1)
    DDStretchBlt(target, box.x, box.y, box.w, box.h, sheet, sx, sy, kCell, kCell, 1);
  else
    DDBlt(target, box.x, box.y, kCell, kCell, sheet, sx, sy, 1);
}

}  // namespace

void cGameObj::StepLook(int32_t paused) {
  m_Shown.pattern = ChooseAnime(paused);
  if (m_Def.transparent == 0) UpdateScreenRect();
  m_Shown.effect = m_CharaEffect;
  RunCharaEffect(paused);
}

void cGameObj::Draw(DDSURFACEDATA* target) const {
  if (m_Def.transparent != 0) return;
  const cDrawBox box = ScreenBox(*this);
  DrawCharaEffect(*this, m_Shown.effect, target, LookUpPicture(*this, m_Shown.pattern), box);
  if (m_Def.showMark == 1) DrawMark(target, *this, box);
}

int32_t cGameObj::StepDying(int32_t paused) {
  m_Shown.effect = m_CharaEffect;
  if (m_CharaEffect.effectNumber != 0) {
    UpdateScreenRect();
    return RunCharaEffect(paused) == 1 && m_nKind != kKindHero ? 1 : 0;
  }
  if (m_nKind != kKindHero) return 1;
  if (paused != 0) return 0;
  m_nDyingFrames += 1;
  return m_nDyingFrames > HeroDyingFrames() ? 1 : 0;
}

void cGameObj::DrawDying(DDSURFACEDATA* target) const {
  if (m_Shown.effect.effectNumber != 0)
    DrawCharaEffect(*this, m_Shown.effect, target, LookUpPicture(*this, 0), ScreenBox(*this));
}

int32_t cGameObj::RunCharaEffect(int32_t paused) {
  const int32_t ended = StepCharaEffect(m_CharaEffect, paused);
  if (ended == 1) m_CharaEffect.effectNumber = 0;
  return ended;
}

void cGameObj::StepGauges() {
  m_Shown.hpGauge = m_HPGauge;
  m_Shown.spGauge = m_SPGauge;
  StepGauge(*this, m_HPGauge);
  StepGauge(*this, m_SPGauge);
}

void cGameObj::DrawHPGauge(DDSURFACEDATA* target) const {
  DrawGauge(target, *this, m_Shown.hpGauge, m_nHP, m_Def.maxHP, kHPGauge);
}

void cGameObj::DrawSPGauge(DDSURFACEDATA* target) const {
  DrawGauge(target, *this, m_Shown.spGauge, m_nSP, m_Def.maxSP, kSPGauge);
}
