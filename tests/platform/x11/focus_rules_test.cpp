// Whether a window manager runs, when the game takes the keyboard focus
// back and when keys reach the game, decided from the answers of a fake X
// server.

#include "platform/x11/focus_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Q = cXFocusQuestions;
using Kind = WindowManagerKind;

// A server on screen 1 (its ICCCM selection is WM_S1); the resource ids of
// our connection start at kOursBase, another client's at kTheirsBase.
class cFakeXServer final : public cXFocusQuestions {
 public:
  static constexpr unsigned long kRoot = 0x3AB;
  static constexpr unsigned long kOursBase = 0x0400000;
  static constexpr unsigned long kTheirsBase = 0x0600000;
  static constexpr unsigned long kOurs = kOursBase + 0x12;
  static constexpr unsigned long kTheirs = kTheirsBase + 0x7;
  static constexpr unsigned long kCheck = kTheirsBase + 0x9;

  unsigned long wmSelectionOwner = kNone;
  unsigned long rootNamesCheck = kNone;   // the root's _NET_SUPPORTING_WM_CHECK
  unsigned long checkNames = kNone;       // the check window's own
  bool redirectHeld = false;
  unsigned long focus = kNone;
  unsigned long underPointer = kNone;
  int asked = 0;  // the questions that go to the server (round trips)
  std::vector<unsigned long> watched;  // the windows whose end is watched

  unsigned long Root() override { return kRoot; }
  int ScreenNumber() override { return 1; }
  unsigned long SelectionOwner(const std::string& name) override {
    ++asked;
    return name == "WM_S1" ? wmSelectionOwner : kNone;
  }
  unsigned long WindowProperty(unsigned long window, const std::string& name) override {
    ++asked;
    if (name != "_NET_SUPPORTING_WM_CHECK") return kNone;
    if (window == kRoot) return rootNamesCheck;
    return window == kCheck ? checkNames : kNone;
  }
  bool IsRootRedirectHeld() override {
    ++asked;
    return redirectHeld;
  }
  void WatchWindowManagerSigns(unsigned long owner, unsigned long check) override {
    ++asked;
    watched = {owner, check};
  }
  unsigned long FocusWindow() override {
    ++asked;
    return focus;
  }
  unsigned long WindowUnderPointer() override {
    ++asked;
    return underPointer;
  }
  bool IsOurs(unsigned long window) override { return (window & ~0x1FFFFFul) == kOursBase; }
};

using F = cFakeXServer;

