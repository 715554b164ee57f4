/*
 * Shows the title menu, prepares the progress for the chosen kind of game and fades out to its
 * scene. Init() lists the enabled items and draws them into the surface MenuSD[0], which later
 * frames copy over the title picture. Menu() passes the chosen item to Decide(), which takes the
 * play mode from kTitleEntryRules and then leaves, opens the slot list, or stays when a file
 * request yields nothing. SlotList() works on a cursor entry of its own, pushed by Decide() and
 * popped on cancel. The functions outside the class at the end set up a new progress and its
 * lives.
 */
#include "scenes/scene_title.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "data/replay.h"
#include "data/save_data.h"
#include "data/save_slot.h"
#include "data/stage.h"
#include "data/stage_loader.h"
#include "data/system_data.h"
#include "data/world_map.h"
#include "draw/dd_blit.h"
#include "draw/dd_fade.h"
#include "draw/dd_helpers.h"
#include "draw/dd_state.h"
#include "draw/dd_surface.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "input/input_state.h"
#include "scenes/flash_colors.h"
#include "scenes/menu.h"
#include "scenes/save_slot_list.h"
#include "scenes/scene_manager.h"
#include "sound/sound_effects.h"
#include "sound/sound_requests.h"
#include "support/main_window_handle.h"
#include "support/paths.h"
#include "support/process_state.h"
#include "support/text_format.h"

namespace {

// The menu: 32-pixel rows after a 32-pixel column for the cursor, in a
// window of the title menu font, or rows of the GameMode picture.
constexpr int32_t kTitleMenuX = 192;
constexpr int32_t kTitleMenuY = 240;
constexpr int32_t kPictureMenuCentre = 288;

// The continue entry's slot list.
constexpr int32_t kContinueListX = 160;
constexpr int32_t kContinueListY = 160;

// What each title entry starts: the play mode it sets (kModeKept leaves
// it) and the scene it leads to (kNoScene: none).
constexpr int32_t kModeKept = -1;
struct cTitleEntryRule {
  int32_t playMode;
  int32_t nextKind;
};
// Decide() indexes this table by title item number, so the rows must keep the order of the items.
constexpr cTitleEntryRule kTitleEntryRules[kTitleMenuCount] = {
    {kPlayStory, kSceneWorldMap},      // new story
    {kPlayStory, kSceneWorldMap},      // continue, once a slot is chosen
    {kPlayChallenge, kSceneChallenge},  // challenge
    {kPlayFree, kScenePlay},           // stage file, once one is chosen
    {kPlayReplay, kScenePlay},         // replay, once one is chosen
    {kModeKept, kSceneOption},         // options
    {kModeKept, kNoScene},             // quit
};

DDSURFACEDATA& Picture(int32_t entry) { return PictureSD[entry]; }

void ReleaseTitlePictures() {
  for (int32_t entry : kTitlePictures) DDReleaseSurface(&Picture(entry));
}

// A challenge progress, or a fresh one with a result for each challenge.
void PrepareChallenge() {
  // A progress that loads is used as it stands; the steps below run when there is none to load.
  if (SaveData.LoadChallenge()) return;
  SaveData.Reset();
  // A negative count is raised to 0 first, because the cast to size_t would turn -1 into a huge
  // size.
  SaveData.ChallengeResults.assign(static_cast<size_t>(std::max(SystemData.nChallengeStages, 0)), cSaveIntPair{});
}

}  // namespace

// States 1 and 2, in this order, between the fade-in (0) and the fade-out (3).
cSceneTitle::cSceneTitle() { SetStates({[this] { return Menu(); }, [this] { return SlotList(); }}); }

cSceneTitle::~cSceneTitle() {
  ReleaseTitlePictures();
  // The surfaces are released while MenuSD still lists them; clearing it first would lose track of
  // them.
  DDReleaseSurfaces(MenuSD);
  MenuSD.clear();
  MenuPics.clear();
}

int32_t cSceneTitle::Run() {
  FilterMenuInput(kMenuButtons);
  return RunStates();
}

