#pragma once
// The message windows of the play: the surfaces their texts are drawn on,
// one per window, made as the parallel list MsgSD says.

#include "draw/dd_surface_data.h"

extern cSurfaceList Off_Msg;
extern cPictureList MsgSD;
