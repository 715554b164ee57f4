// Placement, summons, activation and the per-frame services of the
// stage-play scene.
//
// Stand-in until they are built: Space never pauses.

#include "scenes/scene_play.h"

int32_t cScenePlay::CheckPauseKey() { return 0; }
