#include "flow/expression.h"

// Stand-in until the expression language is built: nothing changes.
int32_t RunCode(const std::string& /*code*/, cGameObj& /*character*/) { return 1; }
