// "ステージクリア" and "アイテムの取得": the commands that end the stage or
// hand the hero an item, both through the play field's stop code.
#include <algorithm>
#include <vector>

#include "data/def_reference.h"
#include "data/load_context.h"
#include "data/save_data.h"
#include "data/world_map.h"
#include "flow/command_table.h"
#include "flow/executors.h"
#include "support/message_box.h"
#include "support/paths.h"
#include "support/report_log.h"
#include "world/hero.h"
#include "world/play_field.h"

namespace {

// Parameters of "ステージクリア".
enum : int32_t {
  kParamNext = 0,
  kParamNextNumber = 1,
  kParamMapPosOn = 2,
  kParamMapX = 3,
  kParamMapY = 4,
  kParamStartOn = 5,
  kParamStartX = 6,
  kParamStartY = 7,
  kParamStartFacing = 8,
};

enum : int32_t {
  kNextInSeries = 0,  // "次のステージへ"
  kNextByNumber = 1,  // "番号で指定"
  kNextByPath = 2,    // "パスで指定"
  kWorldClear = 3,    // "ワールドクリア"
};

// Start facing 2: the hero's facing at the clear ("ステージクリア時の向きと同じ").
constexpr int32_t kStartFacingAsNow = 2;

// Items that get items run inside each other; deeper gets do nothing.
constexpr int32_t kMaxGetItemDepth = 16;

void SetNextStage(cPlayField& field, const cFlowCmd& command) {
  const int32_t current = SaveData.nPartNo;
  switch (CmdParam(command, kParamNext)) {
    case kNextInSeries:
      field.m_nNextStage = current + 1;
      field.m_strNextStage.clear();
      break;
    case kNextByNumber:
      field.m_nNextStage = CmdParam(command, kParamNextNumber);
      field.m_strNextStage.clear();
      break;
    case kNextByPath:
      field.m_nNextStage = current;
      field.m_strNextStage.clear();
      if (command.text.empty()) {
        ErrorBoxPrintf("ステージファイル %s が不正です。\nステージファイルとして認識できません。", command.text.c_str());
        break;
      }
      // The base name with its dot: the numbered versions of the file are
      // looked for under it.
      field.m_strNextStage = command.text;
      StripExtension(field.m_strNextStage);
      field.m_strNextStage += '.';
      break;
    case kWorldClear:
      field.m_nNextStage = 0;
      field.m_strNextStage.clear();
      break;
    default: break;
  }
}

// A world-map cell within the map: at most its last column or row, and
// never below 0.
int32_t WithinMap(int32_t value, int32_t size) { return std::max(0, std::min(value, size - 1)); }

}  // namespace

int32_t ExecStageClear(cGameObj& /*object*/, const cFlowCmd& command) {
  SetNextStage(*PlayScene, command);
  if (CmdParam(command, kParamMapPosOn) != 0) {
    SaveData.MapX = WithinMap(CmdParam(command, kParamMapX), WorldMap.Width);
    SaveData.MapY = WithinMap(CmdParam(command, kParamMapY), WorldMap.Height);
    SaveData.nWalkDir = 0;  // facing down
  }
  SaveData.bStartPos = CmdParam(command, kParamStartOn) != 0 ? 1 : 0;
  if (SaveData.bStartPos != 0) {
    SaveData.StartX = CmdParam(command, kParamStartX);
    SaveData.StartY = CmdParam(command, kParamStartY);
    const int32_t facing = CmdParam(command, kParamStartFacing);
    SaveData.StartDir = facing == kStartFacingAsNow && !Player.empty() ? Player[0].m_nFacing : facing;
  }
  return kStopStageEnd;
}

void ExecGetItem(cGameObj& /*object*/, const cFlowCmd& command) {
  static thread_local int32_t depth = 0;
  // Palette 0 is the common palette, 1 the stage's; any other takes
  // nothing and leaves the stop code alone.
  const int32_t palette = CmdParam(command, 0);
  if ((palette != 0 && palette != 1) || Player.empty()) return;
  const cDefPalette* source = CurrentPalettes().Of(palette == 0 ? kRefCommon : kRefStage);
  if (source == nullptr || source->ItemDefs.empty()) return;
  if (depth >= kMaxGetItemDepth) {
    ReportPrintf("アイテムの取得が %d 重になりました：それ以上は取得しません", depth + 1);
    return;
  }
  // The item's commands run on a copy: arrange bindings rewrite the
  // commands they precede.
  std::vector<cFlowCmd> commands = source->ItemDefs[CmdParam(command, 1)].commands;
  ++depth;
  const int32_t result = Player[0].RunItemCommands(commands);
  --depth;
  PlayScene->m_nStopCode = result;
}
