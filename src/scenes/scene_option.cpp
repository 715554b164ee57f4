/*
 * Runs the options screen, where settings in UserOption are changed in place. Init builds the row
 * list, and the text is drawn once into MenuSD[0] by DrawScreen; DrawFrame then copies that
 * surface to BackBuffer each frame, and the cursor icons go on top, so they must be drawn after
 * it. Menu moves between choosing an item and editing its value, with m_nItem, m_pValue and the
 * saved value carrying the edit from one step to the other. Whatever changes a shown value has to
 * call DrawScreen, or the old text stays visible. Leave starts the fade-out, at whose end the
 * music switch is applied and the options are saved.
 */
#include "scenes/scene_option.h"

#include <algorithm>
#include <iterator>

#include "data/player_files.h"
#include "data/data_paths.h"
#include "data/system_data.h"
#include "data/user_option.h"
#include "draw/dd_blit.h"
#include "draw/dd_fade.h"
#include "draw/dd_state.h"
#include "draw/dd_surface.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "input/input_state.h"
#include "scenes/color_scheme.h"
#include "scenes/flash_colors.h"
#include "scenes/menu.h"
#include "scenes/scene_manager.h"
#include "sound/bgm.h"
#include "sound/sound_effects.h"
#include "sound/sound_requests.h"
#include "support/main_window_handle.h"
#include "support/text_format.h"

namespace {

// The screen: a window over the whole screen with the heading and one
// 16-pixel row per item, its label and then its value.
constexpr int32_t kItemCursorX = 48;
constexpr int32_t kLabelX = 64;
constexpr int32_t kValueX = 208;
// One 16-pixel cell left of the values: 208 - 16 = 192.
constexpr int32_t kValueCursorX = 192;
constexpr int32_t kItemListY = 96;
constexpr cIconCell kItemIcon{80, 0, 16};

constexpr int16_t kDirUpBit = 4;
constexpr int16_t kDirDownBit = 8;

// The value item `item` edits, with its largest value; null for the others.
int32_t* ValueOf(int32_t item, int32_t& maximum) {
  // `maximum` is written only for the items that return a pointer, so a caller must test for null
  // before using it.
  switch (item) {
    case kOptionColorScheme:
      maximum = cUserOption::kColorSchemes - 1;
      return &UserOption.ColorScheme;
    case kOptionMusic:
      maximum = 1;
      return &UserOption.bMusicOn;
    case kOptionVolume:
      maximum = static_cast<int32_t>(SeVolumeTable.size()) - 1;
      return &UserOption.SeVolume;
    case kOptionRankingMode:
      maximum = cUserOption::kRankingEntryModes - 1;
      return &UserOption.RankingEntryMode;
    default:
      return nullptr;
  }
}

// What the screen shows for an item's value.
void DrawValue(DDSURFACEDATA* screen, int32_t item, int32_t y) {
  cFont& font = GameFont[kTextFont];
  switch (item) {
    case kOptionColorScheme: font.DrawF(screen, kValueX, y, "%d", UserOption.ColorScheme); break;
    case kOptionMusic: font.Draw(screen, kValueX, y, UserOption.bMusicOn != 0 ? "ON" : "OFF"); break;
    case kOptionVolume: font.DrawF(screen, kValueX, y, "%d", UserOption.SeVolume); break;
    case kOptionRankingMode: {
      const int32_t mode = UserOption.RankingEntryMode;
      // The number of captions comes from the project and need not match the range the value can
      // take; a mode without a caption leaves the value blank.
      if (mode >= 0 && static_cast<size_t>(mode) < SystemData.RegisterModes.size())
        font.Draw(screen, kValueX, y, SystemData.RegisterModes[mode].c_str());
      break;
    }
    case kOptionRankingName: font.Draw(screen, kValueX, y, UserOption.RankingEntryName.c_str()); break;
    default: break;
  }
}

}  // namespace

void ApplyOption(int32_t item) {
  if (item == kOptionColorScheme) {
    LoadColorSchemePalette(UserOption.ColorScheme);
  } else if (item == kOptionVolume) {
    const int32_t volume = UserOption.DirectSoundVolume();
    for (SOUNDDATA& entry : SoundTable)
      for (int copy = 0; copy < entry.nCount; ++copy) DS_SetVolume(&entry, copy, volume, 0);
  }
}

cSceneOption::cSceneOption() { SetStates({[this] { return Menu(); }}); }

