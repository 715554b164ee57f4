#pragma once
// The character command executors, by command kind. A flow hands each of
// its command entries to its object's dispatcher (cGameObj::ExecCommand),
// which calls the executor of the command's kind with the object and the
// entry; the executors fill this table. The result is a stop code: 0 go on,
// 1 the stage ends, 2 the hero is defeated.

#include <array>
#include <cstdint>

#include "data/flow_cmd.h"

class cGameObj;
struct cFlowCmdRun;

// Character command kinds the flow runtime and the game world tell apart.
enum CharaCmdKind : int8_t {
  kCmdStraightMove = 2,  // "直線移動"
  kCmdTurnBackMove = 3,  // "地上折り返し移動"
  kCmdCircleMove = 4,    // "円移動"
  kCmdChargeMove = 5,    // "突撃移動"
  kCmdHomingMove = 6,    // "誘導移動"
  kCmdAvoidMove = 7,     // "画面外回避移動"
  kCmdJump = 10,         // "ジャンプ"
  kCmdShot = 11,         // "ショット"
  kCmdSword = 12,        // "ソード"
  kCmdSummonBlock = 13,  // "ブロック召喚"
  kCmdSummonChara = 14,  // "キャラ召喚"
  kCmdSummonItem = 15,   // "アイテム召喚"
  kCmdFlowOp = 16,       // "フローの操作": the first kind a stage-start flow runs
  kCmdMessage = 19,      // "メッセージ"
  kCmdArrange = 38,      // "アレンジ"
  kCmdLoop = 39,         // "ループ"
};
// "ループ" in the item set.
constexpr int8_t kItemCmdLoop = 24;

constexpr int32_t kCharaCommandKinds = 40;

using CharaCommandExecutor = int32_t (*)(cGameObj& object, cFlowCmdRun& entry);

// Entry k executes the commands of kind k; an empty entry does nothing and
// gives 0.
extern std::array<CharaCommandExecutor, kCharaCommandKinds> CharaCommandTable;

// Parameter `index` of `command`. An index beyond the list is a bad index
// of the guarded vectors: logged, the window asked to close, parameter 0
// read instead.
int32_t CmdParam(const cFlowCmd& command, int32_t index);
