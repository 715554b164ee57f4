#pragma once
// An effect: a short animated picture of the Effect database at a stage
// position, such as a hit spark where an attack meets its victim or the
// animation of the effect command. The play field keeps them in its effect
// list; they are advanced and drawn once per frame after the characters and
// removed when their animation ends.

#include <cstdint>

#include "data/stage_settings.h"
#include "draw/dd_surface_data.h"
#include "world/anime.h"

class cPlayField;

// The effect pictures, two per Effect entry n from 1: 2n - 2 the entry's
// strip of cells, 2n - 1 its companion for stretched drawing. The stage
// presentation loads them.
extern cSurfaceVector EffectSD;

class cEffect {
 public:
  // An effect of entry `n` with its top-left at (x, y), drawn `width` x
  // `height` (stretched when that is not the entry's size). A number
  // outside the database is reported, the window asked to close, and entry
  // 0 used.
  void InitPos(int32_t n, double x, double y, int32_t width, int32_t height, int32_t runsWhilePaused);
  // A hit spark of entry `n` centred on the overlap of two rectangles
  // (stage pixels, both corners included; no overlap counts as the point
  // 0, 0) and jittered by up to 4 pixels either way on each axis, x first;
  // a scalable entry grows with `sizeFactor`, its jitter too.
  void InitHit(int32_t n, const ObjectBox& a, const ObjectBox& b, int32_t sizeFactor);
  // Plays entry `n`'s sequence of the effect step table from its start.
  void SetAnime(int32_t n);
  // The step before drawing: the animation advances unless `paused` (an
  // effect that runs while paused always advances); 1 when the effect is
  // over and must be removed, else 0.
  int32_t StepLook(int32_t paused);
  // Draws the animation's current cell.
  void Draw(DDSURFACEDATA* target) const;

  int32_t m_nEffect = 0;  // Effect database entry
  double m_dX = 0;        // top-left corner in stage pixels
  double m_dY = 0;
  int32_t m_nWidth = 0;  // size drawn
  int32_t m_nHeight = 0;
  int32_t m_bScaled = 0;  // drawn stretched from the database size
  cAnime m_Anime;
  int32_t m_bRunsWhilePaused = 0;
};

// Steps every effect of the field in list order and erases those that end.
void StepEffects(cPlayField& field, int32_t paused);
// Draws every effect of the field in list order.
void DrawEffects(const cPlayField& field, DDSURFACEDATA* target);
