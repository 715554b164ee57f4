/*
 * Lets the player save the running story into a slot, switch autosave, or leave for the map or the
 * title. Init() collects the enabled menu items, Menu() turns the chosen row into a state, and
 * that state's method then runs frame by frame, with m_nStep telling it whether it has just been
 * entered. Going into an item pushes an entry on the shared MenuCursor and BackToMenu() pops it,
 * so the two must stay paired on the way back to the menu. The ways out of the scene go through
 * ToMap() or ToTitle() and Leave(), which starts the fade-out before the hand-over.
 */
#include "scenes/scene_save_slot.h"

#include <algorithm>
#include <iterator>

#include "data/save_data.h"
#include "data/save_slot.h"
#include "data/system_data.h"
#include "draw/dd_blit.h"
#include "draw/dd_fade.h"
#include "draw/dd_helpers.h"
#include "draw/dd_state.h"
#include "draw/dd_surface.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "input/input_state.h"
#include "platform/screen_size.h"
#include "scenes/flash_colors.h"
#include "scenes/menu.h"
#include "scenes/save_slot_list.h"
#include "scenes/scene_manager.h"
#include "sound/sound_effects.h"
#include "sound/sound_requests.h"
#include "support/main_window_handle.h"
#include "support/text_format.h"

namespace {

constexpr int32_t kSaveMenuX = 264;
constexpr int32_t kSaveMenuY = 192;
constexpr int32_t kSlotsTotalScoreY = 260;

constexpr int32_t kSlotListX = 152;
constexpr int32_t kSlotListY = 160;
constexpr int32_t kConfirmY = 400;
constexpr int32_t kAutoSaveY = 224;
constexpr int32_t kNoSlotY = 232;
constexpr int32_t kToTitleY = 224;
constexpr int32_t kChoiceRows = 2;

constexpr cIconCell kChosenSlotIcon{80, 0, 16};

// The slot list steps.
constexpr int32_t kListOpen = 0;
constexpr int32_t kListChoose = 1;
constexpr int32_t kListConfirm = 2;
// The autosave steps.
constexpr int32_t kAutoSaveOpen = 0;
constexpr int32_t kAutoSaveChoose = 1;
constexpr int32_t kAutoSaveNoSlot = 2;

cFont& MenuFont() { return GameFont[kTextFont]; }

void ClearScreen() { DDClear(&BackBuffer, kFadeOutClearColour); }

// Decide or cancel, with their sounds; 0 when neither was pressed.
int16_t TakeChoice(const cInputState& input) {
  // Decide is tested first, so a frame with both buttons pressed counts as decide and plays one
  // sound.
  if ((input.m_wButton & kButtonDecide) != 0) {
    PlaySystemSound(kSoundDecide);
    return kButtonDecide;
  }
  if ((input.m_wButton & kButtonCancel) != 0) {
    PlaySystemSound(kSoundCancel);
    return kButtonCancel;
  }
  return 0;
}

// A two-row question of System.dat texts first and first + 1 centred on the
// screen at y; the cursor moves over its rows.
int32_t MoveOverQuestion(const cInputState& input, int32_t first, int32_t y) {
  // The window's x is returned as well as used for the cursor, so that the caller draws the window
  // where the cursor was just moved.
  const int32_t x = GetTextWindowX(kScreenCentreX, first, kChoiceRows, 1);
  MenuCursor.MoveGrid(input, x, y, 0, kTextCell, 1, kChoiceRows);
  DS_PlayOnMove(&input, kMoveVertical, kSoundCursor);
  return x;
}

// Clears the screen first, so anything else that belongs in the frame has to be drawn after this
// call.
void DrawQuestion(int32_t x, int32_t y, int32_t first) {
  ClearScreen();
  DrawTextWindow(x, y, first, kChoiceRows, 1);
  const cCursorEntry& cursor = MenuCursor.Current();
  DrawAccessoryIcon(&BackBuffer, kListCursorIcon, cursor.x, cursor.y);
}

// kNo and kCancelled stay apart because AutoSave() switches off on the first and leaves the switch
// alone on the second.
enum class Answer { kUndecided, kYes, kNo, kCancelled };

// One frame of a yes/no question (texts first and first + 1 at y): the answer
// once decide or cancel is pressed, otherwise the question is drawn.
Answer AskQuestion(const cInputState& input, int32_t first, int32_t y) {
  const int32_t x = MoveOverQuestion(input, first, y);
  switch (TakeChoice(input)) {
    case kButtonDecide:
      // Row 0 is yes and row 1 is no; callers choose the default by setting the row before their
      // first call.
      return MenuCursor.Current().row == 0 ? Answer::kYes : Answer::kNo;
    case kButtonCancel:
      return Answer::kCancelled;
    default:
      DrawQuestion(x, y, first);
      return Answer::kUndecided;
  }
}

}  // namespace

