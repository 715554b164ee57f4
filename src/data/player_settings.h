#pragma once
// Two small player files under user_data: the game window's place and size
// (Window.dat, written when the window closes and read at start-up in
// window mode) and the drawing back end chosen at start-up (Boot.dat).

#include <cstdint>

#include "data/record.h"
#include "platform/window_room.h"

// user_data\Window.dat: the outer window's top-left, the client size and
// whether the window was maximized.
class cWindowSetting : public cRecord {
 public:
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;   // client width
  int32_t height = 0;  // client height
  int32_t maximized = 0;

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  using cRecord::Load;
  // Reads the file at `path`, then keeps the whole window on the screen
  // (FitWholeWindow in `room`): a damaged file, or one written on a larger
  // display, never puts the window where the player cannot reach it, and a
  // size no window has opens the window at its own; a place and size that
  // fit come back as they were.
  bool Load(const char* path, const WindowRoom& room);
  void Set(int32_t nX, int32_t nY, int32_t nWidth, int32_t nHeight, int32_t bMaximized);
};

// user_data\Boot.dat: the drawing back end to use when System.ini leaves it
// open, and whether to ask for it at every start. A missing or unusable
// file leaves the defaults: Direct3D, ask (an unusable one is said).
class cBootSetting : public cRecord {
 public:
  int32_t nDrawMode = 1;  // 1 Direct3D, 0 DirectDraw
  int32_t bDontAsk = 0;   // 1: the start-up question is not shown

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
};

extern cWindowSetting WindowSetting;
extern cBootSetting BootSetting;
