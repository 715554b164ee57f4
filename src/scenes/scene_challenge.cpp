/*
 * Runs the challenge select: a scrolling list from which a challenge is started, with results and
 * a ranking panel beside it. Init restores the cursor and loads the stage's data, then the states
 * run from fade-in through List to fade-out, which Leave starts. DrawScreen paints the whole
 * screen into MenuSD[0] and DrawFrame copies it to the back buffer, so a change to anything shown
 * needs a new DrawScreen. Rows count from 0 and challenges from 1, hence the + 1 wherever a row
 * becomes a challenge.
 */
#include "scenes/scene_challenge.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "data/data_paths.h"
#include "data/player_files.h"
#include "data/ranking.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "data/stage_loader.h"
#include "data/system_data.h"
#include "draw/dd_blit.h"
#include "draw/dd_fade.h"
#include "draw/dd_state.h"
#include "draw/dd_surface.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "input/input_state.h"
#include "platform/screen_size.h"
#include "scenes/flash_colors.h"
#include "scenes/menu.h"
#include "scenes/ranking.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_title.h"
#include "sound/sound_effects.h"
#include "sound/sound_requests.h"
#include "support/main_window_handle.h"
#include "support/message_box.h"
#include "support/text_format.h"

namespace {

// The screen: a window over the whole screen with the heading, the total,
// the caption of the best results and one 32-pixel row per challenge.
constexpr int32_t kTotalScoreY = 88;
constexpr int32_t kHighScoreCaptionX = 32;
constexpr int32_t kHighScoreCaptionY = 128;
constexpr int32_t kStageListX = 64;
constexpr int32_t kStageListY = 160;
constexpr int32_t kStageCursorX = 32;
constexpr int32_t kRankingPanelX = 292;
constexpr int32_t kRankingPanelY = 108;
constexpr cIconCell kClearedIcon{96, 0, 32};

bool ChallengeRanks() { return SystemData.RankingSets[kPlayChallenge].bRankingOn != 0; }
bool ShowsRankingPanel() { return ChallengeRanks() && SaveData.bShowRanking != 0; }

}  // namespace

// The number is padded to two digits but not cut, and the part is fixed at 1: challenge 3 gives
// "03-1." between prefix and extension, challenge 100 gives "100-1.".
std::string ChallengeStageName(int32_t challenge) {
  std::string name;
  FormatString(name, "%s%02d-1.%s", DataPathTable[DataPath::kChallengeStagePrefix].c_str(), challenge,
               FileExtTable[FileExt::kStage].c_str());
  return name;
}

// SetStates puts FadeIn before and FadeOut after, so List is state 1 and the fade-out state 2;
// kChallengeList and kChallengeFadeOut must match these positions.
cSceneChallenge::cSceneChallenge() { SetStates({[this] { return List(); }}); }

cSceneChallenge::~cSceneChallenge() {
  for (int32_t entry : kChallengePictures) DDReleaseSurface(&PictureSD[entry]);
  // Must come before the clear, which drops the records that hold the surfaces.
  DDReleaseSurfaces(MenuSD);
  MenuSD.clear();
  MenuPics.clear();
}

int32_t cSceneChallenge::Run() {
  // Filters first, so that the state handler reads the pad afterwards.
  FilterMenuInput(kPanelButtons);
  return RunStates();
}

void cSceneChallenge::Init() {
  RequestMenuMusic(kChallengeScreen);
  if (!DDLoadPictures(PictureSD, kChallengePictures, static_cast<int32_t>(std::size(kChallengePictures))))
    PostCloseMessage(hWndMain);
  MenuCursor.Reset();
  // Back from a challenge, the list is where it was left (within the
  // challenges there are now).
  CountStages();
  cCursorEntry& cursor = MenuCursor.Current();
  // The inner max keeps the upper bound at 0 when there are no challenges; std::clamp needs a
  // lower bound that is not above the upper one.
  cursor.row = std::clamp(SceneManager.m_nChallengeCursor, 0, std::max(m_nStageCount - 1, 0));
  m_nListTop = std::clamp(SceneManager.m_nChallengeTop, 0, std::max(m_nStageCount - kChallengeRows, 0));
  // Pulls the top so that the cursor's row is on screen. If 8 rows were shown, a cursor on row 12
  // would allow tops from 5 to 12.
  m_nListTop = std::clamp(m_nListTop, std::max(cursor.row - kChallengeRows + 1, 0), cursor.row);
  cursor.x = kStageCursorX;
  cursor.y = kStageListY + kLargeCell * (cursor.row - m_nListTop);
  // Comes before BuildScreen, which may draw the ranking loaded here.
  LoadStageInfo(cursor.row + 1);
  BuildScreen();
  m_nStep = 0;
}

