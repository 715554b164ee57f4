#include "world/play_field.h"

// Stand-in until block characters collide: none is ever in the way.
int32_t cPlayField::BlockCharaAt(cObject& /*object*/, cCheckedList<cChara>& /*list*/) { return 0; }
