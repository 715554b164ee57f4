#pragma once
// Puts back the long-lived objects of drawing, sound and input (one layer
// in three folders) as a test found them: the picture table the drawing
// library draws from, which a test may point at a table of its own, the
// entries of the runtime's picture table, which loading a stage renames,
// the colour depth, which a test may set without starting the library, the
// players' input and the key settings. The back ends' contexts are not
// among them: the library's release frees them, which may come after a
// fixture's keeper has gone. A fixture that changes any of them holds one keeper.
// The drawing tests' fixture holds one, so that the library never goes on
// pointing into a fixture that is gone.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "draw/dd_state.h"
#include "draw/picture_table.h"
#include "input/input_state.h"
#include "input/key_config.h"

namespace testutil {

class DrawStateKeeper {
 public:
  DrawStateKeeper() = default;
  ~DrawStateKeeper() {
    DDSurfaceArray = surfaceArray_;
    DDPictureTable = pictureTable_;
    DDPictureCount = pictureCount_;
    std::copy(pictureEntries_.begin(), pictureEntries_.end(), PictureTable);
    DDColorBits = colorBits_;
    PadInput = padInput_;
    KeyConfig = keyConfig_;
  }
  DrawStateKeeper(const DrawStateKeeper&) = delete;
  DrawStateKeeper& operator=(const DrawStateKeeper&) = delete;

 private:
  DDSURFACEDATA* surfaceArray_ = DDSurfaceArray;
  PICTUREDATA* pictureTable_ = DDPictureTable;
  int32_t pictureCount_ = DDPictureCount;
  std::vector<PICTUREDATA> pictureEntries_{std::begin(PictureTable), std::end(PictureTable)};
  int32_t colorBits_ = DDColorBits;
  cCheckedVector<cInputState> padInput_ = PadInput;
  KEYCONFIGDATA keyConfig_ = KeyConfig;
};

}  // namespace testutil
