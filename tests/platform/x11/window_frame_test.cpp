// The frame around the game window on an X server and the outer place the
// window keeps, decided from the answers of a fake window manager.

// Google Test comes first: Xlib's header makes None a macro, which would
// break Google Test's own None.
#include <gtest/gtest.h>

#include "platform/x11/window_frame.h"

#include <string>
#include <vector>

namespace {

// A window manager's answers about one window of ours (640 x 480 at
// first). It tells its frame by _NET_FRAME_EXTENTS, or only by the frame
// window it reparented the window into; without one there is no frame. A
// placement puts the frame's top-left where asked (the window's north-west
// gravity), or, for one that takes the place as the client's (twm), the
// client's.
class cFakeWindowManager final : public cXFrameQuestions {
 public:
  enum class Tells { kNothing, kExtents, kParentOnly };

  cFakeWindowManager(RECT frame, Tells tells, bool placesTheClient)
      : m_frame(frame), m_tells(tells), m_placesTheClient(placesTheClient) {}

  POINT outer{};  // the frame's top-left
  int32_t width = 640, height = 480;  // the client area's
  int moves = 0;

  bool FrameExtents(RECT& extents) override {
    if (m_tells != Tells::kExtents) return false;
    extents = m_frame;
    return true;
  }
  RECT ClientArea() override {
    const int32_t left = outer.x + m_frame.left, top = outer.y + m_frame.top;
    return RECT{left, top, left + width, top + height};
  }
  RECT TopLevelArea() override {
    return RECT{outer.x, outer.y, outer.x + m_frame.left + width + m_frame.right,
                outer.y + m_frame.top + height + m_frame.bottom};
  }
  bool PlaceOuter(int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight) override {
    const POINT before = outer;
    const int32_t widthBefore = width, heightBefore = height;
    outer = m_placesTheClient ? POINT{x - m_frame.left, y - m_frame.top} : POINT{x, y};
    width = clientWidth;
    height = clientHeight;
    ++moves;
    return outer.x != before.x || outer.y != before.y || width != widthBefore || height != heightBefore;
  }

 private:
  RECT m_frame;
  Tells m_tells;
  bool m_placesTheClient;
};

using Tells = cFakeWindowManager::Tells;

constexpr RECT kDesktop{0, 0, 1024, 768};

struct FrameCase {
  const char* name;
  RECT frame;  // left, top, right, bottom
  Tells tells;
  bool placesTheClient;
};

const FrameCase kFrames[] = {
    {"no window manager", RECT{}, Tells::kNothing, false},
    {"1 x 20, by its extents", RECT{1, 20, 1, 1}, Tells::kExtents, false},
    {"1 x 20, by its frame window", RECT{1, 20, 1, 1}, Tells::kParentOnly, false},
    {"4 x 30, by its extents", RECT{4, 30, 4, 4}, Tells::kExtents, false},
    {"4 x 30, by its frame window", RECT{4, 30, 4, 4}, Tells::kParentOnly, false},
    {"4 x 30, by its extents, placing the client", RECT{4, 30, 4, 4}, Tells::kExtents, true},
    {"a 2-pixel border, by its frame window, placing the client", RECT{2, 2, 2, 2}, Tells::kParentOnly, true},
};

// The place stored at the last close is the outer top-left. The window
// was framed where SDL put its client area (one frame further in); the
// start puts the outer top-left back there, with one request (two for a
// window manager that takes the place as the client's), and the place the
// next close reads (the client less the frame) is the one stored.
TEST(WindowFrameTest, TheStartPutsTheOuterTopLeftWhereTheLastCloseLeftIt) {
  constexpr POINT kStored{301, 132};
  for (const FrameCase& c : kFrames) {
    SCOPED_TRACE(c.name);
    cFakeWindowManager wm(c.frame, c.tells, c.placesTheClient);
    const RECT frame = FrameAround(wm);
    EXPECT_EQ((std::vector<int>{frame.left, frame.top, frame.right, frame.bottom}),
              (std::vector<int>{c.frame.left, c.frame.top, c.frame.right, c.frame.bottom}));

    wm.outer = POINT{kStored.x + c.frame.left, kStored.y + c.frame.top};
    KeepOuterPlace(wm, kStored, kDesktop, false);
    EXPECT_EQ(wm.outer.x, kStored.x);
    EXPECT_EQ(wm.outer.y, kStored.y);
    const bool framed = c.frame.left != 0 || c.frame.top != 0;
    EXPECT_EQ(wm.moves, !framed ? 0 : c.placesTheClient ? 2 : 1);
    EXPECT_EQ(wm.width, 640);
    EXPECT_EQ(wm.height, 480);
    const int movesBefore = wm.moves;
    EXPECT_FALSE(KeepOuterPlace(wm, kStored, kDesktop, true)) << "a window in place is not moved";
    EXPECT_EQ(wm.moves, movesBefore);

    const RECT client = wm.ClientArea();
    EXPECT_EQ(client.left - FrameAround(wm).left, kStored.x);
    EXPECT_EQ(client.top - FrameAround(wm).top, kStored.y);
  }
}

// A place asked for near an edge keeps the whole outer window, frame and
// all, on the desktop; a resizable window larger than the desktop leaves
// beside the frame gets smaller first. Without a desktop known the window
// goes where asked.
TEST(WindowFrameTest, TheKeptPlaceKeepsTheOuterWindowOnTheDesktop) {
  for (const FrameCase& c : kFrames) {
    SCOPED_TRACE(c.name);
    const int32_t frameWidth = c.frame.left + c.frame.right;
    const int32_t frameHeight = c.frame.top + c.frame.bottom;
    cFakeWindowManager wm(c.frame, c.tells, c.placesTheClient);
    KeepOuterPlace(wm, POINT{1000, 700}, kDesktop, true);
    EXPECT_EQ(wm.outer.x, kDesktop.right - 640 - frameWidth);
    EXPECT_EQ(wm.outer.y, kDesktop.bottom - 480 - frameHeight);
    KeepOuterPlace(wm, POINT{-5, -9}, kDesktop, false);
    EXPECT_EQ(wm.outer.x, 0);
    EXPECT_EQ(wm.outer.y, 0);
    KeepOuterPlace(wm, POINT{1000, 700}, RECT{}, false);
    EXPECT_EQ(wm.outer.x, 1000);
    EXPECT_EQ(wm.outer.y, 700);

    for (const bool resizable : {false, true}) {
      wm.width = 1024, wm.height = 768;
      KeepOuterPlace(wm, POINT{0, 0}, kDesktop, resizable);
      EXPECT_EQ(wm.outer.x, 0);
      EXPECT_EQ(wm.outer.y, 0);
      EXPECT_EQ(wm.width, resizable ? 1024 - frameWidth : 1024) << resizable;
      EXPECT_EQ(wm.height, resizable ? 768 - frameHeight : 768) << resizable;
    }
  }
}

}  // namespace
