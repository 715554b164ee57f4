#include "data/data_state_keeper.h"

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

struct DataStateKeeper::Saved {
  cStage stage = Stage;
  cStage playStage = PlayStage;
  cDatabase database = Database;
  StepTable animeSteps = AnimeStepTable;
  StepTable effectSteps = EffectStepTable;
  cCheckedVector<StepTable> animeSetSteps = AnimeSetStepTables;
  cCheckedVector<cCharaEffect> charaEffectsForward = CharaEffectFwd;
  cCheckedVector<cCharaEffect> charaEffectsBack = CharaEffectRev;
  cCheckedVector<cScreenEffect> screenEffectsForward = ScrEffectFwd;
  cCheckedVector<cScreenEffect> screenEffectsBack = ScrEffectRev;
  cCommonPalette commonPalette = CommonPalette;
  const cDefPalette* playStagePalette = PlayStagePalette;
  cSystemData systemData = SystemData;
  cSystemIni systemIni = SystemIni;
  cUserOption userOption = UserOption;
  cWindowSetting windowSetting = WindowSetting;
  cBootSetting bootSetting = BootSetting;
  cSaveData saveData = SaveData;
  cSaveData saveDataSnap = SaveDataSnap;
  cSaveData saveDataSnapPrev = SaveDataSnapPrev;
  cCheckedVector<cSaveSlot> saveSlots = SaveSlotList;
  cRanking ranking = Ranking;
  cReplay replay = Replay;
  cReplay replayPrev = ReplayPrev;
  cWorldMap worldMap = WorldMap;
  cLoadContext loadContext = LoadContext;
};

DataStateKeeper::DataStateKeeper() : saved_(std::make_unique<Saved>()) {}

DataStateKeeper::~DataStateKeeper() {
  const Saved& s = *saved_;
  Stage = s.stage;
  PlayStage = s.playStage;
  Database = s.database;
  AnimeStepTable = s.animeSteps;
  EffectStepTable = s.effectSteps;
  AnimeSetStepTables = s.animeSetSteps;
  CharaEffectFwd = s.charaEffectsForward;
  CharaEffectRev = s.charaEffectsBack;
  ScrEffectFwd = s.screenEffectsForward;
  ScrEffectRev = s.screenEffectsBack;
  CommonPalette = s.commonPalette;
  PlayStagePalette = s.playStagePalette;
  SystemData = s.systemData;
  SystemIni = s.systemIni;
  UserOption = s.userOption;
  WindowSetting = s.windowSetting;
  BootSetting = s.bootSetting;
  SaveData = s.saveData;
  SaveDataSnap = s.saveDataSnap;
  SaveDataSnapPrev = s.saveDataSnapPrev;
  SaveSlotList = s.saveSlots;
  Ranking = s.ranking;
  Replay = s.replay;
  ReplayPrev = s.replayPrev;
  WorldMap = s.worldMap;
  LoadContext = s.loadContext;
}

}  // namespace testutil
