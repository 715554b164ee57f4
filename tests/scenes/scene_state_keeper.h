#pragma once
// Puts back the scenes' long-lived objects as a test found them: the scene
// manager (the scene objects a test made are deleted, its fields and its
// table come back), the menu cursor, and the lists of how the play's
// character, sword and effect pictures were made, which starting play
// fills. A fixture that changes any of them holds one keeper.

#include <cstdint>
#include <span>

#include "draw/dd_surface_data.h"
#include "scenes/menu.h"
#include "scenes/play_bitmaps.h"
#include "scenes/scene_manager.h"

namespace testutil {

class SceneStateKeeper {
 public:
  SceneStateKeeper() = default;
  ~SceneStateKeeper() {
    SceneManager.Clear();
    SceneManager.m_nCurrentKind = currentKind_;
    SceneManager.m_nNextKind = nextKind_;
    SceneManager.m_nPreviousKind = previousKind_;
    SceneManager.m_nTitleEntry = titleEntry_;
    SceneManager.m_nPlayMode = playMode_;
    SceneManager.m_bKeepScenes = keepScenes_;
    SceneManager.m_nChallengeCursor = challengeCursor_;
    SceneManager.m_nChallengeTop = challengeTop_;
    SceneManager.m_bRanking = ranking_;
    SceneManager.m_dScale1 = scale1_;
    SceneManager.m_dScale2 = scale2_;
    SceneManager.m_nFps = fps_;
    SceneManager.m_nFadeStep = fadeStep_;
    SceneManager.m_nMenuMusic = menuMusic_;
    SceneManager.m_SceneTable = sceneTable_;
    MenuCursor = menuCursor_;
    CharaSpPicList = charaPictures_;
    SwordPicList = swordPictures_;
    EffectPicList = effectPictures_;
  }
  SceneStateKeeper(const SceneStateKeeper&) = delete;
  SceneStateKeeper& operator=(const SceneStateKeeper&) = delete;

 private:
  int32_t currentKind_ = SceneManager.m_nCurrentKind;
  int32_t nextKind_ = SceneManager.m_nNextKind;
  int32_t previousKind_ = SceneManager.m_nPreviousKind;
  int32_t titleEntry_ = SceneManager.m_nTitleEntry;
  int32_t playMode_ = SceneManager.m_nPlayMode;
  int32_t keepScenes_ = SceneManager.m_bKeepScenes;
  int32_t challengeCursor_ = SceneManager.m_nChallengeCursor;
  int32_t challengeTop_ = SceneManager.m_nChallengeTop;
  int32_t ranking_ = SceneManager.m_bRanking;
  double scale1_ = SceneManager.m_dScale1;
  double scale2_ = SceneManager.m_dScale2;
  int32_t fps_ = SceneManager.m_nFps;
  int32_t fadeStep_ = SceneManager.m_nFadeStep;
  int32_t menuMusic_ = SceneManager.m_nMenuMusic;
  std::span<const cSceneRow> sceneTable_ = SceneManager.m_SceneTable;
  cMenuCursor menuCursor_ = MenuCursor;
  cPictureVector charaPictures_ = CharaSpPicList;
  cPictureVector swordPictures_ = SwordPicList;
  cPictureVector effectPictures_ = EffectPicList;
};

}  // namespace testutil
