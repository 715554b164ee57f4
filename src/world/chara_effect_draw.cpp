// The handlers of the character effects: which display effect draws the
// picture and what it is fed, for each of the 17 kinds.
//
// A picture is drawn scaled when its cells carry a scale of their own that
// differs from the giant factor, or carry none and the giant factor is
// above 1. Scaled, most kinds first stretch the picture into the work sheet
// and apply the effect to that copy, their distances times the giant
// factor; unscaled they apply it to the cell itself, tinted around the call
// when the picture is.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/database.h"
#include "draw/dd_backend.h"
#include "draw/dd_blend.h"
#include "draw/dd_blit.h"
#include "draw/dd_blur.h"
#include "draw/dd_geometry.h"
#include "draw/dd_state.h"
#include "support/double_to_int.h"
#include "world/chara_draw_local.h"
#include "world/game_obj.h"
#include "world/picture_choice.h"

namespace {

constexpr double kSqrt2 = 1.4142135623730951;
constexpr int32_t kFullCircle = 360;
// The colour that stands in for a blur in the 8-bit mode.
constexpr BYTE kBlurColour = 31;
// Lenses and work squares larger than this could not be drawn anyway.
constexpr int64_t kLargestLens = 1 << 20;

enum : int32_t {
  kKindNone,
  kKindBurst,
  kKindSplitRows,
  kKindSplitColumns,
  kKindWaveRows,
  kKindWaveColumns,
  kKindBlink,
  kKindRotate,
  kKindRotateB,
  kKindRotateDepth,
  kKindCircle,
  kKindZoom,
  kKindLens,
  kKindColour,
  kKindHalf,
  kKindMosaic,
  kKindBlur,
};

// a x b cut to the int32 range.
int32_t Times(int64_t a, int64_t b) { return static_cast<int32_t>(std::clamp<int64_t>(a * b, INT32_MIN, INT32_MAX)); }

bool IsEightBitPalette() { return lpDDCon != nullptr && DDColorBits == 8; }

// Sets the picture's tint for the drawing inside its scope.
class cTintScope {
 public:
  cTintScope(bool on, const int32_t tint[2]) : on_(on) {
    if (!on_) return;
    DDSetDiffuse(static_cast<uint32_t>(tint[0]));
    DDSetColorOp(tint[1]);
  }
  ~cTintScope() {
    if (!on_) return;
    DDResetDiffuse();
    DDResetColorOp();
  }
  cTintScope(const cTintScope&) = delete;
  cTintScope& operator=(const cTintScope&) = delete;

 private:
  bool on_;
};

// Where an effect reads the picture: the cell itself, or a copy in a work
// sheet at its top-left; `tint` says the tint is still to be applied.
struct cSource {
  DDSURFACEDATA* sd = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  bool tint = false;
};

// One call of a handler.
class cEffectDraw {
 public:
  cEffectDraw(const cGameObj& object, const cCharaEffect& effect, DDSURFACEDATA* target, const cRenderInfo& info,
              const cDrawBox& box)
      : effect_(effect), target_(target), info_(info), box_(box), giant_(object.m_Def.giantFactor) {
    const int32_t ownScale = info.bOwnScale != 0 ? info.nScale : 1;
    scaled_ = info.bOwnScale != 0 ? giant_ != info.nScale : giant_ > 1;
    sourceW_ = scaled_ ? Times(object.m_nBasePicWidth, ownScale) : box.w;
    sourceH_ = scaled_ ? Times(object.m_nBasePicHeight, ownScale) : box.h;
    c_ = DoubleToInt(effect_.current);
  }

  void Draw(int32_t kind, const cEffectDef& def) {
    const int32_t* p = def.params;
    switch (kind) {
      case kKindBurst: Burst(); break;
      case kKindSplitRows: Split(p[3], 0); break;
      case kKindSplitColumns: Split(p[3], 1); break;
      case kKindWaveRows: Wave(p[3], p[4], 0); break;
      case kKindWaveColumns: Wave(p[3], p[4], 1); break;
      case kKindBlink:
        if (effect_.workB == 1) Plain();
        break;
      case kKindRotate: RotateA(); break;
      case kKindRotateB: lpDTCon != nullptr ? RotateA() : RotateB(); break;
      case kKindRotateDepth: RotateDepth(); break;
      case kKindCircle: Circle(p[3]); break;
      case kKindZoom: Zoom(); break;
      case kKindLens: Lens(p[3], p[4]); break;
      case kKindColour: Colour(static_cast<BYTE>(p[3]), c_); break;
      case kKindHalf:
        if (effect_.workB == 0) Half();
        break;
      case kKindMosaic: Mosaic(); break;
      case kKindBlur: IsEightBitPalette() ? Colour(kBlurColour, c_) : Blur(); break;
      default: Plain(); break;
    }
  }

