// The X server's answers asked through Xlib's functions, here fakes that
// answer as a server under a window manager that follows the pointer
// would (the game window framed, the focus at PointerRoot, no EWMH), and
// note every request.

// Google Test comes first: Xlib's header makes None a macro, which would
// break Google Test's own None.
#include <gtest/gtest.h>

#include "platform/x11/server_focus.h"

#if defined(SDL_VIDEO_DRIVER_X11)

#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr Window kRoot = 0x3AB;
constexpr XID kOursBase = 0x0400000;
constexpr XID kOursMask = 0x1FFFFF;
constexpr Window kOurs = kOursBase + 0x12;
constexpr Window kFrame = 0x0600000 + 0x30;  // the window manager's
constexpr Window kOwner = 0x0600000 + 0x7;   // an owner of WM_S0, watched
constexpr Atom kWmS0 = 300, kCheckAtom = 301, kManager = 302, kActiveWindow = 303;

// What the fake server holds, and the requests it got.
struct FakeServer {
  long rootMasksOfAll = SubstructureRedirectMask | PropertyChangeMask;
  Window wmOwner = None;  // an old window manager takes no selection
  long ourRootMask = 0;
  std::vector<long> selected;  // the masks asked for by XSelectInput
  int roundTrips = 0;
  int focusSet = 0;
} fake;

Status Sync(Display*, Bool) {
  ++fake.roundTrips;
  return 1;
}
XErrorHandler SetErrorHandler(XErrorHandler handler) { return handler; }
int Free(void*) { return 1; }
Atom InternAtom(Display*, const char* name, Bool) {
  ++fake.roundTrips;  // may be one: never counted on being cached
  if (std::strcmp(name, "WM_S0") == 0) return kWmS0;
  if (std::strcmp(name, "_NET_SUPPORTING_WM_CHECK") == 0) return kCheckAtom;
  if (std::strcmp(name, "MANAGER") == 0) return kManager;
  return None;
}
Window GetSelectionOwner(Display*, Atom selection) {
  ++fake.roundTrips;
  return selection == kWmS0 ? fake.wmOwner : None;
}
int GetWindowProperty(Display*, Window, Atom, long, long, Bool, Atom, Atom* type, int* format, unsigned long* count,
                      unsigned long* after, unsigned char** data) {
  ++fake.roundTrips;
  *type = None, *format = 0, *count = 0, *after = 0, *data = nullptr;
  return Success;
}
Status GetWindowAttributes(Display*, Window window, XWindowAttributes* attributes) {
  ++fake.roundTrips;
  *attributes = XWindowAttributes{};
  attributes->all_event_masks = window == kRoot ? fake.rootMasksOfAll : 0;
  attributes->your_event_mask = window == kRoot ? fake.ourRootMask : 0;
  return 1;
}
int SelectInput(Display*, Window window, long mask) {
  fake.selected.push_back(mask);
  if (window == kRoot) fake.ourRootMask = mask;
  return 1;
}
int GetInputFocus(Display*, Window* focus, int* revertTo) {
  ++fake.roundTrips;
  *focus = PointerRoot, *revertTo = RevertToPointerRoot;
  return 1;
}
int SetInputFocus(Display*, Window, int, Time) {
  ++fake.focusSet;
  return 1;
}
// The pointer in the game window, inside the window manager's frame.
Bool QueryPointer(Display*, Window window, Window* root, Window* child, int*, int*, int*, int*, unsigned int*) {
  ++fake.roundTrips;
  *root = kRoot;
  *child = window == kRoot ? kFrame : window == kFrame ? kOurs : None;
  return True;
}
Status QueryTree(Display*, Window window, Window* root, Window* parent, Window** children, unsigned int* count) {
  ++fake.roundTrips;
  *root = kRoot, *parent = window == kOurs ? kFrame : kRoot, *children = nullptr, *count = 0;
  return 1;
}
int QueryKeymap(Display*, char*) { return 1; }
KeyCode KeysymToKeycode(Display*, KeySym) { return 0; }

const XlibCalls kFakeXlib{.sync = Sync,
                          .setErrorHandler = SetErrorHandler,
                          .free = Free,
                          .internAtom = InternAtom,
                          .getSelectionOwner = GetSelectionOwner,
                          .getWindowProperty = GetWindowProperty,
                          .getWindowAttributes = GetWindowAttributes,
                          .queryTree = QueryTree,
                          .selectInput = SelectInput,
                          .getInputFocus = GetInputFocus,
                          .setInputFocus = SetInputFocus,
                          .queryPointer = QueryPointer,
                          .queryKeymap = QueryKeymap,
                          .keysymToKeycode = KeysymToKeycode};

class XServerFocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = FakeServer{};
    screen_.root = kRoot;
    display_.screens = &screen_;
    display_.default_screen = 0;
    display_.private3 = kOursBase;  // our connection's resource ids
    display_.private4 = kOursMask;
  }

  Display* DisplayOf() { return reinterpret_cast<Display*>(&display_); }

  XEvent Event(int type, Window window) {
    XEvent event{};
    event.type = type;
    event.xany.window = window;
    return event;
  }

  Screen screen_{};
  std::remove_pointer_t<_XPrivDisplay> display_{};
};

