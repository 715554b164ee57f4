/*
 * Lets the hero walk the story's map, shows the stage it stands on and starts play there. The
 * hero's cell is the column and row of its MenuCursor entry; its icon stays put on the screen
 * while the map moves beneath it through m_Origin. Walk() moves the hero, looks up the entry on
 * the new cell and opens Prompt() on a stage that is chosen or has to be played. The map view and
 * the ranking panel are kept as ready-drawn surfaces, copied in each frame that shows them and
 * redrawn when they change or are lost. SaveData.MapX and MapY are written when the walk is
 * interrupted, not at each step.
 */
#include "scenes/scene_world_map.h"

#include <cstdlib>
#include <iterator>

#include "data/ranking.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "data/stage_loader.h"
#include "data/system_data.h"
#include "draw/dd_batch.h"
#include "draw/dd_blit.h"
#include "draw/dd_fade.h"
#include "draw/dd_state.h"
#include "draw/dd_surface.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "input/input_state.h"
#include "scenes/ranking.h"
#include "scenes/scene_manager.h"
#include "sound/sound_effects.h"
#include "sound/sound_requests.h"
#include "support/main_window_handle.h"
#include "support/message_box.h"
#include "support/text_format.h"

namespace {

constexpr int32_t kHeroX = kHeroViewCell.x * kMapCellSize;  // 288
constexpr int32_t kHeroY = kHeroViewCell.y * kMapCellSize;  // 224
constexpr int32_t kInfoCentreX = kHeroX + kMapCellSize / 2;  // 304

// The stage prompt: two System.dat texts below the hero.
constexpr int32_t kPromptY = 260;
constexpr int32_t kPromptRows = 2;

// The ranking panel: one surface drawn when the stage or the kind changes.
constexpr int32_t kPanelX = 367;
constexpr int32_t kPanelY = 64;
constexpr int32_t kPanelWidth = 272;
constexpr int32_t kPanelHeight = 352;

// The caption window sits higher when the result goes below it.
constexpr int32_t kStageCaptionY = 204;
constexpr int32_t kStageCaptionWithResultY = 184;
constexpr int32_t kResultGap = 20;

// The lives window at the top right.
constexpr int32_t kLivesRight = 605;
constexpr int32_t kLivesWindowY = 17;
constexpr int32_t kLivesWindowHeight = 20;
constexpr int32_t kLivesTextY = 19;
constexpr cIconCell kLifeIcon{0, 48, 16};

// The hero icon by facing (WalkDir); its second animation cell is 32
// pixels to the right and shows for the second half of every 80 frames.
constexpr cIconCell kHeroIcons[] = {{0, 64, 32}, {64, 64, 32}, {64, 96, 32}, {0, 96, 32}};
constexpr int32_t kHeroCellFrames = 40;
constexpr int32_t kHeroCycleFrames = 80;

constexpr int32_t kChipsPerRow = 5;  // in the map-chip picture
constexpr int32_t kClearedIconX = 32;  // in the world-event picture

DDSURFACEDATA& Picture(int32_t entry) { return PictureSD[entry]; }
DDSURFACEDATA& MapView() { return PictureSD[kPictureWork]; }
cFont& MapFont() { return GameFont[kTextFont]; }

bool IsStage(const cWorldMapStage* entry) { return entry != nullptr && entry->EntryKind == cWorldMapStage::kStage; }

template <typename List>
bool IsIndexOf(int32_t index, const List& list) {
  return index >= 0 && static_cast<size_t>(index) < list.size();
}

// A flag or variable number outside its list never holds.
bool FlagSet(int32_t flag) { return IsIndexOf(flag, SaveData.ClearFlags) && SaveData.ClearFlags[flag] != 0; }

// Compares a variable's value v with the entry's operand e in the way op selects. An op outside 0
// to 7 does not hold, which keeps the entry from being offered.
bool ConditionHolds(int32_t op, int64_t v, int64_t e) {
  switch (op) {
    case 0: return v == e;
    case 1: return v != e;
    case 2: return v >= e;
    case 3: return v <= e;
    case 4: return v > e;
    case 5: return v < e;
    // True for multiples of e, whatever the sign of v: -6 with 3 holds. An e of 0 passes here and
    // fails in case 7; both test it before dividing by it.
    case 6: return e == 0 || std::llabs(v) % e == 0;
    case 7: return e != 0 && std::llabs(v) % e != 0;
    default: return false;
  }
}

bool EntryOffered(const cWorldMapStage& entry) {
  // A NeedFlag of 0 or less asks for no flag.
  if (entry.NeedFlag > 0 && !FlagSet(entry.NeedFlag)) return false;
  // CondVar 0 asks for no variable. Any other number outside the list, negative ones included,
  // keeps the entry from being offered.
  if (entry.CondVar != 0) {
    if (!IsIndexOf(entry.CondVar, SaveData.CommonVars)) return false;
    if (!ConditionHolds(entry.CondOp, SaveData.CommonVars[entry.CondVar], entry.CondValue)) return false;
  }
  return SaveData.nTotalBest >= entry.NeedTotal;
}

// The chip of a cell; null for a chip number the map does not have.
const cWorldMapChip* ChipAt(MapCell cell) {
  const int32_t chip = WorldMap.CellAt(cell.x, cell.y);
  return IsIndexOf(chip, WorldMap.Chips) ? &WorldMap.Chips[chip] : nullptr;
}

// A cell the hero may not stand on: a wall point, or a cell without an
// entry whose chip blocks (or does not exist).
bool IsBlocked(MapCell cell) {
  // An offered entry outranks the chip, so a stage on a blocking chip can be entered. When none of
  // the point's entries is offered, the chip decides as on a plain cell.
  const cWorldMapStage* entry = SelectStageEntry(WorldMap.FindPointAt(cell));
  if (entry != nullptr) return entry->EntryKind == cWorldMapStage::kWall;
  const cWorldMapChip* chip = ChipAt(cell);
  return chip == nullptr || chip->Blocked != 0;
}

bool StoryRanks() { return SystemData.RankingSets[kPlayStory].bRankingOn != 0; }

void ShowUnreadableStage(const cWorldMapStage& entry) {
  ErrorBoxPrintf("ステージファイル %s が読み込めません！", entry.StageFile.c_str());
}

// Passing true asks for the newest numbered version of the entry's file.
bool LoadEntryStage(const cWorldMapStage& entry) { return LoadStageForPlay(entry.StageFile.c_str(), true, &PlayStage); }

}  // namespace

