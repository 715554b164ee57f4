// Drawing characters and the hero.
//
// Stand-ins until character drawing is built: nothing is drawn, and a
// dying display is over at once.

#include "world/game_obj.h"

void cGameObj::Draw(DDSURFACEDATA* /*target*/, int32_t /*paused*/) {}

int32_t cGameObj::DrawDying(DDSURFACEDATA* /*target*/, int32_t /*paused*/) { return 1; }

void cGameObj::DrawHPGauge(DDSURFACEDATA* /*target*/) {}

void cGameObj::DrawSPGauge(DDSURFACEDATA* /*target*/) {}
