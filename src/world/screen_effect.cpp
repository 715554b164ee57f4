#include "data/effect_templates.h"
#include "world/play_field.h"

// Stand-ins until screen effects run: no effect starts (effect number 0),
// a step changes nothing, and the play field runs none.
void cScreenEffect::Start(int32_t /*n*/, int32_t /*mode*/, int32_t /*repeat*/) { effectNumber = 0; }

int32_t cScreenEffect::Step(int32_t /*start*/, int32_t /*end*/, double /*step*/) { return 0; }

void cPlayField::RunScreenEffect(int32_t /*paused*/) {}
