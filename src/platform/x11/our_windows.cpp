#include "platform/x11/our_windows.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/x11/focus_rules.h"
#include "platform/x11/server_focus.h"
#include "platform/x11/window_frame.h"
#include "platform/x11/x_errors.h"

namespace {

// A window of ours, with what the display told of it: its frame and client
// area as last read (none: to be read again).
struct OurWindow {
  SDL_Window* window = nullptr;
  OurWindowKind kind = OurWindowKind::kDialog;
  std::optional<RECT> frame;
  std::optional<RECT> clientArea;
  // On an X server: the frame window it was reparented into, whose
  // changes the server tells of (0: none watched).
  unsigned long watchedTopLevel = 0;
  // It asked for the keyboard before it could take it.
  bool wantsKeyboard = false;
};

// The lowest first.
std::vector<OurWindow> ours;
// The window of ours keys reach, as last asked of the X server; asked
// again after the server told that the keys may have moved.
std::optional<SDL_Window*> keysReach;

constexpr Uint32 kUnownedFocusLookMs = 200;
Uint32 focusLookedAt = 0;

OurWindow* Find(SDL_Window* window) {
  const auto found =
      std::find_if(ours.begin(), ours.end(), [window](const OurWindow& w) { return w.window == window; });
  return found != ours.end() ? &*found : nullptr;
}

SDL_Window* GameWindow() {
  return !ours.empty() && ours.front().kind == OurWindowKind::kGame ? ours.front().window : nullptr;
}

void Forget(OurWindow& w) {
  w.frame.reset();
  w.clientArea.reset();
}

// What SDL tells, on displays other than an X server.
SDL_Window* SdlWindowKeysReach() {
  SDL_Window* focus = SDL_GetKeyboardFocus();
  return Find(focus) != nullptr ? focus : nullptr;
}

void SdlFocusTopWindow() {
  SDL_RaiseWindow(ours.back().window);
  SDL_SetWindowInputFocus(ours.back().window);
}

RECT SdlFrameOf(SDL_Window* window) {
  RECT frame{};
  if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) frame = RECT{};
  return frame;
}

RECT SdlClientArea(SDL_Window* window) {
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &width, &height);
  return RECT{x, y, x + width, y + height};
}

}  // namespace

void PrepareDisplayOpening() { CatchXErrors(); }

std::string GameWindowTitle() {
  SDL_Window* game = GameWindow();
  return game != nullptr ? SDL_GetWindowTitle(game) : "";
}

void AddOurWindow(SDL_Window* window, OurWindowKind kind) {
  OurWindow added;
  added.window = window;
  added.kind = kind;
  if (kind == OurWindowKind::kGame)
    ours.insert(ours.begin(), added);
  else
    ours.push_back(added);
  keysReach.reset();
}

void RemoveOurWindow(SDL_Window* window) {
  std::erase_if(ours, [window](const OurWindow& w) { return w.window == window; });
  keysReach.reset();
}

void NoteWindowChanged(SDL_Window* window) {
  if (OurWindow* w = Find(window)) Forget(*w);
}

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The window manager of the display our windows are on.
Display* memoDisplay = nullptr;
cWindowManagerMemo memo;

cWindowManagerMemo& MemoOf(Display* display) {
  if (display != memoDisplay) {
    memo.Forget();
    memoDisplay = display;
  }
  return memo;
}

OurWindow* FindX(Window window) {
  const auto found = std::find_if(ours.begin(), ours.end(), [window](const OurWindow& w) {
    return window != None && XWindowOf(w.window) == window;
  });
  return found != ours.end() ? &*found : nullptr;
}

// Has the server tell of the changes of the frame window `w` was
// reparented into: they move its client area without an event of its own
// from every window manager.
void WatchTopLevel(OurWindow& w, Display* display) {
  const XlibCalls& xlib = *Xlib();
  const Window window = XWindowOf(w.window);
  Window topLevel = None;
  {
    cXErrorTrap trap(display, xlib);
    topLevel = cXServerFrame(display, window, xlib).TopLevel();
  }
  if (topLevel == None || topLevel == window || topLevel == w.watchedTopLevel) return;
  XAddToSelectedEvents(display, xlib, topLevel, StructureNotifyMask);
  w.watchedTopLevel = topLevel;
}