// The first offered entry wins, so the order of a point's list is its priority. If the first entry
// needs flag 5 and the second needs nothing, the second is shown until flag 5 is set. The pointer
// leads into the point's own list and is null when nothing is offered.
const cWorldMapStage* SelectStageEntry(const cWorldMapPoint* point) {
  if (point == nullptr) return nullptr;
  for (const cWorldMapStage& entry : point->Stages)
    if (EntryOffered(entry)) return &entry;
  return nullptr;
}

bool IsEntryCleared(const cWorldMapStage* entry) { return entry != nullptr && FlagSet(entry->ClearFlag); }

// Tells whether the hero may stay on the entry without playing it. Walk() opens the prompt unasked
// on a stage that fails this, and Prompt() steps back off it.
bool IsEntryPassable(const cWorldMapStage* entry) {
  return entry != nullptr && (entry->AlwaysOpen != 0 || IsEntryCleared(entry));
}

// Sets up the progress for an entry whose stage has just been loaded; FadeIn() and Prompt() both
// load first and skip this call when the load failed.
void PrepareStagePlay(const cWorldMapStage& entry) {
  // Points at the entry instead of copying it, so the map's entries must stay in place for as long
  // as the pointer is used.
  SaveData.pMapStage = &entry;
  SaveData.SetStageName(Stage.FilePath.c_str(), entry.VarPresetOn, entry.VarPresetIndex, entry.VarPresetValue);
  // The number of the clear flag doubles as the stage number.
  SaveData.nStageNo = entry.ClearFlag;
  SaveData.nPartNo = 1;
  // Without carry-over the stage starts with the story mode's full lives. With it, the count is
  // the stock plus the life in play, the reverse of SetStartLives(): nLives 2 gives 3. Unlimited
  // lives are set as the marker, without adding.
  if (SystemData.bLivesCarryOver == 0)
    SaveData.nStartLives = SystemData.StartLivesFor(kPlayStory);
  else if (SystemData.UnlimitedLives[kPlayStory] != 0)
    SaveData.nStartLives = kUnlimitedLives;
  else
    SaveData.nStartLives = SaveData.nLives + 1;
}

