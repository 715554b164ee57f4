// Waves: the sideways offset and speed of the wave movements of
// characters and shots. The angle accumulator counts 1 / N degrees, so
// that a wave keeps its period in frames at every hit level.

#include <cmath>

#include "data/stage.h"
#include "support/angles.h"
#include "world/object.h"

namespace {

// One call's step of the accumulator, wrapping at a full turn.
void Advance(double& accumulator, double step) {
  const double turn = 360 * Stage.SubStepsPerFrameF;
  accumulator += step;
  if (accumulator >= turn) accumulator -= turn;
}

}  // namespace

double cObject::WaveOffset(double amplitude, double frequency, double& accumulator, double step, double phase) {
  const double n = Stage.SubStepsPerFrameF;
  const double k = frequency * kRadiansPerDegree;
  const double offset = amplitude * k * std::cos(k * (accumulator / n + phase)) / n;
  Advance(accumulator, step);
  return offset;
}

double cObject::WaveSpeed(double amplitude, double frequency, double& accumulator, double step, double phase) {
  const double n = Stage.SubStepsPerFrameF;
  const double k = frequency * kRadiansPerDegree;
  const double speed = -(amplitude * (k * k) * std::sin(k * (accumulator / n + phase))) / Stage.SubStepsSquared;
  Advance(accumulator, step);
  return speed;
}
