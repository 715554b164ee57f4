// Stage set-up of the stage-play scene.
//
// Stand-in until stage set-up is built: only the per-stage counters start
// again, so that the banners show at every start.

#include "scenes/scene_play.h"

void cScenePlay::SetStage(int32_t /*bLoadStage*/, int32_t /*bFreshStart*/) {
  m_nFrame = 0;
  m_nStopCode = kStopNone;
  m_nBannerFrames = 0;
  m_nStartBannerFrames = 0;
}