int32_t cSceneChallenge::FadeIn() {
  // With 8-bit colour the screen is painted anew on each fade frame; at other depths the picture
  // from Init is reused.
  if (DDColorBits == 8) DrawScreen();
  DrawFrame();
  if (DDFadeIn(DDFadePalette, 0, 255, 0, 0, 0, SceneManager.m_nFadeStep, DDPalette, 0)) m_nState = kChallengeList;
  return 0;
}

int32_t cSceneChallenge::FadeOut() {
  if (!DDFadeOut(DDFadePalette, 0, 255, 0, 0, 0, SceneManager.m_nFadeStep, DDPalette, 0)) return 0;
  DDClear(&BackBuffer, kFadeOutClearColour);
  MenuCursor.Reset();
  // Copies the next kind that Leave wrote, so Leave must have run before the fade-out.
  HandOver(kSceneChallenge);
  return 0;
}

// All of the project's challenges, or those opened so far; the list shows
// at most kChallengeRows of them.
void cSceneChallenge::CountStages() {
  m_nStageCount = std::max(SystemData.bAllChallengesOpen != 0 ? SystemData.nChallengeStages : SaveData.nChallengesOpen, 0);
  m_nVisibleRows = std::min(m_nStageCount - m_nListTop, kChallengeRows);
}

void cSceneChallenge::LoadStageInfo(int32_t challenge) {
  // Moving through the list already changes the stage in SaveData. The name goes in first because
  // LoadRanking reads StageBase from there.
  SaveData.SetStageName(ChallengeStageName(challenge).c_str(), 0, 0, 0);
  if (SceneManager.m_bRanking == 0) return;
  LoadRanking(Ranking, SceneManager.m_nPlayMode, SaveData.StageBase, SaveData.bVarPreset, SaveData.VarPresetIndex,
              SaveData.VarPresetValue);
}

int32_t cSceneChallenge::List() {
  // Counted first, since MoveList takes both the visible rows and the total.
  CountStages();
  const cInputState& input = PadInput[0];
  MenuCursor.MoveList(input, true, m_nListTop, kStageListY, kLargeCell, kStageCursorX, m_nVisibleRows, m_nStageCount, true);
  DS_PlayOnMove(&input, kMoveBothAxes, kSoundCursor);
  // Tests the direction input and not the row, so the data is reloaded even when the cursor stays
  // where it was.
  if (input.m_wDir != 0) {
    LoadStageInfo(MenuCursor.Current().row + 1);
    DrawScreen();
  }
  // Tested before cancel, so decide wins when both are pressed, even if the stage is then refused.
  if ((input.m_wButton & kButtonDecide) != 0) {
    Decide();
    return 0;
  }
  if ((input.m_wButton & kButtonCancel) != 0) {
    PlaySystemSound(kSoundCancel);
    Leave(kSceneTitle);
    return 0;
  }
  // The panel is part of the stored screen, so a change to it shows only after a redraw.
  if (TakeRankingPanelKeys(input, kPlayChallenge)) DrawScreen();
  DrawFrame();
  const cCursorEntry& cursor = MenuCursor.Current();
  // Drawn on the back buffer after the copy, which would otherwise cover it; the cursor can thus
  // move without being part of the stored screen.
  DrawAccessoryIcon(&BackBuffer, kMenuCursorIcon, cursor.x, cursor.y);
  return 0;
}