cSceneWorldMap::cSceneWorldMap() { SetStates({[this] { return Walk(); }, [this] { return Prompt(); }}); }

cSceneWorldMap::~cSceneWorldMap() {
  for (int32_t entry : kWorldMapPictures) DDReleaseSurface(&Picture(entry));
  DDReleaseSurfaces(MenuSD);
  MenuSD.clear();
  MenuPics.clear();
}

int32_t cSceneWorldMap::Run() {
  FilterMenuInput(kPanelButtons);
  return RunStates();
}

void cSceneWorldMap::Init() {
  RequestMenuMusic(kMapScreen);
  // The back picture belongs to the map, so its file name has to be set before the pictures are
  // loaded.
  PictureTable[kPictureWorldBack].SetFile(WorldMap.BackPicture.c_str());
  if (!DDLoadPictures(PictureSD, kWorldMapPictures, static_cast<int32_t>(std::size(kWorldMapPictures))))
    PostCloseMessage(hWndMain);
  MenuCursor.Reset();
  SaveData.SumStageResults();
  m_nFacing = SaveData.nWalkDir;
  // The lookup reads the cell from the cursor, so the hero must be placed first.
  PutHero({SaveData.MapX, SaveData.MapY});
  LookUpHeroCell();
  // The cursor to return to when a stage is refused; until MoveHero() records a later one it is
  // the start cell itself.
  m_SavedCursor = MenuCursor.Current();
  MakeMenuSurface(kPanelWidth, kPanelHeight);
  DrawRankingPanel();
  if (IsStage(m_pEntry)) {
    // Loaded here so that the fade-in can already show it; m_InfoCell then keeps Walk() from
    // loading it again for the same cell.
    LoadStageInfo();
    m_InfoCell = HeroCell();
  }
  // Saves on the return from play, not after a visit to the title or the slots. The save-slot
  // scene offers the switch only to a story that has a slot, so nSlot is expected to name one.
  if (SaveData.bAutoSave != 0 && SceneManager.m_nPreviousKind == kScenePlay) SaveData.SaveSlot(SaveData.nSlot);
  RenderView();
  m_nStep = 0;
}

int32_t cSceneWorldMap::FadeIn() {
  if (DDColorBits == 8) DrawRankingPanel();
  // After a stage was given up the hero may be about to move off it, so its information is held
  // back during the fade.
  DrawFrame(SaveData.bGaveUp == 0);
  // The program is closing after a failed start: the frame is still drawn, but the stage is not
  // tried and reported again.
  if (m_bStartFailed != 0) return 0;
  if (!DDFadeIn(DDFadePalette, 0, 255, 0, 0, 0, SceneManager.m_nFadeStep, DDPalette, 0)) return 0;
  if (!IsStage(m_pEntry)) {
    m_nState = kWorldMapWalk;
    return 0;
  }
  if (SaveData.bGaveUp != 0) {
    // Back from a stage the player gave up: off the stage unless it has
    // been cleared meanwhile.
    SaveData.bGaveUp = 0;
    if (!IsEntryCleared(m_pEntry)) {
      PutHero({SaveData.PrevMapX, SaveData.PrevMapY});
      RenderView();
    }
    m_nState = kWorldMapWalk;
    return 0;
  }
  // Coming back from the save slots does not start play by itself; on a stage that has to be
  // played, Walk() opens the prompt instead.
  if (SceneManager.m_nPreviousKind == kSceneSaveSlot || IsEntryPassable(m_pEntry)) {
    m_nState = kWorldMapWalk;
    return 0;
  }
  // Standing on a stage that must be played: it starts at once.
  if (!LoadEntryStage(*m_pEntry)) {
    ShowUnreadableStage(*m_pEntry);
    PostCloseMessage(hWndMain);
    m_bStartFailed = 1;
    return 0;
  }
  PrepareStagePlay(*m_pEntry);
  // Giving up sends the hero to the previous cell. With that set to the stage's own cell, the hero
  // stays here and Walk() opens the prompt, instead of the stage starting over at once.
  SaveData.PrevMapX = SaveData.MapX;
  SaveData.PrevMapY = SaveData.MapY;
  Leave(kScenePlay);
  return 0;
}

