/*
 * Saves and loads the user's options through Option.dat in a scratch folder, and checks how a
 * stored volume level becomes a DirectSound volume. OptionFile builds the expected image by hand,
 * so the writer is compared with bytes and not just with its own reader. Values out of range are
 * clamped while loading, whereas a damaged file or one of a newer version is refused and leaves
 * the object as it was.
 */
#include "data/user_option.h"

#include <cstring>

#include "data/byte_builder.h"
#include "data/data_file.h"
#include "test_util.h"

namespace {

using testutil::ByteBuilder;

// The offsets matter to the damage test: version at 0, count of numbers at 4, the four numbers
// from 8 to 23, count of strings at 24, name length at 28, then the name.
ByteBuilder OptionFile(uint32_t version, int32_t scheme, int32_t music, int32_t volume, int32_t mode,
                       const std::string& name) {
  ByteBuilder file;
  file.U32(version).I32(4).I32(scheme).I32(music).I32(volume).I32(mode).I32(1).Str(name);
  return file;
}

class UserOptionTest : public testutil::LoggedTest {
 protected:
  // Returns the path so that a test can write and load in one expression; the temporary string
  // lives until LoadFile returns.
  std::string Write(const ByteBuilder& file) const {
    testutil::WriteFileBytes(scratch_ / "Option.dat", file.text());
    return PathOf("Option.dat");
  }
  std::string PathOf(const std::string& name) const { return (scratch_ / name).string(); }
};

void ExpectDefaults(const cUserOption& option) {
  EXPECT_EQ(option.ColorScheme, 0);
  EXPECT_EQ(option.bMusicOn, 1);
  EXPECT_EQ(option.SeVolume, 7);
  EXPECT_EQ(option.RankingEntryMode, 0);
  EXPECT_EQ(option.RankingEntryName, "aaa");
}

TEST_F(UserOptionTest, MissingFileLeavesTheDefaults) {
  cUserOption option;
  ExpectDefaults(option);
  EXPECT_FALSE(LoadFile(option, PathOf("Option.dat").c_str()));
  ExpectDefaults(option);
}

TEST_F(UserOptionTest, SavesTheFileImageAndLoadsItBack) {
  cUserOption option;
  // Each value differs from its default, so a field missed on loading would show up below.
  option.ColorScheme = 23;
  option.bMusicOn = 0;
  option.SeVolume = 10;
  option.RankingEntryMode = 3;
  option.RankingEntryName = "ＡＢＣ";
  const std::string path = PathOf("Option.dat");
  ASSERT_TRUE(SaveFile(option, path.c_str()));
  EXPECT_EQ(testutil::ReadFileBytes(path), OptionFile(785, 23, 0, 10, 3, "ＡＢＣ").text());

  cUserOption loaded;
  ASSERT_TRUE(LoadFile(loaded, path.c_str()));
  EXPECT_EQ(loaded.ColorScheme, 23);
  EXPECT_EQ(loaded.bMusicOn, 0);
  EXPECT_EQ(loaded.SeVolume, 10);
  EXPECT_EQ(loaded.RankingEntryMode, 3);
  EXPECT_EQ(loaded.RankingEntryName, "ＡＢＣ");
}

TEST_F(UserOptionTest, OlderVersionsHaveTheSameLayout) {
  cUserOption option;
  ASSERT_TRUE(LoadFile(option, Write(OptionFile(100, 5, 0, 2, 1, "xyz")).c_str()));
  EXPECT_EQ(option.ColorScheme, 5);
  EXPECT_EQ(option.bMusicOn, 0);
  EXPECT_EQ(option.SeVolume, 2);
  EXPECT_EQ(option.RankingEntryMode, 1);
  EXPECT_EQ(option.RankingEntryName, "xyz");
}

// The colour scheme, volume and entry mode index tables: a file cannot carry
// them out of range.
TEST_F(UserOptionTest, ValuesUsedAsIndexesAreClampedOnLoad) {
  struct Case {
    int32_t scheme, volume, mode;
    int32_t wantScheme, wantVolume, wantMode;
  };
  // The accepted ranges are 0 to 23, 0 to 10 and 0 to 3. One past the end, as in 24, 11 and 4,
  // becomes the last valid value, and negatives become 0; the last case is in range and passes
  // unchanged.
  for (const Case& c : {Case{-1, -1, -1, 0, 0, 0}, Case{24, 11, 4, 23, 10, 3}, Case{INT32_MIN, INT32_MAX, 99, 0, 10, 3},
                        Case{12, 5, 2, 12, 5, 2}}) {
    cUserOption option;
    ASSERT_TRUE(LoadFile(option, Write(OptionFile(785, c.scheme, 7, c.volume, c.mode, "a")).c_str()));
    EXPECT_EQ(option.ColorScheme, c.wantScheme) << c.scheme;
    EXPECT_EQ(option.SeVolume, c.wantVolume) << c.volume;
    EXPECT_EQ(option.RankingEntryMode, c.wantMode) << c.mode;
  }
}

TEST_F(UserOptionTest, VolumeLevelsMapToDirectSoundVolumes) {
  cUserOption option;
  // DirectSound counts in hundredths of a decibel: 0 is full volume, -150 is 1.5 dB lower, and
  // -10000 is its minimum, used for level 0.
  for (auto [level, volume] : {std::pair{0, -10000}, std::pair{1, -3000}, std::pair{7, -150}, std::pair{10, 0}}) {
    option.SeVolume = level;
    EXPECT_EQ(option.DirectSoundVolume(), volume) << level;
  }
}

TEST_F(UserOptionTest, DamagedFilesFailAndKeepTheSettings) {
  const std::string whole = OptionFile(785, 3, 0, 4, 2, "name").text();
  auto expectRefused = [&](const std::string& bytes, const std::string& what) {
    testutil::WriteFileBytes(scratch_ / "Option.dat", bytes);
    cUserOption option;
    // 9 is neither the default 7 nor the 4 in the file, so it survives only if a failed load
    // neither applies nor resets anything.
    option.SeVolume = 9;
    EXPECT_FALSE(LoadFile(option, PathOf("Option.dat").c_str())) << what;
    EXPECT_EQ(option.SeVolume, 9) << what;
    EXPECT_EQ(option.RankingEntryName, "aaa") << what;
  };
  // Tries each proper prefix, from the empty file to one byte short.
  for (size_t length = 0; length < whole.size(); ++length)
    expectRefused(whole.substr(0, length), "cut at " + std::to_string(length));
  expectRefused(OptionFile(786, 3, 0, 4, 2, "name").text(), "version 786");
  std::string hugeName = whole;
  const uint32_t huge = 0x7FFFFFFF;
  // Overwrites the name length at offset 28 with a number far beyond the bytes that follow.
  std::memcpy(hugeName.data() + 28, &huge, 4);
  expectRefused(hugeName, "huge name length");
}

}  // namespace
