#include "world/hero.h"

// Stand-in until the message window is built: no icon rises.
void cHero::ShowItemMessage(int32_t /*graphicKind*/, int16_t /*graphicNo*/, int16_t /*pattern*/) {}
