// The screen effects of the play scene. Once a frame, after the stage
// picture is complete, the running effect redraws the whole frame: most
// handlers copy it into a screen-sized work picture, clear the screen to
// palette colour 16 and draw the copy back through a display effect of the
// drawing library (moved, shaken, split, waved, turned, cut to a circle,
// zoomed, seen through a lens or turned to mosaic); the blink draws the
// background layers over everything in front of them. Unless the game is
// paused, each handler then advances the effect.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "data/database.h"
#include "draw/dd_backend.h"
#include "draw/dd_blit.h"
#include "draw/dd_blur.h"
#include "draw/dd_geometry.h"
#include "draw/dd_state.h"
#include "draw/picture_table.h"
#include "platform/screen_size.h"
#include "scenes/scene_play.h"
#include "support/angles.h"
#include "support/double_to_int.h"
#include "world/hero.h"
#include "world/picture_choice.h"
#include "world/target_search.h"

namespace {

constexpr DWORD kUncoveredColour = 16;  // palette colour where the moved frame leaves the screen bare
constexpr DWORD kLensClearColour = 0;
constexpr double kZoomPerPixel = 0.0015625;  // 1 / 640: a zoom width of 640 shows the frame as it is

enum : int32_t { kHorizontal = 0, kVertical = 1 };
enum : int32_t { kOpaque = 0, kKeyed = 1 };

// Cut to the int32 range.
int32_t Clamped(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// Copies the finished frame into `work` and clears the screen.
void CopyFrameAndClear(DDSURFACEDATA* work) {
  DDBlt(work, 0, 0, kScreenWidth, kScreenHeight, &BackBuffer, 0, 0, kOpaque);
  DDFillRect(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, kUncoveredColour);
}

// The redraw of the copy: Direct3D takes its colours without alpha.
class cRedrawScope {
 public:
  cRedrawScope() { DDSetAlphaOp(D3DTOP_DISABLE); }
  ~cRedrawScope() { DDResetAlphaOp(); }
  cRedrawScope(const cRedrawScope&) = delete;
  cRedrawScope& operator=(const cRedrawScope&) = delete;
};

DDSURFACEDATA* ScreenWork() { return &PictureSD[kPictureWork]; }
DDSURFACEDATA* ScreenWorkSystem() { return &PictureSD[kPictureWork + 1]; }

// The centre of hero 0's picture on the screen; the screen's centre
// without a hero.
struct cPoint {
  int64_t x = kScreenCentreX;
  int64_t y = kScreenCentreY;
};
cPoint HeroCentre() {
  if (Player.empty()) return {};
  return {ScreenCentreX(Player[0]), ScreenCentreY(Player[0])};
}

// The distance from `centre` to the farther edge of a screen side of
// `size`.
int64_t ReachToFartherEdge(int64_t centre, int32_t size) { return centre >= size / 2 ? centre : size - centre; }

// One frame of the swing of the shake kinds: `speed` pixels toward the
// side it moves to, turning at +-amplitude.
void Swing(cScreenEffect& effect, int32_t amplitude, double speed) {
  double& offset = effect.shakeOffset;
  if (effect.workA != 0) {
    offset -= speed;
    if (offset <= -amplitude) {
      offset = -amplitude;
      effect.workA = 0;
    }
  } else {
    offset += speed;
    if (offset >= amplitude) {
      offset = amplitude;
      effect.workA = 1;
    }
  }
}

// One frame of a value kind: its step from p1 to p2, unless paused.
int32_t StepValue(cScreenEffect& effect, int32_t bPaused) {
  const int32_t* p = effect.definition->params;
  return bPaused != 0 ? 0 : effect.Step(p[1], p[2], effect.step);
}

// One frame of a shake: p2 swings of p1 pixels each way over p0 tenths,
// then the time step. (The handlers end the effect at once when a damaged
// database gives no duration to spread the swings over.)
int32_t StepShake(cScreenEffect& effect, int32_t bPaused) {
  const int32_t* p = effect.definition->params;
  if (bPaused != 0) return 0;
  Swing(effect, p[1], static_cast<double>(p[2]) * p[1] * 4 / (static_cast<double>(p[0]) * 6));
  return effect.Step(0, p[0], effect.step);
}

// The split kinds: rows (horizontal) or columns (vertical) in p3 bands
// pushed apart by the value.
int32_t SplitScreen(cScreenEffect& effect, int32_t bPaused, int32_t direction) {
  const int32_t* p = effect.definition->params;
  // A damaged database may give no bands to divide the screen into.
  if (p[3] <= 0) return 1;
  const int32_t across = direction == kVertical ? kScreenWidth : kScreenHeight;
  const auto band = static_cast<int32_t>(std::ceil(static_cast<double>(across) / p[3]));
  CopyFrameAndClear(ScreenWork());
  {
    cRedrawScope redraw;
    DDSplit(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, band, DoubleToInt(effect.current), ScreenWork(), 0, 0,
            kOpaque, direction);
  }
  return StepValue(effect, bPaused);
}

// The wave kinds: p3 waves of the value's amplitude in bands of p4 lines,
// the phase moving one degree a frame.
int32_t WaveScreen(cScreenEffect& effect, int32_t bPaused, int32_t direction) {
  const int32_t* p = effect.definition->params;
  CopyFrameAndClear(ScreenWork());
  {
    cRedrawScope redraw;
    DDWave(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, p[3], effect.current, effect.workA, p[4], ScreenWork(), 0,
           0, kOpaque, direction);
  }
  if (bPaused != 0) return 0;
  effect.workA = effect.workA + 1 >= kFullCircle ? 0 : effect.workA + 1;
  return StepValue(effect, bPaused);
}

}  // namespace

void cScenePlay::RunScreenEffect(int32_t bPaused) {
  using Handler = int32_t (cScenePlay::*)(int32_t);
  static constexpr Handler kHandlers[] = {
      &cScenePlay::ScrFxNone,   &cScenePlay::ScrFxMove,   &cScenePlay::ScrFxShakeX, &cScenePlay::ScrFxShakeY,
      &cScenePlay::ScrFxSplitX, &cScenePlay::ScrFxSplitY, &cScenePlay::ScrFxWaveX,  &cScenePlay::ScrFxWaveY,
      &cScenePlay::ScrFxBlink,  &cScenePlay::ScrFxRotate, &cScenePlay::ScrFxCircle, &cScenePlay::ScrFxZoom,
      &cScenePlay::ScrFxLens,   &cScenePlay::ScrFxMosaic,
  };
  cScreenEffect& effect = m_ScreenEffect;
  if (effect.effectNumber == 0) return;
  const int32_t kind = Database.ScrEffectList[effect.effectNumber].kind;
  // A kind the table lacks (a damaged database) has nothing to draw: the
  // effect ends.
  const bool known = kind >= 0 && kind < static_cast<int32_t>(std::size(kHandlers)) && effect.definition != nullptr;
  if (known && (this->*kHandlers[kind])(bPaused) == 0) return;
  effect.effectNumber = 0;
  DDSetVirBackBuffer(0);
}

int32_t cScenePlay::ScrFxNone(int32_t /*bPaused*/) {
  if (lpDTCon != nullptr && lpDTCon->bVirBackBuffer != 0) DDSetVirBackBuffer(0);
  return 0;
}

int32_t cScenePlay::ScrFxMove(int32_t bPaused) {
  cScreenEffect& effect = m_ScreenEffect;
  const int32_t* p = effect.definition->params;
  // A damaged database may give no duration to divide the way by: the
  // effect ends at once.
  if (p[0] <= 0) return 1;
  CopyFrameAndClear(ScreenWork());
  {
    cRedrawScope redraw;
    DDBlt(&BackBuffer, effect.workA, effect.workB, kScreenWidth, kScreenHeight, ScreenWork(), 0, 0, kOpaque);
  }
  if (bPaused != 0) return 0;
  const double duration = p[0];
  effect.workA = DoubleToInt((static_cast<double>(p[3]) - p[1]) / duration * effect.current + p[1]);
  effect.workB = DoubleToInt(effect.current * (static_cast<double>(p[4]) - p[2]) / duration + p[2]);
  return effect.Step(0, p[0], effect.step);
}

int32_t cScenePlay::ScrFxShakeX(int32_t bPaused) {
  cScreenEffect& effect = m_ScreenEffect;
  if (effect.definition->params[0] <= 0) return 1;
  const double offset = effect.shakeOffset;
  DDBlt(ScreenWork(), 0, 0, kScreenWidth, kScreenHeight, &BackBuffer, 0, 0, kOpaque);
  // Only the strip the shaken frame leaves bare is cleared.
  if (offset > 0)
    DDFillRect(&BackBuffer, 0, 0, DoubleToInt(offset + 1), kScreenHeight, kUncoveredColour);
  else if (offset < 0)
    DDFillRect(&BackBuffer, DoubleToInt(offset + kScreenWidth), 0, DoubleToInt(1 - offset), kScreenHeight,
               kUncoveredColour);
  {
    cRedrawScope redraw;
    DDBlt(&BackBuffer, DoubleToInt(offset), 0, kScreenWidth, kScreenHeight, ScreenWork(), 0, 0, kOpaque);
  }
  return StepShake(effect, bPaused);
}

int32_t cScenePlay::ScrFxShakeY(int32_t bPaused) {
  cScreenEffect& effect = m_ScreenEffect;
  if (effect.definition->params[0] <= 0) return 1;
  CopyFrameAndClear(ScreenWork());
  {
    cRedrawScope redraw;
    DDBlt(&BackBuffer, 0, DoubleToInt(effect.shakeOffset), kScreenWidth, kScreenHeight, ScreenWork(), 0, 0, kOpaque);
  }
  return StepShake(effect, bPaused);
}

int32_t cScenePlay::ScrFxSplitX(int32_t bPaused) { return SplitScreen(m_ScreenEffect, bPaused, kHorizontal); }

int32_t cScenePlay::ScrFxSplitY(int32_t bPaused) { return SplitScreen(m_ScreenEffect, bPaused, kVertical); }

int32_t cScenePlay::ScrFxWaveX(int32_t bPaused) { return WaveScreen(m_ScreenEffect, bPaused, kHorizontal); }

int32_t cScenePlay::ScrFxWaveY(int32_t bPaused) { return WaveScreen(m_ScreenEffect, bPaused, kVertical); }

int32_t cScenePlay::ScrFxBlink(int32_t bPaused) {
  cScreenEffect& effect = m_ScreenEffect;
  const int32_t* p = effect.definition->params;
  // Hidden: the background layers drawn again cover everything in front.
  if (effect.workB == 0) {
    DrawBackgrounds(&BackBuffer, 0);
    DrawBackgrounds(&BackBuffer, 1);
  }
  if (effect.workA >= p[1]) {
    effect.workA = 0;
    effect.workB ^= 1;
  }
  if (bPaused != 0) return 0;
  effect.workA += 1;
  return effect.Step(0, p[0], effect.step);
}

int32_t cScenePlay::ScrFxRotate(int32_t bPaused) {
  cScreenEffect& effect = m_ScreenEffect;
  CopyFrameAndClear(ScreenWorkSystem());
  {
    cRedrawScope redraw;
    DDRotate(&BackBuffer, kScreenCentreX, kScreenCentreY, kScreenWidth, kScreenHeight, kScreenCentreX, kScreenCentreY,
             DoubleToInt(effect.current), ScreenWorkSystem(), 0, 0, kOpaque);
  }
  return StepValue(effect, bPaused);
}

int32_t cScenePlay::ScrFxCircle(int32_t bPaused) {
  cScreenEffect& effect = m_ScreenEffect;
  const int32_t* p = effect.definition->params;
  const cPoint hero = HeroCentre();
  const int32_t cx = Clamped(hero.x), cy = Clamped(hero.y);
  CopyFrameAndClear(ScreenWork());
  {
    cRedrawScope redraw;
    DDCircleBlt(&BackBuffer, cx, cy, Clamped(ReachToFartherEdge(cx, kScreenWidth)),
                Clamped(ReachToFartherEdge(cy, kScreenHeight)), DoubleToInt(effect.current), p[3], ScreenWork(), cx,
                cy, kOpaque);
  }
  return StepValue(effect, bPaused);
}

int32_t cScenePlay::ScrFxZoom(int32_t bPaused) {
  cScreenEffect& effect = m_ScreenEffect;
  DDSURFACEDATA* work = &PictureSD[kPictureWork + PictureVariant()];
  DDBlt(work, 0, 0, kScreenWidth, kScreenHeight, &BackBuffer, 0, 0, kOpaque);
  const double scale = effect.current * kZoomPerPixel;
  if (scale >= 1) {
    // Magnified about the hero, the shown part kept inside the frame.
    const double w = kScreenWidth / scale, h = kScreenHeight / scale;
    const cPoint hero = HeroCentre();
    int32_t left = DoubleToInt(static_cast<double>(hero.x) - w / 2);
    if (int64_t{left} + DoubleToInt(w) > kScreenWidth - 1) left = DoubleToInt(kScreenWidth - w);
    left = std::max(left, 0);
    int32_t top = DoubleToInt(static_cast<double>(hero.y) - h / 2);
    if (int64_t{top} + DoubleToInt(h) > kScreenHeight - 1) top = DoubleToInt(kScreenHeight - h);
    top = std::max(top, 0);
    cRedrawScope redraw;
    DDStretchBlt(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, work, left, top, DoubleToInt(w), DoubleToInt(h),
                 kKeyed);
  } else {
    // Shrunk into the middle of a bare screen.
    DDFillRect(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, kUncoveredColour);
    const double w = kScreenWidth * scale, h = kScreenHeight * scale;
    cRedrawScope redraw;
    DDStretchBlt(&BackBuffer, DoubleToInt((kScreenWidth - w) / 2), DoubleToInt((kScreenHeight - h) / 2),
                 DoubleToInt(w), DoubleToInt(h), work, 0, 0, kScreenWidth, kScreenHeight, kKeyed);
  }
  return StepValue(effect, bPaused);
}

int32_t cScenePlay::ScrFxLens(int32_t bPaused) {
  cScreenEffect& effect = m_ScreenEffect;
  const int32_t* p = effect.definition->params;
  const cPoint hero = HeroCentre();
  const int32_t cx = Clamped(hero.x + p[3]), cy = Clamped(hero.y + p[4]);
  // Wide enough to reach every corner of the screen from the centre.
  const int64_t reach = std::max(ReachToFartherEdge(cx, kScreenWidth), ReachToFartherEdge(cy, kScreenHeight));
  const int32_t radius = DoubleToInt(kSqrt2 * static_cast<double>(reach));
  // What the lens may read beyond the frame's copy is cleared first.
  const int64_t side = int64_t{radius} * (DDColorBits == 16 ? 4 : 2);
  DDFillRect(ScreenWorkSystem(), 0, 0, Clamped(side), Clamped(side), kLensClearColour);
  CopyFrameAndClear(ScreenWorkSystem());
  {
    cRedrawScope redraw;
    DDLens(&BackBuffer, cx, cy, radius, DoubleToInt(effect.current), ScreenWorkSystem(), cx, cy, kOpaque, 0);
  }
  return StepValue(effect, bPaused);
}

int32_t cScenePlay::ScrFxMosaic(int32_t bPaused) {
  cScreenEffect& effect = m_ScreenEffect;
  CopyFrameAndClear(ScreenWorkSystem());
  {
    cRedrawScope redraw;
    DDMosaic(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, DoubleToInt(effect.current), ScreenWorkSystem(), 0, 0,
             kOpaque);
  }
  return StepValue(effect, bPaused);
}
