#pragma once
// Inside character drawing: the box a character is drawn at and the
// handlers of the character effects (chara_effect_draw.cpp).

#include <cstdint>

#include "draw/dd_surface_data.h"
#include "world/chara_draw.h"

class cCharaEffect;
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

// Draws the picture of `info` (nothing without one) at `box` through the
// character effect `effect` of `object`.
void DrawCharaEffect(const cGameObj& object, const cCharaEffect& effect, DDSURFACEDATA* target,
                     const cRenderInfo& info, const cDrawBox& box);
// Unless paused, advances `effect` one frame; 1 when it ended (kind 0, no
// effect, never ends).
int32_t StepCharaEffect(cCharaEffect& effect, int32_t paused);
