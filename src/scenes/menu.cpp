/*
 * Moves the menu cursor, places and draws menu windows, and carries the requests menus make of the
 * main window. A menu frame filters player 1's input, passes it to a cursor move on the top stack
 * entry, and draws from the position left there. The functions that place a window and those that
 * draw it compute the same width, so they must change together. Ranking panel choices are kept in
 * SaveData, and the last menu music asked for in SceneManager.
 */
#include "scenes/menu.h"

#include <algorithm>
#include <string>

#include "data/save_data.h"
#include "data/system_data.h"
#include "draw/dd_blit.h"
#include "draw/dd_state.h"
#include "draw/dd_surface.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "input/input_state.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "scenes/scene_manager.h"
#include "sound/sound_requests.h"
#include "support/main_window_handle.h"
#include "support/text_format.h"

namespace {

// Goes to the opposite end and not to a remainder, which is enough for steps of one: with count 5,
// -1 becomes 4 and 5 becomes 0.
int32_t Wrap(int32_t value, int32_t count) {
  if (value < 0) return count - 1;
  if (value >= count) return 0;
  return value;
}

// The most characters among the enabled labels.
int32_t WidestLabel(const cCheckedVector<cCmd>& list) {
  // Stays 0 when nothing is enabled or the enabled labels are empty, which the choice window
  // functions take as "no window".
  int32_t widest = 0;
  for (const cCmd& item : list)
    if (item.enabled != 0) widest = std::max(widest, CountChars(item.label.c_str()));
  return widest;
}

int32_t WidestText(int32_t first, int32_t count) {
  int32_t widest = 0;
  for (int32_t i = first; i < first + count; ++i)
    widest = std::max(widest, CountChars(SystemData.SystemTexts[i].c_str()));
  return widest;
}

}  // namespace

cInputState& FilterMenuInput(int16_t buttons) {
  // The filters change the shared PadInput entry in place, so a second call in the same frame
  // would filter input that is already filtered.
  cInputState& input = PadInput[0];
  input.ApplyRepeat();
  input.ApplyTrigger(buttons);
  return input;
}

void cMenuCursor::Reset() {
  m_Stack.assign(1, cCursorEntry{});
}

void cMenuCursor::Push(bool copyBelow) {
  m_Stack.emplace_back();
  // The new entry is already on the stack here, so the one below it is at size - 2.
  if (copyBelow) m_Stack.back() = m_Stack[static_cast<int>(m_Stack.size()) - 2];
}

void cMenuCursor::Pop(PopMode mode) {
  // Keeping the last entry means Current() has something to return.
  if (m_Stack.size() < 2) return;
  // Copied before the removal, because kCarry still needs the values afterwards. kKeep matches
  // neither branch and leaves the outer entry untouched.
  const cCursorEntry popped = m_Stack.back();
  m_Stack.pop_back();
  if (mode == PopMode::kZero)
    m_Stack.back() = cCursorEntry{};
  else if (mode == PopMode::kCarry)
    m_Stack.back() = popped;
}

cCursorEntry* cMenuCursor::Previous() {
  return m_Stack.size() < 2 ? nullptr : &m_Stack[static_cast<int>(m_Stack.size()) - 2];
}

void cMenuCursor::MoveGrid(const cInputState& input, int32_t x0, int32_t y0, int32_t colPitch, int32_t rowPitch,
                           int32_t columns, int32_t rows) {
  if (columns < 0 || rows < 0) return;
  cCursorEntry& entry = Current();
  // Left wins over right, and up over down, when both bits are set. The two axes are tested
  // separately, so a diagonal moves both.
  if ((input.m_wDir & kDirLeft) != 0)
    --entry.column;
  else if ((input.m_wDir & kDirRight) != 0)
    ++entry.column;
  if ((input.m_wDir & kDirUp) != 0)
    --entry.row;
  else if ((input.m_wDir & kDirDown) != 0)
    ++entry.row;
  entry.row = Wrap(entry.row, rows);
  entry.column = Wrap(entry.column, columns);
  // Computed after wrapping: with 4 columns, right from column 3 gives column 0 and x = x0.
  entry.x = x0 + colPitch * entry.column;
  entry.y = y0 + rowPitch * entry.row;
}

