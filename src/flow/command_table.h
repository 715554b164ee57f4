#pragma once
// The command executors, by command kind. A flow hands each of its command
// entries to its object's dispatcher (cGameObj::ExecCommand), which calls
// the executor of the command's kind with the object and the entry; the
// hero runs the commands of an item it takes through the item table with
// the command itself. Item kind k from 2 on runs the executor of character
// kind k + 15. The result is a stop code: 0 go on, 1 the stage ends, 2 the
// hero is defeated. Start-up fills both tables (InstallCommandExecutors).

#include <array>
#include <cstdint>

#include "data/flow_cmd.h"

class cGameObj;
class cHero;
struct cFlowCmdRun;

// Character command kinds the flow runtime and the game world tell apart.
enum CharaCmdKind : int8_t {
  kCmdWait = 1,           // "ウエイト"
  kCmdStraightMove = 2,   // "直線移動"
  kCmdTurnBackMove = 3,   // "地上折り返し移動"
  kCmdCircleMove = 4,     // "円移動"
  kCmdChargeMove = 5,     // "突撃移動"
  kCmdHomingMove = 6,     // "誘導移動"
  kCmdAvoidMove = 7,      // "画面外回避移動"
  kCmdDisableMove = 8,    // "移動の無効化"
  kCmdFacing = 9,         // "向き変更"
  kCmdJump = 10,          // "ジャンプ"
  kCmdShot = 11,          // "ショット"
  kCmdSword = 12,         // "ソード"
  kCmdSummonBlock = 13,   // "ブロック召喚"
  kCmdSummonChara = 14,   // "キャラ召喚"
  kCmdSummonItem = 15,    // "アイテム召喚"
  kCmdFlowOp = 16,        // "フローの操作": the first kind a stage-start flow runs
  kCmdStageClear = 17,    // "ステージクリア"
  kCmdGameWait = 18,      // "ゲームウエイト"
  kCmdMessage = 19,       // "メッセージ"
  kCmdWarp = 20,          // "ワープ"
  kCmdSetTarget = 21,     // "ターゲットの設定"
  kCmdStatusOp = 22,      // "ステータスの操作"
  kCmdStatusOp2 = 23,     // "ステータスの操作2"
  kCmdVanish = 24,        // "消滅"
  kCmdGetItem = 25,       // "アイテムの取得"
  kCmdChangeGraphic = 26, // "グラフィックの変更"
  kCmdChangeAnimeSet = 27,  // "基本アニメセットの変更"
  kCmdRunAnime = 28,      // "アニメの実行"
  kCmdEffect = 29,        // "エフェクトの実行"
  kCmdCharaEffect = 30,   // "キャラエフェクトの実行"
  kCmdScreenEffect = 31,  // "画面エフェクトの実行"
  kCmdShowPicture = 32,   // "ピクチャーの表示"
  kCmdScreenColor = 33,   // "画面の色を変更"
  kCmdChangeBack = 34,    // "背景の変更"
  kCmdPlaySe = 35,        // "効果音の再生"
  kCmdPlayBgm = 36,       // "BGMの再生"
  kCmdRunCode = 37,       // "コードの実行"
  kCmdArrange = 38,       // "アレンジ"
  kCmdLoop = 39,          // "ループ"
};

// Item command kinds with an executor of their own; kind k of the others
// (2..24) is character kind k + kItemToCharaKind.
constexpr int8_t kItemCmdChangeFlows = 1;  // "フローの変更"
constexpr int8_t kItemCmdStageClear = 2;   // "ステージクリア"
constexpr int8_t kItemCmdMessage = 4;      // "メッセージ"
constexpr int8_t kItemCmdArrange = 23;     // "アレンジ"
constexpr int8_t kItemCmdLoop = 24;        // "ループ"
constexpr int32_t kItemToCharaKind = 15;

constexpr int32_t kCharaCommandKinds = 40;
constexpr int32_t kItemCommandKinds = 25;

using CharaCommandExecutor = int32_t (*)(cGameObj& object, cFlowCmdRun& entry);
using ItemCommandExecutor = int32_t (*)(cHero& hero, cFlowCmd& command);

// Entry k executes the commands of kind k; an empty entry does nothing and
// gives 0.
extern std::array<CharaCommandExecutor, kCharaCommandKinds> CharaCommandTable;
extern std::array<ItemCommandExecutor, kItemCommandKinds> ItemCommandTable;

// Fills both tables with the executors.
void InstallCommandExecutors();

// Runs one item command on `hero` by the executor of its kind. The kind
// byte is signed; one outside the table runs as kind 0, which does nothing.
int32_t ExecItemCommand(cHero& hero, cFlowCmd& command);

// Parameter `index` of `command`. An index beyond the list is a bad index
// of the guarded vectors: logged, the window asked to close, parameter 0
// read instead.
int32_t CmdParam(const cFlowCmd& command, int32_t index);
