#pragma once
// The command executors that fill the tables of command_table.h; only the
// flow folder includes this header.
//
// An entry executor works on the command's run entry (movement, facing,
// jump, shot, sword, summons): it keeps its state there, and acts once per
// run where the command says so. Every other kind has a body that takes the
// command record itself, so that the item set runs the same body; the
// tables wrap them. Parameters are read through CmdParam (guarded); where a
// parameter is a byte or a 16-bit value, only its low bits count, signed.

#include <cstdint>

#include "data/flow_cmd.h"

class cGameObj;
struct cFlowCmdRun;

// The drawing's held view position goes: the object is drawn where it is
// (simple_commands.cpp).
void ClearDrawLatches(cGameObj& object);

// ---- Entry executors (simple_commands.cpp)
// "向き変更": only for an object whose facing is fixed ("向き固定"), once.
int32_t ExecFacingCommand(cGameObj& object, cFlowCmdRun& entry);
// "ジャンプ": the object's jump, every step of the entry.
int32_t ExecJumpCommand(cGameObj& object, cFlowCmdRun& entry);
// "ショット", "ソード" and the three summons: once per run, with the start
// sound.
int32_t ExecShotCommand(cGameObj& object, cFlowCmdRun& entry);
int32_t ExecSwordCommand(cGameObj& object, cFlowCmdRun& entry);
int32_t ExecSummonBlockCommand(cGameObj& object, cFlowCmdRun& entry);
int32_t ExecSummonCharaCommand(cGameObj& object, cFlowCmdRun& entry);
int32_t ExecSummonItemCommand(cGameObj& object, cFlowCmdRun& entry);

// ---- Movement (movement_commands.cpp): kinds 2 to 8, every step.
int32_t ExecStraightMove(cGameObj& object, cFlowCmdRun& entry);
int32_t ExecTurnBackMove(cGameObj& object, cFlowCmdRun& entry);
int32_t ExecCircleMove(cGameObj& object, cFlowCmdRun& entry);
int32_t ExecChargeMove(cGameObj& object, cFlowCmdRun& entry);
int32_t ExecHomingMove(cGameObj& object, cFlowCmdRun& entry);
int32_t ExecAvoidMove(cGameObj& object, cFlowCmdRun& entry);
int32_t ExecDisableMove(cGameObj& object, cFlowCmdRun& entry);

// ---- Bodies of the record kinds. The object is the running object (the
// hero for item commands).
// "フローの操作" (flow_op.cpp).
void ExecFlowOp(cGameObj& object, const cFlowCmd& command);
// "ステージクリア": sets the next stage and the next start; always 1, the
// stop code of a cleared stage (stage_commands.cpp).
int32_t ExecStageClear(cGameObj& object, const cFlowCmd& command);
// "アイテムの取得": the hero runs the commands of an item definition; their
// result becomes the play field's stop code (stage_commands.cpp).
void ExecGetItem(cGameObj& object, const cFlowCmd& command);
// The simple bodies (simple_commands.cpp).
void ExecChangeGraphic(cGameObj& object, const cFlowCmd& command);
void ExecChangeAnimeSet(cGameObj& object, const cFlowCmd& command);
void ExecRunAnime(cGameObj& object, const cFlowCmd& command);
void ExecCharaEffect(cGameObj& object, const cFlowCmd& command);
void ExecScreenEffect(cGameObj& object, const cFlowCmd& command);
void ExecScreenColor(cGameObj& object, const cFlowCmd& command);
void ExecChangeBack(cGameObj& object, const cFlowCmd& command);
void ExecPlaySe(const cFlowCmd& command, cGameObj& object);
void ExecPlayBgm(cGameObj& object, const cFlowCmd& command);
void ExecRunCode(cGameObj& object, const cFlowCmd& command);
void ExecArrange(cGameObj& object, const cFlowCmd& command);
// Warp, target, status operation 2 and vanish (object_commands.cpp).
void ExecWarp(cGameObj& object, const cFlowCmd& command);
void ExecSetTarget(cGameObj& object, const cFlowCmd& command);
void ExecStatusOp2(cGameObj& object, const cFlowCmd& command);
void ExecVanish(cGameObj& object, const cFlowCmd& command);
// The commands that hold the game while they show something
// (pause_commands.cpp). `chain` is the message continuation flag.
void ExecGameWait(cGameObj& object, const cFlowCmd& command);
void ExecMessage(cGameObj& object, const cFlowCmd& command, int32_t chain);
void ExecEffect(cGameObj& object, const cFlowCmd& command);
void ExecShowPicture(cGameObj& object, const cFlowCmd& command);