void cMenuCursor::MoveList(const cInputState& input, bool vertical, int32_t& top, int32_t pos0, int32_t pitch,
                           int32_t crossPos, int32_t visible, int32_t count, bool pageKeys) {
  cCursorEntry& entry = Current();
  // A reference to the coordinate that moves, so the rest works for both layouts. The up and down
  // bits step it even when the list runs along the columns.
  int32_t& index = vertical ? entry.row : entry.column;
  if ((input.m_wDir & kDirUp) != 0) {
    if (index - top < 1) --top;
    --index;
  } else if ((input.m_wDir & kDirDown) != 0) {
    // Tested against the index before its step: with 5 visible, top 2 and index 6, the cursor is
    // on the last visible line, so top becomes 3 and index 7.
    if (index - top >= visible - 1) ++top;
    ++index;
  }
  if (pageKeys) {
    // One less than the visible count, so one line of the old page stays in view: with 5 visible,
    // top 0 and index 2 become 4 and 6.
    const int32_t page = visible - 1;
    if ((input.m_wDir & kDirRight) != 0) {
      // A list shorter than the window does not match here, as count - visible is negative. It
      // takes the page step, and the clamps below bring index to the last item and top back to 0.
      if (top == count - visible) {
        index = count - 1;
      } else {
        top += page;
        index += page;
      }
    } else if ((input.m_wDir & kDirLeft) != 0) {
      if (top != 0) {
        top -= page;
        index -= page;
      } else {
        index = 0;
      }
    }
  }
  // The lower bound is applied last, so an empty list gives index 0 and not -1. Both clamps must
  // come before the icon position is worked out.
  index = std::max(std::min(index, count - 1), 0);
  top = std::min(std::max(top, 0), std::max(count - visible, 0));
  const int32_t along = pos0 + pitch * (index - top);
  entry.x = vertical ? crossPos : along;
  entry.y = vertical ? along : crossPos;
}

void DrawAccessoryIcon(DDSURFACEDATA* surface, const cIconCell& icon, int32_t x, int32_t y) {
  DDBlt(surface, x, y, icon.size, icon.size, &PictureSD[kPictureAccessory], icon.sx, icon.sy, 1);
}

int32_t GetChoiceWindowX(int32_t x, const cCheckedVector<cCmd>& list) {
  const int32_t widest = WidestLabel(list);
  // The extra cell is the cursor column that DrawChoiceWindow adds too. With 16-pixel cells and a
  // widest label of 7 characters, the window is 128 wide and starts at x - 64.
  return widest == 0 ? x : x - (widest + 1) * kTextCell / 2;
}

void DrawChoiceWindow(DDSURFACEDATA* surface, int32_t x, int32_t y, const cCheckedVector<cCmd>& list) {
  const int32_t widest = WidestLabel(list);
  if (widest == 0) return;
  const int32_t rows = CountEnabledCmds(list);
  cFont& font = GameFont[kTextFont];
  font.DrawWindow(surface, x, y, (widest + 1) * kTextCell, rows * kTextCell);
  // Rows count enabled items, so GetCmdNum turns a row into a list index; using the row itself
  // would show wrong labels after a disabled item.
  for (int32_t row = 0; row < rows; ++row)
    font.Draw(surface, x + kTextCell, y + kTextCell * row, list[static_cast<int>(GetCmdNum(row, list))].label.c_str());
}

int32_t GetTextWindowX(int32_t x, int32_t first, int32_t count, int32_t cursorColumn) {
  return x - (WidestText(first, count) + (cursorColumn != 0 ? 1 : 0)) * kTextCell / 2;
}