 private:
  // A distance of the effect: times the giant factor when scaled.
  int32_t Scaled(int32_t value) const { return scaled_ ? Times(value, giant_) : value; }

  // The picture at (x, y, w, h): stretched from the cell's own size, tinted
  // when the picture is.
  void Stretch(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t w, int32_t h, int32_t trans) const {
    if (info_.bTint != 0)
      DDBltStateD3D(dst, x, y, w, h, info_.lpSrc, info_.nSrcX, info_.nSrcY, sourceW_, sourceH_, trans, info_.tint);
    else
      DDStretchBlt(dst, x, y, w, h, info_.lpSrc, info_.nSrcX, info_.nSrcY, sourceW_, sourceH_, trans);
  }

  // The picture as it is: the cell at the box, stretched when scaled.
  void Plain() const {
    if (scaled_) {
      Stretch(target_, box_.x, box_.y, box_.w, box_.h, 1);
    } else if (info_.bTint != 0) {
      DDBltState(target_, box_.x, box_.y, box_.w, box_.h, info_.lpSrc, info_.nSrcX, info_.nSrcY, 1, info_.tint);
    } else {
      DDBlt(target_, box_.x, box_.y, box_.w, box_.h, info_.lpSrc, info_.nSrcX, info_.nSrcY, 1);
    }
  }

  // The picture drawn at the box's size (and tinted) into `work`.
  cSource CopyInto(DDSURFACEDATA* work) const {
    if (work == nullptr) return {};
    Stretch(work, 0, 0, box_.w, box_.h, 0);
    return {work, 0, 0, false};
  }

  // Where the effect reads: a copy in `work` when scaled or when the kind
  // needs one, else the cell.
  cSource Source(bool copy, DDSURFACEDATA* work = ObjectSheets.lpWork) const {
    if (scaled_ || copy) return CopyInto(work);
    return {info_.lpSrc, info_.nSrcX, info_.nSrcY, info_.bTint != 0};
  }

  // The work sheet of the effects that read pixels: under Direct3D the one
  // in system memory, which they read without fetching it from the device.
  static DDSURFACEDATA* PixelWork() { return lpDTCon != nullptr ? ObjectSheets.lpSecondWork : ObjectSheets.lpWork; }

  void Burst() const {
    const cSource s = Source(false);
    cTintScope tint(s.tint, info_.tint);
    DDBurst(target_, box_.x, box_.y, box_.w, box_.h, s.sd, s.x, s.y, Scaled(c_), 1);
  }

  void Split(int32_t count, int32_t vertical) const {
    // A damaged database may hold no stripes: one stripe then.
    const int32_t stripes = std::max(count, 1);
    const int32_t stripe = static_cast<int32_t>(std::ceil(static_cast<double>(box_.h) / stripes));
    const cSource s = Source(false);
    cTintScope tint(s.tint, info_.tint);
    DDSplit(target_, box_.x, box_.y, box_.w, box_.h, stripe, Scaled(c_), s.sd, s.x, s.y, 1, vertical);
  }

  void Wave(int32_t waves, int32_t roughness, int32_t vertical) const {
    const double amplitude = scaled_ ? effect_.current * giant_ : effect_.current;
    const cSource s = Source(false);
    cTintScope tint(s.tint, info_.tint);
    DDWave(&BackBuffer, box_.x, box_.y, box_.w, box_.h, waves, amplitude, effect_.workA, Scaled(roughness), s.sd, s.x,
           s.y, 1, vertical);
  }

  // Turned about the box's centre. Scaled, the cell is turned at its own
  // size into a square of the work sheet, which is then stretched over the
  // box's centre.
  void RotateA() const {
    if (!scaled_) {
      RotateAt(info_.lpSrc, info_.nSrcX, info_.nSrcY, info_.bTint != 0);
      return;
    }
    DDSURFACEDATA* work = ObjectSheets.lpWork;
    if (work == nullptr) return;
    const int32_t side = DoubleToInt(sourceW_ * kSqrt2);
    FillTransparent(work, 0, 0, side, side);
    {
      cTintScope tint(info_.bTint != 0, info_.tint);
      DDRotate(work, side >> 1, side >> 1, sourceW_, sourceH_, sourceW_ >> 1, sourceH_ >> 1, c_, info_.lpSrc,
               info_.nSrcX, info_.nSrcY, 1);
    }
    const int32_t shown = DoubleToInt(kSqrt2 * box_.w);
    DDStretchBlt(target_, box_.CentreX() - shown / 2, box_.CentreY() - shown / 2, shown, shown, work, 0, 0, side, side,
                 1);
  }

