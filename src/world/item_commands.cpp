// The commands of an item, run on the hero that takes it, and the item
// command "フローの変更".

#include "data/flow_cmd.h"
#include "flow/arrange.h"
#include "flow/command_table.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/play_field.h"

namespace {

// Operations of "フローの変更" (its parameter 0).
constexpr int32_t kAddFlows = 0;
constexpr int32_t kReplaceFlows = 1;
constexpr int32_t kDeleteFlows = 2;

}  // namespace

int32_t cHero::RunItemCommands(std::vector<cFlowCmd>& commands) {
  PlayScene->m_bItemMsg = 0;
  for (cFlowCmd& command : commands) {
    if (command.kind != kItemCmdArrange) {
      ApplyHeroArrange(command, *this);
      m_ArrangeList.clear();
    }
    const int32_t result = ExecItemCommand(*this, command);
    if (m_nHP <= 0) return kStopHeroMiss;
    if (result != kStopNone) return result;
  }
  return m_nHP <= 0 ? kStopHeroMiss : kStopNone;
}

int32_t ChangeFlows(cGameObj& object, cFlowCmd& command, int32_t /*fromQueue*/) {
  // Adding or erasing flows would move the run states under the walk that
  // steps them: the hero queues the change. (Item commands run only on
  // heroes; another object's flows are left alone while they are walked.)
  if (object.m_nFlowPassDepth > 0) {
    if (auto* hero = dynamic_cast<cHero*>(&object)) hero->m_QueuedFlowChanges.push_back(command);
    return 0;
  }
  const int32_t operation = CmdParam(command, 0);
  const int32_t flowNo = CmdParam(command, 1);
  switch (operation) {
    case kAddFlows:
      object.LoadFlows(command.flows, 1, -1);
      return 0;
    case kReplaceFlows:
      object.LoadFlows(command.flows, 1, object.RemoveFlowsByNo(flowNo));
      return 0;
    case kDeleteFlows:
      object.RemoveFlowsByNo(flowNo);
      return 0;
    default:
      return static_cast<int32_t>(int64_t{operation} - 2);
  }
}
