#pragma once
// Inside character drawing: the box a character is drawn at and the
// handlers of the character effects (chara_effect_draw.cpp).

#include <cstdint>

#include "draw/dd_surface_data.h"
#include "world/chara_draw.h"

class cGameObj;

// The picture's rectangle on screen: its top-left and its drawn size.
struct cDrawBox {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;

  int32_t CentreX() const { return x + w / 2; }
  int32_t CentreY() const { return y + h / 2; }
};

// The handler of the object's current character effect: with `draw` (and
// a picture in `info`) it draws the picture through the effect at `box`;
// unless paused it then steps the effect. 1 when the effect ended (kind 0,
// no effect, never ends).
int32_t RunEffectHandler(cGameObj& object, DDSURFACEDATA* target, const cRenderInfo& info, const cDrawBox& box,
                         int32_t paused, int32_t draw);
