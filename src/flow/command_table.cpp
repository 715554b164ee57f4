#include "flow/command_table.h"

#include <tuple>

#include "data/command_kinds.h"
#include "flow/executors.h"
#include "flow/flow_run.h"
#include "flow/status_ops.h"
#include "support/report_log.h"
#include "world/game_obj.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/play_field.h"

static_assert(kCharaCommandKinds == std::tuple_size_v<decltype(CharaCmdKinds)>);
static_assert(kItemCommandKinds == std::tuple_size_v<decltype(ItemCmdKinds)>);

namespace {

// ---- Character kinds whose body takes the command record.

template <auto Body>
int32_t RunBody(cGameObj& object, cFlowCmdRun& entry) {
  Body(object, *entry.m_pCmd);
  return 0;
}

// The stop code of a cleared stage goes to the play field.
int32_t RunStageClear(cGameObj& object, cFlowCmdRun& entry) {
  PlayScene->m_nStopCode = ExecStageClear(object, *entry.m_pCmd);
  return PlayScene->m_nStopCode;
}

// A message continues the one its flow showed before it.
int32_t RunMessage(cGameObj& object, cFlowCmdRun& entry) {
  const cFlowRun* run = PlayScene->m_pCurFlowRun;
  ExecMessage(object, *entry.m_pCmd, run != nullptr ? run->m_bMsgChain : 0);
  return 0;
}

int32_t RunPlaySe(cGameObj& object, cFlowCmdRun& entry) {
  ExecPlaySe(*entry.m_pCmd, object);
  return 0;
}

// ---- Item kinds: the same bodies on the hero; each gives 0 but the stage
// clear, which ends the item's command list.

template <auto Body>
int32_t RunItemBody(cHero& hero, cFlowCmd& command) {
  Body(hero, command);
  return 0;
}

int32_t RunItemChangeFlows(cHero& hero, cFlowCmd& command) {
  ChangeFlows(hero, command, 0);
  return 0;
}

int32_t RunItemStageClear(cHero& hero, cFlowCmd& command) {
  ExecStageClear(hero, command);
  return 1;
}

// The messages of one item's command list continue each other.
int32_t RunItemMessage(cHero& hero, cFlowCmd& command) {
  ExecMessage(hero, command, PlayScene->m_bItemMsg);
  PlayScene->m_bItemMsg = 1;
  return 0;
}

int32_t RunItemPlaySe(cHero& hero, cFlowCmd& command) {
  ExecPlaySe(command, hero);
  return 0;
}

// "ウエイト" waits by its duration and "ループ" was unrolled when the flow
// was built: neither has an executor, as kind 0.
constexpr std::array<CharaCommandExecutor, kCharaCommandKinds> kCharaExecutors = {
    nullptr,                        // 0
    nullptr,                        // 1 "ウエイト"
    &ExecStraightMove,              // 2
    &ExecTurnBackMove,              // 3
    &ExecCircleMove,                // 4
    &ExecChargeMove,                // 5
    &ExecHomingMove,                // 6
    &ExecAvoidMove,                 // 7
    &ExecDisableMove,               // 8
    &ExecFacingCommand,             // 9
    &ExecJumpCommand,               // 10
    &ExecShotCommand,               // 11
    &ExecSwordCommand,              // 12
    &ExecSummonBlockCommand,        // 13
    &ExecSummonCharaCommand,        // 14
    &ExecSummonItemCommand,         // 15
    &RunBody<ExecFlowOp>,           // 16
    &RunStageClear,                 // 17
    &RunBody<ExecGameWait>,         // 18
    &RunMessage,                    // 19
    &RunBody<ExecWarp>,             // 20
    &RunBody<ExecSetTarget>,        // 21
    &RunBody<ExecStatusOp>,         // 22
    &RunBody<ExecStatusOp2>,        // 23
    &RunBody<ExecVanish>,           // 24
    &RunBody<ExecGetItem>,          // 25
    &RunBody<ExecChangeGraphic>,    // 26
    &RunBody<ExecChangeAnimeSet>,   // 27
    &RunBody<ExecRunAnime>,         // 28
    &RunBody<ExecEffect>,           // 29
    &RunBody<ExecCharaEffect>,      // 30
    &RunBody<ExecScreenEffect>,     // 31
    &RunBody<ExecShowPicture>,      // 32
    &RunBody<ExecScreenColor>,      // 33
    &RunBody<ExecChangeBack>,       // 34
    &RunPlaySe,                     // 35
    &RunBody<ExecPlayBgm>,          // 36
    &RunBody<ExecRunCode>,          // 37
    &RunBody<ExecArrange>,          // 38
    nullptr,                        // 39 "ループ"
};

constexpr std::array<ItemCommandExecutor, kItemCommandKinds> kItemExecutors = {
    nullptr,                            // 0
    &RunItemChangeFlows,                // 1 "フローの変更"
    &RunItemStageClear,                 // 2 = 17
    &RunItemBody<ExecGameWait>,         // 3 = 18
    &RunItemMessage,                    // 4 = 19
    &RunItemBody<ExecWarp>,             // 5 = 20
    &RunItemBody<ExecSetTarget>,        // 6 = 21
    &RunItemBody<ExecStatusOp>,         // 7 = 22
    &RunItemBody<ExecStatusOp2>,        // 8 = 23
    &RunItemBody<ExecVanish>,           // 9 = 24
    &RunItemBody<ExecGetItem>,          // 10 = 25
    &RunItemBody<ExecChangeGraphic>,    // 11 = 26
    &RunItemBody<ExecChangeAnimeSet>,   // 12 = 27
    &RunItemBody<ExecRunAnime>,         // 13 = 28
    &RunItemBody<ExecEffect>,           // 14 = 29
    &RunItemBody<ExecCharaEffect>,      // 15 = 30
    &RunItemBody<ExecScreenEffect>,     // 16 = 31
    &RunItemBody<ExecShowPicture>,      // 17 = 32
    &RunItemBody<ExecScreenColor>,      // 18 = 33
    &RunItemBody<ExecChangeBack>,       // 19 = 34
    &RunItemPlaySe,                     // 20 = 35
    &RunItemBody<ExecPlayBgm>,          // 21 = 36
    &RunItemBody<ExecRunCode>,          // 22 = 37
    &RunItemBody<ExecArrange>,          // 23 = 38
    nullptr,                            // 24 = 39 "ループ"
};

}  // namespace

