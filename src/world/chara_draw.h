#pragma once
// Drawing characters and the hero: the pattern of the animation and the
// timed sub-animations, the picture of the cell, the current character
// effect that draws it, the mark, the dying display, the HP and SP gauges
// over the character and the guides of the distance conditions. The
// drawing itself is cGameObj's (game_obj.h); this header holds what the
// drawing shares with its callers.

#include <cstdint>

#include "draw/dd_surface_data.h"

// What one picture of a character is drawn from: the cell of its sheet,
// the same cell of the sheet of the other facing (the back of a turning
// card), whether the sheet's cells carry a scale of their own, and the
// colour pair the picture is tinted with.
struct cRenderInfo {
  DDSURFACEDATA* lpSrc = nullptr;  // null: nothing to draw
  DDSURFACEDATA* lpBack = nullptr;
  int32_t nSrcX = 0;
  int32_t nSrcY = 0;
  int32_t bOwnScale = 0;
  int32_t nScale = 1;  // the cells' own scale
  int32_t bTint = 0;
  int32_t tint[2] = {};  // vertex colour and colour operation, as DDBltState takes them
};

// Clears (x, y, w, h) of `sd` to the transparent colour: palette colour 0
// in a project of 256 colours, else the back end's transparent colour.
void FillTransparent(DDSURFACEDATA* sd, int32_t x, int32_t y, int32_t w, int32_t h);

// The guide colour counter, 0..31: the guides of the distance conditions
// cycle through four shades of their colour, one step every eight frames.
extern int32_t RangeGuideCounter;

// The guides of every distance condition of the living characters on
// screen, on `target`: those of their definitions in one fill batch, those
// of their flows in a second.
void DrawRangeGuides(DDSURFACEDATA* target);
// The step before drawing of the guides: their colour counter advances
// (not while the 8-bit palette cycles its own colours).
void StepRangeGuides();
