/*
 * Runs the short animated pictures placed in the play field, such as hit sparks. An effect is set
 * up either at a given position and size or over the overlap of two boxes, and both ways end by
 * starting its animation. Each frame StepEffects advances the list and drops the finished ones,
 * and DrawEffects draws the rest relative to the scroll position.
 */
#include "world/effect.h"

#include <algorithm>

#include "data/database.h"
#include "draw/dd_blit.h"
#include "support/checked_vector.h"
#include "support/double_to_int.h"
#include "world/picture_choice.h"
#include "world/play_field.h"
#include "world/random.h"

namespace {

// Effect number n as an entry of the Effect database: a number outside it
// (read as int16) takes the guarded containers' failure path and gives
// entry 0.
int32_t CheckedEffect(int32_t n) {
  // The cast wraps before the range check, so 65537 is read as entry 1.
  const int16_t number = static_cast<int16_t>(n);
  const size_t count = Database.EffectList.size();
  if (number >= 0 && static_cast<size_t>(number) < count) return number;
  ReportVectorIndexError(number, count, sizeof(cAnimEffectDef));
  return 0;
}

// The start of a span of `size` centred on [low, high].
double CentredOn(double low, double high, int32_t size) {
  // Both ends are inclusive, hence the + 1: for 10 to 19 and size 4 this is 10 + 5 - 2 = 13,
  // covering 13 to 16.
  return low + (DoubleToInt(high - low + 1) >> 1) - (size >> 1);
}

}  // namespace

void cEffect::InitPos(int32_t n, double x, double y, int32_t width, int32_t height, int32_t runsWhilePaused) {
  m_nEffect = CheckedEffect(n);
  m_dX = x;
  m_dY = y;
  m_nWidth = width;
  m_nHeight = height;
  m_bRunsWhilePaused = runsWhilePaused;
  // The width alone decides whether the picture is stretched when drawn.
  m_bScaled = width != Database.EffectList[m_nEffect].width ? 1 : 0;
  SetAnime(m_nEffect);
}

void cEffect::InitHit(int32_t n, const ObjectBox& a, const ObjectBox& b, int32_t sizeFactor) {
  m_Anime = {};
  m_bRunsWhilePaused = 0;
  m_nEffect = CheckedEffect(n);
  const cAnimEffectDef& entry = Database.EffectList[m_nEffect];
  const bool scalable = entry.scalable != 0;
  m_bScaled = scalable && sizeFactor > 1 ? 1 : 0;
  const int32_t factor = m_bScaled != 0 ? sizeFactor : 1;
  m_nWidth = static_cast<int32_t>(int64_t{factor} * entry.width);
  m_nHeight = static_cast<int32_t>(int64_t{factor} * entry.height);
  // The random shift grows with the picture: a scalable effect at factor 3 moves by up to 12 on
  // each axis, an unscalable one by up to 4.
  const int32_t jitter = 4 * (scalable ? sizeFactor : 1);

  ObjectBox overlap{0, 0, 0, 0};
  if (BoxesOverlap(a, b))
    overlap = {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
  // Uses the final width and height, so these must be set before the position.
  m_dX = CentredOn(overlap.x1, overlap.x2, m_nWidth);
  m_dY = CentredOn(overlap.y1, overlap.y2, m_nHeight);
  m_dX += RandRange(-jitter, jitter);
  m_dY += RandRange(-jitter, jitter);
  SetAnime(m_nEffect);
}

void cEffect::SetAnime(int32_t n) {
  m_Anime.BuildSingle(EffectStepTable, n);
  m_Anime.Start(0, 1);
}

// An entry without frames ends at once, even while paused. Otherwise a pause skips the animation
// step entirely, unless the effect runs through pauses.
int32_t cEffect::StepLook(int32_t paused) {
  if (Database.EffectList[m_nEffect].frames.empty()) return 1;
  return (m_bRunsWhilePaused != 0 || paused == 0) && m_Anime.Step() == kStepEnd ? 1 : 0;
}

void cEffect::Draw(DDSURFACEDATA* target) const {
  const int32_t pattern = m_Anime.GetPattern();
  // Entry n's strip, or its companion when stretched unless DirectDraw
  // stretches the strip itself; entry 0 has no picture.
  const int64_t index = int64_t{m_nEffect} * 2 - 2 + (m_bScaled != 0 && PictureVariant() != 0 ? 1 : 0);
  // Each entry owns two neighbouring pictures, counted from entry 1: entry 3 has 4 and 5. The
  // number is tested as well because entry 0 would give a negative index.
  if (m_nEffect < 1 || index >= EffectSD.size()) return;
  DDSURFACEDATA* picture = &EffectSD[static_cast<int>(index)];
  const int32_t x = DoubleToInt(m_dX - PlayScene->m_ScrollX.m_dPos);
  const int32_t y = DoubleToInt(m_dY - PlayScene->m_ScrollY.m_dPos);
  if (m_bScaled == 0) {
    // The frames lie side by side in the strip, so pattern 3 of a 32-wide effect is read from x =
    // 96.
    DDBlt(target, x, y, m_nWidth, m_nHeight, picture, static_cast<int32_t>(int64_t{pattern} * m_nWidth), 0, 1);
    return;
  }
  const cAnimEffectDef& entry = Database.EffectList[m_nEffect];
  // The source cell keeps the entry's own size, and only the target takes the enlarged one.
  DDStretchBlt(target, x, y, m_nWidth, m_nHeight, picture, static_cast<int32_t>(int64_t{pattern} * entry.width), 0,
               entry.width, entry.height, 1);
}

void StepEffects(cPlayField& field, int32_t paused) {
  // Erasing returns the following node, so the walk continues without touching the removed one.
  for (auto node = field.m_EffectList.begin(); node != field.m_EffectList.end();)
    node = node->StepLook(paused) == 1 ? field.m_EffectList.erase(node) : std::next(node);
}

void DrawEffects(const cPlayField& field, DDSURFACEDATA* target) {
  // Effects added later in the list are drawn over earlier ones.
  for (const cEffect& effect : field.m_EffectList) effect.Draw(target);
}