// A window that is not viewable yet (its window manager has not mapped its
// frame) cannot take the keyboard: the request would fail. It asks again
// when the server tells of a change to it.
void TakeKeyboardOnceViewable(OurWindow& w, Display* display) {
  const XlibCalls& xlib = *Xlib();
  const Window window = XWindowOf(w.window);
  cXErrorTrap trap(display, xlib);
  XWindowAttributes attributes;
  if (xlib.getWindowAttributes(display, window, &attributes) == 0 || trap.Error() != Success ||
      attributes.map_state != IsViewable) {
    WatchTopLevel(w, display);
    return;
  }
  xlib.setInputFocus(display, window, RevertToParent, CurrentTime);
  // It may have stopped being viewable meanwhile.
  w.wantsKeyboard = trap.Error() != Success;
}

// Whether `event` may tell of a change to the frame or place of `window`,
// reparented into `topLevel` (None: not watched).
bool ChangesPlace(const XEvent& event, Window window, Window topLevel) {
  const auto either = [window, topLevel](Window changed) {
    return changed == window || (topLevel != None && changed == topLevel);
  };
  switch (event.type) {
    case ConfigureNotify:
      return either(event.xconfigure.window);
    case ReparentNotify:
      return event.xreparent.window == window;
    case MapNotify:
      return either(event.xmap.window);
    case UnmapNotify:
      return either(event.xunmap.window);
    case DestroyNotify:
      return topLevel != None && event.xdestroywindow.window == topLevel;
    case PropertyNotify:
      return event.xproperty.window == window;  // the frame's extents, the window's state
    default:
      return false;
  }
}

void NoteChangesOfOurWindows(const XEvent& event, Display* display) {
  for (OurWindow& w : ours) {
    const Window window = XWindowOf(w.window);
    const bool changed = ChangesPlace(event, window, w.watchedTopLevel);
    if (changed) Forget(w);
    if (event.type == ReparentNotify && event.xreparent.window == window) w.watchedTopLevel = 0;
    const bool exposed = event.type == Expose && event.xexpose.window == window;
    if (w.wantsKeyboard && (changed || exposed)) TakeKeyboardOnceViewable(w, display);
  }
}

// The server's answer `read` gives about `window`, kept in the `kept` of
// a window of ours until an event tells of a change to it.
template <typename Read>
RECT KeptAnswer(SDL_Window* window, Display* display, std::optional<RECT> OurWindow::*kept, Read read) {
  OurWindow* w = Find(window);
  if (w != nullptr && w->*kept) return *(w->*kept);
  cXServerFrame server(display, XWindowOf(window), *Xlib());
  const RECT answer = read(server);
  if (w != nullptr) {
    w->*kept = answer;
    WatchTopLevel(*w, display);
  }
  return answer;
}

}  // namespace