// Each sign alone tells; a check property left by a window manager that
// ended does not. The answer is asked once and remembered (the server is
// asked to tell of changes then) until it is forgotten.
TEST(UnownedFocusTest, WindowManagerIsKnownByAnyOfItsSignsAndRemembered) {
  struct Case {
    const char* name;
    unsigned long wmSelectionOwner, rootNamesCheck, checkNames;
    bool redirectHeld;
    Kind expected;
  };
  const Case cases[] = {
      {"bare server", Q::kNone, Q::kNone, Q::kNone, false, Kind::kNone},
      {"ICCCM selection of this screen", F::kTheirs, Q::kNone, Q::kNone, true, Kind::kWithoutEwmh},
      {"EWMH check window naming itself", Q::kNone, F::kCheck, F::kCheck, true, Kind::kEwmh},
      {"check left by one that ended (names another)", Q::kNone, F::kCheck, F::kTheirs, false, Kind::kNone},
      {"check left by one that ended (window gone)", Q::kNone, F::kTheirs, Q::kNone, false, Kind::kNone},
      {"old manager: root redirect held only", Q::kNone, Q::kNone, Q::kNone, true, Kind::kWithoutEwmh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    F server;
    server.wmSelectionOwner = c.wmSelectionOwner;
    server.rootNamesCheck = c.rootNamesCheck;
    server.checkNames = c.checkNames;
    server.redirectHeld = c.redirectHeld;
    cWindowManagerMemo memo;
    EXPECT_EQ(memo.Kind(server), c.expected);
    EXPECT_EQ(server.watched, (std::vector<unsigned long>{c.wmSelectionOwner, c.rootNamesCheck}));
    server.asked = 0;
    EXPECT_EQ(memo.Kind(server), c.expected);
    EXPECT_EQ(server.asked, 0);
    memo.Forget();
    EXPECT_EQ(memo.Kind(server), c.expected);
    EXPECT_GT(server.asked, 0);
  }
}

// A framed game window tells of a window manager that names itself
// nowhere, and one given back to the root tells it ended, though it still
// holds the root's redirect a moment; the redirect is asked about only
// while the game window's frame is not known (hidden: a window manager
// gives a hidden window back to the root).
TEST(UnownedFocusTest, TheGameWindowsFrameTellsOfAWindowManager) {
  struct Case {
    const char* name;
    std::optional<bool> framed;
    bool redirectHeld;
    Kind expected;
  };
  const Case cases[] = {
      {"framed", true, true, Kind::kWithoutEwmh},
      {"given back to the root by a window manager ending", false, true, Kind::kNone},
      {"hidden, redirect held", std::nullopt, true, Kind::kWithoutEwmh},
      {"hidden, no redirect held", std::nullopt, false, Kind::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    F server;
    server.redirectHeld = true;
    cWindowManagerMemo memo;
    EXPECT_EQ(memo.Kind(server), Kind::kWithoutEwmh);
    server.redirectHeld = c.redirectHeld;
    memo.NoteGameWindowFramed(c.framed);
    EXPECT_EQ(memo.Kind(server), c.expected);
  }
}

enum class Manager { kNone, kOld, kEwmh };  // kOld: holds the root's redirect, names itself nowhere

F ServerWith(Manager manager, unsigned long focus, unsigned long underPointer) {
  F server;
  server.redirectHeld = manager != Manager::kNone;
  if (manager == Manager::kEwmh) server.rootNamesCheck = server.checkNames = F::kCheck;
  server.focus = focus;
  server.underPointer = underPointer;
  return server;
}

// Keys typed into another program's window stay there; under a window
// manager the focus is never taken, and once the window manager is known
// nothing more is asked. Where SDL gives the focus to a window of ours it
// shows (no EWMH window manager), the focus the game should not take is
// kept from it; a window manager that puts the focus on windows itself
// gives it to ours.
TEST(UnownedFocusTest, FocusIsTakenBackOnlyFromNoWindowOnABareServer) {
  struct Case {
    const char* name;
    Manager manager;
    unsigned long focus, underPointer;
    bool taken;
    bool keptFromShow;
  };
  const Case cases[] = {
      {"bare, None, pointer over the root", Manager::kNone, Q::kNone, Q::kNone, true, false},
      {"bare, None, pointer over our window", Manager::kNone, Q::kNone, F::kOurs, true, false},
      {"bare, None, pointer over another client", Manager::kNone, Q::kNone, F::kTheirs, false, true},
      {"bare, PointerRoot, pointer over the root", Manager::kNone, Q::kPointerRoot, Q::kNone, true, false},
      {"bare, PointerRoot, pointer over another client", Manager::kNone, Q::kPointerRoot, F::kTheirs, false, true},
      {"bare, root window, pointer over the root", Manager::kNone, F::kRoot, Q::kNone, true, false},
      {"bare, another client's window", Manager::kNone, F::kTheirs, Q::kNone, false, true},
      {"bare, a window of ours SDL lost track of", Manager::kNone, F::kOurs, F::kTheirs, true, false},
      {"old window manager, None", Manager::kOld, Q::kNone, Q::kNone, false, true},
      {"old window manager, PointerRoot", Manager::kOld, Q::kPointerRoot, F::kOurs, false, true},
      {"old window manager, a window of ours", Manager::kOld, F::kOurs, Q::kNone, false, false},
      {"old window manager, its own window, which it moves to the windows it maps", Manager::kOld, F::kTheirs,
       Q::kNone, false, false},
      {"EWMH window manager, PointerRoot", Manager::kEwmh, Q::kPointerRoot, Q::kNone, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    F server = ServerWith(c.manager, c.focus, c.underPointer);
    cWindowManagerMemo memo;
    EXPECT_EQ(ShouldTakeUnownedFocus(server, memo), c.taken);
    server.asked = 0;
    EXPECT_EQ(ShouldTakeUnownedFocus(server, memo), c.taken);
    if (c.manager != Manager::kNone) {
      EXPECT_EQ(server.asked, 0);
    }
    F shown = ServerWith(c.manager, c.focus, c.underPointer);
    cWindowManagerMemo shownMemo;
    EXPECT_EQ(IsFocusToKeepFromShow(shown, shownMemo), c.keptFromShow);
  }
}

// Keys reach the window of ours that has the focus, or, with the focus on
// no window (a window manager whose focus follows the pointer), the window
// of ours the pointer is in: the game window, or a dialog over it, which
// SDL then gives no key. Whether a window manager runs does not matter.
TEST(UnownedFocusTest, KeysReachTheWindowOfOursWithTheFocusOrThePointer) {
  constexpr unsigned long kDialog = F::kOursBase + 0x40;
  struct Case {
    const char* name;
    unsigned long focus, underPointer;
    unsigned long reached;
  };
  const Case cases[] = {
      {"focus on the game window", F::kOurs, F::kTheirs, F::kOurs},
      {"focus on the dialog, pointer in the game window", kDialog, F::kOurs, kDialog},
      {"PointerRoot, pointer in the dialog", Q::kPointerRoot, kDialog, kDialog},
      {"PointerRoot, pointer in the game window", Q::kPointerRoot, F::kOurs, F::kOurs},
      {"root window, pointer in the dialog", F::kRoot, kDialog, kDialog},
      {"PointerRoot, pointer in another client's window", Q::kPointerRoot, F::kTheirs, Q::kNone},
      {"PointerRoot, pointer over the root", Q::kPointerRoot, Q::kNone, Q::kNone},
      {"None, pointer in the dialog", Q::kNone, kDialog, Q::kNone},
      {"another client's window, pointer in the dialog", F::kTheirs, kDialog, Q::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Manager manager : {Manager::kNone, Manager::kOld}) {
      F server = ServerWith(manager, c.focus, c.underPointer);
      EXPECT_EQ(WindowKeysReach(server), c.reached);
    }
  }
}

}  // namespace
