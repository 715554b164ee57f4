#include "scenes/scene_play.h"

#include <iterator>

#include "data/ranking.h"
#include "data/replay.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "draw/dd_blit.h"
#include "draw/dd_fade.h"
#include "draw/dd_state.h"
#include "draw/dd_surface.h"
#include "draw/picture_table.h"
#include "platform/screen_size.h"
#include "scenes/menu.h"
#include "scenes/play_bitmaps.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_title.h"
#include "support/frame_rate.h"
#include "support/main_window_handle.h"
#include "support/process_state.h"
#include "world/effect.h"
#include "world/hero.h"
#include "world/picture_choice.h"
#include "world/shot.h"

namespace {

// The stage's background pictures go into the picture table's eight
// background slots; a slot the stage fills with a colour (or leaves out)
// gets no file.
void NameBackgroundPictures() {
  for (int32_t k = 0; k < kBackgroundSlots; ++k) {
    PICTUREDATA& slot = PictureTable[kPictureBackground + k];
    const bool picture = static_cast<size_t>(k) < Stage.Backgrounds.size() && Stage.Backgrounds[k].ColorFill == 0;
    if (!picture) {
      slot.SetFile("");
      continue;
    }
    slot.SetFile(Stage.Backgrounds[k].PictureFile.c_str());
    DDCheckBitmapSize(&slot.nMemory, slot.szFile, kScreenWidth, kScreenHeight);
  }
}

}  // namespace

cScenePlay::cScenePlay() : m_RankPos(kRankKinds), m_RankValue(kRankKinds) {
  SetStates({[this] { return StartBanner(); }, [this] { return PlayFrame(); }, [this] { return PauseMenu(); },
             [this] { return ResultScreen(); }, [this] { return RetryPrompt(); }, [this] { return GameOver(); }});
  // A new scene object always asks for its first stage's music.
  SaveData.nBgm = 0;
}

cScenePlay::~cScenePlay() {
  for (int32_t k : kPlayPictures) DDReleaseSurface(&PictureSD[k]);
  DDReleaseSurfaces(CharaSpSD);
  DDReleaseSurfaces(SwordSD);
  DDReleaseSurfaces(EffectSD);
}

// A close that came while the game thread waited for a loop or a dialog
// aborted play and was held back: every frame, in whatever state play is,
// asks to close again until the game thread is stopped.
int32_t cScenePlay::Run() {
  if (m_bAbort != 0) {
    PostOrderlyClose(hWndMain);
    return 0;
  }
  return RunStates();
}

void cScenePlay::Init() {
  m_RankPos.resize(kRankKinds);
  m_RankValue.resize(kRankKinds);
  SelectObjectSheets();
  NameBackgroundPictures();
  if (SceneManager.m_nPreviousKind != kScenePlay) {
    if (!DDLoadPictures(PictureSD, kPlayPictures.data(), static_cast<int32_t>(kPlayPictures.size()))) {
      PostCloseMessage(hWndMain);
      return;
    }
    BuildShotSheets();
    LoadCharaSpBitmaps();
    LoadSwordBitmaps();
    LoadEffectBitmaps();
    ResetPlayState();
    UseLife(SaveData);
    SetStage(0, 1);
  } else {
    // The next stage, or a replay again: the other play pictures are still
    // loaded, and the lives and sums go on.
    if (!DDLoadPictures(PictureSD, kPlayAgainPictures, static_cast<int32_t>(std::size(kPlayAgainPictures)))) {
      PostCloseMessage(hWndMain);
      return;
    }
    SetStage(1, 1);
  }
  MenuCursor.Reset();
  m_nStep = 0;
}