  // DirectDraw: turned directly, scaled from a copy at the box's size.
  void RotateB() const {
    if (!scaled_) {
      RotateAt(info_.lpSrc, info_.nSrcX, info_.nSrcY, false);
      return;
    }
    const cSource s = CopyInto(ObjectSheets.lpSecondWork);
    RotateAt(s.sd, s.x, s.y, false);
  }

  void RotateAt(DDSURFACEDATA* source, int32_t sx, int32_t sy, bool tinted) const {
    if (source == nullptr) return;
    cTintScope tint(tinted, info_.tint);
    DDRotate(target_, box_.x + (box_.w >> 1), box_.y + (box_.h >> 1), box_.w, box_.h, box_.w >> 1, box_.h >> 1, c_,
             source, sx, sy, 1);
  }

  // A card turning: the cell in front, the other facing's cell behind.
  void RotateDepth() const {
    DDSURFACEDATA* back = info_.lpBack != nullptr ? info_.lpBack : info_.lpSrc;
    cTintScope tint(info_.bTint != 0, info_.tint);
    DDRotateDepth(target_, box_.x, box_.y, box_.w, box_.h, info_.lpSrc, info_.nSrcX, info_.nSrcY, back, info_.nSrcX,
                  info_.nSrcY, sourceW_, sourceH_, 1, c_, 0);
  }

  void Circle(int32_t roughness) const {
    const int32_t halfW = box_.w >> 1, halfH = box_.h >> 1;
    if (!scaled_ && lpDDCon != nullptr) {
      DDCircleBlt(target_, box_.CentreX(), box_.CentreY(), halfW, halfH, c_, roughness, info_.lpSrc,
                  info_.nSrcX + halfW, info_.nSrcY + halfH, 1);
      return;
    }
    const cSource s = CopyInto(ObjectSheets.lpWork);
    DDCircleBlt(target_, box_.CentreX(), box_.CentreY(), halfW, halfH, Times(c_, giant_), Times(roughness, giant_),
                s.sd, s.x + halfW, s.y + halfH, 1);
  }

  // Grown from the cell's size by c - 32 on each axis (scaled: half of that
  // times the giant factor), about the box's centre.
  void Zoom() const {
    const int32_t grow =
        scaled_ ? DoubleToInt((effect_.current - 32) * giant_) >> 1 : DoubleToInt(effect_.current - 32);
    const int32_t w = static_cast<int32_t>(std::clamp<int64_t>(int64_t{box_.w} + grow, INT32_MIN, INT32_MAX));
    const int32_t h = static_cast<int32_t>(std::clamp<int64_t>(int64_t{box_.h} + grow, INT32_MIN, INT32_MAX));
    Stretch(target_, box_.x - grow / 2, box_.y - grow / 2, w, h, 1);
  }

  // A lens over the box's centre shifted by (p3, p4) times the giant
  // factor, wide enough to cover the picture from there. Under Direct3D, or
  // tinted, it is drawn into a cleared work square first, which is then
  // put on the target. The lens draws only its own square at the work
  // square's middle and the rest would stay transparent, so only that part
  // is cleared and put on the target; where that gives the same pixels the
  // lens is drawn on the target directly.
  void Lens(int32_t shiftX, int32_t shiftY) const {
    const int32_t ox = Times(shiftX, giant_), oy = Times(shiftY, giant_);
    const int64_t reach = std::max(std::abs(int64_t{ox}), std::abs(int64_t{oy})) + box_.w / 2;
    const int32_t radius =
        static_cast<int32_t>(std::min<int64_t>(DoubleToInt(kSqrt2 * static_cast<double>(reach)), kLargestLens));
    const int32_t depth = Scaled(c_);
    const int32_t cx = box_.CentreX() + ox, cy = box_.CentreY() + oy;
    const cSource s = scaled_ ? CopyInto(ObjectSheets.lpWork) : cSource{info_.lpSrc, info_.nSrcX, info_.nSrcY, false};
    const int32_t scx = s.x + (box_.w >> 1) + ox, scy = s.y + (box_.h >> 1) + oy;
    if (lpDTCon == nullptr && info_.bTint == 0) {
      DDLens(target_, cx, cy, radius, depth, s.sd, scx, scy, 1, 0);
      return;
    }
    DDSURFACEDATA* work = ObjectSheets.lpSecondWork;
    if (work == nullptr || radius < 0) return;
    const int32_t side = lpDDCon != nullptr && DDColorBits == 32 ? 2 * radius : 4 * radius;
    const int32_t middle = side / 2;
    const int32_t first = std::max(middle - radius, 0);
    const int32_t size = static_cast<int32_t>(std::min<int64_t>(side, int64_t{middle} + radius + 1) - first);
    if (DrawsLensDirectly(work, int64_t{first} + size, s.sd)) {
      DDLens(target_, cx, cy, radius, depth, s.sd, scx, scy, 1, 0);
      return;
    }
    // A Direct3D 32-bit lens clears every point of its square that it does
    // not draw; one that is refused draws nothing at all.
    if (lpDTCon == nullptr || DDColorBits != 32) FillTransparent(work, first, first, size, size);
    if (!DDLens(work, middle, middle, radius, depth, s.sd, scx, scy, 1, 1)) return;
    const int32_t x = cx - middle + first, y = cy - middle + first;
    if (info_.bTint != 0 && !scaled_)
      DDBltState(target_, x, y, size, size, work, first, first, 1, info_.tint);
    else
      DDBlt(target_, x, y, size, size, work, first, first, 1);
  }

