/*
 * Decides when the game may take the X keyboard focus and keeps SDL from taking it at other times.
 * The rules ask their questions through cXFocusQuestions, and the window manager's kind is worked
 * out once and remembered in a memo. The SDL_Window overloads put the same rules to the real
 * server, with one memo for the current display. NoteXEvent feeds server events back into that
 * memo, and PassOnXEvents must have enabled those events first. Builds without X11 answer false
 * throughout.
 */
#include "platform/unowned_focus.h"

#include <SDL.h>

#include "platform/x_server_focus.h"

namespace {

// The window the root's check property names, when a window manager of
// our time names itself there: a name left by one that ended names a
// window gone, or another.
unsigned long CheckWindow(cXFocusQuestions& x) {
  const std::string check = "_NET_SUPPORTING_WM_CHECK";
  return x.WindowProperty(x.Root(), check);
}

}  // namespace

WindowManagerKind cWindowManagerMemo::Kind(cXFocusQuestions& x) {
  if (m_kind) return *m_kind;
  const unsigned long check = CheckWindow(x);
  const unsigned long owner = x.SelectionOwner("WM_S" + std::to_string(x.ScreenNumber()));
  // The named window must carry the same property naming itself; a stale id on the root fails this
  // second look.
  if (check != cXFocusQuestions::kNone && x.WindowProperty(check, "_NET_SUPPORTING_WM_CHECK") == check)
    m_kind = WindowManagerKind::kEwmh;
  else if (owner != cXFocusQuestions::kNone || m_gameWindowFramed.value_or(x.IsRootRedirectHeld()))
    m_kind = WindowManagerKind::kWithoutEwmh;
  else
    m_kind = WindowManagerKind::kNone;
  // The answer is kept from here on, so the signs it rests on are watched for changes.
  x.WatchWindowManagerSigns(owner, check);
  return *m_kind;
}

void cWindowManagerMemo::NoteGameWindowFramed(std::optional<bool> framed) {
  // An empty value means unknown, and Kind then goes by the root redirect instead.
  m_gameWindowFramed = framed;
  Forget();
}

bool ShouldTakeUnownedFocus(cXFocusQuestions& x, cWindowManagerMemo& memo) {
  if (memo.Kind(x) != WindowManagerKind::kNone) return false;
  const unsigned long focus = x.FocusWindow();
  const bool onNoWindow = focus == cXFocusQuestions::kNone || focus == cXFocusQuestions::kPointerRoot ||
                          focus == x.Root();
  // A focused window of another program keeps its keys; one of ours gives true, so the focus can
  // be moved on to the game window.
  if (!onNoWindow) return x.IsOurs(focus);
  // Keys go to the window under the pointer, or nowhere.
  const unsigned long under = x.WindowUnderPointer();
  return under == cXFocusQuestions::kNone || x.IsOurs(under);
}

// With the focus on the root window, as at PointerRoot, keys go to the
// window under the pointer.
bool DoKeysReachUs(cXFocusQuestions& x) {
  const unsigned long focus = x.FocusWindow();
  if (focus == cXFocusQuestions::kPointerRoot || focus == x.Root()) {
    const unsigned long under = x.WindowUnderPointer();
    // Unlike in ShouldTakeUnownedFocus, no window under the pointer means false here: the keys
    // reach nobody.
    return under != cXFocusQuestions::kNone && x.IsOurs(under);
  }
  return focus != cXFocusQuestions::kNone && x.IsOurs(focus);
}

bool IsFocusToKeepFromShow(cXFocusQuestions& x, cWindowManagerMemo& memo) {
  // With a window manager that lacks EWMH this is true, since ShouldTakeUnownedFocus refuses
  // there; with none, it depends on where focus and pointer are.
  return memo.Kind(x) != WindowManagerKind::kEwmh && !ShouldTakeUnownedFocus(x, memo);
}

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The window manager of the display the game window is on. Window thread
// only.
Display* memoDisplay = nullptr;
cWindowManagerMemo memo;

cWindowManagerMemo& MemoOf(Display* display) {
  // What was learnt about one display's window manager says nothing about another's.
  if (display != memoDisplay) {
    memo.Forget();
    memoDisplay = display;
  }
  return memo;
}

}  // namespace

cFocusKeptFromShow::cFocusKeptFromShow(SDL_Window* window) {
  Display* display = XDisplayOf(window);
  if (display == nullptr) return;
  cXServerFocus server(display, *Xlib());
  if (!IsFocusToKeepFromShow(server, MemoOf(display))) return;
  // Set only once there is a focus to put back; each earlier return leaves it null, which turns
  // the destructor into a no-op.
  m_display = display;
  Window focus = None;
  Xlib()->getInputFocus(display, &focus, &m_revertTo);
  m_focus = focus;
}

cFocusKeptFromShow::~cFocusKeptFromShow() {
  if (m_display == nullptr) return;
  cXServerFocus server(static_cast<Display*>(m_display), *Xlib());
  const unsigned long now = server.FocusWindow();
  // Restores only if the focus has moved to one of our windows; if it went to another program
  // meanwhile, it stays there.
  if (now != m_focus && server.IsOurs(now)) server.SetFocus(m_focus, m_revertTo);  // the window noted may be gone
}

bool ShouldTakeUnownedFocus(SDL_Window* window) {
  Display* display = XDisplayOf(window);
  if (display == nullptr) return false;
  cXServerFocus server(display, *Xlib());
  return ShouldTakeUnownedFocus(server, MemoOf(display));
}

bool DoKeysReachUs(SDL_Window* window) {
  Display* display = XDisplayOf(window);
  if (display == nullptr) return false;
  cXServerFocus server(display, *Xlib());
  return DoKeysReachUs(server);
}

bool PassOnXEvents(SDL_Window* window) {
  if (XDisplayOf(window) == nullptr) return false;
  // SDL leaves these events disabled by default, and NoteXEvent would never see one.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return true;
}

bool NoteXEvent(SDL_Window* window, bool shown, const SDL_Event& event) {
  Display* display = XDisplayOf(window);
  // The type is tested first because syswm is a union member that is valid only for this event
  // type.
  if (display == nullptr || event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  cXServerFocus server(display, *Xlib());
  const XEventNews news = server.NewsOf(event.syswm.msg->msg.x11.event, XWindowOf(window));
  if (news.gameWindowFramed) {
    // While the window is not shown, its framing is recorded as unknown rather than as a sign for
    // or against a window manager. Noting it also forgets the kind, so the other branch is not
    // needed as well.
    MemoOf(display).NoteGameWindowFramed(shown ? news.gameWindowFramed : std::nullopt);
  } else if (news.windowManagerMayHaveChanged) {
    MemoOf(display).Forget();
  }
  return news.keysMayHaveMoved;
}

#else

cFocusKeptFromShow::cFocusKeptFromShow(SDL_Window*) {}
cFocusKeptFromShow::~cFocusKeptFromShow() = default;
bool ShouldTakeUnownedFocus(SDL_Window*) { return false; }
bool DoKeysReachUs(SDL_Window*) { return false; }
bool PassOnXEvents(SDL_Window*) { return false; }
bool NoteXEvent(SDL_Window*, bool, const SDL_Event&) { return false; }

#endif