int32_t cSceneWorldMap::FadeOut() {
  DrawFrame(true);
  if (!DDFadeOut(DDFadePalette, 0, 255, 0, 0, 0, SceneManager.m_nFadeStep, DDPalette, 0)) return 0;
  DDClear(&BackBuffer, kFadeOutClearColour);
  MenuCursor.Reset();
  HandOver(kSceneWorldMap);
  return 0;
}

int32_t cSceneWorldMap::Walk() {
  const cInputState& input = PadInput[0];
  // The move comes first, so that the lookup, the information and the prompt below all refer to
  // the new cell in the same frame.
  MoveHero(input);
  DS_PlayOnMove(&input, kMoveBothAxes, kSoundCursor);
  LookUpHeroCell();
  if (IsStage(m_pEntry)) {
    // The result and the ranking are fetched on arrival at a cell, not again in each frame spent
    // on it.
    if (HeroCell().x != m_InfoCell.x || HeroCell().y != m_InfoCell.y) {
      LoadStageInfo();
      m_InfoCell = HeroCell();
    }
    const bool decided = (input.m_wButton & kButtonDecide) != 0;
    // On a cleared stage that cannot be replayed, decide does nothing, though the hero may still
    // pass.
    const bool closed = IsEntryCleared(m_pEntry) && m_pEntry->Replayable == 0;
    // A stage that is neither open nor cleared opens the prompt as soon as the hero stands on it,
    // without a button.
    if (!IsEntryPassable(m_pEntry) || (decided && !closed)) {
      OpenPrompt();
      return 0;
    }
    RankingKeys(input);
  }
  if ((input.m_wButton & kButtonCancel) != 0) {
    PlaySystemSound(kSoundPause);
    // Walking changes the cursor alone, so the position has to reach the progress before the next
    // scene can save it.
    SaveData.MapX = HeroCell().x;
    SaveData.MapY = HeroCell().y;
    Leave(kSceneSaveSlot);
    return 0;
  }
  DrawFrame(true);
  return 0;
}

void cSceneWorldMap::MoveHero(const cInputState& input) {
  const int16_t dir = input.m_wDir;
  if ((dir & (kDirLeft | kDirRight | kDirUp | kDirDown)) == 0) return;
  const MapCell from = HeroCell();
  // Recorded before the target is tested, so after a blocked step the previous cell is the one the
  // hero still stands on.
  SaveData.PrevMapX = from.x;
  SaveData.PrevMapY = from.y;
  m_SavedCursor = MenuCursor.Current();
  MapCell to = from;
  // One direction counts per call, in the order left, right, up, down: left and up together move
  // left. At the map's edge the target stays the hero's own cell.
  if ((dir & kDirLeft) != 0) {
    m_nFacing = kWalkLeft;
    if (to.x > 0) --to.x;
  } else if ((dir & kDirRight) != 0) {
    m_nFacing = kWalkRight;
    if (to.x < WorldMap.Width - 1) ++to.x;
  } else if ((dir & kDirUp) != 0) {
    m_nFacing = kWalkUp;
    if (to.y > 0) --to.y;
  } else {
    m_nFacing = kWalkDown;
    if (to.y < WorldMap.Height - 1) ++to.y;
  }
  // A blocked step still turns the icon through m_nFacing, while the direction kept in the
  // progress stays as it was.
  if (IsBlocked(to)) {
    MenuCursor.Current() = m_SavedCursor;
    return;
  }
  SaveData.nWalkDir = m_nFacing;
  PutHero(to);
  FollowHero();
}

// Places the hero by moving the map: the icon stays in view cell (9, 7), so map cell (3, 10) gives
// the origin (-6, 3). Negative origins are normal near the top and left edges. Nothing is redrawn
// here, so RenderView() or FollowHero() has to come after it.
void cSceneWorldMap::PutHero(MapCell cell) {
  cCursorEntry& cursor = MenuCursor.Current();
  cursor.column = cell.x;
  cursor.row = cell.y;
  cursor.x = kHeroX;
  cursor.y = kHeroY;
  m_Origin = {cell.x - kHeroViewCell.x, cell.y - kHeroViewCell.y};
}

