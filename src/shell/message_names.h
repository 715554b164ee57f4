#pragma once
// Names of window messages for traces of a window's messages.

#include <string>

#include "platform/win_types.h"

// The standard name of a window message ("WM_KEYFIRST" for 0x100), or the
// number in decimal when it has none.
std::string GetMessageName(UINT message);
