#include "flow/arrange.h"

// Stand-ins until the command-parameter table is built: the table stays
// empty and the parameters stay as they are.
void BuildCmdParamTable() {}

void ApplyFlowArrange(cFlowCmd& /*command*/, cGameObj& /*object*/, cFlowRun* /*run*/) {}

void ApplyHeroArrange(cFlowCmd& /*command*/, cHero& /*hero*/) {}