void NoteDisplayOpened() {
  memo.Forget();
  memoDisplay = nullptr;
  keysReach.reset();
  if (SDL_GetCurrentVideoDriver() != nullptr && SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool IsOnXServer(SDL_Window* window) { return XDisplayOf(window) != nullptr; }

bool NoteDisplayEvent(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11 || Xlib() == nullptr) return false;
  const XEvent& xEvent = event.syswm.msg->msg.x11.event;
  Display* display = xEvent.xany.display;
  NoteChangesOfOurWindows(xEvent, display);
  SDL_Window* game = GameWindow();
  cXServerFocus server(display, *Xlib());
  const XEventNews news = server.NewsOf(xEvent, game != nullptr ? XWindowOf(game) : None);
  if (news.gameWindowFramed) {
    // A window manager gives a hidden window back to the root: only a
    // shown game window's reparenting tells of one.
    const bool shown = (SDL_GetWindowFlags(game) & SDL_WINDOW_SHOWN) != 0;
    MemoOf(display).NoteGameWindowFramed(shown ? news.gameWindowFramed : std::nullopt);
  } else if (news.windowManagerMayHaveChanged) {
    MemoOf(display).Forget();
  }
  if (news.keysMayHaveMoved) keysReach.reset();
  return news.keysMayHaveMoved;
}

SDL_Window* WindowKeysReach() {
  Display* display = !ours.empty() ? XDisplayOf(ours.front().window) : nullptr;
  if (display == nullptr) return SdlWindowKeysReach();
  if (!keysReach) {
    cXServerFocus server(display, *Xlib());
    const OurWindow* reached = FindX(WindowKeysReach(server));
    keysReach = reached != nullptr ? reached->window : nullptr;
  }
  return *keysReach;
}

void FocusTopWindow() {
  if (ours.empty()) return;
  for (OurWindow& w : ours) w.wantsKeyboard = false;
  OurWindow& top = ours.back();
  Display* display = XDisplayOf(top.window);
  if (display == nullptr) {
    SdlFocusTopWindow();
    return;
  }
  SDL_RaiseWindow(top.window);
  top.wantsKeyboard = true;
  TakeKeyboardOnceViewable(top, display);
}

int UnownedFocusLookDueMs() {
  SDL_Window* game = GameWindow();
  if (game == nullptr || XDisplayOf(game) == nullptr || SDL_GetKeyboardFocus() != nullptr) return -1;
  const Uint32 flags = SDL_GetWindowFlags(game);
  if ((flags & SDL_WINDOW_SHOWN) == 0 || (flags & SDL_WINDOW_MINIMIZED) != 0) return -1;
  const Uint32 since = SDL_GetTicks() - focusLookedAt;
  return since >= kUnownedFocusLookMs ? 0 : static_cast<int>(kUnownedFocusLookMs - since);
}

void LookForUnownedFocus() {
  if (UnownedFocusLookDueMs() != 0) return;
  focusLookedAt = SDL_GetTicks();
  Display* display = XDisplayOf(GameWindow());
  cXServerFocus server(display, *Xlib());
  if (ShouldTakeUnownedFocus(server, MemoOf(display))) FocusTopWindow();
}

cFocusKeptFromShow::cFocusKeptFromShow(SDL_Window* window) {
  Display* display = XDisplayOf(window);
  if (display == nullptr) return;
  cXServerFocus server(display, *Xlib());
  if (!IsFocusToKeepFromShow(server, MemoOf(display))) return;
  m_window = window;
  Window focus = None;
  Xlib()->getInputFocus(display, &focus, &m_revertTo);
  m_focus = focus;
}

cFocusKeptFromShow::~cFocusKeptFromShow() {
  Display* display = XDisplayOf(m_window);
  if (display == nullptr) return;
  cXServerFocus server(display, *Xlib());
  const unsigned long now = server.FocusWindow();
  if (now != m_focus && server.IsOurs(now)) server.SetFocus(m_focus, m_revertTo);  // the window noted may be gone
}

RECT WindowFrameOf(SDL_Window* window) {
  Display* display = XDisplayOf(window);
  if (display == nullptr) return SdlFrameOf(window);
  return KeptAnswer(window, display, &OurWindow::frame, [](cXServerFrame& server) { return FrameAround(server); });
}

RECT WindowClientArea(SDL_Window* window) {
  Display* display = XDisplayOf(window);
  if (display == nullptr) return SdlClientArea(window);
  return KeptAnswer(window, display, &OurWindow::clientArea,
                    [](cXServerFrame& server) { return server.ClientArea(); });
}

void KeepWindowOuterPlace(SDL_Window* window, POINT asked, const RECT& desktop, bool resizable) {
  Display* display = XDisplayOf(window);
  if (display == nullptr) return;
  cXServerFrame server(display, XWindowOf(window), *Xlib());
  KeepOuterPlace(server, asked, desktop, resizable);
  NoteWindowChanged(window);
}

#else

void NoteDisplayOpened() {}
bool IsOnXServer(SDL_Window*) { return false; }
bool NoteDisplayEvent(const SDL_Event&) { return false; }
SDL_Window* WindowKeysReach() { return SdlWindowKeysReach(); }

void FocusTopWindow() {
  if (!ours.empty()) SdlFocusTopWindow();
}

int UnownedFocusLookDueMs() { return -1; }
void LookForUnownedFocus() {}
cFocusKeptFromShow::cFocusKeptFromShow(SDL_Window*) {}
cFocusKeptFromShow::~cFocusKeptFromShow() = default;
RECT WindowFrameOf(SDL_Window* window) { return SdlFrameOf(window); }
RECT WindowClientArea(SDL_Window* window) { return SdlClientArea(window); }
void KeepWindowOuterPlace(SDL_Window*, POINT, const RECT&, bool) {}

#endif
