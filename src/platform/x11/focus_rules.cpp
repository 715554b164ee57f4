#include "platform/x11/focus_rules.h"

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
  if (check != cXFocusQuestions::kNone && x.WindowProperty(check, "_NET_SUPPORTING_WM_CHECK") == check)
    m_kind = WindowManagerKind::kEwmh;
  else if (owner != cXFocusQuestions::kNone || m_gameWindowFramed.value_or(x.IsRootRedirectHeld()))
    m_kind = WindowManagerKind::kWithoutEwmh;
  else
    m_kind = WindowManagerKind::kNone;
  x.WatchWindowManagerSigns(owner, check);
  return *m_kind;
}

void cWindowManagerMemo::NoteGameWindowFramed(std::optional<bool> framed) {
  m_gameWindowFramed = framed;
  Forget();
}

bool ShouldTakeUnownedFocus(cXFocusQuestions& x, cWindowManagerMemo& memo) {
  if (memo.Kind(x) != WindowManagerKind::kNone) return false;
  const unsigned long focus = x.FocusWindow();
  const bool onNoWindow = focus == cXFocusQuestions::kNone || focus == cXFocusQuestions::kPointerRoot ||
                          focus == x.Root();
  if (!onNoWindow) return x.IsOurs(focus);
  // Keys go to the window under the pointer, or nowhere.
  const unsigned long under = x.WindowUnderPointer();
  return under == cXFocusQuestions::kNone || x.IsOurs(under);
}

// With the focus on the root window, as at PointerRoot, keys go to the
// window under the pointer.
unsigned long WindowKeysReach(cXFocusQuestions& x) {
  unsigned long reached = x.FocusWindow();
  if (reached == cXFocusQuestions::kPointerRoot || reached == x.Root()) reached = x.WindowUnderPointer();
  return reached != cXFocusQuestions::kNone && x.IsOurs(reached) ? reached : cXFocusQuestions::kNone;
}

bool IsFocusToKeepFromShow(cXFocusQuestions& x, cWindowManagerMemo& memo) {
  switch (memo.Kind(x)) {
    case WindowManagerKind::kNone:
      return !ShouldTakeUnownedFocus(x, memo);
    case WindowManagerKind::kWithoutEwmh: {
      const unsigned long focus = x.FocusWindow();
      return focus == cXFocusQuestions::kNone || focus == cXFocusQuestions::kPointerRoot || focus == x.Root();
    }
    case WindowManagerKind::kEwmh:
      break;
  }
  return false;
}