cSceneSaveSlot::cSceneSaveSlot() {
  // The handlers stand in the order of states 1 to 5, with the fade-in as 0 and the fade-out as 6,
  // so reordering them means renumbering the constants in the header.
  SetStates({[this] { return Menu(); }, [this] { return Save(); }, [this] { return AutoSave(); },
             [this] { return ToMap(); }, [this] { return ToTitle(); }});
}

cSceneSaveSlot::~cSceneSaveSlot() {
  for (int32_t entry : kSaveSlotPictures) DDReleaseSurface(&PictureSD[entry]);
}

int32_t cSceneSaveSlot::Run() {
  FilterMenuInput(kMenuButtons);
  return RunStates();
}

void cSceneSaveSlot::Init() {
  RequestMenuMusic(kMapScreen);
  if (!DDLoadPictures(PictureSD, kSaveSlotPictures, static_cast<int32_t>(std::size(kSaveSlotPictures))))
    PostCloseMessage(hWndMain);
  // Only the four items the menu knows are shown, however long the
  // project's list is.
  m_nEntryCount = 0;
  // m_Entries has room for kSaveMenuCount items, so this limit also keeps the loop within the
  // array.
  const int32_t items = std::min(static_cast<int32_t>(SystemData.SaveMenu.size()), kSaveMenuCount);
  for (int32_t item = 0; item < items; ++item)
    if (SystemData.SaveMenu[item].enabled != 0) m_Entries[m_nEntryCount++] = item;
  // With no item enabled, item 0 (save) is shown all the same, since the menu and its cursor need
  // a row to work on.
  if (m_nEntryCount == 0) m_Entries[m_nEntryCount++] = 0;
  MenuCursor.Reset();
  m_nStep = 0;
}

int32_t cSceneSaveSlot::FadeIn() {
  DrawScreen();
  DrawMenuCursor();
  if (DDFadeIn(DDFadePalette, 0, 255, 0, 0, 0, SceneManager.m_nFadeStep, DDPalette, 0)) m_nState = kSaveSlotMenu;
  return 0;
}

int32_t cSceneSaveSlot::FadeOut() {
  DrawScreen();
  // While the fade runs, the state stays as it is; the clearing and the hand-over wait for the
  // frame in which it ends.
  if (!DDFadeOut(DDFadePalette, 0, 255, 0, 0, 0, SceneManager.m_nFadeStep, DDPalette, 0)) return 0;
  ClearScreen();
  HandOver(kSceneSaveSlot);
  return 0;
}

int32_t cSceneSaveSlot::Menu() {
  const cInputState& input = PadInput[0];
  MenuCursor.MoveGrid(input, kSaveMenuX, kSaveMenuY, 0, kTextCell, 1, m_nEntryCount);
  DS_PlayOnMove(&input, kMoveVertical, kSoundCursor);
  if ((input.m_wButton & kButtonDecide) != 0) {
    PlaySystemSound(kSoundDecide);
    // The item number, not the row, gives the state: with entries {0, 2, 3}, row 1 is item 2 and
    // leads to state 2 + 2 = 4, kSaveSlotToMap.
    m_nState = m_Entries[MenuCursor.Current().row] + kSaveSlotSave;
    m_nStep = 0;
    // The menu's own entry stays underneath, so its row is still there when BackToMenu() pops the
    // item's entry.
    MenuCursor.Push(false);
    return 0;
  }
  if ((input.m_wButton & kButtonCancel) != 0) {
    PlaySystemSound(kSoundCancel);
    // Cancel gets here without a push, choosing the map item with one; ToMap() serves both because
    // it leaves the cursor alone.
    m_nState = kSaveSlotToMap;
    m_nStep = 0;
    return 0;
  }
  DrawScreen();
  DrawMenuCursor();
  return 0;
}

