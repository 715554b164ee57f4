#include "world/game_obj.h"

// Stand-in until damage and defeat are built: the links stay as they are.
void cGameObj::RemoveRelations() {}
