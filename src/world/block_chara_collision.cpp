// Block characters as moving walls and platforms.
//
// Stand-ins until block characters collide: nobody meets one or rides one.

#include "world/play_field.h"

int32_t cPlayField::BlockCharaCollision(cGameObj& /*object*/, cCheckedList<cChara>& /*list*/) { return 0; }

int32_t cPlayField::RideBlockChara(cGameObj& /*object*/, cCheckedList<cChara>& /*list*/) { return 0; }
