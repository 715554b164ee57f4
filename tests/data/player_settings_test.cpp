// Window.dat and Boot.dat: their file images, the rule that keeps a stored
// window wholly on the screen, and damaged files.

#include "data/player_settings.h"

#include <string>
#include <utility>
#include <vector>

#include "data/byte_builder.h"
#include "data/data_file.h"
#include "test_util.h"

namespace {

using testutil::ByteBuilder;

std::string WindowFile(uint32_t version, int32_t x, int32_t y, int32_t width, int32_t height, int32_t maximized) {
  return ByteBuilder().U32(version).I32(5).I32(x).I32(y).I32(width).I32(height).I32(maximized).I32(0).text();
}

class PlayerSettingsTest : public testutil::LoggedTest {
 protected:
  std::string PathOf(const std::string& name) const { return (scratch_ / name).string(); }
  // A resizable window on a 1024 x 768 screen that takes any client size
  // up to the whole screen, with `frame` around its client.
  static WindowRoom Room(int32_t frameWidth = 0, int32_t frameHeight = 0) {
    return WindowRoom{.desktop = RECT{0, 0, 1024, 768}, .frameWidth = frameWidth, .frameHeight = frameHeight,
                      .ownWidth = 640, .ownHeight = 480};
  }
  bool LoadWindow(cWindowSetting& setting, const std::string& bytes, const WindowRoom& room = Room()) const {
    testutil::WriteFileBytes(scratch_ / "Window.dat", bytes);
    return setting.Load(PathOf("Window.dat").c_str(), room);
  }
};

TEST_F(PlayerSettingsTest, WindowDatImageRoundTrips) {
  cWindowSetting setting;
  setting.Set(12, 34, 640, 480, 1);
  ASSERT_TRUE(SaveFile(setting, PathOf("Window.dat").c_str()));
  EXPECT_EQ(testutil::ReadFileBytes(PathOf("Window.dat")), WindowFile(785, 12, 34, 640, 480, 1));

  cWindowSetting loaded;
  ASSERT_TRUE(LoadWindow(loaded, WindowFile(1, 12, 34, 320, 200, 1)));
  EXPECT_EQ(loaded.x, 12);
  EXPECT_EQ(loaded.y, 34);
  EXPECT_EQ(loaded.width, 320);
  EXPECT_EQ(loaded.height, 200);
  EXPECT_EQ(loaded.maximized, 1);
}

// The size comes first, within what the window takes and the screen less
// the frame, then the place, so that the whole outer window lies on the
// screen; a place and size that fit come back unchanged. A size no window
// has (a side below 1) is damage: the window keeps its own.
TEST_F(PlayerSettingsTest, LoadKeepsTheWholeWindowOnTheScreen) {
  struct Case {
    const char* name;
    int32_t x, y, width, height;
    int32_t wantX, wantY, wantWidth, wantHeight;  // without a frame
  };
  const Case cases[] = {
      {"an ordinary place and size", 100, 80, 640, 480, 100, 80, 640, 480},
      {"a small size the window takes", 900, 700, 60, 40, 900, 700, 60, 40},
      {"at INT_MAX", INT32_MAX, INT32_MAX, 640, 480, 384, 288, 640, 480},
      {"at INT_MIN", INT32_MIN, INT32_MIN, 640, 480, 0, 0, 640, 480},
      {"far away", 5000, 3000, 640, 480, 384, 288, 640, 480},
      {"off the left and the top", -100, -50, 640, 480, 0, 0, 640, 480},
      {"over the right and the bottom", 900, 700, 640, 480, 384, 288, 640, 480},
      {"a 1280 x 1024 screen's place", 600, 500, 640, 480, 384, 288, 640, 480},
      {"a huge size", 100, 100, 99999, 99999, 0, 0, 1024, 768},
      {"a size of INT_MAX", 10, 20, INT32_MAX, INT32_MAX, 0, 0, 1024, 768},
      {"no size", 10, 20, 0, 0, 10, 20, 640, 480},
      {"less than no size", 10, 20, -5, -5, 10, 20, 640, 480},
      {"no height", 10, 20, 800, -3, 10, 20, 640, 480},
  };
  for (const auto& [frameWidth, frameHeight] : {std::pair{0, 0}, std::pair{2, 21}, std::pair{8, 34}}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.name) + ", frame " + std::to_string(frameWidth) + " x " +
                               std::to_string(frameHeight);
      cWindowSetting setting;
      ASSERT_TRUE(LoadWindow(setting, WindowFile(785, c.x, c.y, c.width, c.height, 0), Room(frameWidth, frameHeight)));
      EXPECT_GE(setting.x, 0) << what;
      EXPECT_GE(setting.y, 0) << what;
      EXPECT_LE(setting.x + setting.width + frameWidth, 1024) << what;
      EXPECT_LE(setting.y + setting.height + frameHeight, 768) << what;
      if (frameWidth != 0) continue;
      EXPECT_EQ((std::vector<int>{setting.x, setting.y, setting.width, setting.height}),
                (std::vector<int>{c.wantX, c.wantY, c.wantWidth, c.wantHeight}))
          << what;
    }
  }
}

