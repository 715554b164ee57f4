#include "flow/flow_build.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <limits>

#include "data/database.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "flow/command_table.h"
#include "flow/flow_local.h"
#include "support/double_to_int.h"
#include "support/report_log.h"
#include "world/game_obj.h"

namespace {

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int64_t SubSteps() { return Stage.SubStepsPerFrame; }

// Tenths of a second as steps.
int32_t StepsOfTenths(int64_t tenths) { return ClampToInt32(tenths * 6 * SubSteps()); }

// A speed in tenths of a pixel per frame as pixels per step.
double PixelsPerStep(int64_t tenths) { return static_cast<double>(tenths) * 0.1 / static_cast<double>(SubSteps()); }

bool IsLoop(const cFlowCmd& command) {
  return (command.set == 0 && command.kind == kCmdLoop) || (command.set == 1 && command.kind == kItemCmdLoop);
}

// A circle's turning senses "右回り" (0) and "左回り" (1) trade places; the
// senses that depend on the facing (2, 3) stay.
void FlipRotation(int8_t& rotation) {
  if (rotation == 0 || rotation == 1) rotation = static_cast<int8_t>(1 - rotation);
}

// ---- Movement set-ups, by command kind

void SetupLineMove(cFlowCmdRun& entry, const cFlowCmd& command, const cGameObj& object) {
  if (command.move && command.move->timingMode != 0) entry.SetMoveTiming(command, object.m_nClone);
}

void SetupCircleMove(cFlowCmdRun& entry, const cFlowCmd& command, const cGameObj& object) {
  if (!command.move) return;
  const cEdMove& move = *command.move;
  const int64_t clone = object.m_nClone;
  const int64_t subSteps = SubSteps();
  int64_t halfTurn = 0;
  if (object.m_Def.initialFacing == 1) {
    if (move.mirrorX != 0) {
      FlipRotation(entry.m_cDir);
      halfTurn = 180;
    }
    if (move.mirrorY != 0) FlipRotation(entry.m_cDir);
  }
  // The radius takes the homing-lag fields, the end angle the distance
  // fields of the movement record.
  const int64_t radius = std::clamp<int64_t>(move.homingLag + clone * move.homingLagPerClone, 0, 20);
  entry.m_nSpan = ClampToInt32(radius * 16 * subSteps);
  entry.m_nAngleFrom = ClampToInt32((move.angle + clone * move.anglePerClone + halfTurn) * subSteps);
  entry.m_nAngleTo = ClampToInt32((move.distance + clone * move.distancePerClone + halfTurn) * subSteps);
  const auto span = static_cast<double>(move.distance > move.angle ? int64_t{entry.m_nAngleTo} - entry.m_nAngleFrom
                                                                     : int64_t{entry.m_nAngleFrom} - entry.m_nAngleTo);
  const auto subStepsF = static_cast<double>(subSteps);
  if (move.timingMode == 0) {
    // A duration of 0 ends in one step, turning the whole span in it.
    entry.m_dSpeed = span / (entry.m_nDuration != 0 ? entry.m_nDuration : 1) / subStepsF;
  } else if (move.timingMode == 1) {
    const int64_t steps = entry.m_dSpeed != 0 ? DoubleToInt(span / entry.m_dSpeed / subStepsF) : 0;
    entry.m_nDuration = ClampToInt32(steps < 0 ? -steps : steps);
  }
}

void SetupHomingMove(cFlowCmdRun& entry, const cFlowCmd& command, const cGameObj& object) {
  if (!command.move) return;
  const cEdMove& move = *command.move;
  entry.m_nSpan = ClampToInt32((move.homingLag + int64_t{object.m_nClone} * move.homingLagPerClone) * SubSteps());
  if (move.timingMode != 0) entry.SetMoveTiming(command, object.m_nClone);
}

// The jump's height (half blocks) is the low byte of parameter 2; its rise
// time replaces the command's own duration.
void SetupJump(cFlowCmdRun& entry, cFlowCmd& command, const cGameObj& object) {
  const auto height = static_cast<int8_t>(static_cast<uint8_t>(CmdParam(command, 2)));
  entry.m_dSpeed = object.JumpSpeedHbl(height);
  command.duration = static_cast<int16_t>(object.JumpFrames(height));
  entry.m_nDuration = StepsOfTenths(command.duration);
}

void SetupMovement(cFlowCmdRun& entry, cFlowCmd& command, const cGameObj& object) {
  switch (command.kind) {
    case kCmdStraightMove:
    case kCmdTurnBackMove:
    case kCmdChargeMove:
    case kCmdAvoidMove:
      SetupLineMove(entry, command, object);
      break;
    case kCmdCircleMove:
      SetupCircleMove(entry, command, object);
      break;
    case kCmdHomingMove:
      SetupHomingMove(entry, command, object);
      break;
    case kCmdJump:
      SetupJump(entry, command, object);
      break;
    default:
      break;
  }
}

void BuildEntry(cFlowCmdRun& entry, cFlowCmd& command, const cGameObj& object) {
  entry.m_pCmd = &command;
  entry.m_nDuration = StepsOfTenths(int64_t{command.durationPerClone} * object.m_nClone + command.duration);
  if (command.move) {
    const cEdMove& move = *command.move;
    entry.m_dSpeed = PixelsPerStep(move.speed + int64_t{move.speedPerClone} * object.m_nClone);
    // The acceleration switch and value are the record's speed limit.
    if (move.accelOn != 0) entry.m_dSpeedLimit = PixelsPerStep(move.accel);
    entry.m_cDir = move.direction;
  }
  SetupMovement(entry, command, object);
}

// ---- Lead-in animations

// The lead-in of command `k` of `run`, whose timed predecessors last
// `elapsed` steps: it ends where the command starts, and what would lie
// before the flow's start is skipped.
cLeadIn LeadInOf(const cFlowRun& run, int32_t k, int64_t elapsed) {
  const cFlowCmd& command = *run.m_Cmds[k].m_pCmd;
  int64_t tenths = 0;
  for (const cAnimeFrame& frame : Database.AnimeList[command.anime].frames) {
    if (frame.holdStart != 0) break;
    tenths += frame.time;
  }
  const int64_t frames = tenths * 6;
  const int64_t steps = frames * SubSteps();
  int64_t rest = steps;
  bool fits = false;
  for (int32_t i = k - 1; i >= 0 && !fits; --i) {
    const cFlowCmdRun& before = run.m_Cmds[i];
    if (!IsTimed(*before.m_pCmd)) continue;
    rest -= before.m_nDuration;
    fits = rest <= 0;
  }
  cLeadIn lead;
  const int64_t skip = fits ? 0 : std::min(rest / SubSteps(), frames);
  lead.start = lead.start2 = fits ? ClampToInt32(elapsed - steps) : 0;
  lead.anime = command.anime;
  // The frame counts keep the 16-bit width of the record.
  lead.skip = static_cast<int16_t>(skip);
  lead.play = static_cast<int16_t>(frames - skip);
  lead.hold = static_cast<int16_t>(command.duration * 6);
  lead.stretch = command.kind == kCmdJump || command.kind == kCmdSword ? 0 : 1;
  return lead;
}

// A command with an animation has a lead-in unless its movement record
// plays the moving animation instead.
void ScheduleLeadIns(cFlowRun& run) {
  run.m_LeadIns.clear();
  int64_t elapsed = 0;
  for (int32_t k = 0; k < static_cast<int32_t>(run.m_Cmds.size()); ++k) {
    const cFlowCmd& command = *run.m_Cmds[k].m_pCmd;
    if (command.anime != 0 && (!command.move || command.move->ownAnime != 0))
      run.m_LeadIns.push_back(LeadInOf(run, k, elapsed));
    if (IsTimed(command)) elapsed += run.m_Cmds[k].m_nDuration;
  }
}

// Element `index` of the list of `owner` (a flow), or null beyond it or
// without an owner.
template <typename T>
T* ElementOrNull(cFlow* owner, std::vector<T> cFlow::*list, size_t index) {
  if (owner == nullptr || index >= (owner->*list).size()) return nullptr;
  return &(owner->*list)[index];
}

}  // namespace

