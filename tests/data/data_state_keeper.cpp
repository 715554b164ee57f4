/*
 * Copies a fixed set of global records when a keeper is constructed and assigns the copies back
 * when it is destroyed. One function ties the globals into a tuple of references; converting that
 * tuple makes the copies, and assigning to it writes into the globals. A record added there takes
 * part in both steps.
 */
#include "data/data_state_keeper.h"

#include <tuple>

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

namespace {

// Every long-lived record the keeper puts back, in the order it puts them
// back.
auto Records() {
  return std::tie(Stage, PlayStage, Database, AnimeStepTable, EffectStepTable, AnimeSetStepTables, CharaEffectFwd,
                  CharaEffectRev, ScrEffectFwd, ScrEffectRev, CommonPalette, PlayStagePalette, SystemData, SystemIni,
                  UserOption, WindowSetting, BootSetting, SaveData, SaveDataSnap, SaveDataSnapPrev, SaveSlotList,
                  Ranking, Replay, ReplayPrev, WorldMap, LoadContext);
}

template <typename... Record>
std::tuple<Record...> CopiesOf(const std::tuple<Record&...>& records) {
  // The conversion from references to values copies each record.
  return records;
}

}  // namespace

struct DataStateKeeper::Saved {
  decltype(CopiesOf(Records())) copies = CopiesOf(Records());
};

DataStateKeeper::DataStateKeeper() : saved_(std::make_unique<Saved>()) {}

// Defined where Saved is complete, which unique_ptr needs in order to delete it.
DataStateKeeper::~DataStateKeeper() { Records() = saved_->copies; }

}  // namespace testutil