void DrawTextWindow(int32_t x, int32_t y, int32_t first, int32_t count, int32_t cursorColumn) {
  if (count == 0) return;
  const int32_t width = WidestText(first, count) + (cursorColumn != 0 ? 1 : 0);
  // The texts become one string with a line break after each, and a leading space on each line
  // leaves room for the cursor.
  std::string text;
  for (int32_t i = first; i < first + count; ++i)
    AppendFormatString(text, cursorColumn != 0 ? " %s\n" : "%s\n", SystemData.SystemTexts[i].c_str());
  // Passed through "%s" so that a percent sign in a text is not taken as a format.
  GameFont[kTextFont].DrawInBoxF(&BackBuffer, x, y, width * kTextCell, count * kTextCell, "%s", text.c_str());
}

// A mode without a ranking set (none beyond the four play modes) ranks
// nothing; only the five kinds count, however many switches there are.
int32_t CountEnabledKinds(const cSystemData& system, int32_t mode) {
  // The negative test comes first, since the cast would turn a negative mode into a huge index.
  if (mode < 0 || static_cast<size_t>(mode) >= system.RankingSets.size()) return 0;
  const cRankingSet& set = system.RankingSets[mode];
  if (set.bRankingOn == 0) return 0;
  const size_t kinds = std::min<size_t>(set.RankingKinds.size(), kRankingKindCount);
  return static_cast<int32_t>(std::count_if(set.RankingKinds.begin(), set.RankingKinds.begin() + kinds,
                                            [](uint8_t on) { return on != 0; }));
}

bool TakeRankingPanelKeys(const cInputState& input, int32_t mode) {
  const bool ranks = mode >= 0 && static_cast<size_t>(mode) < SystemData.RankingSets.size() &&
                     SystemData.RankingSets[mode].bRankingOn != 0;
  if ((input.m_wButton & kButtonPanel) != 0) {
    if (ranks) {
      PlaySystemSound(kSoundRankingPanel);
      SaveData.bShowRanking = SaveData.bShowRanking != 0 ? 0 : 1;
      return true;
    }
    if (SaveData.bShowRanking == 0) return false;
    SaveData.bShowRanking = 0;
    return true;
  }
  if ((input.m_wButton & kButtonPanelKind) == 0 || !ranks) return false;
  // With fewer than two kinds there is nothing to step to and no sound is played, yet the press
  // still returns true.
  if (CountEnabledKinds(SystemData, mode) >= 2) {
    PlaySystemSound(kSoundRankingPanel);
    SaveData.StepRankingKind(mode, 1);
  }
  return true;
}

bool MakeMenuSurface(int32_t width, int32_t height) {
  DDReleaseSurfaces(MenuSD);
  MenuSD.clear();
  // Cleared along with MenuSD so that the two lists keep matching indices.
  MenuPics.clear();
  if (DDAddSurface(MenuSD, MenuPics, width, height, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0)) return true;
  PostCloseMessage(hWndMain);
  return false;
}

void DrawFramedMenuScreen(DDSURFACEDATA& screen, const char* heading) {
  constexpr int32_t kHeadingY = 32;
  cFont& large = GameFont[kLargeFont];
  DDClear(&screen, 0);
  large.DrawWindow(&screen, 1, 1, screen.nWidth - 2, screen.nHeight - 2);
  // Half a cell per character to the left of the middle: with 32-pixel cells, 10 characters on a
  // 640-pixel screen start at 320 - 160 = 160.
  large.Draw(&screen, screen.nWidth / 2 - kLargeCell / 2 * CountChars(heading), kHeadingY, heading);
}

void SendNameEntryRequest() {
  // Must come before the request: the dialog may finish while SendMessage is still blocking, and
  // clearing the flag afterwards would lose that and leave the wait hanging.
  NameDlgDone.Set(false);
  SendMessage(hWndMain, kReqNameEntry, 0, 0);
  WaitForFlagOrQuit(NameDlgDone);
}

void RequestMenuMusic(int32_t screen) {
  const int32_t music = SystemData.ScreenBgm[screen];
  // A value of 0 is sent even when it was the last one asked for. The message carries the screen
  // number, not the music.
  if (music != 0 && music == SceneManager.m_nMenuMusic) return;
  SceneManager.m_nMenuMusic = music;
  SendMessage(hWndMain, kReqPlayMusic, static_cast<WPARAM>(screen), 0);
}
