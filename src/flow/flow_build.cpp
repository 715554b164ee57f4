#include "world/game_obj.h"

namespace {

// Element `index` of the list of `owner` (a flow), or null beyond it or
// without an owner.
template <typename T>
T* ElementOrNull(cFlow* owner, std::vector<T> cFlow::*list, size_t index) {
  if (owner == nullptr || index >= (owner->*list).size()) return nullptr;
  return &(owner->*list)[index];
}

}  // namespace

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
}
