#pragma once
// Puts the scene manager back as the program starts it: no scene objects
// and every field 0.

#include "scenes/scene_manager.h"

namespace testutil {

inline void ResetSceneManager() {
  SceneManager.Clear();
  SceneManager.m_nCurrentKind = SceneManager.m_nNextKind = SceneManager.m_nPreviousKind = 0;
  SceneManager.m_nTitleEntry = SceneManager.m_nPlayMode = SceneManager.m_bKeepScenes = 0;
  SceneManager.m_nChallengeCursor = SceneManager.m_nChallengeTop = SceneManager.m_bRanking = 0;
  SceneManager.m_dScale1 = SceneManager.m_dScale2 = 0;
  SceneManager.m_nFps = SceneManager.m_nFadeStep = SceneManager.m_nMenuMusic = 0;
  SceneManager.m_SceneTable = SceneTable();
}

}  // namespace testutil