void cSceneChallenge::Decide() {
  const int32_t row = MenuCursor.Current().row;
  const std::string name = ChallengeStageName(row + 1);
  // On failure the state stays List and none of the progress values below are written, so the
  // player can choose again.
  if (!LoadStageForPlay(name.c_str(), true, &PlayStage)) {
    PlaySystemSound(kSoundRefuse);
    ErrorBoxPrintf("ステージファイル %s が読み込めません！", name.c_str());
    return;
  }
  PlaySystemSound(kSoundDecide);
  SaveData.SetStageName(Stage.FilePath.c_str(), 0, 0, 0);
  SaveData.nStageNo = row + 1;
  SaveData.nPartNo = 1;
  SetStartLives(SystemData.StartLivesFor(kPlayChallenge));
  SaveData.bMultiPart = 1;
  // Kept for the next Init. Cancel does not store them, so leaving for the title keeps the place
  // of the last challenge started.
  SceneManager.m_nChallengeCursor = row;
  SceneManager.m_nChallengeTop = m_nListTop;
  Leave(kScenePlay);
}

void cSceneChallenge::Leave(int32_t nextKind) {
  SceneManager.m_nNextKind = nextKind;
  m_nState = kChallengeFadeOut;
}

void cSceneChallenge::BuildScreen() {
  if (MakeMenuSurface(BackBuffer.nWidth, BackBuffer.nHeight)) DrawScreen();
}

void cSceneChallenge::DrawScreen() {
  if (MenuSD.empty()) return;
  ++m_nScreenDraws;
  DDSURFACEDATA& screen = MenuSD[0];
  // Cleared here so that DrawFrame does not paint the screen again on the next frame.
  screen.bLost = 0;
  cFont& large = GameFont[kLargeFont];
  DrawFramedMenuScreen(screen, SystemData.TitleMenu[kTitleChallenge].label.c_str());
  const std::string& totalCaption = SystemData.SystemTexts[kTextTotalScore];
  if (SystemData.bChallengeShowsTotal != 0 && SaveData.nTotalBest > 0) {
    // Caption and digits are centred as one text: 10 characters and 4 digits make 14 cells, and
    // half of that lies left of the centre.
    const int32_t width = (CountChars(totalCaption.c_str()) + CountDigits(SaveData.nTotalBest)) * kTextCell;
    GameFont[kTextFont].DrawF(&screen, kScreenCentreX - width / 2, kTotalScoreY, "%s%d", totalCaption.c_str(),
                               SaveData.nTotalBest);
  }
  const bool panel = ShowsRankingPanel();
  // The caption gives way to the ranking panel, but the scores in the rows below do not depend on
  // the panel.
  if (!panel && SystemData.bChallengeShowsScore != 0)
    large.DrawF(&screen, kHighScoreCaptionX, kHighScoreCaptionY, "         %s", SystemData.SystemTexts[kTextHighScore].c_str());
  CountStages();
  const std::string& rowCaption = SystemData.SystemTexts[kTextWorld];
  // A caption of 5 characters puts the mark at 9 cells, 288 pixels. The row text starts at 64, so
  // two digits fit before it.
  const int32_t markX = (CountChars(rowCaption.c_str()) + 4) * kLargeCell;
  for (int32_t i = 0; i < m_nVisibleRows; ++i) {
    const int32_t y = kStageListY + kLargeCell * i;
    const int32_t challenge = m_nListTop + i + 1;
    large.DrawF(&screen, kStageListX, y, "%s%d", rowCaption.c_str(), challenge);
    const cSaveIntPair* result = ChallengeResultOf(SaveData, challenge);
    // A challenge without a stored result shows its name alone.
    if (result == nullptr) continue;
    if (result->bPairCleared != 0) DrawAccessoryIcon(&screen, kClearedIcon, markX, y);
    if (SystemData.bChallengeShowsScore != 0) large.DrawF(&screen, markX + 2 * kLargeCell, y, "%d", result->nPairBest);
  }
  // Drawn last, so the panel lies over whatever the rows have put there; -1 leaves out the
  // new-record icon.
  if (panel) DrawRankingTable(Ranking, &screen, kRankingPanelX, kRankingPanelY, SaveData.nRankingKind, -1);
}

void cSceneChallenge::DrawFrame() {
  if (!MenuSD.empty()) {
    DDSURFACEDATA& screen = MenuSD[0];
    // A lost surface is painted again before the copy, so its old content is not shown.
    if (screen.bLost != 0) DrawScreen();
    DDBlt(&BackBuffer, 0, 0, screen.nWidth, screen.nHeight, &screen, 0, 0, 0);
  }
  // Runs even without a menu surface, on each fade-in and list frame that reaches DrawFrame.
  AnimateFlashColors();
}
