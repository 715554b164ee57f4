#pragma once
// Puts back the long-lived objects of the game world and its flows (one
// layer in two folders) as a test found them: the command tables, in which
// a test may put recorders, the running play field, the trigger watch, the
// object sheets, the flash colours and the range guide's counter. The
// objects in play (heroes, characters, items), which a test starts
// without, are removed, and this thread's random sequence starts again
// from its first state. A fixture that changes any of them holds one
// keeper.

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "flow/command_table.h"
#include "world/chara.h"
#include "world/chara_draw.h"
#include "world/flash_color_table.h"
#include "world/game_obj.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/picture_choice.h"
#include "world/play_field.h"
#include "world/random.h"

namespace testutil {

class FlowStateKeeper {
 public:
  FlowStateKeeper() { std::copy(std::begin(FlashColorTable), std::end(FlashColorTable), flashColors_.begin()); }
  ~FlowStateKeeper() {
    Player.clear();
    CharaList.clear();
    ItemList.clear();
    CharaCommandTable = charaCommands_;
    ItemCommandTable = itemCommands_;
    PlayScene = playScene_;
    TriggerWatch = triggerWatch_;
    ObjectSheets = objectSheets_;
    std::copy(flashColors_.begin(), flashColors_.end(), std::begin(FlashColorTable));
    RangeGuideCounter = rangeGuideCounter_;
    GameSrand(1);
  }
  FlowStateKeeper(const FlowStateKeeper&) = delete;
  FlowStateKeeper& operator=(const FlowStateKeeper&) = delete;

 private:
  std::array<CharaCommandExecutor, kCharaCommandKinds> charaCommands_ = CharaCommandTable;
  std::array<ItemCommandExecutor, kItemCommandKinds> itemCommands_ = ItemCommandTable;
  cPlayField* playScene_ = PlayScene;
  decltype(TriggerWatch) triggerWatch_ = TriggerWatch;
  cObjectSheets objectSheets_ = ObjectSheets;
  std::array<cFlashColor, kFlashColors> flashColors_{};
  int32_t rangeGuideCounter_ = RangeGuideCounter;
};

}  // namespace testutil