// Under a window manager asked about again and again, the window manager
// is found by reading alone (no redirect selected; Xlib's calls here have
// no way to take a selection), the server is asked to tell of changes,
// and nothing more goes to the server until it told of one.
TEST_F(XServerFocusTest, WindowManagerIsFoundByReadingAndThenNotAskedAgain) {
  cXServerFocus server(DisplayOf(), kFakeXlib);
  cWindowManagerMemo memo;
  EXPECT_FALSE(ShouldTakeUnownedFocus(server, memo));
  EXPECT_EQ(memo.Kind(server), WindowManagerKind::kWithoutEwmh);
  EXPECT_EQ(fake.ourRootMask, PropertyChangeMask | StructureNotifyMask);
  for (const long mask : fake.selected) EXPECT_EQ(mask & SubstructureRedirectMask, 0) << mask;
  fake.roundTrips = 0;
  for (int look = 0; look < 50; ++look) EXPECT_FALSE(ShouldTakeUnownedFocus(server, memo));
  EXPECT_EQ(fake.roundTrips, 0);
  EXPECT_EQ(fake.focusSet, 0);

  // The window manager gone; once the server told, it is asked about anew.
  fake.rootMasksOfAll = PropertyChangeMask;
  EXPECT_EQ(memo.Kind(server), WindowManagerKind::kWithoutEwmh);
  memo.Forget();
  EXPECT_EQ(memo.Kind(server), WindowManagerKind::kNone);
  EXPECT_GT(fake.roundTrips, 0);
}

// The pointer in the game window inside a frame at PointerRoot: the keys
// reach the game.
TEST_F(XServerFocusTest, PointerInOurFramedWindowAtPointerRootTakesTheKeys) {
  cXServerFocus server(DisplayOf(), kFakeXlib);
  EXPECT_EQ(server.WindowUnderPointer(), kOurs);
  EXPECT_EQ(WindowKeysReach(server), kOurs);
}

// Only what names a window manager's coming or going makes it be asked
// about again, and the game window's reparenting tells whether it is
// framed; the focus and the pointer crossing our windows make the keys be
// looked at.
TEST_F(XServerFocusTest, EventsTellWhatMayHaveChanged) {
  struct Case {
    const char* name;
    XEvent event;
    bool windowManager;
    std::optional<bool> framed;
    bool keys;
  };
  XEvent checkProperty = Event(PropertyNotify, kRoot);
  checkProperty.xproperty.atom = kCheckAtom;
  XEvent activeProperty = Event(PropertyNotify, kRoot);
  activeProperty.xproperty.atom = kActiveWindow;
  XEvent manager = Event(ClientMessage, kRoot);
  manager.xclient.message_type = kManager;
  XEvent framed = Event(ReparentNotify, kOurs);
  framed.xreparent.window = kOurs;
  framed.xreparent.parent = kFrame;
  XEvent givenBack = framed;
  givenBack.xreparent.parent = kRoot;
  XEvent otherFramed = framed;
  otherFramed.xreparent.window = otherFramed.xany.window = kOurs + 1;
  XEvent unmapped = Event(UnmapNotify, kOurs);
  unmapped.xunmap.window = kOurs;
  XEvent ownerGone = Event(DestroyNotify, kOwner);
  ownerGone.xdestroywindow.window = kOwner;
  XEvent ourGone = Event(DestroyNotify, kOurs);
  ourGone.xdestroywindow.window = kOurs;
  const Case cases[] = {
      {"root's check property", checkProperty, true, {}, false},
      {"another root property", activeProperty, false, {}, false},
      {"a manager selection taken", manager, true, {}, false},
      {"the game window framed", framed, false, true, false},
      {"the game window given back to the root", givenBack, false, false, false},
      {"another window of ours framed", otherFramed, false, {}, false},
      {"the game window unmapped, in its frame", unmapped, false, true, false},
      {"the selection's owner gone", ownerGone, true, {}, false},
      {"a window of ours gone", ourGone, false, {}, true},
      {"focus in on ours", Event(FocusIn, kOurs), false, {}, true},
      {"focus out of ours", Event(FocusOut, kOurs), false, {}, true},
      {"pointer into ours", Event(EnterNotify, kOurs), false, {}, true},
      {"pointer out of ours", Event(LeaveNotify, kOurs), false, {}, true},
      {"pointer into the frame", Event(EnterNotify, kFrame), false, {}, false},
      {"a motion", Event(MotionNotify, kOurs), false, {}, false},
  };
  cXServerFocus server(DisplayOf(), kFakeXlib);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const XEventNews news = server.NewsOf(c.event, kOurs);
    EXPECT_EQ(news.windowManagerMayHaveChanged, c.windowManager);
    EXPECT_EQ(news.gameWindowFramed, c.framed);
    EXPECT_EQ(news.keysMayHaveMoved, c.keys);
  }
}

}  // namespace

#endif