void cSceneTitle::Init() {
  RequestMenuMusic(kTitleScreen);
  if (!DDLoadPictures(PictureSD, kTitlePictures, static_cast<int32_t>(std::size(kTitlePictures))))
    PostCloseMessage(hWndMain);
  // Has to come before the row is chosen further down, which a later reset would undo.
  MenuCursor.Reset();
  // The project's title menu has kTitleMenuCount items; the menu shows the
  // enabled ones among them.
  m_nEntryCount = 0;
  const int32_t items = std::min(static_cast<int32_t>(SystemData.TitleMenu.size()), kTitleMenuCount);
  for (int32_t item = 0; item < items; ++item)
    if (SystemData.TitleMenu[item].enabled != 0) m_Entries[m_nEntryCount++] = item;
  // With nothing enabled the menu still offers a new story, so that decide has an item to start.
  if (m_nEntryCount == 0) m_Entries[m_nEntryCount++] = kTitleNewStory;
  // Back at the title, the cursor is on the entry that started the last
  // game; on the first row when that entry is not shown.
  const auto end = m_Entries.begin() + m_nEntryCount;
  // The search ends with the shown rows, since the unused rest of m_Entries starts out as 0 and
  // could pass for item 0. With {0, 1, 5} shown, a last entry of 5 gives row 2, and 3 gives row 0.
  const auto shown = std::find(m_Entries.begin(), end, SceneManager.m_nTitleEntry);
  MenuCursor.Current().row = shown == end ? 0 : static_cast<int32_t>(shown - m_Entries.begin());
  m_nMenuX = kTitleMenuX;
  m_nMenuY = kTitleMenuY;
  // Centres the picture's rows on x 288: a picture 200 pixels wide starts at 188. The width is
  // read from the surface, so the pictures must be loaded by now.
  if (SystemData.bTitleMenuPicture != 0) m_nMenuX = kPictureMenuCentre - Picture(kPictureGameMode).nWidth / 2;
  BuildMenuSurface();
  m_nStep = 0;
}

int32_t cSceneTitle::FadeIn() {
  // 8-bit colour works through a palette; in that mode the menu surface is drawn anew for each
  // frame of the fade instead of being kept from Init().
  if (DDColorBits == 8) DrawMenuSurface();
  DrawFrame();
  if (DDFadeIn(DDFadePalette, 0, 255, 0, 0, 0, SceneManager.m_nFadeStep, DDPalette, 0)) m_nState = kTitleMenu;
  return 0;
}

int32_t cSceneTitle::FadeOut() {
  if (!DDFadeOut(DDFadePalette, 0, 255, 0, 0, 0, SceneManager.m_nFadeStep, DDPalette, 0)) return 0;
  DDClear(&BackBuffer, kFadeOutClearColour);
  MenuCursor.Reset();
  HandOver(kSceneTitle);
  return 0;
}

int32_t cSceneTitle::Menu() {
  const cInputState& input = PadInput[0];
  MenuCursor.MoveGrid(input, m_nMenuX, m_nMenuY, 0, kLargeCell, 1, m_nEntryCount);
  DS_PlayOnMove(&input, kMoveVertical, kSoundCursor);
  // Cancel has no meaning on the title, so without decide the frame is simply drawn and the state
  // stays.
  if ((input.m_wButton & kButtonDecide) == 0) {
    DrawFrame();
    const cCursorEntry& cursor = MenuCursor.Current();
    DrawAccessoryIcon(&BackBuffer, kMenuCursorIcon, cursor.x, cursor.y);
    return 0;
  }
  PlaySystemSound(kSoundDecide);
  Decide(m_Entries[MenuCursor.Current().row]);
  return 0;
}