int32_t cSceneSaveSlot::Save() {
  if (m_nStep == kListOpen) {
    // The cursor starts on the story's slot; a story never saved (slot -1)
    // starts on the first.
    MenuCursor.Current() = cCursorEntry{};
    MenuCursor.Current().row = SaveData.nSlot;
    m_nStep = kListChoose;
    // The slots are read once on entry; the frames that follow draw and scroll the list from
    // memory.
    LoadSaveSlots(SaveSlotList);
    m_nVisibleRows = std::min(static_cast<int32_t>(SaveSlotList.size()), kSaveListRows);
    m_nListTop = SaveData.nSlot;
  }
  if (m_nStep == kListChoose)
    SlotList();
  else
    ConfirmSave();
  return 0;
}

void cSceneSaveSlot::SlotList() {
  const cInputState& input = PadInput[0];
  MenuCursor.MoveList(input, true, m_nListTop, kSlotListY, kTextCell, kSlotListX, m_nVisibleRows,
                      static_cast<int32_t>(SaveSlotList.size()), true);
  DS_PlayOnMove(&input, kMoveBothAxes, kSoundCursor);
  switch (TakeChoice(input)) {
    case kButtonDecide:
      // The question gets its own entry on top of the list's, which keeps the chosen slot as
      // MenuCursor.Previous(). Row 1 makes no the default.
      MenuCursor.Push(false);
      MenuCursor.Current().row = 1;
      m_nStep = kListConfirm;
      return;
    case kButtonCancel:
      BackToMenu();
      return;
    default:
      break;
  }
  ClearScreen();
  DrawSaveSlotNumbers(&BackBuffer, kSlotListX, kSlotListY, SaveSlotList, m_nListTop, m_nVisibleRows);
  const cCursorEntry& cursor = MenuCursor.Current();
  DrawAccessoryIcon(&BackBuffer, kListCursorIcon, cursor.x, cursor.y);
}

// The story is saved before its sound plays, so that a save that failed
// (and has said so) is heard as refused, not as saved.
void cSceneSaveSlot::ConfirmSave() {
  const cInputState& input = PadInput[0];
  const int32_t x = MoveOverQuestion(input, kTextSave, kConfirmY);
  // Yes is handled ahead of TakeChoice(), which would play the decide sound before the result of
  // the save is known; no and cancel go through it.
  const bool decided = (input.m_wButton & kButtonDecide) != 0;
  if (decided && MenuCursor.Current().row == 0) {
    const int32_t slot = MenuCursor.Previous()->row;
    const int32_t kept = SaveData.nSlot;
    // The slot number is set for the save and put back on failure: a story in slot 2 whose save
    // into slot 5 fails still has nSlot 2.
    SaveData.nSlot = slot;
    if (SaveData.SaveSlot(slot)) {
      PlaySystemSound(kSoundSaved);
    } else {
      SaveData.nSlot = kept;
      PlaySystemSound(kSoundRefuse);
    }
  } else if (TakeChoice(input) == 0) {
    DrawQuestion(x, kConfirmY, kTextSave);
    // The list has to follow DrawQuestion(), which clears the screen.
    DrawSaveSlotNumbers(&BackBuffer, kSlotListX, kSlotListY, SaveSlotList, m_nListTop, m_nVisibleRows);
    const cCursorEntry& slot = *MenuCursor.Previous();
    DrawAccessoryIcon(&BackBuffer, kChosenSlotIcon, slot.x, slot.y);
    // Drawn a second time, so that the cursor lies over the slot numbers and the chosen slot's
    // icon.
    const cCursorEntry& cursor = MenuCursor.Current();
    DrawAccessoryIcon(&BackBuffer, kListCursorIcon, cursor.x, cursor.y);
    return;
  }
  // Reached after yes, no and cancel alike: the pop brings back the list's entry, and choosing
  // goes on from the same slot.
  MenuCursor.Pop(PopMode::kKeep);
  m_nStep = kListChoose;
}

