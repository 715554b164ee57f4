#include "world/item.h"

#include "flow/arrange.h"
#include "flow/command_table.h"
#include "world/hero.h"
#include "world/play_field.h"

// Stand-in until the items are built: the flows stay as they are.
int32_t ChangeFlows(cGameObj& /*object*/, cFlowCmd& /*command*/, int32_t /*fromQueue*/) { return 0; }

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
