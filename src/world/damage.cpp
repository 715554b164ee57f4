#include "world/game_obj.h"

// Stand-in until damage and defeat are built: the links stay as they are.
void cGameObj::RemoveRelations() {}

void cGameObj::EndSubAnime(int32_t key) {
  m_SubAnimes.remove_if([key](const cSubAnime& sub) { return sub.key == key; });
}
