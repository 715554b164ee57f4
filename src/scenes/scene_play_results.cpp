// The stage end, its results and the ranking registration of the
// stage-play scene.
//
// Stand-ins until they are built: a stage end adds nothing and finds no
// ranking position, nothing is registered, and the result screen leaves to
// where the way the game was started leads (the same stage again for a
// stage file, test play or a replay; the world map for the story; the
// challenge select otherwise).

#include "data/save_data.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"

void cScenePlay::OnStageEnd() {
  m_bRankDone = 0;
  m_bNewRecord = 0;
  m_RankPos.Fill(-1);
}

void cScenePlay::EndStage() {
  OnStageEnd();
  m_nState = kPlayResult;
}

int32_t cScenePlay::FinishStage() {
  switch (SceneManager.m_nTitleEntry) {
    case kTitleNewStory:
    case kTitleContinue:
      return kSceneWorldMap;
    case kTitleStageFile:
    case kTitleReplay:
      return kScenePlay;
    default:
      return kSceneChallenge;
  }
}

void cScenePlay::RegisterRanking() {}
