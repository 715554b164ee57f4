// The stage-play scene's states around the play itself: the start banners,
// the pause menu, the result screen, the retry prompt after a miss and game
// over.

#include "data/anime_records.h"
#include "data/player_files.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "data/user_option.h"
#include "draw/dd_blit.h"
#include "draw/dd_geometry.h"
#include "draw/dd_helpers.h"
#include "draw/dd_state.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "input/input_state.h"
#include "platform/input/keyboard.h"
#include "platform/screen_size.h"
#include "scenes/menu.h"
#include "scenes/ranking.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "sound/sound_effects.h"
#include "sound/sound_requests.h"
#include "support/main_window_handle.h"
#include "support/process_state.h"
#include "support/text_format.h"
#include "world/hero.h"

namespace {

// A banner is drawn for this many frames; the next one starts in the last.
constexpr int32_t kBannerFrames = 80;
constexpr int32_t kBannerY = 224;

// The result screen's banner counter: it assembles the clear banner until
// kBannerAssembled and lets the screen be left from kResultShown.
constexpr int32_t kBannerAssembled = 100;
constexpr int32_t kResultShown = 200;
constexpr int32_t kClearBannerStep = 4;

// The windows of the pause menu and the retry prompt: centred on the
// screen's middle, at this height.
constexpr int32_t kWindowY = 272;

// Pause-menu items, in list order.
constexpr uint32_t kPauseQuit = 0;
constexpr uint32_t kPauseResume = 1;
constexpr uint32_t kPauseRetry = 2;
constexpr uint32_t kPauseToMap = 3;
constexpr int32_t kPauseItems = 4;

// Retry-prompt rows.
constexpr int32_t kRetryPromptRows = 2;

DDSURFACEDATA* Words() { return &PictureSD[kPictureWords]; }

void DrawWords(int32_t x, int32_t y, int32_t w, int32_t sx, int32_t sy) {
  DDBlt(&BackBuffer, x, y, w, 32, Words(), sx, sy, 1);
}

cInputState& MenuInput() {
  cInputState& input = PadInput[0];
  input.ApplyTrigger(0);
  input.ApplyRepeat();
  return input;
}

// The result entered at least one ranking table.
bool AnyRankPosition(const cCheckedVector<int32_t>& positions) {
  for (int32_t position : positions)
    if (position != -1) return true;
  return false;
}

// The registration modes in which the player registers by hand (F3).
bool RegistersByHand() { return UserOption.RankingEntryMode <= 1; }

}  // namespace

int32_t cScenePlay::StartBanner() {
  Render(0, 1, 0, 1);
  // The editor's test play goes straight to the play.
  if (bTestPlay == 0 || bFromEditor == 0) {
    if (SceneManager.m_nPlayMode == kPlayReplay) {
      if (++m_nBannerFrames < kBannerFrames) {
        DrawWords(256, kBannerY, 128, 0, 32);
        return 0;
      }
    } else {
      if (Stage.ShowStageBanner != 0 && ++m_nBannerFrames < kBannerFrames) {
        DrawWords(256, kBannerY, 128, 0, 0);
        DDDrawNumber(&BackBuffer, 384, kBannerY, 32, 32, Words(), 0, 128, 1, SaveData.nPartNo, 1, 0);
        return 0;
      }
      if (Stage.ShowStartBanner != 0 && ++m_nStartBannerFrames < kBannerFrames) {
        DrawWords(280, kBannerY, 80, 160, 0);
        return 0;
      }
    }
  }
  for (cHero& hero : Player) hero.m_Anime.Start(hero.m_bFlying != 0 ? kAnimeFly : kAnimeStand, 1);
  m_nBannerFrames = 0;
  m_nState = kPlayFrame;
  return 0;
}

