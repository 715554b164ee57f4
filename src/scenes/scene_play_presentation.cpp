// The stage-play presentation: picture sets, backgrounds, the block layer,
// the status bar and the screen colour.
//
// Stand-ins until it is built: the picture sets load nothing.

#include "scenes/scene_play.h"

void LoadCharaBitmaps() {}

void LoadSwordPictures() {}

void LoadEffectBitmaps() {}