// A window of one size keeps it; the place leaves room for it.
TEST_F(PlayerSettingsTest, LoadGivesAFixedWindowItsOwnSize) {
  cWindowSetting setting;
  const WindowRoom fixed{.desktop = RECT{0, 0, 1024, 768}, .minWidth = 640, .minHeight = 480, .maxWidth = 640,
                         .maxHeight = 480, .frameWidth = 2, .frameHeight = 21, .ownWidth = 640, .ownHeight = 480};
  ASSERT_TRUE(LoadWindow(setting, WindowFile(785, 500, 400, 1280, 960, 0), fixed));
  EXPECT_EQ((std::vector<int>{setting.x, setting.y, setting.width, setting.height}),
            (std::vector<int>{382, 267, 640, 480}));
}

TEST_F(PlayerSettingsTest, DamagedWindowDatFailsAndKeepsTheSetting) {
  const std::string whole = WindowFile(785, 1, 2, 300, 200, 0);
  auto expectRefused = [&](const std::string& bytes, const std::string& what) {
    cWindowSetting setting;
    setting.Set(7, 8, 640, 480, 0);
    EXPECT_FALSE(LoadWindow(setting, bytes)) << what;
    EXPECT_EQ(setting.x, 7) << what;
    EXPECT_EQ(setting.width, 640) << what;
  };
  for (size_t length = 0; length < whole.size(); ++length)
    expectRefused(whole.substr(0, length), "cut at " + std::to_string(length));
  expectRefused(WindowFile(786, 1, 2, 300, 200, 0), "version 786");
  expectRefused(ByteBuilder().U32(785).I32(0x7FFFFFFF).text(), "huge field count");
}

TEST_F(PlayerSettingsTest, BootDatHoldsTheDrawingModeAndTheDontAskFlag) {
  cBootSetting boot;
  EXPECT_EQ(boot.nDrawMode, 1);
  EXPECT_EQ(boot.bDontAsk, 0);
  EXPECT_FALSE(LoadFile(boot, PathOf("Boot.dat").c_str()));
  EXPECT_EQ(boot.nDrawMode, 1);

  boot.nDrawMode = 0;
  boot.bDontAsk = 1;
  ASSERT_TRUE(SaveFile(boot, PathOf("Boot.dat").c_str()));
  EXPECT_EQ(testutil::ReadFileBytes(PathOf("Boot.dat")), ByteBuilder().U32(785).I32(2).I32(0).I32(1).I32(0).text());
  cBootSetting loaded;
  ASSERT_TRUE(LoadFile(loaded, PathOf("Boot.dat").c_str()));
  EXPECT_EQ(loaded.nDrawMode, 0);
  EXPECT_EQ(loaded.bDontAsk, 1);
}

}  // namespace