// All four items, then those the play mode does not offer are switched off:
// story offers retry and back-to-map only on a stage cleared before (each
// by its System.dat switch), challenge retry only on a challenge cleared
// before, and no mode but story goes back to the map.
void cScenePlay::BuildPauseMenu() {
  m_PauseMenu.assign(kPauseItems, cCmd{});
  for (int32_t i = 0; i < kPauseItems; ++i) m_PauseMenu[i].label = SystemData.SystemTexts[kTextPauseQuit + i];
  cCmd& retry = m_PauseMenu[kPauseRetry];
  cCmd& toMap = m_PauseMenu[kPauseToMap];
  switch (SceneManager.m_nPlayMode) {
    case kPlayStory: {
      const bool cleared = SaveData.ClearFlags[SaveData.nStageNo] != 0;
      retry.enabled = SystemData.bStoryPauseRetry != 0 && cleared;
      toMap.enabled = SystemData.bStoryPauseToMap != 0 && cleared;
      break;
    }
    case kPlayChallenge: {
      const cSaveIntPair* result = ChallengeResultOf(SaveData, SaveData.nStageNo);
      retry.enabled = SystemData.bChallengePauseRetry != 0 && result != nullptr && result->bPairCleared != 0;
      toMap.enabled = 0;
      break;
    }
    default:
      toMap.enabled = 0;
      break;
  }
}

int32_t cScenePlay::PauseMenu() {
  if (ReplaySaveKeys() != 0) return 0;
  BuildPauseMenu();
  if (m_nStep == 0) {
    MenuCursor.Current().row = static_cast<int32_t>(kPauseResume);
    m_nStep = 1;
  } else if (m_nStep != 1) {
    return 0;
  }
  cInputState& input = MenuInput();
  const int32_t x = GetChoiceWindowX(kScreenCentreX, m_PauseMenu);
  MenuCursor.MoveGrid(input, x, kWindowY, 0, kTextCell, 0, CountEnabledCmds(m_PauseMenu));
  DS_PlayOnMove(&input, kMoveVertical, kSoundCursor);
  if ((input.m_wButton & kButtonDecide) != 0) {
    TakePauseChoice(GetCmdNum(MenuCursor.Current().row, m_PauseMenu));
    return 0;
  }
  if ((input.m_wButton & kButtonCancel) != 0) {
    PlaySystemSound(kSoundCancel);
    m_bButtonLatch = 1;
    m_nState = m_nSavedState;
    m_nStep = m_nSavedStep;
    return 0;
  }
  Render(0, 1, 0, 1);
  DrawChoiceWindow(&BackBuffer, x, kWindowY, m_PauseMenu);
  DrawMenuCursor();
  return 0;
}

void cScenePlay::TakePauseChoice(uint32_t item) {
  PlaySystemSound(kSoundDecide);
  switch (item) {
    case kPauseQuit:
      m_nState = kPlayFadeOut;
      // Test play ends the program.
      if (bTestPlay != 0) {
        PostOrderlyClose(hWndMain);
      } else {
        SceneManager.m_nNextKind = kSceneTitle;
        m_nStep = 0;
      }
      return;
    case kPauseResume:
      m_bButtonLatch = 1;
      m_nState = m_nSavedState;
      m_nStep = m_nSavedStep;
      return;
    case kPauseRetry:
      m_bButtonLatch = 1;
      RestorePlayCheckpoint(true);
      SetStage(1, 0);
      m_nState = kPlayStartBanner;
      m_nStep = 0;
      return;
    case kPauseToMap:
      m_bButtonLatch = 1;
      RestorePlayCheckpoint(false);
      SaveData.bGaveUp = 1;
      SceneManager.m_nNextKind = kSceneWorldMap;
      m_nStep = 0;
      m_nState = kPlayFadeOut;
      return;
    default:
      return;
  }
}

