#pragma once
// Run states of flows: one cFlowRun per flow of a game object, in a vector
// parallel to the object's flow list (run i belongs to flow i), and one
// cFlowCmdRun per command of the flow. The records point into the object's
// own copy of its definition; the object rebinds them whenever its flow
// list is copied or changed (cGameObj::BindFlowRuns). Starting, stepping and
// stopping flows is the flow runtime's.

#include <cstdint>

#include "data/flow.h"
#include "support/checked_vector.h"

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
  int32_t m_nSideCode = 0;  // 0 none, 1 left, 2 right
  double m_dVelX = 0;       // velocity handed to the integrator, pixels per step
  double m_dVelY = 0;
  int32_t m_nDirType = 0;        // direction type of the facing rule
  int32_t m_nMoveSteps = 0;      // step counter of the movement, shot and summon executors
  int32_t m_bMoveReady = 0;      // a movement executor has set the entry up
  int32_t m_nFacingRequest = 0;  // 0 none, 1 face left, 2 face right
  double m_dAngleX = 0;          // the circle's running angles
  double m_dAngleY = 0;
  double m_dSpeedLimit = 0;   // pixels per step
  int32_t m_nLastFacing = 0;  // facing after the previous straight-move call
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
};
