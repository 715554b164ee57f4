#include "platform/dialogs/dialog_display.h"

#include <SDL.h>

#include <algorithm>
#include <bitset>
#include <memory>
#include <vector>

#include "platform/cp932.h"
#include "platform/dialogs/dialog_drawing.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/display_wait.h"
#include "platform/input/sdl_input.h"
#include "platform/x11/our_windows.h"

namespace {

constexpr Uint32 kRedrawMs = 100;  // text set by the program shows within this

struct ShownDialog {
  HWND dialog = nullptr;
  SDL_Window* window = nullptr;
  std::string title;  // as the window shows it (Shift-JIS)
  Uint32 drawnAt = 0;
  bool changed = true;
  // Keys that were down when the dialog opened (the key that opened it,
  // mostly). Until each is released, its presses and their auto-repeats
  // reach the dialog as nothing: a key held on from the game neither types
  // into the dialog nor presses its buttons.
  std::bitset<256> heldSinceOpening;
  bool dropsNextText = false;  // the text of a press just dropped
};

std::vector<ShownDialog> shown;
std::shared_ptr<cGlyphSource> dialogGlyphs;
// Keys pressed over a dialog and not released since: the key that closed
// a dialog is still down when the next one opens. The game's key state
// never sees these presses.
std::bitset<256> downOverDialogs;

ShownDialog* FindShown(HWND dialog) {
  const auto found = std::find_if(shown.begin(), shown.end(), [dialog](const ShownDialog& s) { return s.dialog == dialog; });
  return found != shown.end() ? &*found : nullptr;
}

ShownDialog* FindShownByWindowId(Uint32 id) {
  const auto found = std::find_if(shown.begin(), shown.end(),
                                  [id](const ShownDialog& s) { return SDL_GetWindowID(s.window) == id; });
  return found != shown.end() ? &*found : nullptr;
}

// A dialog without a title of its own (a caption the window manager draws
// all the same) carries the game window's.
std::string WindowTitleOf(const DialogLook& look) {
  return look.title.empty() ? GameWindowTitle() : Cp932ToUtf8Replacing(look.title);
}

void Draw(ShownDialog& target) {
  DialogLook look;
  if (!GetDialogLook(target.dialog, look)) return;
  if (look.title != target.title) {
    target.title = look.title;
    SDL_SetWindowTitle(target.window, WindowTitleOf(look).c_str());
  }
  SDL_Surface* surface = SDL_GetWindowSurface(target.window);
  if (surface == nullptr) return;
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
  if (canvas == nullptr) return;
  if (!dialogGlyphs) dialogGlyphs = OpenDialogGlyphSource();
  DrawDialog(look, *dialogGlyphs,
             DialogCanvas{static_cast<uint32_t*>(canvas->pixels), canvas->w, canvas->h, canvas->pitch / 4});
  SDL_BlitSurface(canvas, nullptr, surface, nullptr);
  SDL_FreeSurface(canvas);
  SDL_UpdateWindowSurface(target.window);
  target.drawnAt = SDL_GetTicks();
  target.changed = false;
}

// The window an event is for. SDL gives keys and text the window it counts
// as having the keyboard focus, and none where the window manager lets
// the focus follow the pointer: they are for the window of ours that keys
// reach.
Uint32 WindowIdOf(const SDL_Event& event) {
  Uint32 keysWindow = 0;
  switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: keysWindow = event.key.windowID; break;
    case SDL_TEXTINPUT: keysWindow = event.text.windowID; break;
    case SDL_TEXTEDITING: keysWindow = event.edit.windowID; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    default: return 0;
  }
  if (keysWindow != 0) return keysWindow;
  SDL_Window* reached = WindowKeysReach();
  return reached != nullptr ? SDL_GetWindowID(reached) : 0;
}

std::bitset<256> KeysDownNow() {
  std::bitset<256> down = downOverDialogs;
  for (int vKey = 1; vKey < 256; ++vKey)
    if (DeviceInputSource().IsKeyDown(vKey)) down[vKey] = true;
  return down;
}

