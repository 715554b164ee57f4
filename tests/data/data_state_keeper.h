#pragma once
// Puts back the data layer's long-lived objects as a test found them: the
// stage and the play stage, the databases with their step tables, the
// effect templates built from them and the common palette, System.dat
// and System.ini, the player's options and settings files, the progress and
// its snapshots and the save slots, the ranking being shown, the replays, the world map and the load
// context. A fixture
// that changes any of them holds one keeper.

#include "data/common_palette.h"
#include "data/database.h"
#include "data/def_reference.h"
#include "data/effect_templates.h"
#include "data/load_context.h"
#include "data/player_settings.h"
#include "data/ranking.h"
#include "data/replay.h"
#include "data/save_slot.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "data/system_ini.h"
#include "data/user_option.h"
#include "data/world_map.h"

namespace testutil {

class DataStateKeeper {
 public:
  DataStateKeeper() = default;
  ~DataStateKeeper() {
    Stage = stage_;
    PlayStage = playStage_;
    Database = database_;
    AnimeStepTable = animeSteps_;
    EffectStepTable = effectSteps_;
    AnimeSetStepTables = animeSetSteps_;
    CharaEffectFwd = charaEffectsForward_;
    CharaEffectRev = charaEffectsBack_;
    ScrEffectFwd = screenEffectsForward_;
    ScrEffectRev = screenEffectsBack_;
    CommonPalette = commonPalette_;
    PlayStagePalette = playStagePalette_;
    SystemData = systemData_;
    SystemIni = systemIni_;
    UserOption = userOption_;
    WindowSetting = windowSetting_;
    BootSetting = bootSetting_;
    SaveData = saveData_;
    SaveDataSnap = saveDataSnap_;
    SaveDataSnapPrev = saveDataSnapPrev_;
    SaveSlotList = saveSlots_;
    Ranking = ranking_;
    Replay = replay_;
    ReplayPrev = replayPrev_;
    WorldMap = worldMap_;
    LoadContext = loadContext_;
  }
  DataStateKeeper(const DataStateKeeper&) = delete;
  DataStateKeeper& operator=(const DataStateKeeper&) = delete;

 private:
  cStage stage_ = Stage;
  cStage playStage_ = PlayStage;
  cDatabase database_ = Database;
  StepTable animeSteps_ = AnimeStepTable;
  StepTable effectSteps_ = EffectStepTable;
  cCheckedVector<StepTable> animeSetSteps_ = AnimeSetStepTables;
  cCheckedVector<cCharaEffect> charaEffectsForward_ = CharaEffectFwd;
  cCheckedVector<cCharaEffect> charaEffectsBack_ = CharaEffectRev;
  cCheckedVector<cScreenEffect> screenEffectsForward_ = ScrEffectFwd;
  cCheckedVector<cScreenEffect> screenEffectsBack_ = ScrEffectRev;
  cCommonPalette commonPalette_ = CommonPalette;
  const cDefPalette* playStagePalette_ = PlayStagePalette;
  cSystemData systemData_ = SystemData;
  cSystemIni systemIni_ = SystemIni;
  cUserOption userOption_ = UserOption;
  cWindowSetting windowSetting_ = WindowSetting;
  cBootSetting bootSetting_ = BootSetting;
  cSaveData saveData_ = SaveData;
  cSaveData saveDataSnap_ = SaveDataSnap;
  cSaveData saveDataSnapPrev_ = SaveDataSnapPrev;
  cCheckedVector<cSaveSlot> saveSlots_ = SaveSlotList;
  cRanking ranking_ = Ranking;
  cReplay replay_ = Replay;
  cReplay replayPrev_ = ReplayPrev;
  cWorldMap worldMap_ = WorldMap;
  cLoadContext loadContext_ = LoadContext;
};

}  // namespace testutil