int32_t cScenePlay::ResultScreen() {
  const bool showsResult = Stage.SkipResult == 0;
  if (showsResult) {
    if (CheckPauseKey() != 0) {
      m_nStep = 0;
      m_nState = kPlayPauseMenu;
      return 0;
    }
    ReplaySaveKeys();
    if (RegistersByHand() && (GetAsyncKeyState(VK_F3) & 0x8000) != 0) {
      RegisterRanking();
      if (m_bAbort != 0) return 0;
    }
  }
  if (m_nStep == 0) {
    m_nBannerFrames = 0;
    m_nStep = 1;
  } else if (m_nStep != 1) {
    return 0;
  }
  const cInputState& input = MenuInput();
  if (!showsResult && m_nBannerFrames >= kResultShown) {
    LeaveResultScreen();
    return 0;
  }
  if (showsResult && (input.m_wButton & kButtonDecide) != 0 && m_nBannerFrames >= kResultShown) {
    if (m_bNewRecord != 0 && !RegistersByHand())
      RegisterRanking();
    else
      PlaySystemSound(kSoundDecide);
    // A close during the registration leaves the results as they are.
    if (m_bAbort != 0) return 0;
    LeaveResultScreen();
    return 0;
  }
  if (showsResult && m_bRankDone == 0 && AnyRankPosition(m_RankPos) && RegistersByHand()) {
    Render(0, 1, 0, 0);
    const std::string& hint = SystemData.SystemTexts[kTextRegisterHint];
    GameFont[kTextFont].Draw(&BackBuffer, kScreenCentreX - 8 * CountChars(hint.c_str()), 456, hint.c_str());
  } else {
    Render(0, 1, 0, 1);
  }
  DrawResultBanner();
  if (m_nBannerFrames >= kResultShown && SceneManager.m_bRanking != 0 && showsResult)
    DrawResultPanel(&BackBuffer, 336, 224, m_RankPos);
  return 0;
}

void cScenePlay::LeaveResultScreen() {
  SceneManager.m_nNextKind = FinishStage();
  m_nBannerFrames = 0;
  m_nStep = 0;
  m_nState = kPlayFadeOut;
}

// The clear banner assembles from stripes, 4 counts a frame; without it the
// screen may be left at once.
void cScenePlay::DrawResultBanner() {
  if (Stage.ShowClearBanner == 0) {
    m_nBannerFrames = kResultShown;
    return;
  }
  m_nBannerFrames += kClearBannerStep;
  if (m_nBannerFrames < kBannerAssembled)
    DDSplit(&BackBuffer, 256, 192, 128, 32, 4, kBannerAssembled - m_nBannerFrames, Words(), 0, 64, 1, 0);
  else
    DrawWords(256, 192, 128, 0, 64);
}

int32_t cScenePlay::RetryPrompt() {
  if (ReplaySaveKeys() != 0) return 0;
  if (m_nStep == 0) {
    MenuCursor.Current().row = 0;
    m_nStep = 1;
  } else if (m_nStep != 1) {
    return 0;
  }
  cInputState& input = MenuInput();
  const int32_t x = GetTextWindowX(kScreenCentreX, kTextRetryPromptRetry, kRetryPromptRows, 1);
  MenuCursor.MoveGrid(input, x, kWindowY, 0, kTextCell, 0, kRetryPromptRows);
  DS_PlayOnMove(&input, kMoveVertical, kSoundCursor);
  if ((input.m_wButton & kButtonDecide) != 0) {
    PlaySystemSound(kSoundDecide);
    if (MenuCursor.Current().row == 0) {
      SetStage(1, 0);
      m_nState = kPlayStartBanner;
    } else {
      SaveData.bGaveUp = 1;
      SceneManager.m_nNextKind = kSceneWorldMap;
      m_nStep = 0;
      m_nState = kPlayFadeOut;
    }
    return 0;
  }
  Render(0, 1, 0, 1);
  DrawTextWindow(x, kWindowY, kTextRetryPromptRetry, kRetryPromptRows, 1);
  DrawMenuCursor();
  return 0;
}

int32_t cScenePlay::GameOver() {
  if (CheckPauseKey() != 0) {
    m_nStep = 0;
    m_nState = kPlayPauseMenu;
    return 0;
  }
  if (ReplaySaveKeys() != 0) return 0;
  if ((PadInput[0].m_wButton & kButtonDecide) != 0) {
    PlaySystemSound(kSoundDecide);
    m_nState = kPlayFadeOut;
    SceneManager.m_nNextKind = kSceneTitle;
    return 0;
  }
  Render(0, 1, 0, 1);
  if (Stage.ShowGameOverBanner != 0) DrawWords(248, kBannerY, 144, 0, 96);
  return 0;
}

void cScenePlay::DrawMenuCursor() {
  const cCursorEntry& cursor = MenuCursor.Current();
  DDBlt(&BackBuffer, cursor.x, cursor.y, 16, 16, &PictureSD[kPictureAccessory], 64, 0, 1);
}