int32_t cSceneSaveSlot::AutoSave() {
  if (m_nStep == kAutoSaveOpen) {
    MenuCursor.Current() = cCursorEntry{};
    // The cursor starts on the present setting, row 0 for on and row 1 for off.
    MenuCursor.Current().row = SaveData.bAutoSave != 0 ? 0 : 1;
    m_nStep = SaveData.nSlot < 0 ? kAutoSaveNoSlot : kAutoSaveChoose;
  }
  const cInputState& input = PadInput[0];
  if (m_nStep == kAutoSaveNoSlot) {
    // Autosave needs a slot: the story has to be saved first.
    const int32_t x = GetTextWindowX(kScreenCentreX, kTextNoSaveSlot, 1, 0);
    // Decide and cancel both lead back to the menu here and differ in their sound alone.
    if (TakeChoice(input) != 0) {
      BackToMenu();
      return 0;
    }
    ClearScreen();
    DrawTextWindow(x, kNoSlotY, kTextNoSaveSlot, 1, 0);
    return 0;
  }
  const Answer answer = AskQuestion(input, kTextAutoSaveOn, kAutoSaveY);
  if (answer == Answer::kUndecided) return 0;
  if (answer != Answer::kCancelled) {
    // Switched on, the story is saved into its slot at once, with the
    // switch on.
    SaveData.bAutoSave = answer == Answer::kYes ? 1 : 0;
    if (SaveData.bAutoSave != 0) SaveData.SaveSlot(SaveData.nSlot);
  }
  BackToMenu();
  return 0;
}

int32_t cSceneSaveSlot::ToMap() {
  Leave(kSceneWorldMap);
  return 0;
}

int32_t cSceneSaveSlot::ToTitle() {
  if (m_nStep == 0) {
    MenuCursor.Current() = cCursorEntry{};
    // No is preselected, so pressing decide at once does not leave the story.
    MenuCursor.Current().row = 1;
    m_nStep = 1;
  }
  const Answer answer = AskQuestion(PadInput[0], kTextBackToTitle, kToTitleY);
  if (answer == Answer::kYes)
    Leave(kSceneTitle);
  else if (answer != Answer::kUndecided)
    BackToMenu();
  return 0;
}

void cSceneSaveSlot::BackToMenu() {
  MenuCursor.Pop(PopMode::kKeep);
  m_nStep = 0;
  m_nState = kSaveSlotMenu;
}

void cSceneSaveSlot::Leave(int32_t nextKind) {
  // The kind is noted now, but this scene stays in charge until FadeOut() calls HandOver().
  SceneManager.m_nNextKind = nextKind;
  m_nStep = 0;
  m_nState = kSaveSlotFadeOut;
}

void cSceneSaveSlot::DrawScreen() {
  ClearScreen();
  int32_t widest = 0;
  for (int32_t i = 0; i < m_nEntryCount; ++i)
    widest = std::max(widest, CountChars(SystemData.SaveMenu[m_Entries[i]].label.c_str()));
  // One cell wider than the longest label, for the cursor column: a label of 6 characters makes a
  // window 7 cells wide.
  DDBltFrame(&BackBuffer, kSaveMenuX, kSaveMenuY, (widest + 1) * kTextCell, m_nEntryCount * kTextCell, &PictureSD[kPictureWindow],
             kMenuFrame, kMenuFrameColour);
  for (int32_t i = 0; i < m_nEntryCount; ++i)
    MenuFont().Draw(&BackBuffer, kSaveMenuX + kTextCell, kSaveMenuY + kTextCell * i, SystemData.SaveMenu[m_Entries[i]].label.c_str());
  const int32_t total = SaveData.nTotalBest;
  if (SystemData.bSlotsShowTotal != 0 && total > 0) {
    const std::string& caption = SystemData.SystemTexts[kTextTotalScore];
    // A caption of 6 characters and a total of 1200 take 6 + 4 = 10 cells, half of them left of
    // the centre.
    const int32_t width = (CountChars(caption.c_str()) + CountDigits(total)) * kTextCell;
    const int32_t x = kScreenCentreX - width / 2;
    MenuFont().DrawWindow(&BackBuffer, x, kSlotsTotalScoreY, width, kTextCell);
    MenuFont().DrawF(&BackBuffer, x, kSlotsTotalScoreY, "%s%d", caption.c_str(), total);
  }
  AnimateFlashColors();
}

void cSceneSaveSlot::DrawMenuCursor() {
  // The position is worked out from the row, because during the fade-in MoveGrid() has not yet
  // placed the entry for this menu.
  DrawAccessoryIcon(&BackBuffer, kListCursorIcon, kSaveMenuX, kSaveMenuY + kTextCell * MenuCursor.Current().row);
}
