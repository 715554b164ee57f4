#include "input/key_config.h"

#include <gtest/gtest.h>

#include "data/byte_builder.h"
#include "data/data_paths.h"
#include "platform/input/keyboard.h"
#include "project_dir.h"

namespace {

// A KeyConfig.dat of distinct values in every field, reserved halves too,
// followed by `extra` bytes of junk.
std::string ConfigFile(size_t extra = 0) {
  testutil::ByteBuilder file;
  for (int i = 0; i < 12; ++i)
    file.I32(i % 2 == 0 ? 8 : i).I16(static_cast<int16_t>(0x41 + i)).I16(static_cast<int16_t>(0x7000 + i));
  file.I32(10).I32(3).I32(1);
  return file.text() + std::string(extra, '\xEE');
}

class KeyConfigTest : public testutil::ProjectDirTest {
 protected:
  const char* Path() const { return DataPathTable[DataPath::kKeyConfig].c_str(); }
  void WriteConfig(const std::string& bytes) { MakeFile("user_data/KeyConfig.dat", bytes); }

  // A record that already holds the defaults, with marked reserved halves.
  static KEYCONFIGDATA Defaults() {
    KEYCONFIGDATA config{};
    for (KEYCONFIGDATA::Entry& entry : config.Entries) entry.wReserved = 0x5555;
    SetDefaultKeyConfig(&config);
    return config;
  }
};

TEST_F(KeyConfigTest, ReadsEveryFieldOfTheFile) {
  WriteConfig(ConfigFile());
  KEYCONFIGDATA config{};
  ASSERT_EQ(LoadKeyConfig(Path(), &config), 1);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(config.Entries[i].nDevice, i % 2 == 0 ? 8 : i) << i;
    EXPECT_EQ(config.Entries[i].wCode, 0x41 + i) << i;
    EXPECT_EQ(config.Entries[i].wReserved, 0x7000 + i) << i;
  }
  EXPECT_EQ(config.nCount, 10);
  EXPECT_EQ(config.nJoyNum, 3);
  EXPECT_EQ(config.nMode, 1);

  KEYCONFIGDATA fromLongerFile = Defaults();
  WriteConfig(ConfigFile(92));
  ASSERT_EQ(LoadKeyConfig(Path(), &fromLongerFile), 1);
  EXPECT_EQ(fromLongerFile, config);
}

TEST_F(KeyConfigTest, DefaultsAreTheArrowsAndZXCVASDFOnTheKeyboardLeavingTheReservedHalves) {
  const KEYCONFIGDATA config = Defaults();
  const int keys[12] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(config.Entries[i], (KEYCONFIGDATA::Entry{8, static_cast<int16_t>(keys[i]), 0x5555})) << i;
  }
  EXPECT_EQ(config.nCount, 12);
  EXPECT_EQ(config.nJoyNum, 1);
  EXPECT_EQ(config.nMode, 0);
}

TEST_F(KeyConfigTest, AShortFileReplacesOnlyItsOwnBytes) {
  WriteConfig("");
  KEYCONFIGDATA zero{};
  ASSERT_EQ(LoadKeyConfig(Path(), &zero), 1);
  EXPECT_EQ(zero, KEYCONFIGDATA{});  // nMode 0: the built-in keys

  // Entry 0 whole and the low half of entry 1's device.
  WriteConfig(testutil::ByteBuilder().I32(3).I16(0x100).I16(7).I16(0x2222).text());
  KEYCONFIGDATA config = Defaults();
  ASSERT_EQ(LoadKeyConfig(Path(), &config), 1);
  KEYCONFIGDATA expected = Defaults();
  expected.Entries[0] = {3, 0x100, 7};
  expected.Entries[1].nDevice = 0x2222;
  EXPECT_EQ(config, expected);
}

TEST_F(KeyConfigTest, AFileThatCannotBeReadLeavesTheRecordAlone) {
  KEYCONFIGDATA config = Defaults();
  EXPECT_EQ(LoadKeyConfig(Path(), &config), 0);
  MakeFolder("user_data/KeyConfig.dat");
  EXPECT_EQ(LoadKeyConfig(Path(), &config), 0);
  EXPECT_EQ(config, Defaults());
}

}  // namespace
