#include "world/hero.h"
#include "world/item.h"
#include "world/play_field.h"

// Stand-ins until items are taken: the hero takes nothing.
int32_t cPlayField::TakeItems(cHero& /*hero*/) { return 0; }

int32_t ApplyItemToHero(cItem& /*item*/, cHero& /*hero*/) { return 0; }
