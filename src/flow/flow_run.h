#pragma once
// Run states of flows: one cFlowRun per flow of a game object, in a vector
// parallel to the object's flow list (run i belongs to flow i), and one
// cFlowCmdRun per command of the flow. The records point into the object's
// own copy of its definition; the object rebinds them whenever its flow
// list is copied or changed (cGameObj::BindFlowRuns).
//
// A step is one collision sub-step of the play frame. A running flow takes
// its commands in order: a timed command (zero-time byte 0) lasts its
// duration in steps and its successor starts in the next step; a zero-time
// command lets the flow go on in the same step, and one whose duration has
// not run out stays active beside the commands after it until it finishes.
// A flow finishes when its last command finishes.

#include <cstdint>

#include "data/flow.h"
#include "support/checked_vector.h"

class cGameObj;
struct cFlowRun;

// A delayed target point of the homing move.
struct cAimPoint {
  double x;
  double y;
};

// One command of a running flow.
struct cFlowCmdRun {
  cFlowCmd* m_pCmd = nullptr;  // in the object's flow list; not owned
  int32_t m_bDone = 0;         // finished in the current run of the flow
  int32_t m_nDuration = 0;     // steps
  int32_t m_nRemain = 0;       // steps left; 0: not started
  int8_t m_cDir = 0;           // direction code of the movement part
  int32_t m_nOfsX = 0;         // target offset in pixels
  int32_t m_nOfsY = 0;
  int32_t m_bStarted = 0;    // the command has acted (jump, sword)
  double m_dSpeed = 0;       // pixels per step
  int32_t m_nAngle = 0;      // degrees
  int32_t m_nSpan = 0;       // homing span or circle radius
  int32_t m_nAngleFrom = 0;  // the circle's angle range
  int32_t m_nAngleTo = 0;
  cCheckedList<cAimPoint> m_AimQueue;
  double m_dVelX = 0;  // velocity handed to the integrator, pixels per step
  double m_dVelY = 0;
  // The side the move turns the object to: 0 none, 1 left, 2 right. The
  // set-ups write their facing request, the approaches their side.
  int32_t m_nDirType = 0;
  int32_t m_nMoveSteps = 0;      // step counter of the movement, shot and summon executors
  int32_t m_bMoveReady = 0;      // a movement executor has set the entry up
  double m_dAngleX = 0;          // the circle's running angles
  double m_dAngleY = 0;
  double m_dSpeedLimit = 0;   // pixels per step
  int32_t m_nLastFacing = 0;  // facing after the previous straight-move call

  // Starts the entry afresh: its duration, the executors' counter, set-up
  // and acted flags and running angles. Every command but "アレンジ" then takes the
  // arrange bindings pending in `run` (the flow it belongs to), which are
  // used up.
  void Reset(cGameObj& object, cFlowRun& run);
  // Executes the command once through the object's dispatcher (the play
  // field names this entry as the current command); 1 when its duration has
  // run out (at once for a duration of 1 or less), else 0.
  int32_t Run(cGameObj& object);
  // Timing of a movement by distance: "時間と距離を指定" sets the speed from
  // the duration, "速度と距離を指定" the duration from the speed (its sign
  // kept under Compat695). A duration of 0 covers the whole distance in the
  // one step the command then lasts; a speed of 0 ends it in one step.
  void SetMoveTiming(const cFlowCmd& command, int32_t clone);
};

// A lead-in animation of a command, started as a timed sub-animation when
// the run's step count reaches its start.
struct cLeadIn {
  int32_t start = 0;
  int32_t start2 = 0;   // the same value
  int16_t anime = 0;    // Anime database entry
  int16_t skip = 0;     // frames skipped at the animation's start
  int16_t play = 0;     // frames played
  int16_t hold = 0;     // the command's duration x 6, frames
  int32_t stretch = 0;  // 1: stretched over the command's duration
};

// One flow of a game object.
struct cFlowRun {
  int32_t m_nIndex = 0;                  // position in the object's flow list
  int32_t m_nKey = 0;                    // serial of the run within its object; tags its sub-animations
  cFlow* m_pFlow = nullptr;              // in the object's flow list; not owned
  uint8_t m_bCondLatched = 0;            // the conditions of a once-mode flow have held
  cCheckedVector<cKeyCond*> m_KeyConds;  // the flow's key conditions; not owned
  int32_t m_bKeyHeld = 0;
  int32_t m_bKeyWasMatched = 0;
  cCheckedVector<cFlowCmdRun> m_Cmds;
  cCheckedVector<cLeadIn> m_LeadIns;
  int32_t m_bRunning = 0;
  int32_t m_bPaused = 0;
  int32_t m_bEnded = 0;                             // stopped for good
  int32_t m_bDeleteReq = 0;                         // removed at the end of the runner's pass
  int32_t m_nCur = 0;                               // index of the current command
  int32_t m_nSteps = 0;                             // steps since the start
  int32_t m_nInputDir = 0;                          // the player's direction 0..9 when triggered
  int32_t m_bTriggered = 0;                         // once-per-frame trigger latch
  int32_t m_bStartedNow = 0;                        // started during this frame
  int32_t m_bMsgChain = 0;                          // message continuation flag
  int32_t m_bAbortStep = 0;                         // stop working on this flow for the current step
  cCheckedList<cCheckedVector<int32_t>> m_Arrange;  // pending arrange bindings

  // Runs the flow from its first command: running, started this frame; an
  // always-flow ("常時") with an exclusive id takes the id. A stage-start
  // flow ("ステージ開始前") runs its zero-time commands of kind 16 and above
  // at once, skips every other command and stops.
  void Start(cGameObj& object);
  // One step of a running flow; 1 when its last command has finished (the
  // caller then calls Stop), else 0.
  int32_t Step(cGameObj& object);
  // Ends the run (nothing when it is not running); it may start again. Its
  // exclusive id is released at the end of the object's runner pass.
  void Stop(cGameObj& object);
  // Stops the flow for good: it is neither stepped nor started again.
  void End(cGameObj& object);
  // A paused flow keeps its place, and is neither stepped nor started.
  void Pause() { m_bPaused = 1; }
  void Resume() { m_bPaused = 0; }
};