void EndHold(int vKey) {
  downOverDialogs[vKey] = false;
  for (ShownDialog& target : shown) target.heldSinceOpening[vKey] = false;
}

// When the window with the keyboard closes, SDL lets go of every key held
// over it (releases of a window gone, which do not end a hold), and then
// drops the real releases of those keys: the keyboard itself tells when
// they are let go.
void EndHoldsOfKeysLetGo() {
  for (int vKey = 1; vKey < 256; ++vKey) {
    const bool held = downOverDialogs[vKey] ||
                      std::any_of(shown.begin(), shown.end(), [vKey](const ShownDialog& s) { return s.heldSinceOpening[vKey]; });
    if (held && IsKeyDownOnKeyboard(vKey) == false) EndHold(vKey);
  }
}

// A release anywhere ends a key's hold on every dialog, so that a key let go
// over the game window types again once it is pressed in the dialog. But
// when a window loses the keyboard, SDL lets go of every key over it first,
// although the keys are still down (their auto-repeats then come to the
// dialog as new presses): a release over another window counts only once
// the next event shows it was not followed at once by that window losing
// the focus.
struct PendingRelease {
  Uint32 window;
  Uint32 timestamp;
  int vKey;
};
std::vector<PendingRelease> pendingReleases;
constexpr Uint32 kSameMomentMs = 1;

void SettlePendingReleases() {
  for (const PendingRelease& release : pendingReleases) EndHold(release.vKey);
  pendingReleases.clear();
}

void SettleReleases(const SDL_Event& next) {
  if (next.type == SDL_WINDOWEVENT && next.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    std::erase_if(pendingReleases, [&next](const PendingRelease& r) {
      return r.window == next.window.windowID && next.window.timestamp - r.timestamp <= kSameMomentMs;
    });
  }
  SettlePendingReleases();
}

// True when `event` comes from a key held since the dialog opened: its
// presses, their text (which follows each press) and its release.
bool IsHeldOnFromOpening(ShownDialog& target, const SDL_Event& event) {
  const bool textOfDroppedPress = event.type == SDL_TEXTINPUT && target.dropsNextText;
  target.dropsNextText = false;
  if (textOfDroppedPress) return true;
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
  const int vKey = VirtualKeyOf(event.key.keysym);
  if (vKey == 0 || !target.heldSinceOpening[vKey]) return false;
  target.dropsNextText = event.type == SDL_KEYDOWN;
  return true;
}

void HandleEvent(HWND dialog, const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) PostMessage(dialog, WM_CLOSE, 0, 0);
      // An uncovered dialog is painted again: its own drawing (Draw) with it.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) PostMessage(dialog, WM_PAINT, 0, 0);
      break;
    case SDL_KEYDOWN:
      if (const int key = VirtualKeyOf(event.key.keysym)) DialogKeyDown(dialog, key);
      break;
    case SDL_KEYUP:
      if (const int key = VirtualKeyOf(event.key.keysym)) DialogKeyUp(dialog, key);
      break;
    case SDL_TEXTINPUT:
      DialogTypeText(dialog, event.text.text);
      break;
    case SDL_TEXTEDITING:
      SetDialogComposition(dialog, event.edit.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) break;
      if (event.button.clicks >= 2)
        DialogDoubleClick(dialog, event.button.x, event.button.y);
      else
        DialogClick(dialog, event.button.x, event.button.y);
      break;
    default:
      break;
  }
}

}  // namespace

const DialogScreen& DisplayDialogScreen() {
  static constexpr DialogScreen kScreen{ShowDialogWindow, HideDialogWindow, MoveDialogWindow};
  return kScreen;
}

