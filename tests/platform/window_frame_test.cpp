// The frame around the game window on an X server and the outer top-left
// the window keeps, decided from the answers of a fake window manager.

#include "platform/window_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window manager's answers about one 640 x 480 window of ours. It tells
// its frame by _NET_FRAME_EXTENTS, or only by the frame window it
// reparented the window into; without one there is no frame. A move puts
// the frame's top-left where asked (the window's north-west gravity).
class cFakeWindowManager final : public cXFrameQuestions {
 public:
  enum class Tells { kNothing, kExtents, kParentOnly };

  cFakeWindowManager(RECT frame, Tells tells) : m_frame(frame), m_tells(tells) {}

  POINT outer{};  // the frame's top-left
  int moves = 0;

  bool FrameExtents(RECT& extents) override {
    if (m_tells != Tells::kExtents) return false;
    extents = m_frame;
    return true;
  }
  RECT ClientArea() override {
    const int32_t left = outer.x + m_frame.left, top = outer.y + m_frame.top;
    return RECT{left, top, left + kWidth, top + kHeight};
  }
  RECT TopLevelArea() override {
    return RECT{outer.x, outer.y, outer.x + m_frame.left + kWidth + m_frame.right,
                outer.y + m_frame.top + kHeight + m_frame.bottom};
  }
  void MoveOuterTo(int32_t x, int32_t y) override {
    outer = POINT{x, y};
    ++moves;
  }

  static constexpr int32_t kWidth = 640;
  static constexpr int32_t kHeight = 480;

 private:
  RECT m_frame;
  Tells m_tells;
};

using Tells = cFakeWindowManager::Tells;

constexpr RECT kDesktop{0, 0, 1024, 768};

struct FrameCase {
  const char* name;
  RECT frame;  // left, top, right, bottom
  Tells tells;
};

const FrameCase kFrames[] = {
    {"no window manager", RECT{}, Tells::kNothing},
    {"1 x 20, by its extents", RECT{1, 20, 1, 1}, Tells::kExtents},
    {"1 x 20, by its frame window", RECT{1, 20, 1, 1}, Tells::kParentOnly},
    {"4 x 30, by its extents", RECT{4, 30, 4, 4}, Tells::kExtents},
    {"4 x 30, by its frame window", RECT{4, 30, 4, 4}, Tells::kParentOnly},
};

// The place stored at the last close is the outer top-left. The window
// was framed where SDL put its client area (one frame further in); the
// start puts the outer top-left back there, once, and the place the next
// close reads (the client less the frame) is the one stored.
TEST(WindowFrameTest, TheStartPutsTheOuterTopLeftWhereTheLastCloseLeftIt) {
  constexpr POINT kStored{301, 132};
  for (const FrameCase& c : kFrames) {
    SCOPED_TRACE(c.name);
    cFakeWindowManager wm(c.frame, c.tells);
    const RECT frame = FrameAround(wm);
    EXPECT_EQ((std::vector<int>{frame.left, frame.top, frame.right, frame.bottom}),
              (std::vector<int>{c.frame.left, c.frame.top, c.frame.right, c.frame.bottom}));

    wm.outer = POINT{kStored.x + c.frame.left, kStored.y + c.frame.top};
    KeepOuterTopLeft(wm, kStored, kDesktop);
    EXPECT_EQ(wm.outer.x, kStored.x);
    EXPECT_EQ(wm.outer.y, kStored.y);
    const int movesBefore = wm.moves;
    EXPECT_FALSE(KeepOuterTopLeft(wm, kStored, kDesktop)) << "a window in place is not moved";
    EXPECT_EQ(wm.moves, movesBefore);

    const RECT client = wm.ClientArea();
    EXPECT_EQ(client.left - FrameAround(wm).left, kStored.x);
    EXPECT_EQ(client.top - FrameAround(wm).top, kStored.y);
  }
}

// A place asked for near an edge keeps the whole outer window, frame and
// all, on the desktop; without a desktop known it stays as asked.
TEST(WindowFrameTest, TheKeptPlaceKeepsTheOuterWindowOnTheDesktop) {
  for (const FrameCase& c : kFrames) {
    SCOPED_TRACE(c.name);
    const int32_t outerWidth = cFakeWindowManager::kWidth + c.frame.left + c.frame.right;
    const int32_t outerHeight = cFakeWindowManager::kHeight + c.frame.top + c.frame.bottom;
    cFakeWindowManager wm(c.frame, c.tells);
    KeepOuterTopLeft(wm, POINT{1000, 700}, kDesktop);
    EXPECT_EQ(wm.outer.x, kDesktop.right - outerWidth);
    EXPECT_EQ(wm.outer.y, kDesktop.bottom - outerHeight);
    KeepOuterTopLeft(wm, POINT{-5, -9}, kDesktop);
    EXPECT_EQ(wm.outer.x, 0);
    EXPECT_EQ(wm.outer.y, 0);
    KeepOuterTopLeft(wm, POINT{1000, 700}, RECT{});
    EXPECT_EQ(wm.outer.x, 1000);
    EXPECT_EQ(wm.outer.y, 700);
  }
}

}  // namespace