void cScenePlay::ResetPlayState() {
  if (!PlaysReplay() && SaveData.bVarPreset != 0) SaveData.CommonVars[SaveData.VarPresetIndex] = SaveData.VarPresetValue;
  SaveData.nScore = 0;
  SaveData.nLives = SaveData.nStartLives;
  SaveData.nRunScore = 0;
  SaveData.nSumTime = 0;
  SaveData.nSumClearTime = 0;
  SaveData.nSumHP = 0;
  SaveData.nSumSP = 0;
  SaveData.bStartPos = 0;
  m_ScrollX.m_dPos = 0;
  m_ScrollY.m_dPos = 0;
  m_nStep = 0;
  m_nBannerFrames = 0;
  m_nStartBannerFrames = 0;
  m_bButtonLatch = 0;
  m_nTime = 0;
  m_bRankDone = 0;
  if (!PlaysReplay()) {
    Replay.Clear();
    ReplayPrev.Clear();
  }
  if (bTestPlay != 0) SaveData.nPartNo = 1;
  if (SceneManager.m_bRanking != 0)
    LoadRanking(Ranking, SceneManager.m_nPlayMode, SaveData.StageBase, SaveData.bVarPreset, SaveData.VarPresetIndex,
                SaveData.VarPresetValue);
}

void cScenePlay::RestorePlayCheckpoint(bool full) {
  SaveData.RestoreCheckpoint(full, SceneManager.m_nPlayMode, bTestPlay != 0);
}

int32_t cScenePlay::UseLife(cSaveData& saveData) {
  if (bTestPlay != 0 || saveData.nLives == kUnlimitedLives) return 1;
  if (saveData.nLives < 1) return 0;
  --saveData.nLives;
  return 1;
}

int32_t cScenePlay::FadeIn() {
  Render(0, 1, 0, 1);
  if (DDFadeIn(DDFadePalette, 0, 255, 0, 0, 0, SceneManager.m_nFadeStep, DDPalette, 0)) m_nState = kPlayStartBanner;
  return 0;
}

int32_t cScenePlay::FadeOut() {
  if (!DDFadeOut(DDFadePalette, 0, 255, 0, 0, 0, SceneManager.m_nFadeStep, DDPalette, 0)) return 0;
  DDClear(&BackBuffer, kFadeOutClearColour);
  // A stage file is read again for its next play (unless it is one part of
  // a numbered series, whose next part was loaded at the stage end).
  if ((SceneManager.m_nTitleEntry == kTitleStageFile && SaveData.bMultiPart == 0) || bTestPlay != 0) {
    SaveData.bMultiPart = 0;
    if (StartPlayFromFile(Stage.FilePath.c_str(), 0) == 0) PostCloseMessage(hWndMain);
  }
  SceneManager.m_nFps = kFramesPerSecond;
  HandOver(kScenePlay);
  return 0;
}

int32_t cScenePlay::StepHeroLook(int32_t bPaused) {
  cHero& hero = Player[0];
  hero.UpdateScreenRect();
  if (hero.m_bDefeated != 0) return hero.StepDying(bPaused);
  // A visible hero's box is then refreshed by the objects' own rounding
  // (StepLook), which the overlays and gauges are placed by.
  hero.StepLook(bPaused);
  hero.StepAreas();
  hero.StepGauges();
  return 0;
}

void cScenePlay::DrawHero() const {
  const cHero& hero = Player[0];
  if (hero.m_bDefeated != 0) {
    hero.DrawDying(&BackBuffer);
    return;
  }
  hero.Draw(&BackBuffer);
  hero.DrawHPGauge(&BackBuffer);
  hero.DrawSPGauge(&BackBuffer);
}

void cScenePlay::TakeMissAfterDyingDisplay() {
  if (PlaysReplay()) {
    RestorePlayCheckpoint(true);
    SetStage(1, 1);
    m_nState = kPlayStartBanner;
    return;
  }
  if (UseLife(SaveData) == 0) {
    m_nState = kPlayGameOver;
    return;
  }
  if (Stage.TakeOverHero != 0) SaveData.ForgetCarriedGroups();
  RestorePlayCheckpoint(false);
  if (SceneManager.m_nPlayMode == kPlayStory && SystemData.bStoryRetryPrompt != 0) {
    m_nStep = 0;
    m_nState = kPlayRetryPrompt;
    return;
  }
  SetStage(1, 0);
  m_nState = kPlayStartBanner;
}
