// The play frame and the rendering of the stage-play scene.
//
// Stand-ins until the play frame is built: the frame advances nothing and
// draws nothing, and the replay-save keys are never seen.

#include "scenes/scene_play.h"

int32_t cScenePlay::PlayFrame() { return 0; }

void cScenePlay::Render(int32_t /*bPlaying*/, int32_t /*bPaused*/, int32_t /*bTimeSound*/, int32_t /*bCaption*/) {}

void cScenePlay::BuildShotSheets() {}

int32_t ReplaySaveKeys() { return 0; }
