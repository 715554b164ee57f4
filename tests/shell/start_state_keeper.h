#pragma once
// Puts back what a start of the game loads into the long-lived objects, so
// that a test running start-up leaves the next test the program's initial
// state: the shell's frame step as the test found it, the lower layers'
// objects through their keepers (the scenes' and the world's among them:
// objects left in play would point into the databases put back), and what
// start-up fills emptied.

#include <optional>

#include "data/data_state_keeper.h"
#include "data/effect_templates.h"
#include "draw/dd_backend.h"
#include "draw/draw_state_keeper.h"
#include "draw/font.h"
#include "flow/flow_state_keeper.h"
#include "input/key_config.h"
#include "platform/close_signals.h"
#include "platform/video/video_settings.h"
#include "scenes/scene_state_keeper.h"
#include "shell/sound_slots.h"
#include "shell/win_main.h"
#include "sound/sound_state_keeper.h"
#include "support/process_state_keeper.h"

namespace testutil {

class StartStateKeeper {
 public:
  StartStateKeeper() = default;
  ~StartStateKeeper() {
    // The scenes and the world let go of their surfaces while drawing runs.
    sceneState_.reset();
    flowState_.reset();
    DDRelease();
    DDHost = DDHostServices{};
    InitFontTable();
    ResetVideoSettings();
    FrameStep = frameStep_;
    SetCloseSignalReport(nullptr);  // WinMain's report of the close signals taken
    KeyConfig = {};
    SoundSlots = {};
    for (auto* list : {&CharaEffectFwd, &CharaEffectRev}) list->clear();  // they pointed into the loaded lists
    for (auto* list : {&ScrEffectFwd, &ScrEffectRev}) list->clear();
  }
  StartStateKeeper(const StartStateKeeper&) = delete;
  StartStateKeeper& operator=(const StartStateKeeper&) = delete;

 private:
  DataStateKeeper dataState_;
  DrawStateKeeper drawState_;
  SoundStateKeeper soundState_;
  ProcessStateKeeper runFlags_;
  std::optional<FlowStateKeeper> flowState_{std::in_place};
  std::optional<SceneStateKeeper> sceneState_{std::in_place};
  int (*frameStep_)() = FrameStep;
};

}  // namespace testutil
