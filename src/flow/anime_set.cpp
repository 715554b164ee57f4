#include "data/database.h"
#include "world/game_obj.h"

void cGameObj::SetAnimeSet(int16_t set, int32_t force) {
  if (force == 0 && set == m_nAnimeSet) return;
  m_nAnimeSet = set;
  // Before the databases are loaded there are no sets: the player plays
  // nothing. A set the database lacks is a bad index of the guarded vector.
  // Never destroyed: the game thread may use it as the process ends.
  static const auto* const kNoSet = new StepTable;
  m_Anime.Build(AnimeSetStepTables.empty() ? kNoSet : &AnimeSetStepTables[set]);
}
