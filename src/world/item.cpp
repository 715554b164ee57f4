#include "world/item.h"

// Stand-in until the items are built: the flows stay as they are.
int32_t ChangeFlows(cGameObj& /*object*/, cFlowCmd& /*command*/, int32_t /*fromQueue*/) { return 0; }