bool ShowDialogWindow(HWND dialog) {
  RECT place{};
  DialogLook look;
  if (FindShown(dialog) != nullptr || !GetDialogWindowRect(dialog, &place) || !GetDialogLook(dialog, look)) return false;
  SDL_Window* window = SDL_CreateWindow(WindowTitleOf(look).c_str(), place.left, place.top, std::max(1, look.width),
                                        std::max(1, look.height), SDL_WINDOW_SHOWN);
  if (window == nullptr) return false;
  WatchDisplayOf(window);
  SettlePendingReleases();
  EndHoldsOfKeysLetGo();
  shown.push_back(ShownDialog{.dialog = dialog, .window = window, .title = look.title, .heldSinceOpening = KeysDownNow()});
  AddOurWindow(window, OurWindowKind::kDialog);
  // The new dialog takes the keyboard, as a window manager gives it to a
  // window raised; without one (a bare X server) nothing else would.
  FocusTopWindow();
  SDL_StartTextInput();
  Draw(shown.back());
  return true;
}

void HideDialogWindow(HWND dialog) {
  ShownDialog* target = FindShown(dialog);
  if (target == nullptr) return;
  RemoveOurWindow(target->window);
  SDL_DestroyWindow(target->window);
  std::erase_if(shown, [dialog](const ShownDialog& s) { return s.dialog == dialog; });
  // The dialog under a closed box, or the game window under the last
  // dialog, takes the keyboard back.
  if (shown.empty()) SDL_StopTextInput();
  FocusTopWindow();
}

void MoveDialogWindow(HWND dialog, const RECT& rect) {
  ShownDialog* target = FindShown(dialog);
  if (target == nullptr) return;
  SDL_SetWindowPosition(target->window, rect.left, rect.top);
  SDL_SetWindowSize(target->window, std::max(1, static_cast<int>(rect.right - rect.left)),
                    std::max(1, static_cast<int>(rect.bottom - rect.top)));
  NoteWindowChanged(target->window);
  target->changed = true;
}

bool GetDialogWindowFrame(HWND dialog, RECT* frame) {
  const ShownDialog* target = FindShown(dialog);
  if (target == nullptr) return false;
  *frame = WindowFrameOf(target->window);
  return true;
}

bool HandleDialogWindowEvent(const SDL_Event& event) {
  const Uint32 id = WindowIdOf(event);
  ShownDialog* target = id != 0 ? FindShownByWindowId(id) : nullptr;
  const bool ofWindowGone = id != 0 && SDL_GetWindowFromID(id) == nullptr;
  if (event.type == SDL_KEYUP && ofWindowGone) return false;
  // The key that closed the last dialog, still held (its auto-repeats),
  // does nothing in the game either.
  if (event.type == SDL_KEYDOWN && target == nullptr && shown.empty() && downOverDialogs[VirtualKeyOf(event.key.keysym)])
    return true;
  if (event.type == SDL_KEYUP && target == nullptr && !shown.empty()) {
    pendingReleases.push_back({id, event.key.timestamp, VirtualKeyOf(event.key.keysym)});
    return false;
  }
  SettleReleases(event);
  const bool held = target != nullptr && IsHeldOnFromOpening(*target, event);
  if (event.type == SDL_KEYDOWN && target != nullptr) downOverDialogs[VirtualKeyOf(event.key.keysym)] = true;
  if (event.type == SDL_KEYUP) EndHold(VirtualKeyOf(event.key.keysym));
  if (target == nullptr) return false;
  target->changed = true;
  if (!held) HandleEvent(target->dialog, event);
  return true;
}

void RefreshDialogWindows() {
  EndHoldsOfKeysLetGo();
  const Uint32 now = SDL_GetTicks();
  for (ShownDialog& target : shown)
    if (target.changed || now - target.drawnAt >= kRedrawMs) Draw(target);
}

int DialogRedrawDueMs() {
  const Uint32 now = SDL_GetTicks();
  int due = -1;
  for (const ShownDialog& target : shown) {
    const Uint32 since = now - target.drawnAt;
    const int left = target.changed || since >= kRedrawMs ? 0 : static_cast<int>(kRedrawMs - since);
    if (due < 0 || left < due) due = left;
  }
  return due;
}