// Compares with the origin last rendered, so a hero put back on the same cell costs no redraw.
void cSceneWorldMap::FollowHero() {
  if (m_Origin.x != m_RenderedOrigin.x || m_Origin.y != m_RenderedOrigin.y) RenderView();
}

// Valid while the hero's own entry is the current one; during the prompt the current entry belongs
// to the question.
MapCell cSceneWorldMap::HeroCell() {
  const cCursorEntry& cursor = MenuCursor.Current();
  return {cursor.column, cursor.row};
}

void cSceneWorldMap::LookUpHeroCell() {
  m_pPoint = WorldMap.FindPointAt(HeroCell());
  m_pEntry = SelectStageEntry(m_pPoint);
}

void cSceneWorldMap::OpenPrompt() {
  // Stored before the push, after which HeroCell() would read the question's entry.
  SaveData.MapX = HeroCell().x;
  SaveData.MapY = HeroCell().y;
  MenuCursor.Push(false);
  m_nStep = 0;
  m_nState = kWorldMapPrompt;
}

int32_t cSceneWorldMap::Prompt() {
  if (m_nStep == 0) {
    PlaySystemSound(kSoundDecide);
    // Loaded once when the prompt opens, so an unreadable file is reported before the player
    // answers and the answer needs no second load.
    m_bStageLoaded = LoadEntryStage(*m_pEntry) ? 1 : 0;
    if (m_bStageLoaded == 0) ShowUnreadableStage(*m_pEntry);
    // Row 1, no, is preselected.
    MenuCursor.Current().row = 1;
    m_nStep = 1;
  }
  const cInputState& input = PadInput[0];
  const int32_t x = GetTextWindowX(kInfoCentreX, kTextEnterStage, kPromptRows, 1);
  MenuCursor.MoveGrid(input, x, kPromptY, 0, kTextCell, 1, kPromptRows);
  DS_PlayOnMove(&input, kMoveVertical, kSoundCursor);
  if ((input.m_wButton & kButtonDecide) != 0) {
    PlaySystemSound(kSoundDecide);
    // Yes on a stage that did not load falls through to the same ending as no and cancel.
    if (MenuCursor.Current().row == 0 && m_bStageLoaded != 0) {
      SaveData.nWalkDir = m_nFacing;
      PrepareStagePlay(*m_pEntry);
      Leave(kScenePlay);
      return 0;
    }
  } else if ((input.m_wButton & kButtonCancel) != 0) {
    PlaySystemSound(kSoundCancel);
  } else {
    RankingKeys(input);
    DrawFrame(true);
    DrawTextWindow(x, kPromptY, kTextEnterStage, kPromptRows, 1);
    const cCursorEntry& cursor = MenuCursor.Current();
    DrawAccessoryIcon(&BackBuffer, kListCursorIcon, cursor.x, cursor.y);
    return 0;
  }
  // Not played: the hero stays on a stage it may stand on and steps back
  // off any other.
  const bool passable = IsEntryPassable(m_pEntry);
  // Popped first, because the saved cursor has to replace the hero's entry and not the question's.
  // A hero that stepped from (5, 4) onto an unplayed stage at (6, 4) and refuses it is back on (5,
  // 4).
  MenuCursor.Pop(PopMode::kKeep);
  if (!passable) MenuCursor.Current() = m_SavedCursor;
  PutHero(HeroCell());
  FollowHero();
  m_nStep = 0;
  m_nState = kWorldMapWalk;
  return 0;
}

void cSceneWorldMap::Leave(int32_t nextKind) {
  SceneManager.m_nNextKind = nextKind;
  m_nStep = 0;
  m_nState = kWorldMapFadeOut;
}

void cSceneWorldMap::RankingKeys(const cInputState& input) {
  // The panel is a stored surface, so a change made by the keys shows only after it is drawn
  // again.
  if (TakeRankingPanelKeys(input, SceneManager.m_nPlayMode)) DrawRankingPanel();
}

