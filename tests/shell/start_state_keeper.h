#pragma once
// Puts back what a start of the game loads into the long-lived objects, so
// that a test running start-up leaves the next test the program's initial
// state.

#include "data/common_palette.h"
#include "data/database.h"
#include "data/effect_templates.h"
#include "data/load_context.h"
#include "data/player_settings.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "data/system_ini.h"
#include "data/user_option.h"
#include "data/world_map.h"
#include "draw/dd_backend.h"
#include "draw/font.h"
#include "input/input_state.h"
#include "input/key_config.h"
#include "platform/video/video_settings.h"
#include "scenes/scene_manager_state.h"
#include "shell/sound_slots.h"
#include "sound/bgm.h"
#include "sound/sound_effects.h"
#include "support/process_state.h"

namespace testutil {

class StartStateKeeper {
 public:
  StartStateKeeper()
      : context_(LoadContext),
        palette_(CommonPalette),
        worldMap_(WorldMap),
        stage_(Stage),
        playStage_(PlayStage),
        option_(UserOption),
        input_(PadInput) {}
  ~StartStateKeeper() {
    ResetSceneManager();
    DDRelease();
    DDHost = DDHostServices{};
    InitFontTable();
    ResetVideoSettings();
    LoadContext = context_;
    CommonPalette = palette_;
    WorldMap = worldMap_;
    Stage = stage_;
    PlayStage = playStage_;
    UserOption = option_;
    PadInput = input_;
    KeyConfig = {};
    SoundSlots = {};
    SoundTable.clear();
    SoundList.clear();
    BgmOggNames = DefaultBgmOggNames();
    BgmMidiNames = DefaultBgmMidiNames();
    Database.Reset();
    for (auto* list : {&CharaEffectFwd, &CharaEffectRev}) list->clear();  // they pointed into the loaded lists
    for (auto* list : {&ScrEffectFwd, &ScrEffectRev}) list->clear();
    SystemData.Reset();
    SaveData.Reset();
    SystemIni = {};
    WindowSetting = {};
    BootSetting = {};
    bFromEditor = bWindowed = bTimerPacing = bTestPlay = 0;
    bGameStarted = 0;
    bAppActive = 0;
  }
  StartStateKeeper(const StartStateKeeper&) = delete;
  StartStateKeeper& operator=(const StartStateKeeper&) = delete;

 private:
  cLoadContext context_;
  cCommonPalette palette_;
  cWorldMap worldMap_;
  cStage stage_, playStage_;
  cUserOption option_;
  cCheckedVector<cInputState> input_;
};

}  // namespace testutil
