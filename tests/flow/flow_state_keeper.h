#pragma once
// Puts back the long-lived objects of the game world and its flows (one
// layer in two folders) as a test found them: the command tables, in which
// a test may put recorders, the running play field, the trigger watch, the
// object sheets, the block map, the flash colours, the range guide's
// counter and the stretched-drawing switch. The objects in play (heroes,
// characters, items) and the surfaces of the character, sword and effect
// pictures, the shown pictures and the message windows, which a test starts
// without, are removed (the surfaces while
// drawing still runs, so a drawing fixture holds its keeper as a member),
// and this thread's random sequence starts again from its first state. A fixture that changes any of them holds one
// keeper.

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "flow/command_table.h"
#include "draw/dd_surface.h"
#include "world/block_map.h"
#include "world/chara.h"
#include "world/chara_draw.h"
#include "world/flash_color_table.h"
#include "world/effect.h"
#include "world/game_obj.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/message_window.h"
#include "world/picture.h"
#include "world/picture_choice.h"
#include "world/play_field.h"
#include "world/random.h"
#include "world/shot.h"

namespace testutil {

class FlowStateKeeper {
 public:
  FlowStateKeeper() { std::copy(std::begin(FlashColorTable), std::end(FlashColorTable), flashColors_.begin()); }
  ~FlowStateKeeper() {
    Player.clear();
    CharaList.clear();
    ItemList.clear();
    for (cSurfaceVector* sheet : {&CharaSpSD, &SwordSD, &EffectSD}) {
      DDReleaseSurfaces(*sheet);
      sheet->clear();
    }
    DDReleaseSurfaceList(ShowPicSD);
    ShowPicSD.clear();
    ShowPicList.clear();
    ReleaseMessageSurfaces();
    BlockMap = blockMap_;
    VideoStretch = videoStretch_;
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
  cBlockMap blockMap_ = BlockMap;
  int32_t videoStretch_ = VideoStretch;
};

}  // namespace testutil
