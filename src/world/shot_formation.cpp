// The formations of a volley and their start layouts.
//
// Layouts work on a screen rectangle (the firer's, or the reference's for
// the bolts and the ring around a reference) with its left L, top T,
// right R and bottom B, width W and height H, and the scroll position
// X, Y with its truncations Xi, Yi; objects are w x h. Truncations toward
// zero are where the layouts' arithmetic has them: replays depend on every
// pixel.

#include <cmath>

#include "data/system_data.h"
#include "platform/screen_size.h"
#include "support/angles.h"
#include "support/double_to_int.h"
#include "world/aim.h"
#include "world/direction.h"
#include "world/game_obj.h"
#include "world/hero.h"
#include "world/play_field.h"
#include "world/shot_fire.h"
#include "world/units.h"

namespace {

constexpr double K = DiagonalFactor;
// The most columns of bolts, as the editor offers.
constexpr int32_t kMaxThunderColumns = 50;

int32_t Trunc(double value) { return DoubleToInt(value); }

// A screen rectangle with the scroll position.
struct Around {
  int32_t L, T, R, B, W, H;
  double X, Y;
  int32_t Xi, Yi;
};

Around AroundOf(const cObject& object, const cPlayField& field) {
  const cScreenRect& r = object.m_rcScreen;
  const double x = field.m_ScrollX.m_dPos;
  const double y = field.m_ScrollY.m_dPos;
  return {r.left, r.top, r.right, r.bottom, r.right - r.left + 1, r.bottom - r.top + 1, x, y, Trunc(x), Trunc(y)};
}

// The layout values of one volley.
struct Shape {
  int32_t n;        // objects in a line
  int32_t gap;      // S: p1 half-blocks in pixels
  int32_t halfGap;  // s
  int32_t w, h, hw, hh;
  double sp;
};

Shape ShapeOf(const ShotFiring& firing) {
  const ShotLaunch& l = firing.launch;
  const int32_t p1 = firing.params.formationParams[0];
  return {firing.params.count, p1 * 16, p1 * 8, l.width, l.height, l.width >> 1, l.height >> 1, l.speed};
}

bool Aims(const ShotFiring& firing) { return firing.params.aimAtTarget != 0; }

void SetVelocity(ShotLaunch& launch, double vx, double vy) {
  launch.vx = vx;
  launch.vy = vy;
}

void SetStart(ShotLaunch& launch, int32_t x, int32_t y) {
  launch.startX = x;
  launch.startY = y;
}

void SetStep(ShotLaunch& launch, int32_t x, int32_t y) {
  launch.stepX = x;
  launch.stepY = y;
}

void SetColumns(ShotLaunch& launch, int32_t stepX, int32_t stepY, int32_t shiftX, int32_t shiftY) {
  launch.columnStepX = stepX;
  launch.columnStepY = stepY;
  launch.startX += shiftX;
  launch.startY += shiftY;
}

// The launch velocity turned to `degrees`.
void TurnVelocity(ShotLaunch& launch, double degrees) {
  const double radians = degrees * kRadiansPerDegree;
  SetVelocity(launch, -launch.speed * std::cos(radians), -launch.speed * std::sin(radians));
}

void AddOffset(ShotLaunch& launch) {
  launch.startX += launch.offsetX;
  launch.startY += launch.offsetY;
}

void SpawnAt(const ShotFiring& firing, int32_t x, int32_t y) {
  firing.launch.x = x;
  firing.launch.y = y;
  SpawnShotObject(firing);
}

// n objects from the start, one step apart.
void SpawnLine(const ShotFiring& firing) {
  const ShotLaunch& l = firing.launch;
  for (int32_t i = 0; i < firing.params.count; ++i)
    SpawnAt(firing, static_cast<int32_t>(l.startX + int64_t{i} * l.stepX),
            static_cast<int32_t>(l.startY + int64_t{i} * l.stepY));
}

// The aimed angle from the centre of an object at (x, y), truncated.
int32_t AimFrom(const ShotFiring& firing, int32_t x, int32_t y) {
  return Trunc(ShotAimAngle(x + (firing.launch.width >> 1), y + (firing.launch.height >> 1), firing));
}

// The angle a layout turns its velocities to: the aim from the first
// object, or the direction's own angle.
bool LayoutBase(const ShotFiring& firing, int32_t& base) {
  const ShotLaunch& l = firing.launch;
  if (Aims(firing)) {
    base = AimFrom(firing, l.startX, l.startY);
    return true;
  }
  return BaseAngleOf(l.direction, base);
}

// The aimed angle from the firer's centre shifted by the offset.
int32_t AimFromFirer(const ShotFiring& firing, const Around& a) {
  const ShotLaunch& l = firing.launch;
  return Trunc(ShotAimAngle(a.Xi + (a.W >> 1) + l.offsetX + a.L, a.Yi + (a.H >> 1) + l.offsetY + a.T, firing));
}

// Centres beside the firer on the diagonals: left, right, above, below.
struct Diagonals {
  double left, right, up, down;
};

Diagonals DiagonalCentres(const Around& a, const Shape& s) {
  const int32_t HW = a.W >> 1;
  const int32_t HH = a.H >> 1;
  return {(a.Xi + a.L + HW) - K * (HW + s.hw - 1), (a.Xi + a.L + HW) + K * (a.R - a.L + 1 - HW + s.hw),
          (a.Yi + a.T + HH) - K * (HH + s.hh), (a.Yi + a.T + HH) + K * (a.B - a.T + 1 - HH + s.hh)};
}

// 直進A: a line across the direction of travel, centred beside the firer.
bool LayOutStraightA(const ShotFiring& firing) {
  ShotLaunch& l = firing.launch;
  const Around a = AroundOf(firing.firer, firing.field);
  const Shape s = ShapeOf(firing);
  const int32_t lineY = a.Yi + a.T + (a.H >> 1) - (s.n - 1) * s.halfGap - s.n * s.hh;
  const int32_t lineX = a.Xi + a.L + (a.W >> 1) - (s.n - 1) * s.halfGap - s.n * s.hw;
  const Diagonals d = DiagonalCentres(a, s);
  // The diagonal line's ends, half its length from its centre.
  const double alongX = K * (s.n - 1) * (s.halfGap + s.hw);
  const double alongY = K * (s.n - 1) * (s.halfGap + s.hh);
  const int32_t stepX = Trunc(K * (s.gap + s.w));
  const int32_t stepY = Trunc(K * (s.gap + s.h));
  const double diagonal = K * s.sp;
  switch (l.direction) {
    case kDirCodeLeft:
      SetStart(l, Trunc(a.X + a.L + 1 - s.w), lineY);
      SetStep(l, 0, s.gap + s.h);
      SetVelocity(l, -s.sp, 0);
      return true;
    case kDirCodeRight:
      SetStart(l, Trunc(a.X + a.R + 1), lineY);
      SetStep(l, 0, s.gap + s.h);
      SetVelocity(l, s.sp, 0);
      return true;
    case kDirCodeUp:
      SetStart(l, lineX, a.Yi + a.T - s.h);
      SetStep(l, s.gap + s.w, 0);
      SetVelocity(l, 0, -s.sp);
      return true;
    case kDirCodeDown:
      SetStart(l, lineX, a.Yi + a.B + 1);
      SetStep(l, s.gap + s.w, 0);
      SetVelocity(l, 0, s.sp);
      return true;
    case kDirCodeUpLeft:
      SetStart(l, Trunc(Trunc(d.left - s.hw) - alongX), Trunc(Trunc(d.up - s.hh) + alongY));
      SetStep(l, stepX, -stepY);
      SetVelocity(l, -diagonal, -diagonal);
      return true;
    case kDirCodeDownLeft:
      SetStart(l, Trunc(Trunc(d.left - s.hw) - alongX), Trunc(Trunc(d.down - s.hh) - alongY));
      SetStep(l, stepX, stepY);
      SetVelocity(l, -diagonal, diagonal);
      return true;
    case kDirCodeUpRight:
      SetStart(l, Trunc(Trunc(d.right - s.hw) - alongX), Trunc(Trunc(d.up - s.hh) - alongY));
      SetStep(l, stepX, stepY);
      SetVelocity(l, diagonal, -diagonal);
      return true;
    case kDirCodeDownRight:
      SetStart(l, Trunc(Trunc(d.right - s.hw) - alongX), Trunc(Trunc(d.down - s.hh) + alongY));
      SetStep(l, stepX, -stepY);
      SetVelocity(l, diagonal, diagonal);
      return true;
    default: return false;
  }
}

bool ShotStartStraightA(const ShotFiring& firing) {
  if (!LayOutStraightA(firing)) return false;
  AddOffset(firing.launch);
  return true;
}

bool ShotStartStraightAAngled(const ShotFiring& firing) {
  ShotLaunch& l = firing.launch;
  if (firing.params.rotateLayout == 0) {
    // The unrotated line, flying at the turned angle.
    int32_t base = 0;
    if (!ShotStartStraightA(firing) || !LayoutBase(firing, base)) return false;
    TurnVelocity(l, base + l.angle);
    return true;
  }
  // The line turned with the angle, its first object beside the firer.
  const Around a = AroundOf(firing.firer, firing.field);
  const Shape s = ShapeOf(firing);
  int32_t angle = 0;
  if (Aims(firing))
    angle = AimFromFirer(firing, a) + l.angle;
  else if (BaseAngleOf(l.direction, angle))
    angle += l.angle;
  else
    return false;
  RotateStartPos(firing, angle);
  if (Aims(firing)) angle = AimFrom(firing, l.startX + l.offsetX, l.startY + l.offsetY) + l.angle;
  const double sn = std::sin(angle * kRadiansPerDegree);
  const double cs = std::cos(angle * kRadiansPerDegree);
  const int32_t last = s.n - 1;
  if ((sn >= 0) == (cs >= 0)) {
    l.startX = Trunc(l.startX - sn * (s.halfGap + s.hw) * last);
    l.stepX = Trunc(sn * (s.gap + s.w));
    l.startY = Trunc(cs * (s.halfGap + s.hh) * last + l.startY);
    l.stepY = Trunc(-(s.gap + s.h) * cs);
  } else {
    l.startX = Trunc(sn * (s.halfGap + s.hw) * last + l.startX);
    l.stepX = Trunc(sn * (-s.gap - s.w));
    l.startY = Trunc(l.startY - cs * (s.halfGap + s.hh) * last);
    l.stepY = Trunc((s.gap + s.h) * cs);
  }
  AddOffset(l);
  SetVelocity(l, -cs * l.speed, -sn * l.speed);
  return true;
}

// 直進B: a column standing on the firer's bottom edge, beside it on the
// side of travel (straight up or down: the side it faces).
bool ShotStartStraightB(const ShotFiring& firing) {
  ShotLaunch& l = firing.launch;
  const Around a = AroundOf(firing.firer, firing.field);
  const Shape s = ShapeOf(firing);
  const int32_t leftX = Trunc(a.X + a.L + 1 - s.w);
  const int32_t rightX = Trunc(a.X + a.R + 1);
  const double diagonal = K * s.sp;
  const int32_t facedX = firing.firer.m_nFacing == 1 ? rightX : leftX;
  switch (l.direction) {
    case kDirCodeLeft: SetVelocity(l, -s.sp, 0); break;
    case kDirCodeUpLeft: SetVelocity(l, -diagonal, -diagonal); break;
    case kDirCodeDownLeft: SetVelocity(l, -diagonal, diagonal); break;
    case kDirCodeRight: SetVelocity(l, s.sp, 0); break;
    case kDirCodeUpRight: SetVelocity(l, diagonal, -diagonal); break;
    case kDirCodeDownRight: SetVelocity(l, diagonal, diagonal); break;
    case kDirCodeUp: SetVelocity(l, 0, -s.sp); break;
    case kDirCodeDown: SetVelocity(l, 0, s.sp); break;
    default: return false;
  }
  const bool leftSide = l.direction == kDirCodeLeft || l.direction == kDirCodeUpLeft || l.direction == kDirCodeDownLeft;
  const bool rightSide = l.direction == kDirCodeRight || l.direction == kDirCodeUpRight || l.direction == kDirCodeDownRight;
  l.startX = leftSide ? leftX : rightSide ? rightX : facedX;
  l.startY = a.Yi + a.B - s.h + 1;
  SetStep(l, 0, -(s.gap + s.h));
  AddOffset(l);
  return true;
}

bool ShotStartStraightBAngled(const ShotFiring& firing) {
  int32_t base = 0;
  if (!ShotStartStraightB(firing) || !LayoutBase(firing, base)) return false;
  TurnVelocity(firing.launch, base + firing.launch.angle);
  return true;
}

// 拡散: every shot from one point beside the firer.
bool ShotStartSpread(const ShotFiring& firing) {
  ShotLaunch& l = firing.launch;
  const Around a = AroundOf(firing.firer, firing.field);
  const Shape s = ShapeOf(firing);
  const Diagonals d = DiagonalCentres(a, s);
  const int32_t besideY = a.Yi + (a.H >> 1) + a.T - s.hh;
  const int32_t centredX = a.Xi + (a.W >> 1) + a.L - s.hw;
  switch (l.direction) {
    case kDirCodeLeft: SetStart(l, a.Xi + a.L - s.w + 1, besideY); break;
    case kDirCodeRight: SetStart(l, a.Xi + a.R + 1, besideY); break;
    case kDirCodeUp: SetStart(l, centredX, a.Yi + a.T - s.h); break;
    case kDirCodeDown: SetStart(l, centredX, a.Yi + a.B + 1); break;
    case kDirCodeUpLeft: SetStart(l, Trunc(d.left - s.hw), Trunc(d.up - s.hh)); break;
    case kDirCodeDownLeft: SetStart(l, Trunc(d.left - s.hw), Trunc(d.down - s.hh)); break;
    case kDirCodeUpRight: SetStart(l, Trunc(d.right - s.hw), Trunc(d.up - s.hh)); break;
    case kDirCodeDownRight: SetStart(l, Trunc(d.right - s.hw), Trunc(d.down - s.hh)); break;
    default: return false;
  }
  AddOffset(l);
  return true;
}

bool ShotStartSpreadAngled(const ShotFiring& firing) {
  if (firing.params.rotateLayout == 0) return ShotStartSpread(firing);
  int32_t angle = 0;
  if (Aims(firing))
    angle = AimFromFirer(firing, AroundOf(firing.firer, firing.field));
  else if (!BaseAngleOf(firing.launch.direction, angle))
    return false;
  RotateStartPos(firing, angle + firing.launch.angle);
  AddOffset(firing.launch);
  return true;
}

// The object the bolts and the ring lay out around: the target in the aim
// slot, hero 0 or the firer; none for an empty slot, a missing hero or an
// unknown reference.
cGameObj* ReferenceOf(const ShotFiring& firing) {
  switch (firing.params.refObject) {
    case 0: return firing.firer.m_Targets[firing.params.targetSlot];
    case 1: return Player.empty() ? nullptr : &Player[0];
    case 2: return &firing.firer;
    default: return nullptr;
  }
}

// 落雷: bolts of n shots entering from the screen's edge behind the
// direction of travel, lined up along it, in columns side by side centred
// on the reference.
bool ShotStartThunder(const ShotFiring& firing, const cGameObj& reference, int32_t columns) {
  ShotLaunch& l = firing.launch;
  const Around a = AroundOf(reference, firing.field);
  const Shape s = ShapeOf(firing);
  const int32_t p3 = firing.params.formationParams[2];
  const int32_t gap = SystemData.Compat555 != 0 ? 0 : s.gap;
  const int32_t ux = a.L + (a.W >> 1);
  const int32_t uy = a.T + (a.H >> 1);
  const int32_t columnGap = p3 * 16;
  const int32_t spread = ((columns - 1) >> 1) * columnGap + (columns % 2 == 0 ? p3 * 8 : 0);
  const int32_t kc = Trunc(K * columnGap);
  const int32_t kf = Trunc(K * spread);
  const bool more = columns >= 2;
  const double diagonal = K * s.sp;
  const int32_t alongX = Trunc(K * (s.w + gap));
  const int32_t alongY = Trunc(K * (s.h + gap));
  l.columnStepX = l.columnStepY = 0;
  switch (l.direction) {
    case kDirCodeLeft:
      SetStart(l, Trunc(a.X + kScreenWidth - s.w), a.Yi + uy - s.hh);
      SetStep(l, -(s.w + gap), 0);
      SetVelocity(l, -s.sp, 0);
      if (more) SetColumns(l, 0, columnGap, 0, -spread);
      break;
    case kDirCodeRight:
      SetStart(l, a.Xi, a.Yi + uy - s.hh);
      SetStep(l, s.w + gap, 0);
      SetVelocity(l, s.sp, 0);
      if (more) SetColumns(l, 0, columnGap, 0, -spread);
      break;
    case kDirCodeUp:
      SetStart(l, a.Xi + ux - s.hw, Trunc(a.Y + kScreenHeight - s.h));
      SetStep(l, 0, -(s.h + gap));
      SetVelocity(l, 0, -s.sp);
      if (more) SetColumns(l, columnGap, 0, -spread, 0);
      break;
    case kDirCodeDown:
      SetStart(l, a.Xi + ux - s.hw, a.Yi);
      SetStep(l, 0, s.h + gap);
      SetVelocity(l, 0, s.sp);
      if (more) SetColumns(l, columnGap, 0, -spread, 0);
      break;
    case kDirCodeUpLeft:
      // From the right or the bottom edge, whichever the diagonal through
      // the reference's centre meets first.
      if (kScreenWidth - ux < kScreenHeight - uy)
        SetStart(l, Trunc(a.X + kScreenWidth - s.w), Trunc(a.Y + uy + (kScreenWidth - ux) - s.h));
      else
        SetStart(l, Trunc(a.X + ux + (kScreenHeight - uy) - s.w), Trunc(a.Y + kScreenHeight - s.h));
      SetStep(l, -alongX, -alongY);
      SetVelocity(l, -diagonal, -diagonal);
      if (more) SetColumns(l, kc, -kc, -kf, kf);
      break;
    case kDirCodeDownLeft:
      if (kScreenWidth - ux < uy)
        SetStart(l, Trunc(a.X + kScreenWidth - s.w), Trunc(a.Y + uy - (kScreenWidth - ux)));
      else
        SetStart(l, Trunc(a.X + ux + uy - s.w), Trunc(a.Y));
      SetStep(l, -alongX, alongY);
      SetVelocity(l, -diagonal, diagonal);
      if (more) SetColumns(l, kc, kc, -kf, -kf);
      break;
    case kDirCodeUpRight:
      if (ux < kScreenHeight - uy)
        SetStart(l, Trunc(a.X), Trunc(a.Y + uy + ux - s.h));
      else
        SetStart(l, Trunc(a.X + ux - (kScreenHeight - uy)), Trunc(a.Y + kScreenHeight - s.h));
      SetStep(l, alongX, -alongY);
      SetVelocity(l, diagonal, -diagonal);
      if (more) SetColumns(l, kc, kc, -kf, -kf);
      break;
    case kDirCodeDownRight:
      if (ux < uy)
        SetStart(l, Trunc(a.X), Trunc(a.Y + uy - ux));
      else
        SetStart(l, Trunc(a.X + ux - uy), Trunc(a.Y));
      SetStep(l, alongX, alongY);
      SetVelocity(l, diagonal, diagonal);
      if (more) SetColumns(l, kc, -kc, -kf, kf);
      break;
    default: return false;
  }
  AddOffset(l);
  return true;
}

// The ring's angles: the first at the base and record angle, then evenly
// round.
template <typename Spawn>
bool SpawnRing(const ShotFiring& firing, Spawn&& spawn) {
  int32_t base = 0;
  if (!BaseAngleOf(firing.launch.direction, base)) return false;
  const int32_t n = firing.params.count;
  for (int32_t j = 0; j < n; ++j) spawn(base + firing.launch.angle + j * (360.0 / n));
  return true;
}

}  // namespace

