#include "world/units.h"

#include "data/stage.h"

double SpeedPerStep(double pixelsPerSecond) { return pixelsPerSecond / Stage.SubStepsPerFrameF / 60; }

double PercentPerStep(int16_t percent) { return percent * 0.01 / Stage.SubStepsSquared; }
