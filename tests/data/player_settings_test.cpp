// Window.dat and Boot.dat: their file images, the clamp that keeps a
// stored window on the screen and no larger than it, and damaged files.

#include "data/player_settings.h"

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
  bool LoadWindow(cWindowSetting& setting, const std::string& bytes) const {
    testutil::WriteFileBytes(scratch_ / "Window.dat", bytes);
    return setting.Load(PathOf("Window.dat").c_str(), 1024, 700, 100, 100);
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

// The position goes back onto the screen (the window's own size is not
// taken off); the size stays between the game window's smallest and the
// screen, a size larger than the picture's among them.
TEST_F(PlayerSettingsTest, LoadPullsThePlaceAndSizeIntoRange) {
  struct Case {
    int32_t x, y, width, height;
    int32_t wantX, wantY, wantWidth, wantHeight;
  };
  for (const Case& c : {Case{-5, -1, 640, 480, 0, 0, 640, 480}, Case{5000, 9000, 640, 480, 1024, 700, 640, 480},
                        Case{10, 20, 1000, 600, 10, 20, 1000, 600}, Case{10, 20, 99999, -3, 10, 20, 1024, 100},
                        Case{INT32_MIN, INT32_MAX, 0, INT32_MAX, 0, 700, 100, 700}}) {
    cWindowSetting setting;
    ASSERT_TRUE(LoadWindow(setting, WindowFile(785, c.x, c.y, c.width, c.height, 0)));
    EXPECT_EQ(setting.x, c.wantX) << c.x;
    EXPECT_EQ(setting.y, c.wantY) << c.y;
    EXPECT_EQ(setting.width, c.wantWidth) << c.width;
    EXPECT_EQ(setting.height, c.wantHeight) << c.height;
  }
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