void cSceneTitle::Decide(int32_t entry) {
  // Kept outside the scene object, so that Init() can put the cursor back on this item when the
  // title returns.
  SceneManager.m_nTitleEntry = entry;
  const cTitleEntryRule& rule = kTitleEntryRules[entry];
  if (rule.playMode != kModeKept) {
    // RankingSets is indexed by play mode, so kModeKept (-1) must not get this far.
    SceneManager.m_nPlayMode = rule.playMode;
    SceneManager.m_bRanking = SystemData.RankingSets[rule.playMode].bRankingOn;
  }
  switch (entry) {
    case kTitleNewStory:
      StartNewStory();
      break;
    case kTitleContinue:
      // The push keeps the menu's row for the way back, and step 0 makes SlotList() read the slots
      // on its first frame.
      MenuCursor.Push(false);
      m_nState = kTitleSlotList;
      m_nStep = 0;
      return;
    case kTitleChallenge:
      PrepareChallenge();
      break;
    case kTitleStageFile:
      // On 0 the state stays kTitleMenu and the menu goes on in the next frame, with the play mode
      // already set to this entry's.
      if (SendFileRequest(kReqOpenStage, 0) == 0) return;
      break;
    case kTitleReplay:
      if (RequestLoadReplay() == 0) return;
      break;
    case kTitleQuit:
      // No fade here: the menu keeps running until the posted close is handled.
      PostOrderlyClose(hWndMain);
      return;
    default:
      break;
  }
  Leave(rule.nextKind);
}

void cSceneTitle::Leave(int32_t nextKind) {
  SceneManager.m_nNextKind = nextKind;
  m_nState = kTitleFadeOut;
}

int32_t cSceneTitle::SlotList() {
  const int32_t slots = static_cast<int32_t>(SaveSlotList.size());
  if (m_nStep == 0) {
    // The list starts from a default entry and the top of the list, not from the row the menu was
    // on.
    MenuCursor.Current() = cCursorEntry{};
    m_nListTop = 0;
    m_nStep = 1;
    LoadSaveSlots(SaveSlotList);
  }
  m_nVisibleRows = std::min(slots, kSaveListRows);
  const cInputState& input = PadInput[0];
  MenuCursor.MoveList(input, true, m_nListTop, kContinueListY, kTextCell, kContinueListX, m_nVisibleRows, slots, true);
  DS_PlayOnMove(&input, kMoveBothAxes, kSoundCursor);
  const int32_t slot = MenuCursor.Current().row;
  if ((input.m_wButton & kButtonDecide) != 0) {
    // A slot whose file has gone or been damaged since the list was read
    // refuses as an empty one.
    if (SaveSlotList[slot].bSlotExists != 0 && SaveData.LoadSlot(slot)) {
      PlaySystemSound(kSoundDecide);
      // The pushed entry is left in place, because FadeOut() resets the whole cursor.
      Leave(kSceneWorldMap);
    } else {
      // Marked as missing, the slot refuses the next decide without its file being tried again.
      SaveSlotList[slot].bSlotExists = 0;
      PlaySystemSound(kSoundRefuse);
    }
    return 0;
  }
  if ((input.m_wButton & kButtonCancel) != 0) {
    PlaySystemSound(kSoundCancel);
    // Removes the entry Decide() pushed, which brings the cursor back to the continue row.
    MenuCursor.Pop(PopMode::kKeep);
    m_nState = kTitleMenu;
    m_nStep = 0;
    return 0;
  }
  // The title picture is drawn without the menu surface, so the list takes the menu's place.
  DDBlt(&BackBuffer, 0, 0, BackBuffer.nWidth, BackBuffer.nHeight, &Picture(kPictureTitle), 0, 0, 0);
  AnimateFlashColors();
  DrawSaveSlotNumbers(&BackBuffer, kContinueListX, kContinueListY, SaveSlotList, m_nListTop, m_nVisibleRows);
  const cCursorEntry& cursor = MenuCursor.Current();
  DrawAccessoryIcon(&BackBuffer, kListCursorIcon, cursor.x, cursor.y);
  return 0;
}

