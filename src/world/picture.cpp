#include "world/picture.h"

// Stand-in until shown pictures are built: nothing is drawn and a picture
// never ends by itself.
int32_t cPicture::Draw(DDSURFACEDATA* /*target*/, DDSURFACEDATA* /*surface*/, int32_t /*paused*/) { return 0; }
