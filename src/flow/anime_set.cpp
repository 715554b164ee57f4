#include "world/game_obj.h"

// Stand-in until animation sets are built: the number is kept, the
// animation player keeps what it plays.
void cGameObj::SetAnimeSet(int16_t set, int32_t /*force*/) { m_nAnimeSet = set; }