void ExpandFlowCommands(std::vector<cFlowCmd>& commands) {
  if (std::ranges::none_of(commands, IsLoop)) return;
  // The list is done up to the first loop left, whose block then lies at
  // the front of the rest; unrolling puts the copies in front of it.
  std::deque<cFlowCmd> rest(std::make_move_iterator(commands.begin()), std::make_move_iterator(commands.end()));
  std::vector<cFlowCmd> done;
  done.reserve(commands.size());
  bool capped = false;
  while (!rest.empty()) {
    if (!IsLoop(rest.front())) {
      done.push_back(std::move(rest.front()));
      rest.pop_front();
      continue;
    }
    const int64_t count = CmdParam(rest.front(), 0);
    const int64_t length = std::min<int64_t>(CmdParam(rest.front(), 1), static_cast<int64_t>(rest.size()) - 1);
    rest.pop_front();
    if (length <= 0 || count <= 1) continue;
    int64_t copies = count - 1;
    const int64_t room = static_cast<int64_t>(kMaxExpandedCommands) - static_cast<int64_t>(done.size() + rest.size());
    if (copies * length > room) {
      copies = std::max<int64_t>(room, 0) / length;
      if (!capped)
        ReportPrintf("ループの展開が長すぎます：コマンドを %zu 個までにします", kMaxExpandedCommands);
      capped = true;
    }
    const std::vector<cFlowCmd> block(rest.begin(), rest.begin() + length);
    for (int64_t i = 0; i < copies; ++i) rest.insert(rest.begin(), block.begin(), block.end());
  }
  commands = std::move(done);
}

