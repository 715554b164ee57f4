#include "scenes/scene_title.h"

#include <string>

#include "data/save_data.h"
#include "data/stage.h"
#include "data/stage_loader.h"
#include "data/system_data.h"
#include "data/system_texts.h"
#include "support/paths.h"
#include "support/process_state.h"

int32_t StartPlayFromFile(const char* path, int32_t findNewest) {
  std::string stage = path != nullptr ? path : "";
  SaveData.Reset();
  if (!LoadStageForPlay(stage.c_str(), findNewest != 0, &PlayStage)) return 0;
  SaveData.nStageNo = 1;
  SaveData.nPartNo = 1;
  // Test play never runs out of lives.
  const int32_t lives = bTestPlay != 0 ? kUnlimitedLives : SystemData.StartLivesFor(kPlayFree);
  SaveData.nStartLives = lives;
  SaveData.nLives = lives == kUnlimitedLives ? lives : lives - 1;
  AbsToRelPath(stage);
  SaveData.SetStageName(stage.c_str(), 0, 0, 0);
  return 1;
}
