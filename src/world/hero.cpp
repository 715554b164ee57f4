#include "world/hero.h"

// Stand-in until the hero's own screen rectangle is built: that of every
// object.
void cHero::UpdateScreenRect() { cObject::UpdateScreenRect(); }