void RotateStartPos(const ShotFiring& firing, int32_t angle) {
  ShotLaunch& l = firing.launch;
  const Around a = AroundOf(firing.firer, firing.field);
  const int32_t hw = l.width >> 1;
  const int32_t hh = l.height >> 1;
  const double cx = a.L + (a.W >> 1) + a.X;
  const double cy = a.T + (a.H >> 1) + a.Y;
  const double t = K * (hw + a.R - a.L + 1 - (a.W >> 1));
  const double r = K * (hh + a.B - a.T + 1 - (a.H >> 1));
  const double theta = (angle + 225) * kRadiansPerDegree;
  l.startX = Trunc(cx + r * std::sin(theta) + t * std::cos(theta) - hw);
  l.startY = Trunc(cy + t * std::sin(theta) - r * std::cos(theta) - hh);
}

double ShotAimAngle(double x, double y, const ShotFiring& firing) {
  const cGameObj* target = firing.firer.m_Targets[firing.params.targetSlot];
  if (target == nullptr) return firing.firer.m_nFacing == 1 ? 180 : 0;
  const cScrollAxis& scrollX = firing.field.m_ScrollX;
  const cScrollAxis& scrollY = firing.field.m_ScrollY;
  const Around t = AroundOf(*target, firing.field);
  const bool still = !scrollX.AutoScrolls() && !scrollY.AutoScrolls();
  if (still || firing.params.scrollSync != 0 || target->m_bScrollSync == 0) {
    const double dy = t.Yi + (t.H >> 1) + t.T - y;
    const double dx = t.Xi + (t.W >> 1) + t.L - x;
    return std::atan2(dy, dx) * kDegreesPerRadian + 180 + 0.5;
  }
  // The target rides the scrolling screen and the shot does not: aim where
  // they meet.
  const ShotLaunch& l = firing.launch;
  const double subSteps = Stage.SubStepsPerFrameF;
  const double speed = (firing.params.speed + firing.params.speedPerVolley * l.volley) * 0.1 / subSteps;
  const cObject unscrolled{};
  double vx = 0;
  double vy = 0;
  int32_t side = 0;
  AimVelocity(vx, vy, side, &unscrolled, x - t.Xi, y - t.Yi, t.L + (t.W >> 1), t.T + (t.H >> 1), speed, 0, 0, 0);
  firing.launch.speed = std::sqrt(vx * vx + vy * vy) * subSteps;
  return std::atan2(vy, vx) * kDegreesPerRadian + 180;
}

