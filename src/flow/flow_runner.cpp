// Starting flows on their triggers, and the runner's pass that steps them.
#include "data/system_data.h"
#include "flow/conditions.h"
#include "flow/flow_local.h"
#include "flow/key_match.h"
#include "input/input_state.h"
#include "world/game_obj.h"
#include "world/play_field.h"

namespace {

// The once-per-frame latch: taken by the first test in a frame.
bool TakeLatch(cFlowRun& run) {
  if (run.m_bTriggered != 0) return false;
  run.m_bTriggered = 1;
  return true;
}

bool MayStart(cGameObj& object, cFlowRun& run) {
  return CheckFlowConds(run, object) && object.CheckFlowKeyConds(run) != 0;
}

// The hero reads its own player's direction, a character player 1's.
const cInputState& DirectionInputOf(const cGameObj& object) {
  return PadInput[object.m_nKind == kKindHero ? object.m_nPlayer : 0];
}

void ClearCurrent() {
  PlayScene->m_pCurObj = nullptr;
  PlayScene->m_pCurFlowRun = nullptr;
  PlayScene->m_pCurCmd = nullptr;
}

// Compat525: no once-per-frame latch at all. Compat744: the latch is taken
// as soon as the trigger matches, so a busy flow uses up its chance for the
// frame; otherwise only a flow whose conditions are about to be tested
// takes it.
bool Latched() { return SystemData.Compat525 == 0; }
bool LatchesEarly() { return Latched() && SystemData.Compat744 != 0; }

// A flow that is neither running, paused, ended, started this frame nor
// about to be removed.
bool IsIdle(const cFlowRun& run) {
  return run.m_bRunning == 0 && run.m_bPaused == 0 && run.m_bEnded == 0 && run.m_bStartedNow == 0 &&
         run.m_bDeleteReq == 0;
}

// Whether a walk over the flows for trigger `kind` can change anything: a
// flow listens to it and is idle, or has its latch still to be taken early.
// An always-trigger meets running flows in most sub-steps; their run states
// answer without the flows being read.
bool AnyFlowMayAct(const cGameObj& object, int32_t kind) {
  const bool earlyLatch = LatchesEarly();
  for (const cFlowRun& run : object.m_FlowRuns)
    if ((earlyLatch ? run.m_bTriggered == 0 : IsIdle(run)) && run.m_pFlow->trigger == kind) return true;
  return false;
}

// The flows of `object` that listen to trigger `kind` and may start now
// start. Kept apart from the tests before it, which most triggers end at.
[[gnu::noinline]] void StartTriggeredFlows(cGameObj& object, int32_t kind, cGameObj* other, int32_t flowNo) {
  PlayScene->m_pCurObj = &object;
  ++object.m_nFlowPassDepth;
  const bool latched = Latched();
  const bool earlyLatch = LatchesEarly();
  for (int32_t i = 0; i < static_cast<int32_t>(object.m_FlowRuns.size()); ++i) {
    cFlowRun& run = object.m_FlowRuns[i];
    const cFlow& flow = *run.m_pFlow;
    if (flow.trigger != kind) continue;
    if (earlyLatch && !TakeLatch(run)) continue;
    if (!IsIdle(run)) continue;
    const int32_t id = ExclusiveId(flow);
    if (kind == kTriggerAlways && id != 0 && (object.m_RunningIds[id] != 0 || object.m_StartedIds[id] != 0)) continue;
    if (flowNo >= 1 && FlowNumber(flow) != flowNo) continue;
    if (latched && !earlyLatch && !TakeLatch(run)) continue;
    if (flow.hitTarget != 0 && other != nullptr) {
      // The other object is the target while the flow is tested, and stays
      // so only when the flow starts.
      const int32_t slot = flow.hitTargetSlot;
      cGameObj* const former = object.m_Targets[slot];
      object.SetTarget(slot, other, 1);
      if (!MayStart(object, run)) {
        object.SetTarget(slot, former, 1);
        continue;
      }
    } else if (!MayStart(object, run)) {
      continue;
    }
    run.m_nInputDir = GetInputDirection(DirectionInputOf(object));
    PlayScene->m_pCurObj = &object;
    run.Start(object);
  }
  --object.m_nFlowPassDepth;
  ClearCurrent();
}

}  // namespace

void cGameObj::ResetFlowLatches() {
  for (cFlowRun& run : m_FlowRuns) run.m_bTriggered = run.m_bStartedNow = 0;
  m_StartedIds.Fill(0);
}

void (*TriggerWatch)(cGameObj& object, int32_t kind, cGameObj* other, int32_t flowNo) = nullptr;

void cGameObj::Trigger(int32_t kind) { RunTriggeredFlows(kind, nullptr, 0); }

void cGameObj::RunTriggeredFlows(int32_t kind, cGameObj* other, int32_t flowNo) {
  if (TriggerWatch != nullptr) TriggerWatch(*this, kind, other, flowNo);
  // Most triggers meet objects with no flow that listens to them (or no
  // flows at all), or whose flows that listen are busy: nothing can start.
  const uint32_t bit = TriggerBit(kind);
  if ((bit != 0 && (m_nFlowTriggers & bit) == 0) || !AnyFlowMayAct(*this, kind)) {
    ClearCurrent();
    return;
  }
  StartTriggeredFlows(*this, kind, other, flowNo);
}

int32_t cGameObj::StepFlows(int32_t deathOnly) {
  ++m_nFlowPassDepth;
  int32_t leave = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(m_FlowRuns.size()) && leave == 0; ++i) {
    cFlowRun& run = m_FlowRuns[i];
    if (run.m_bRunning == 0 || run.m_bEnded != 0) continue;
    if (run.m_Cmds.empty()) {
      run.Stop(*this);
      continue;
    }
    const int32_t kind = run.m_pFlow->trigger;
    if (run.m_bPaused != 0 || run.m_bDeleteReq != 0 || (deathOnly != 0 && kind != kTriggerDeath)) continue;
    PlayScene->m_pCurObj = this;
    if (run.Step(*this) != 0) run.Stop(*this);
    leave = m_bRemove != 0 || (deathOnly == 0 && kind != kTriggerDeath && m_nHP <= 0) ? 1 : 0;
  }
  --m_nFlowPassDepth;
  return leave;
}

void cGameObj::EndFlowPass() {
  ClearCurrent();
  if (m_bFlowDeletePending != 0 && m_nFlowPassDepth == 0) {
    for (int32_t i = 0; i < static_cast<int32_t>(m_FlowRuns.size());) {
      if (m_FlowRuns[i].m_bDeleteReq != 0)
        EraseFlow(i);
      else
        ++i;
    }
    m_bFlowDeletePending = 0;
  }
  if (m_bIdsEnded != 0) {
    for (int32_t id = 0; id < static_cast<int32_t>(m_EndedIds.size()); ++id) {
      if (m_EndedIds[id] == 0) continue;
      m_EndedIds[id] = 0;
      m_RunningIds[id] = 0;
    }
    m_bIdsEnded = 0;
  }
}
