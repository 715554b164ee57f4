/*
 * Converts per-second speeds and percent accelerations to sub-step units of the current stage.
 */
#include "world/units.h"

#include "data/stage.h"
#include "support/frame_rate.h"

double SpeedPerStep(double pixelsPerSecond) { return pixelsPerSecond / Stage.SubStepsPerFrameF / kFramesPerSecond; }

double PercentPerStep(int16_t percent) { return percent * 0.01 / Stage.SubStepsSquared; }