void ShotFormStraightA(const ShotFiring& firing) {
  const bool angled = firing.launch.angle != 0 || Aims(firing);
  if (angled ? ShotStartStraightAAngled(firing) : ShotStartStraightA(firing)) SpawnLine(firing);
}

void ShotFormStraightB(const ShotFiring& firing) {
  const bool angled = firing.launch.angle != 0 || Aims(firing);
  if (angled ? ShotStartStraightBAngled(firing) : ShotStartStraightB(firing)) SpawnLine(firing);
}

void ShotFormSpread(const ShotFiring& firing) {
  ShotLaunch& l = firing.launch;
  const bool angled = l.angle != 0 || Aims(firing);
  int32_t base = 0;
  if (!(angled ? ShotStartSpreadAngled(firing) : ShotStartSpread(firing)) || !LayoutBase(firing, base)) return;
  const int32_t n = firing.params.count;
  const int32_t p1 = firing.params.formationParams[0];
  const double half = n % 2 != 0 ? p1 * (n >> 1) : p1 * ((n >> 1) - 0.5);
  const double first = base + l.angle - half;
  for (int32_t j = 0; j < n; ++j) {
    TurnVelocity(l, first + j * p1);
    SpawnAt(firing, l.startX, l.startY);
  }
}

void ShotFormThunder(const ShotFiring& firing) {
  const cGameObj* reference = ReferenceOf(firing);
  if (reference == nullptr) return;
  ShotLaunch& l = firing.launch;
  const int32_t columns = std::min<int32_t>(firing.params.formationParams[1], kMaxThunderColumns);
  if (!ShotStartThunder(firing, *reference, columns)) return;
  // A record angle turns the bolts' velocity; bolts never aim.
  int32_t base = 0;
  if (l.angle != 0 && BaseAngleOf(l.direction, base)) TurnVelocity(l, base + l.angle);
  const int32_t startX = l.startX;
  const int32_t startY = l.startY;
  for (int32_t i = 0; i < firing.params.count; ++i)
    for (int32_t k = 0; k < columns; ++k)
      SpawnAt(firing, static_cast<int32_t>(startX + int64_t{i} * l.stepX + int64_t{k} * l.columnStepX),
              static_cast<int32_t>(startY + int64_t{i} * l.stepY + int64_t{k} * l.columnStepY));
}

