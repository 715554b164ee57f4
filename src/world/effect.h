#pragma once
// An effect: a short animated picture of the Effect database at a stage
// position, such as a hit spark.

#include <cstdint>

#include "world/anime.h"

class cEffect {
 public:
  int32_t m_nEffect = 0;  // Effect database entry
  double m_dX = 0;        // top-left corner in stage pixels
  double m_dY = 0;
  int32_t m_nWidth = 0;  // size drawn
  int32_t m_nHeight = 0;
  int32_t m_bScaled = 0;  // drawn stretched from the database size
  cAnime m_Anime;
  int32_t m_bRunsWhilePaused = 0;
};