cSceneOption::~cSceneOption() {
  for (int32_t entry : kOptionsPictures) DDReleaseSurface(&PictureSD[entry]);
  DDReleaseSurfaces(MenuSD);
  MenuSD.clear();
  MenuPics.clear();
}

int32_t cSceneOption::Run() {
  FilterMenuInput(kMenuButtons);
  return RunStates();
}

void cSceneOption::Init() {
  RequestMenuMusic(kOptionsScreen);
  if (!DDLoadPictures(PictureSD, kOptionsPictures, static_cast<int32_t>(std::size(kOptionsPictures))))
    PostCloseMessage(hWndMain);
  MenuCursor.Reset();
  // Only the six items the options know are shown, however long the
  // project's list is.
  m_nEntryCount = 0;
  // The cap also keeps the writes below inside m_Entries, which holds kOptionMenuCount items.
  const int32_t items = std::min(static_cast<int32_t>(SystemData.OptionMenu.size()), kOptionMenuCount);
  // Disabled items leave no gap: with only items 0, 1 and 4 enabled, m_Entries starts 0, 1, 4 and
  // cursor row 2 means item 4.
  for (int32_t item = 0; item < items; ++item)
    if (SystemData.OptionMenu[item].enabled != 0) m_Entries[m_nEntryCount++] = item;
  // With everything disabled, item 0 is listed all the same, so the cursor row always has an entry
  // to look up.
  if (m_nEntryCount == 0) m_Entries[m_nEntryCount++] = 0;
  BuildScreen();
  m_nStep = kOptionStepStart;
}

int32_t cSceneOption::FadeIn() {
  if (DDColorBits == 8) DrawScreen();
  DrawFrame();
  if (DDFadeIn(DDFadePalette, 0, 255, 0, 0, 0, SceneManager.m_nFadeStep, DDPalette, 0)) m_nState = kOptionMenu;
  return 0;
}

int32_t cSceneOption::FadeOut() {
  // Everything below runs once, on the frame the fade reports its end.
  if (!DDFadeOut(DDFadePalette, 0, 255, 0, 0, 0, SceneManager.m_nFadeStep, DDPalette, 0)) return 0;
  DDClear(&BackBuffer, kFadeOutClearColour);
  ApplyMusicSwitch();
  SavePlayerFileReported(UserOption, DataPathTable[DataPath::kOption].c_str());
  MenuCursor.Reset();
  HandOver(kSceneOption);
  return 0;
}

void cSceneOption::ApplyMusicSwitch() {
  const bool running = Bgm.m_bInit != 0;
  const bool wanted = UserOption.bMusicOn != 0;
  // An unchanged switch returns here, so music that is playing goes on without a break and
  // m_nMenuMusic keeps its number.
  if (running == wanted) return;
  Bgm.Release();
  if (wanted) StartBgm();
  // The title asks for its music afresh.
  SceneManager.m_nMenuMusic = 0;
}

int32_t cSceneOption::Menu() {
  const cInputState& input = PadInput[0];
  switch (m_nStep) {
    case kOptionStepStart:
      // Falls through so that the list already takes input and is drawn on this first frame.
      MenuCursor.Current() = cCursorEntry{};
      m_nStep = kOptionStepItems;
      [[fallthrough]];
    case kOptionStepItems:
      ChooseItems(input);
      break;
    case kOptionStepValue:
      EditValue(input);
      break;
    default:
      break;
  }
  return 0;
}

void cSceneOption::ChooseItems(const cInputState& input) {
  MenuCursor.MoveGrid(input, kItemCursorX, kItemListY, 0, kTextCell, 1, m_nEntryCount);
  DS_PlayOnMove(&input, kMoveVertical, kSoundCursor);
  if ((input.m_wButton & kButtonDecide) != 0) {
    PlaySystemSound(kSoundDecide);
    Decide(m_Entries[static_cast<size_t>(MenuCursor.Current().row)]);
    return;
  }
  if ((input.m_wButton & kButtonCancel) != 0) {
    PlaySystemSound(kSoundCancel);
    Leave();
    return;
  }
  DrawFrame();
  const cCursorEntry& cursor = MenuCursor.Current();
  DrawAccessoryIcon(&BackBuffer, kListCursorIcon, cursor.x, cursor.y);
}

