#include "world/game_obj.h"
#include "world/shot.h"

// Stand-in until damage and defeat are built: of every link to and from
// the object only those of its shots go.
void cGameObj::RemoveRelations() { ForgetShotRelations(*this); }

void cGameObj::EndSubAnime(int32_t key) {
  m_SubAnimes.remove_if([key](const cSubAnime& sub) { return sub.key == key; });
}