void InstallCommandExecutors() {
  CharaCommandTable = kCharaExecutors;
  ItemCommandTable = kItemExecutors;
}

int32_t CmdParam(const cFlowCmd& command, int32_t index) {
  const std::vector<int32_t>& params = command.parameters;
  if (static_cast<size_t>(index) < params.size()) [[likely]]
    return params[static_cast<size_t>(index)];
  ReportVectorIndexError(index, params.size(), sizeof(int32_t));
  return params[0];
}

int32_t cGameObj::ExecCommand(cFlowCmdRun& entry) {
  // The kind byte is signed. Loading turns a kind outside the table into
  // kind 0, so one found here does nothing; it is reported once, since its
  // entry runs again every sub-step while it lasts.
  const int32_t kind = entry.m_pCmd->kind;
  if (kind < 0 || kind >= kCharaCommandKinds) [[unlikely]] {
    static bool reported = false;
    if (!reported) ReportPrintf("コマンドの種類 %d は存在しません：実行しません", kind);
    reported = true;
    return 0;
  }
  const CharaCommandExecutor executor = CharaCommandTable[static_cast<size_t>(kind)];
  return executor != nullptr ? executor(*this, entry) : 0;
}

int32_t ExecItemCommand(cHero& hero, cFlowCmd& command) {
  int32_t kind = command.kind;
  if (kind < 0 || kind >= kItemCommandKinds) kind = 0;
  const ItemCommandExecutor executor = ItemCommandTable[static_cast<size_t>(kind)];
  return executor != nullptr ? executor(hero, command) : 0;
}
