#include "world/play_field.h"

// Stand-ins until objects collide: nothing meets, and no block character
// is ever in the way.
int32_t cPlayField::GroupCollision() { return 0; }

int32_t cPlayField::BlockCharaAt(cObject& /*object*/, cCheckedList<cChara>& /*list*/) { return 0; }