  // Under Direct3D at 32 bits the cleared work square holds the lens's
  // texels where it copies one and 0 elsewhere, and the keyed copy onto the
  // target leaves the 0s out: the lens drawn on the target without clearing
  // gives the same pixels, when the work square (up to `end` on each axis)
  // is not cut by the work sheet, the copy is not tinted and the lens does
  // not read the target itself.
  bool DrawsLensDirectly(const DDSURFACEDATA* work, int64_t end, const DDSURFACEDATA* source) const {
    return lpDTCon != nullptr && DDColorBits == 32 && (info_.bTint == 0 || scaled_) && source != target_ &&
           end <= work->nWidth && end <= work->nHeight;
  }

  // Pulled toward palette colour `colour` at `level`; a tinted picture is
  // tinted in a copy first.
  void Colour(BYTE colour, int32_t level) const {
    const cSource s = Source(info_.bTint != 0);
    DDColorBlt(target_, box_.x, box_.y, box_.w, box_.h, s.sd, s.x, s.y, 1, DDPalette, BlendTable, colour, level);
  }

  void Half() const {
    const cSource s = Source(false);
    cTintScope tint(s.tint, info_.tint);
    DDHalfBlt(target_, box_.x, box_.y, box_.w, box_.h, s.sd, s.x, s.y, 1, BlendTable);
  }

  void Mosaic() const {
    const cSource s = Source(info_.bTint != 0 || lpDTCon != nullptr, PixelWork());
    DDMosaic(target_, box_.x, box_.y, box_.w, box_.h, c_, s.sd, s.x, s.y, 1);
  }

  void Blur() const {
    const cSource s = Source(false, PixelWork());
    cTintScope tint(s.tint, info_.tint);
    DDBlur(target_, box_.x, box_.y, box_.w, box_.h, c_, c_, s.sd, s.x, s.y, 1);
  }

  const cCharaEffect& effect_;
  DDSURFACEDATA* target_;
  const cRenderInfo& info_;
  cDrawBox box_;
  int32_t giant_;
  bool scaled_ = false;
  int32_t sourceW_ = 0;  // the cell's own size in its sheet
  int32_t sourceH_ = 0;
  int32_t c_ = 0;  // the effect's value, truncated
};

// The blinking kinds' counter: every p1 frames the shown state flips.
void CountBlink(cCharaEffect& effect, int32_t interval) {
  if (effect.workA >= interval) {
    effect.workA = 0;
    effect.workB ^= 1;
  }
  effect.workA += 1;
}

}  // namespace

void DrawCharaEffect(const cGameObj& object, const cCharaEffect& effect, DDSURFACEDATA* target,
                     const cRenderInfo& info, const cDrawBox& box) {
  const cCharaEffectDef& def = Database.CharaEffectList[effect.effectNumber];
  if (info.lpSrc == nullptr) return;
  cEffectDraw(object, effect, target, info, box).Draw(effect.effectNumber == 0 ? kKindNone : def.kind, def);
}

int32_t StepCharaEffect(cCharaEffect& effect, int32_t paused) {
  const cCharaEffectDef& def = Database.CharaEffectList[effect.effectNumber];
  const int32_t kind = effect.effectNumber == 0 ? kKindNone : def.kind;
  if (kind == kKindNone || paused != 0) return 0;
  switch (kind) {
    case kKindWaveRows:
    case kKindWaveColumns:
      effect.workA = effect.workA + 1 >= kFullCircle ? 0 : effect.workA + 1;
      break;
    case kKindBlink:
    case kKindHalf:
      CountBlink(effect, def.params[1]);
      break;
    default:
      break;
  }
  return effect.Step();
}