void ShotFormBurst(const ShotFiring& firing) {
  ShotLaunch& l = firing.launch;
  const Around a = AroundOf(firing.firer, firing.field);
  // ShotStartCentre: the objects centred on the firer.
  l.startX = Trunc(a.L + (a.W >> 1) + a.X - (l.width >> 1)) + l.offsetX;
  l.startY = Trunc(a.T + (a.H >> 1) + a.Y - (l.height >> 1)) + l.offsetY;
  SpawnRing(firing, [&](double angle) {
    TurnVelocity(l, angle);
    SpawnAt(firing, l.startX, l.startY);
  });
}

void ShotFormSurround(const ShotFiring& firing) {
  const cGameObj* reference = ReferenceOf(firing);
  if (reference == nullptr) return;
  ShotLaunch& l = firing.launch;
  const Around a = AroundOf(*reference, firing.field);
  const double radius = firing.params.formationParams[0] * 16;
  const int32_t centreX = Trunc(a.L + (a.W >> 1) + a.X - (l.width >> 1) + l.offsetX);
  const int32_t centreY = Trunc(a.T + (a.H >> 1) + a.Y - (l.height >> 1) + l.offsetY);
  SpawnRing(firing, [&](double angle) {
    const double radians = angle * kRadiansPerDegree;
    TurnVelocity(l, angle);
    SpawnAt(firing, Trunc(radius * std::cos(radians) + 0.5) + centreX,
            Trunc(radius * std::sin(radians) + 0.5) + centreY);
  });
}
