#include "input/key_config.h"

#include <array>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "data/byte_builder.h"
#include "data/data_paths.h"
#include "platform/input/keyboard.h"
#include "project_dir.h"
#include "support/report_log.h"

namespace {

// The device of entry `i` in ConfigFile: the keyboard, or one of its three
// joysticks.
int32_t DeviceOf(int i) { return i % 2 == 0 ? 8 : (i / 2) % 3; }

// A KeyConfig.dat of distinct values in every field, reserved halves too,
// with `counts` (nCount, nJoyNum, nMode), followed by `extra` bytes of junk.
std::string ConfigFile(size_t extra = 0, std::array<int32_t, 3> counts = {10, 3, 1}) {
  testutil::ByteBuilder file;
  for (int i = 0; i < 12; ++i)
    file.I32(DeviceOf(i)).I16(static_cast<int16_t>(0x41 + i)).I16(static_cast<int16_t>(0x7000 + i));
  file.I32(counts[0]).I32(counts[1]).I32(counts[2]);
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
    EXPECT_EQ(config.Entries[i].nDevice, DeviceOf(i)) << i;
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

// A file cut short, or one whose configured mode counts beyond its range or
// names a device it does not read, is not used: the record stays as it was
// (the caller then takes the built-in keys), and the file is named in the
// report log and on standard error. The built-in keys read nothing but the
// mode, so their file's other words are not checked.
TEST_F(KeyConfigTest, ADamagedFileIsSaidAndNotUsed) {
  std::string unknownDevice = ConfigFile();
  unknownDevice[8] = 3;  // entry 1 on joystick 3 of three
  const std::pair<const char*, std::string> damaged[] = {
      {"empty", ""},
      {"cut short", ConfigFile().substr(0, 107)},
      {"too many entries", ConfigFile(0, {13, 3, 1})},
      {"too few entries", ConfigFile(0, {3, 3, 1})},
      {"too many joysticks", ConfigFile(0, {10, 17, 1})},
      {"joysticks below 0", ConfigFile(0, {10, -1, 1})},
      {"an unknown device", unknownDevice},
  };
  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    ReportInit("Report_Game.txt");
    WriteConfig(bytes);
    KEYCONFIGDATA config = Defaults();
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadKeyConfig(Path(), &config), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "korvane4: user_data/KeyConfig.dat is damaged or unreadable and is not used; the built-in keys apply\n");
    EXPECT_EQ(config, Defaults());
    EXPECT_NE(testutil::ReadFileBytes("Report_Game.txt").find("user_data\\KeyConfig.dat is damaged"), std::string::npos);
  }

  WriteConfig(ConfigFile(0, {99, -5, 0}));
  KEYCONFIGDATA builtIn = Defaults();
  EXPECT_EQ(LoadKeyConfig(Path(), &builtIn), 1);
  EXPECT_EQ(builtIn.nMode, 0);
}

TEST_F(KeyConfigTest, AFileThatCannotBeReadLeavesTheRecordAlone) {
  KEYCONFIGDATA config = Defaults();
  EXPECT_EQ(LoadKeyConfig(Path(), &config), 0);
  MakeFolder("user_data/KeyConfig.dat");
  EXPECT_EQ(LoadKeyConfig(Path(), &config), 0);
  EXPECT_EQ(config, Defaults());
}

}  // namespace
