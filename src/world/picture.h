#pragma once
// A picture shown by the command "ピクチャーの表示": a whole image of the
// picture database over or behind the stage. The play field keeps the
// shown pictures in m_PictureList; the surface of picture k is element k
// of ShowPicSD, made as element k of ShowPicList says (the play field's
// picture routines keep the three in step).

#include <cstdint>

#include "draw/dd_surface_data.h"

class cPicture {
 public:
  // Sets the picture up; a screen-fixed one takes its screen place from the
  // scroll position now.
  void Init(int16_t pictureNo, double x, double y, int32_t width, int32_t height, int32_t screenFixed, int32_t layer,
            int32_t percent, int32_t durationMode, int32_t frames, int32_t waiting, int32_t hasId, int32_t id);
  // The step before drawing: a timed picture's time runs; 1 when it has
  // run out and the picture must be removed. `paused`: the game stands
  // still, so only a waited-for picture's time runs.
  int32_t StepTime(int32_t paused);
  // Draws the picture from `surface` onto `target`.
  void Draw(DDSURFACEDATA* target, DDSURFACEDATA* surface) const;

  int16_t m_nPicture = 0;  // entry of the picture database
  double m_dX = 0;         // top-left in stage pixels
  double m_dY = 0;
  int32_t m_nWidth = 0;  // drawn size
  int32_t m_nHeight = 0;
  int32_t m_bScaled = 0;
  int32_t m_nLayer = 0;  // 0 behind the blocks and objects, 1 over them
  int32_t m_nDurationMode = 0;
  int32_t m_nFramesLeft = 0;
  int32_t m_bWaiting = 0;
  int32_t m_bScreenFixed = 0;
  int32_t m_bScreenPosSet = 0;
  int32_t m_nScreenX = 0;
  int32_t m_nScreenY = 0;
  int32_t m_bHasId = 0;
  int32_t m_nId = 0;
};

extern cSurfaceList ShowPicSD;
extern cPictureList ShowPicList;
