#pragma once
// What the menus share: the one cursor every menu moves (a stack, so that a
// sub-menu keeps the outer menu's position), the placement and drawing of
// the in-play choice window over a list of menu items, the window of
// System.dat texts, the count of the ranking kinds a play mode shows and the
// menu screens' music.

#include <cstdint>

#include "data/cmd.h"
#include "data/system_data.h"
#include "draw/dd_surface_data.h"
#include "platform/win_types.h"
#include "support/checked_vector.h"

class cInputState;

// Menu windows drawn from the window picture have a frame of this
// thickness and palette colour, and lists inside them separator lines of
// the same colour.
inline constexpr int32_t kMenuFrame = 1;
inline constexpr DWORD kMenuFrameColour = 240;

// A cursor position: the item chosen by column and row, and where the menu
// draws its cursor icon.
struct cCursorEntry {
  int32_t column = 0;
  int32_t row = 0;
  int32_t x = 0;
  int32_t y = 0;
};

// How Pop leaves the entry it returns to.
enum class PopMode : int32_t {
  kZero = 0,     // zeroed: the outer menu starts again from its first item
  kKeep = 1,     // as it was: the outer menu is back where it was left
  kCarry = 2,    // it takes the popped entry's values
};

class cMenuCursor {
 public:
  cMenuCursor() { Reset(); }

  // Exactly one entry, zeroed.
  void Reset();
  // A sub-menu starts: a new entry on top, zeroed, or with `copyBelow` a
  // copy of the entry below it.
  void Push(bool copyBelow);
  // A sub-menu ends: the top entry goes and the one below becomes current,
  // as `mode` says. The last entry is never popped.
  void Pop(PopMode mode);
  // A wrapping grid: the direction word moves the column (left, right) and
  // the row (up, down) of the current entry, each wrapping within its
  // count; then x = x0 + colPitch x column, y = y0 + rowPitch x row. A
  // negative count changes nothing at all.
  void MoveGrid(const cInputState& input, int32_t x0, int32_t y0, int32_t colPitch, int32_t rowPitch, int32_t columns,
                int32_t rows);

  // A scrolling list without wrap, moving the row (`vertical`) or else the
  // column of the current entry. Up and down step the index by one and
  // scroll `top`, the caller's first visible index, to keep it in view; with
  // `pageKeys`, right and left move a page of `visible` - 1 (right on the
  // last page goes to the last item, left on the first page to the first).
  // The index stays within 0..count - 1 and top within 0..count - visible.
  // The cursor icon goes to pos0 + pitch x (index - top) along the list and
  // to crossPos across it.
  void MoveList(const cInputState& input, bool vertical, int32_t& top, int32_t pos0, int32_t pitch, int32_t crossPos,
                int32_t visible, int32_t count, bool pageKeys);

  cCursorEntry& Current() { return m_Stack.back(); }
  // The entry below the current one (the outer menu's position while a
  // sub-menu runs), or null when there is none.
  cCursorEntry* Previous();

  cCheckedVector<cCursorEntry> m_Stack;
};

extern cMenuCursor MenuCursor;

// The buttons a menu scene reports once per press.
constexpr int16_t kMenuButtons = 3;    // decide and cancel
constexpr int16_t kPanelButtons = 15;  // also the two buttons of the ranking panel
// Player 1's input as a menu scene reads it, filtered first thing in every
// frame of the scene: directions with key repeat, `buttons` once per press.
cInputState& FilterMenuInput(int16_t buttons);

// The surfaces the menu scenes draw their menus into once (the title menu
// is element 0), and how each was made.
extern cSurfaceVector MenuSD;
extern cPictureVector MenuPics;
// Makes MenuSD hold one width x height surface in place of what it held;
// when that fails, asks the main window to close and returns false.
bool MakeMenuSurface(int32_t width, int32_t height);
// Clears `screen` to a window box of the 32-pixel font over all of it, with
// `heading` centred near its top: the frame of the full-screen menus.
void DrawFramedMenuScreen(DDSURFACEDATA& screen, const char* heading);

// A square cell of the Accessory picture that the menus draw.
struct cIconCell {
  int32_t sx;
  int32_t sy;
  int32_t size;
};
constexpr cIconCell kMenuCursorIcon{0, 0, 32};   // the cursor of the large menus
constexpr cIconCell kListCursorIcon{64, 0, 16};  // the cursor of lists and small menus
constexpr cIconCell kNewRecordIcon{16, 48, 16};  // a result that enters a ranking

// Draws `icon` at (x, y), leaving out its transparent pixels.
void DrawAccessoryIcon(DDSURFACEDATA* surface, const cIconCell& icon, int32_t x, int32_t y);

// The x at which a choice window over `list` is centred on x (x itself
// when no enabled item has a label).
int32_t GetChoiceWindowX(int32_t x, const cCheckedVector<cCmd>& list);
// The enabled items' labels in a window box of the 16-pixel font on `surface`
// at (x, y), one 16-pixel row each, after a 16-pixel column for the cursor
// icon; nothing when no enabled item has a label.
void DrawChoiceWindow(DDSURFACEDATA* surface, int32_t x, int32_t y, const cCheckedVector<cCmd>& list);
// The x at which a window of the System.dat texts first..first+count-1 (with
// a cursor column when asked) is centred on x.
int32_t GetTextWindowX(int32_t x, int32_t first, int32_t count, int32_t cursorColumn);
// Those texts in a window box on BackBuffer at (x, y), one 16-pixel row
// each; nothing for count 0.
void DrawTextWindow(int32_t x, int32_t y, int32_t first, int32_t count, int32_t cursorColumn);

// The ranking kinds that `system` ranks in play mode `mode`: 0 when the
// mode's rankings are off, else the kinds switched on.
int32_t CountEnabledKinds(const cSystemData& system, int32_t mode);

// The ranking panel's buttons on a menu with a ranking panel, for play mode
// `mode`: button 3 opens or closes the panel (with the mode's rankings off it
// only closes it), button 4 shows the next ranking kind when the mode ranks
// more than one. True when the panel must be drawn again.
constexpr int16_t kButtonPanel = 4;      // button 3
constexpr int16_t kButtonPanelKind = 8;  // button 4
bool TakeRankingPanelKeys(const cInputState& input, int32_t mode);

// Asks the main window for the name-entry dialog and waits, 1 ms at a time,
// until it is done (or a quit for the calling thread ended the wait). The
// dialog edits the options' ranking name while the options are open, else
// the play scene's name of the ranking entry.
void SendNameEntryRequest();

// A menu screen's music (System.dat's music of `screen`: 0 title, 1 world
// map and save slots, 2 challenge select, 3 options) is asked of the main
// window when it is none (so that the music stops) or is not already the
// music the last menu screen asked for.
void RequestMenuMusic(int32_t screen);