void cSceneOption::Decide(int32_t item) {
  m_nItem = item;
  if (item == kOptionBack) {
    Leave();
    return;
  }
  if (item == kOptionRankingName) {
    // The name-entry dialog edits the options' ranking name.
    SendNameEntryRequest();
    // The ranking name is part of the surface's text, so an edited name shows only after a redraw.
    DrawScreen();
    DrawFrame();
    const cCursorEntry& cursor = MenuCursor.Current();
    DrawAccessoryIcon(&BackBuffer, kListCursorIcon, cursor.x, cursor.y);
    return;
  }
  m_pValue = ValueOf(item, m_nMax);
  // An item without an editable value leaves the step unchanged, and the list simply goes on.
  if (m_pValue == nullptr) return;
  m_nMin = 0;
  m_nSavedValue = *m_pValue;
  // The list's cursor entry stays beneath the pushed one; EditValue reads the row's height from
  // it, and each way out of the edit pops back to it.
  MenuCursor.Push(false);
  m_nStep = kOptionStepValue;
}

void cSceneOption::EditValue(const cInputState& input) {
  // Up wins when both directions are set.
  const int32_t step = (input.m_wDir & kDirUpBit) != 0 ? 1 : (input.m_wDir & kDirDownBit) != 0 ? -1 : 0;
  if (step != 0) {
    int32_t value = *m_pValue + step;
    // Wraps at both ends: with a range of 0 to 4, up from 4 gives 5 and so 0, and down from 0
    // gives -1 and so 4.
    if (value < m_nMin) value = m_nMax;
    if (value > m_nMax) value = m_nMin;
    *m_pValue = value;
    ApplyOption(m_nItem);
    DrawScreen();
  }
  DS_PlayOnMove(&input, kMoveVertical, kSoundCursor);
  // The edit was written straight into UserOption, so accepting it needs no further store.
  if ((input.m_wButton & kButtonDecide) != 0) {
    PlaySystemSound(kSoundDecide);
    MenuCursor.Pop(PopMode::kKeep);
    m_nStep = kOptionStepItems;
    return;
  }
  if ((input.m_wButton & kButtonCancel) != 0) {
    PlaySystemSound(kSoundCancel);
    *m_pValue = m_nSavedValue;
    // Earlier steps have already changed the palette or the volume, so the restored value must be
    // applied too: a volume raised from 3 to 5 has to sound as 3 again.
    ApplyOption(m_nItem);
    MenuCursor.Pop(PopMode::kKeep);
    m_nStep = kOptionStepItems;
    DrawScreen();
    return;
  }
  DrawFrame();
  const cCursorEntry* item = MenuCursor.Previous();
  if (item == nullptr) return;
  DrawAccessoryIcon(&BackBuffer, kItemIcon, item->x, item->y);
  DrawAccessoryIcon(&BackBuffer, kListCursorIcon, kValueCursorX, item->y);
}

void cSceneOption::Leave() {
  SceneManager.m_nNextKind = kSceneTitle;
  m_nStep = kOptionStepStart;
  m_nState = kOptionFadeOut;
}

void cSceneOption::BuildScreen() {
  if (MakeMenuSurface(BackBuffer.nWidth, BackBuffer.nHeight)) DrawScreen();
}

void cSceneOption::DrawScreen() {
  if (MenuSD.empty()) return;
  ++m_nScreenDraws;
  DDSURFACEDATA& screen = MenuSD[0];
  // Cleared here because the whole surface is about to be drawn anew.
  screen.bLost = 0;
  DrawFramedMenuScreen(screen, SystemData.TitleMenu[kTitleOptions].label.c_str());
  for (int32_t i = 0; i < m_nEntryCount; ++i) {
    const int32_t item = m_Entries[static_cast<size_t>(i)];
    // Placed by row, not by item number: with 16-pixel rows the third row is at 96 + 2 * 16 = 128,
    // whichever item it holds.
    const int32_t y = kItemListY + kTextCell * i;
    GameFont[kTextFont].Draw(&screen, kLabelX, y, SystemData.OptionMenu[item].label.c_str());
    DrawValue(&screen, item, y);
  }
}

void cSceneOption::DrawFrame() {
  if (!MenuSD.empty()) {
    DDSURFACEDATA& screen = MenuSD[0];
    // The scene manager sets bLost when it restores a video-memory surface that has no bitmap
    // file; its text must be drawn again before the copy.
    if (screen.bLost != 0) DrawScreen();
    DDBlt(&BackBuffer, 0, 0, screen.nWidth, screen.nHeight, &screen, 0, 0, 0);
  }
  AnimateFlashColors();
}