void cSceneWorldMap::LoadStageInfo() {
  // Has to come first, as the lines below read the stage key, the base name and the variable
  // preset from SaveData.
  SaveData.SetStageName(m_pEntry->StageFile.c_str(), m_pEntry->VarPresetOn, m_pEntry->VarPresetIndex,
                        m_pEntry->VarPresetValue);
  m_nStageResult = SaveData.GetStageResult(SaveData.StageKey);
  if (SceneManager.m_bRanking == 0) return;
  LoadRanking(Ranking, SceneManager.m_nPlayMode, SaveData.StageBase, SaveData.bVarPreset, SaveData.VarPresetIndex,
              SaveData.VarPresetValue);
  SaveData.StepRankingKind(SceneManager.m_nPlayMode, 0);
  DrawRankingPanel();
}

void cSceneWorldMap::RenderView() {
  // Noted for FollowHero(), which renders again once the origin differs from this one.
  m_RenderedOrigin = m_Origin;
  DDSURFACEDATA& view = MapView();
  // The colour remains visible where neither the back picture nor a chip covers it, such as beyond
  // the map's edges.
  DDFillRect(&view, 0, 0, view.nWidth, view.nHeight, static_cast<DWORD>(WorldMap.BackColor));
  // The origin in pixels: (-6, 3) gives -192 and 96, so the back picture is placed at x 192 and
  // read from its column 0 and row 96.
  const int32_t originX = m_Origin.x * kMapCellSize;
  const int32_t originY = m_Origin.y * kMapCellSize;
  if (WorldMap.ShowBackPicture != 0) {
    // A view reaching past the map's top or left edge shows the picture
    // from its corner, moved in by the cells beyond the edge.
    DDBlt(&view, originX < 0 ? -originX : 0, originY < 0 ? -originY : 0, view.nWidth, view.nHeight,
          &Picture(kPictureWorldBack), originX < 0 ? 0 : originX, originY < 0 ? 0 : originY, 0);
  }
  DDBeginSprite(0);
  DDSURFACEDATA& chips = Picture(kPictureWorldMapChip);
  for (int32_t row = 0; row < kMapViewRows; ++row) {
    for (int32_t column = 0; column < kMapViewColumns; ++column) {
      const MapCell cell{m_Origin.x + column, m_Origin.y + row};
      // Near an edge the view reaches past the map, and those cells have no chip to look up.
      if (!WorldMap.IsInGrid(cell.x, cell.y)) continue;
      const cWorldMapChip* chip = ChipAt(cell);
      if (chip == nullptr || chip->ChipPicture < 0) continue;
      // Chip pictures lie five to a row: number 13 is column 3, row 2, and is copied from (96,
      // 64).
      const int32_t c = chip->ChipPicture;
      DDBlt(&view, column * kMapCellSize, row * kMapCellSize, kMapCellSize, kMapCellSize, &chips,
            c % kChipsPerRow * kMapCellSize, c / kChipsPerRow * kMapCellSize, 1);
    }
  }
  DDEndSprite();
  DDBeginSprite(0);
  DDSURFACEDATA& events = Picture(kPictureWorldEvent);
  // Drawn after the chips, so that the icons lie on top of them. A point without an offered entry
  // shows its chip alone.
  for (const cWorldMapPoint& point : WorldMap.Points) {
    const cWorldMapStage* entry = SelectStageEntry(&point);
    if (entry == nullptr) continue;
    // A point at (12, 9) seen from the origin (3, 2) lands at (288, 224), the hero's place on the
    // screen. EventPicture picks the row of the picture, and a cleared entry uses the column 32
    // pixels to the right.
    DDBlt(&view, (point.PointX - m_Origin.x) * kMapCellSize, (point.PointY - m_Origin.y) * kMapCellSize, kMapCellSize,
          kMapCellSize, &events, IsEntryCleared(entry) ? kClearedIconX : 0, entry->EventPicture * kMapCellSize, 1);
  }
  DDEndSprite();
}