void cSceneTitle::BuildMenuSurface() {
  // Two pixels more than the rows, one for each edge outside the window frame: 5 entries of 32
  // pixels make 162.
  const int32_t height = m_nEntryCount * kLargeCell + 2;
  int32_t width = Picture(kPictureGameMode).nWidth + kLargeCell;
  if (SystemData.bTitleMenuPicture == 0) {
    int32_t widest = 0;
    for (int32_t i = 0; i < m_nEntryCount; ++i)
      widest = std::max(widest, CountChars(SystemData.TitleMenu[m_Entries[i]].label.c_str()));
    // Text, cursor column and edges: a longest label of 8 characters makes 8 * 32 + 32 + 2 = 290
    // pixels.
    width = widest * kLargeCell + kLargeCell + 2;
  }
  if (MakeMenuSurface(width, height)) DrawMenuSurface();
}

void cSceneTitle::DrawMenuSurface() {
  // Without a surface there is nothing to draw on; DrawFrame() makes the same test and then shows
  // the title picture alone.
  if (MenuSD.empty()) return;
  DDSURFACEDATA& menu = MenuSD[0];
  if (SystemData.bTitleMenuPicture != 0) {
    DDClear(&menu, 0);
    DDSURFACEDATA& rows = Picture(kPictureGameMode);
    // Hidden items leave no gap, as the source row is the item and the target row its place: with
    // entries {0, 2}, the picture's row at y 64 is copied to y 32.
    for (int32_t i = 0; i < m_nEntryCount; ++i)
      DDBlt(&menu, kLargeCell, kLargeCell * i, rows.nWidth, kLargeCell, &rows, 0, kLargeCell * m_Entries[i], 0);
    return;
  }
  DDBltFrame(&menu, 1, 1, menu.nWidth - 2, menu.nHeight - 2, &Picture(kPictureWindow), kMenuFrame,
             kMenuFrameColour);
  for (int32_t i = 0; i < m_nEntryCount; ++i)
    GameFont[kLargeFont].Draw(&menu, kLargeCell, kLargeCell * i, SystemData.TitleMenu[m_Entries[i]].label.c_str());
}

void cSceneTitle::DrawFrame() {
  DDBlt(&BackBuffer, 0, 0, BackBuffer.nWidth, BackBuffer.nHeight, &Picture(kPictureTitle), 0, 0, 0);
  if (!MenuSD.empty()) {
    DDSURFACEDATA& menu = MenuSD[0];
    // A lost DirectDraw surface no longer holds its picture, so the menu is drawn again before it
    // is copied. Clearing the flag limits that to once per loss.
    if (menu.bLost != 0) {
      DrawMenuSurface();
      menu.bLost = 0;
    }
    DDBlt(&BackBuffer, m_nMenuX, m_nMenuY, menu.nWidth, menu.nHeight, &menu, 0, 0, 1);
  }
  AnimateFlashColors();
}

int32_t StartPlayFromFile(const char* path, int32_t findNewest) {
  // A null path counts as an empty one. The copy is also needed because AbsToRelPath() changes the
  // string in place.
  std::string stage = path != nullptr ? path : "";
  SaveData.Reset();
  if (!LoadStageForPlay(stage.c_str(), findNewest != 0, &PlayStage)) return 0;
  SaveData.nStageNo = 1;
  SaveData.nPartNo = 1;
  // Test play never runs out of lives.
  SetStartLives(bTestPlay != 0 ? kUnlimitedLives : SystemData.StartLivesFor(kPlayFree));
  // Shortened after the load, which gets the path as it was passed in; the progress keeps the
  // shortened name.
  AbsToRelPath(stage);
  // The zeros stand where a map entry passes its variable preset: stage-file play has none.
  SaveData.SetStageName(stage.c_str(), 0, 0, 0);
  return 1;
}

void SetStartLives(int32_t lives) {
  // nStartLives includes the life in play and nLives is the stock: 3 lives give 3 and 2.
  // kUnlimitedLives is a marker, not a count, so it goes into both unchanged.
  SaveData.nStartLives = lives;
  SaveData.nLives = lives == kUnlimitedLives ? lives : lives - 1;
}

void StartNewStory() {
  // Has to come first, as it would wipe the start cell and the lives set below.
  SaveData.Reset();
  SaveData.MapX = WorldMap.StartX;
  SaveData.MapY = WorldMap.StartY;
  SetStartLives(SystemData.StartLivesFor(kPlayStory));
}
