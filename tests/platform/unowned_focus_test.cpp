// Whether a window manager runs, and when the game takes the keyboard focus
// back, decided from the answers of a fake X server.

#include "platform/unowned_focus.h"

#include <gtest/gtest.h>

namespace {

using Q = cXFocusQuestions;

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
  int redirectAsked = 0;

  unsigned long Root() override { return kRoot; }
  int ScreenNumber() override { return 1; }
  unsigned long SelectionOwner(const std::string& name) override { return name == "WM_S1" ? wmSelectionOwner : kNone; }
  unsigned long WindowProperty(unsigned long window, const std::string& name) override {
    if (name != "_NET_SUPPORTING_WM_CHECK") return kNone;
    if (window == kRoot) return rootNamesCheck;
    return window == kCheck ? checkNames : kNone;
  }
  bool IsRootRedirectHeld() override {
    ++redirectAsked;
    return redirectHeld;
  }
  unsigned long FocusWindow() override { return focus; }
  unsigned long WindowUnderPointer() override { return underPointer; }
  bool IsOurs(unsigned long window) override { return (window & ~0x1FFFFFul) == kOursBase; }
};

using F = cFakeXServer;

TEST(UnownedFocusTest, WindowManagerIsKnownByAnyOfItsSigns) {
  struct Case {
    const char* name;
    unsigned long wmSelectionOwner, rootNamesCheck, checkNames;
    bool redirectHeld, expected;
    int redirectAsked;  // asked only when nothing else tells
  };
  const Case cases[] = {
      {"bare server", Q::kNone, Q::kNone, Q::kNone, false, false, 1},
      {"ICCCM selection of this screen", F::kTheirs, Q::kNone, Q::kNone, true, true, 0},
      {"EWMH check window naming itself", Q::kNone, F::kCheck, F::kCheck, true, true, 0},
      {"check left by one that ended (names another)", Q::kNone, F::kCheck, F::kTheirs, false, false, 1},
      {"check left by one that ended (window gone)", Q::kNone, F::kTheirs, Q::kNone, false, false, 1},
      {"old manager: root redirect held only", Q::kNone, Q::kNone, Q::kNone, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    F server;
    server.wmSelectionOwner = c.wmSelectionOwner;
    server.rootNamesCheck = c.rootNamesCheck;
    server.checkNames = c.checkNames;
    server.redirectHeld = c.redirectHeld;
    EXPECT_EQ(HasWindowManager(server), c.expected);
    EXPECT_EQ(server.redirectAsked, c.redirectAsked);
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
// manager the focus is never taken. The root's redirect is asked for only
// when the focus could be taken. Where SDL gives the focus to a window of
// ours it shows (no EWMH window manager), the focus the game should not
// take is kept from it.
TEST(UnownedFocusTest, FocusIsTakenBackOnlyFromNoWindowOnABareServer) {
  struct Case {
    const char* name;
    Manager manager;
    unsigned long focus, underPointer;
    bool taken;
    int redirectAsked;
    bool keptFromShow;
  };
  const Case cases[] = {
      {"bare, None, pointer over the root", Manager::kNone, Q::kNone, Q::kNone, true, 1, false},
      {"bare, None, pointer over our window", Manager::kNone, Q::kNone, F::kOurs, true, 1, false},
      {"bare, None, pointer over another client", Manager::kNone, Q::kNone, F::kTheirs, false, 0, true},
      {"bare, PointerRoot, pointer over the root", Manager::kNone, Q::kPointerRoot, Q::kNone, true, 1, false},
      {"bare, PointerRoot, pointer over another client", Manager::kNone, Q::kPointerRoot, F::kTheirs, false, 0, true},
      {"bare, root window, pointer over the root", Manager::kNone, F::kRoot, Q::kNone, true, 1, false},
      {"bare, another client's window", Manager::kNone, F::kTheirs, Q::kNone, false, 0, true},
      {"bare, a window of ours SDL lost track of", Manager::kNone, F::kOurs, F::kTheirs, true, 1, false},
      {"old window manager, None", Manager::kOld, Q::kNone, Q::kNone, false, 1, true},
      {"old window manager, PointerRoot", Manager::kOld, Q::kPointerRoot, F::kOurs, false, 1, true},
      {"old window manager, a window of ours", Manager::kOld, F::kOurs, Q::kNone, false, 1, true},
      {"EWMH window manager, PointerRoot", Manager::kEwmh, Q::kPointerRoot, Q::kNone, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    F server = ServerWith(c.manager, c.focus, c.underPointer);
    EXPECT_EQ(ShouldTakeUnownedFocus(server), c.taken);
    EXPECT_EQ(server.redirectAsked, c.redirectAsked);
    F shown = ServerWith(c.manager, c.focus, c.underPointer);
    EXPECT_EQ(IsFocusToKeepFromShow(shown), c.keptFromShow);
  }
}

}  // namespace
