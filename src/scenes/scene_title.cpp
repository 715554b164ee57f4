#include "scenes/scene_title.h"

#include "data/stage.h"
#include "data/stage_loader.h"

// Stand-in until the title scene is built: the stage file is loaded again,
// the progress is left as it is.
int32_t StartPlayFromFile(const char* path, int32_t findNewest) {
  return LoadStageForPlay(path, findNewest != 0, &PlayStage) ? 1 : 0;
}