void cFlowCmdRun::SetMoveTiming(const cFlowCmd& command, int32_t clone) {
  const cEdMove& move = *command.move;
  const int64_t units = move.distance + int64_t{clone} * move.distancePerClone;
  const double distance = static_cast<double>(move.distanceUnit == 1 ? units : units * 16);
  if (move.timingMode == 1) {
    // A duration of 0 ends in one step, covering the whole distance in it.
    m_dSpeed = distance / (m_nDuration != 0 ? m_nDuration : 1);
  } else if (move.timingMode == 2) {
    int64_t steps = m_dSpeed != 0 ? DoubleToInt(distance / m_dSpeed) : 0;
    if (steps < 0 && SystemData.Compat695 == 0) steps = -steps;  // Compat695 keeps the sign
    m_nDuration = ClampToInt32(steps);
  }
}

int32_t cGameObj::LoadFlows(std::vector<cFlow>& flows, int32_t add, int32_t index) {
  for (cFlow& flow : flows) ExpandFlowCommands(flow.commands);
  const size_t count = flows.size();
  size_t first = 0;
  if (add == 0) {
    if (&flows != &m_Def.flows) m_Def.flows = flows;
    m_FlowRuns.assign(count, cFlowRun());
  } else {
    const size_t size = m_Def.flows.size();
    first = index < 0 || static_cast<size_t>(index) >= size ? size : static_cast<size_t>(index);
    const auto at = static_cast<ptrdiff_t>(first);
    m_Def.flows.insert(m_Def.flows.begin() + at, flows.begin(), flows.end());
    m_FlowRuns.insert(m_FlowRuns.begin() + at, count, cFlowRun());
  }
  for (size_t position = first; position < first + count; ++position) {
    cFlowRun& run = m_FlowRuns[static_cast<int>(position)];
    cFlow& flow = m_Def.flows[position];
    run.m_nIndex = static_cast<int32_t>(position);
    run.m_pFlow = &flow;
    run.m_nKey = m_nNextRunKey++;
    for (cKeyCond& keyCond : flow.keyConditions) run.m_KeyConds.push_back(&keyCond);
    run.m_Cmds.resize(flow.commands.size());
    for (size_t j = 0; j < flow.commands.size(); ++j) BuildEntry(run.m_Cmds[static_cast<int>(j)], flow.commands[j], *this);
    // A flow added during play takes keys already held as used.
    if (add != 0 && flow.keyRepeat == 0) run.m_bKeyWasMatched = 1;
  }
  if (add != 0)
    BindFlowRuns();
  else
    NoteFlowTriggers();
  for (size_t position = first; position < first + count; ++position) ScheduleLeadIns(m_FlowRuns[static_cast<int>(position)]);
  return static_cast<int32_t>(count);
}