void cSceneWorldMap::DrawRankingPanel() {
  if (MenuSD.empty()) return;
  DDSURFACEDATA& panel = MenuSD[0];
  DDClear(&panel, 0);
  DrawRankingTable(Ranking, &panel, 0, 0, SaveData.nRankingKind, -1);
  // The whole panel has just been drawn anew, so an earlier loss is made good.
  panel.bLost = 0;
}

void cSceneWorldMap::DrawFrame(bool withInfo) {
  DDSURFACEDATA& view = MapView();
  // A lost surface no longer holds the map, so the view is rendered from the map data before it is
  // copied.
  if (view.bLost != 0) {
    view.bLost = 0;
    RenderView();
  }
  DDBlt(&BackBuffer, 0, 0, view.nWidth, view.nHeight, &view, 0, 0, 0);
  // Init() takes the facing from the progress, so a value outside the icon table falls back to
  // down instead of indexing past it.
  const int32_t facing = m_nFacing >= 0 && m_nFacing <= kLastWalkDir ? m_nFacing : kWalkDown;
  cIconCell hero = kHeroIcons[facing];
  // Counts 1 to 40 show the first cell and 41 to 80 the second; at 80 the count returns to 0.
  if (++m_nHeroFrames > kHeroCellFrames) hero.sx += kMapCellSize;
  if (m_nHeroFrames >= kHeroCycleFrames) m_nHeroFrames = 0;
  DrawAccessoryIcon(&BackBuffer, hero, kHeroX, kHeroY);
  if (SystemData.bMapShowsLives != 0) DrawLives();
  if (withInfo && IsStage(m_pEntry)) DrawStageInfo();
}

void cSceneWorldMap::DrawLives() {
  const int32_t lives = SaveData.nLives;
  const int32_t digits = lives == kUnlimitedLives ? 1 : CountDigits(lives);
  // The window holds the icon's cell and the digits, and grows to the left: 12 lives start two
  // cells left of 605 in a window three cells wide, so the right edge stays at 605 plus one cell.
  // The unlimited sign counts as one digit.
  const int32_t x = kLivesRight - kTextCell * digits;
  MapFont().DrawWindow(&BackBuffer, x, kLivesWindowY, (digits + 1) * kTextCell, kLivesWindowHeight);
  DrawAccessoryIcon(&BackBuffer, kLifeIcon, x, kLivesTextY);
  if (lives == kUnlimitedLives)
    MapFont().Draw(&BackBuffer, x + kTextCell, kLivesTextY, "∞");
  else
    MapFont().DrawF(&BackBuffer, x + kTextCell, kLivesTextY, "%d", lives);
}

void cSceneWorldMap::DrawStageInfo() {
  if (StoryRanks() && SaveData.bShowRanking != 0 && !MenuSD.empty()) {
    DDSURFACEDATA& panel = MenuSD[0];
    // Checked just before the copy, so a panel lost while it was hidden is drawn again when it is
    // next shown.
    if (panel.bLost != 0) DrawRankingPanel();
    DDBlt(&BackBuffer, kPanelX, kPanelY, panel.nWidth, panel.nHeight, &panel, 0, 0, 1);
  }
  const bool showsResult = SystemData.bMapShowsScore != 0 && m_nStageResult > 0;
  // Alone, the name stands at y 204. With a result it moves up to 184, and the result takes 184 +
  // 20 = 204.
  const int32_t y = showsResult ? kStageCaptionWithResultY : kStageCaptionY;
  const int32_t chars = CountChars(m_pEntry->EntryName.c_str());
  // A stage without a name gets no caption box; its result can still be shown below.
  if (chars > 0)
    MapFont().DrawInBoxF(&BackBuffer, kInfoCentreX - chars * kTextCell / 2, y, kTextCell * chars, kTextCell, "%s",
                         m_pEntry->EntryName.c_str());
  if (!showsResult) return;
  const std::string& caption = SystemData.SystemTexts[kTextMapScore];
  // A caption of 3 characters and a result of 850 take 6 cells, centred on x 304, the middle of
  // the hero's cell.
  const int32_t width = (CountChars(caption.c_str()) + CountDigits(m_nStageResult)) * kTextCell;
  MapFont().DrawInBoxF(&BackBuffer, kInfoCentreX - width / 2, y + kResultGap, width, kTextCell, "%s%d",
                       caption.c_str(), m_nStageResult);
}
