#pragma once
// The fixture of the flow tests: the world fixture's play field, one
// sub-step per frame, player 1's input cleared, and every character
// command executor replaced by a recorder. Each call of an executor is
// noted with the step it came in; it returns the code the test set for its
// kind and may carry out an action the test gives that kind.

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/command_kinds.h"
#include "draw/draw_state_keeper.h"
#include "flow/command_table.h"
#include "input/input_state.h"
#include "world/world_test_util.h"

namespace testutil {

class FlowTest : public WorldTest {
 protected:
  struct Call {
    int32_t kind;
    const cGameObj* object;
    const cFlowCmdRun* entry;
  };
  using Action = std::function<void(cGameObj& object, cFlowCmdRun& entry)>;
  struct Recorder {
    std::vector<Call> calls;
    std::array<int32_t, kCharaCommandKinds> results{};
    std::array<Action, kCharaCommandKinds> actions;
  };

  FlowTest() {
    recorder() = {};
    CharaCommandTable.fill(&Record);
    Stage.SetHitLevel(1);
    PadInput[0].ResetEdgeLists();
  }
  ~FlowTest() override { recorder() = {}; }

  static Recorder& recorder() {
    static Recorder state;
    return state;
  }

  // The kinds executed since the last call, in order, joined by spaces.
  static std::string TakeKinds() {
    std::string kinds;
    for (const Call& call : recorder().calls) {
      if (!kinds.empty()) kinds += ' ';
      kinds += std::to_string(call.kind);
    }
    recorder().calls.clear();
    return kinds;
  }

  // A command of `kind` with its kind's parameters, all 0.
  static cFlowCmd Command(int8_t kind, int16_t duration = 0, int8_t zeroTime = 0) {
    cFlowCmd command;
    command.kind = kind;
    command.duration = duration;
    command.zeroTime = zeroTime;
    command.parameters.assign(static_cast<size_t>(CharaCmdKinds[static_cast<size_t>(kind)].paramCount), 0);
    return command;
  }
  static cFlowCmd ZeroTime(int8_t kind, int16_t duration = 0) { return Command(kind, duration, 1); }

  static cFlow Flow(int8_t trigger, std::initializer_list<cFlowCmd> commands) {
    cFlow flow;
    flow.trigger = trigger;
    flow.commands = commands;
    return flow;
  }

  // `object` set up with `flows` as its definition's, its runs built.
  static void SetUp(cGameObj& object, std::vector<cFlow> flows) {
    cCharaDef def;
    def.flows = std::move(flows);
    object.InitFlows(&def, 0, 0, 0);
    object.LoadFlows(object.m_Def.flows, 0, -1);
  }

  // Player 1 holds the direction word `dir` (1 left, 2 right, 4 up, 8 down)
  // and the buttons `buttons` (bit k - 1 for button k) for `frames` frames.
  static void Hold(int16_t dir, int16_t buttons, int frames) {
    cInputState& input = PadInput[0];
    for (int i = 0; i < frames; ++i) {
      input.m_wDir = dir;
      input.m_wButton = buttons;
      input.RecordEdges();
    }
  }

 private:
  static int32_t Record(cGameObj& object, cFlowCmdRun& entry) {
    const int32_t kind = entry.m_pCmd->kind;
    recorder().calls.push_back({kind, &object, &entry});
    const auto index = static_cast<size_t>(kind);
    if (recorder().actions[index]) recorder().actions[index](object, entry);
    return recorder().results[index];
  }

  DrawStateKeeper inputState_;
};

}  // namespace testutil