void cGameObj::CopyFlowRuns(const cCheckedVector<cFlowRun>& source) {
  m_FlowRuns = source;
  BindFlowRuns();
}

void cGameObj::BindFlowRuns() {
  size_t index = 0;
  for (cFlowRun& run : m_FlowRuns) {
    run.m_nIndex = static_cast<int32_t>(index);
    run.m_pFlow = index < m_Def.flows.size() ? &m_Def.flows[index] : nullptr;
    ++index;
    size_t j = 0;
    for (cKeyCond*& keyCond : run.m_KeyConds) keyCond = ElementOrNull(run.m_pFlow, &cFlow::keyConditions, j++);
    j = 0;
    for (cFlowCmdRun& cmd : run.m_Cmds) cmd.m_pCmd = ElementOrNull(run.m_pFlow, &cFlow::commands, j++);
  }
  NoteFlowTriggers();
}

void cGameObj::NoteFlowTriggers() {
  m_nFlowTriggers = 0;
  for (const cFlowRun& run : m_FlowRuns)
    if (run.m_pFlow != nullptr) m_nFlowTriggers |= TriggerBit(run.m_pFlow->trigger);
}

void cGameObj::EraseFlow(int32_t index) {
  cFlowRun& run = m_FlowRuns[index];
  run.Stop(*this);
  EndSubAnime(run.m_nKey);
  if (m_nFlowPassDepth > 0) {
    // A walk over the flows is under way (a defeat runs death flows in the
    // middle of another object's pass): removal waits for its end.
    run.m_bDeleteReq = 1;
    m_bFlowDeletePending = 1;
    return;
  }
  const auto at = static_cast<size_t>(run.m_nIndex);
  if (at < m_FlowRuns.size() && at < m_Def.flows.size()) {
    m_FlowRuns.erase(m_FlowRuns.begin() + static_cast<ptrdiff_t>(at));
    m_Def.flows.erase(m_Def.flows.begin() + static_cast<ptrdiff_t>(at));
  }
  BindFlowRuns();
}

int32_t cGameObj::RemoveFlowsByNo(int32_t flowNo) {
  if (flowNo == 0) {
    for (cFlowRun& run : m_FlowRuns) run.Stop(*this);
    m_FlowRuns.clear();
    m_Def.flows.clear();
    m_SubAnimes.clear();
    BindFlowRuns();
    return 0;
  }
  int32_t first = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(m_FlowRuns.size());) {
    cFlowRun& run = m_FlowRuns[i];
    if (FlowNumber(*run.m_pFlow) != flowNo) {
      ++i;
      continue;
    }
    run.Stop(*this);
    EndSubAnime(run.m_nKey);
    m_FlowRuns.erase(m_FlowRuns.begin() + i);
    m_Def.flows.erase(m_Def.flows.begin() + i);
    BindFlowRuns();
    if (first < 0) first = i;
  }
  return first;
}
