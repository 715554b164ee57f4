#include "data/effect_templates.h"

// Stand-ins until character effects run: no effect starts (effect number
// 0), and a step changes nothing.
void cCharaEffect::Start(int32_t /*n*/, int32_t /*mode*/, int32_t /*repeat*/) { effectNumber = 0; }

int32_t cCharaEffect::Step() { return 0; }
