#pragma once
// Puts back the long-lived objects of drawing, sound and input (one layer
// in three folders) as a test found them: the picture table the drawing
// library draws from, which a test may point at a table of its own, and
// the players' input. A fixture that changes any of them holds one keeper.
// The drawing tests' fixture holds one, so that the library never goes on
// pointing into a fixture that is gone.

#include <cstdint>

#include "draw/dd_state.h"
#include "input/input_state.h"

namespace testutil {

class DrawStateKeeper {
 public:
  DrawStateKeeper() = default;
  ~DrawStateKeeper() {
    DDSurfaceArray = surfaceArray_;
    DDPictureTable = pictureTable_;
    DDPictureCount = pictureCount_;
    PadInput = padInput_;
  }
  DrawStateKeeper(const DrawStateKeeper&) = delete;
  DrawStateKeeper& operator=(const DrawStateKeeper&) = delete;

 private:
  DDSURFACEDATA* surfaceArray_ = DDSurfaceArray;
  PICTUREDATA* pictureTable_ = DDPictureTable;
  int32_t pictureCount_ = DDPictureCount;
  cCheckedVector<cInputState> padInput_ = PadInput;
};

}  // namespace testutil
