#include "platform/host_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "project_dir.h"

namespace fs = std::filesystem;

namespace {

using testutil::kEmoji;
using testutil::ReadFileBytes;
using testutil::Utf8;

class HostPathTest : public testutil::ProjectDirTest {};

// A project copied from Windows: names in several cases, UTF-8 and raw
// Shift-JIS names, names whose Shift-JIS second byte is 0x5C.
TEST_F(HostPathTest, ResolvesStoredPathsLikeWindows) {
  MakeFile("Data/System.DAT");
  MakeFile(Utf8(u8"表/x.txt"));
  MakeFile(Utf8(u8"ぃ/x.txt"));
  MakeFile("\x83\x5C/y.txt");                    // raw Shift-JIS "ソ" folder
  MakeFile("bmp/\x83\x5C\x83\x74\x83\x67.bmp");  // raw "ソフト.bmp"
  MakeFile(Utf8(u8"ＡＢＣ.txt"));
  MakeFile("both/abc");
  MakeFile("both/ABC");
  struct Case {
    const char* stored;
    std::string host;
  };
  const Case cases[] = {
      {"data\\system.dat", "Data/System.DAT"},
      {"DATA/SYSTEM.DAT", "Data/System.DAT"},
      {"data\\System.dat. .", "Data/System.DAT"},
      {"data. \\\\System.dat", "Data/System.DAT"},
      {".\\data\\..\\Data\\.\\System.dat", "Data/System.DAT"},
      {"表\\X.TXT", Utf8(u8"表/x.txt")},
      {"ぃ\\x.txt", Utf8(u8"ぃ/x.txt")},
      {"ソ\\Y.txt", "\x83\x5C/y.txt"},
      {"BMP\\ソフト.BMP", "bmp/\x83\x5C\x83\x74\x83\x67.bmp"},
      {"ａｂｃ.TXT", Utf8(u8"ＡＢＣ.txt")},
      {"both\\abc", "both/abc"},
      {"both\\ABC", "both/ABC"},
      {"both\\Abc", "both/ABC"},  // no exact match: the first in byte order
      {"data", "Data"},
      {"data\\", "Data"},
      {".", "."},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveHostPath(c.stored), c.host) << c.stored;
}

TEST_F(HostPathTest, WhatCannotExistHereIsNotFound) {
  MakeFile("Data/System.DAT");
  for (const std::string_view stored : std::initializer_list<std::string_view>{
           "", "data\\missing.dat", "data\\System.dat\\x", "missing\\System.dat", "C:\\game\\data\\System.dat",
           "c:data\\System.dat", "\\\\server\\share\\data", "//server/share/data", "\x95",
           std::string_view("Data\0x", 6)}) {
    EXPECT_EQ(ResolveHostPath(stored), "") << stored;
    EXPECT_FALSE(StoredPathExists(stored)) << stored;
  }
}

TEST_F(HostPathTest, AbsoluteStoredPathsStartAtTheRoot) {
  MakeFile("Data/System.DAT");
  const std::optional<std::string> current = StoredCurrentDirectory();
  ASSERT_TRUE(current.has_value());
  EXPECT_EQ(ResolveHostPath(*current + "\\DATA\\system.dat"), (scratch_.path() / "Data/System.DAT").string());
  const std::string parentName = scratch_.path().filename().string();
  EXPECT_EQ(ResolveHostPath("..\\" + parentName + "\\data\\system.dat"), "../" + parentName + "/Data/System.DAT");
}

TEST_F(HostPathTest, SeesChangesMadeBehindItsBack) {
  MakeFolder("Data");
  EXPECT_EQ(ResolveHostPath("data\\new.txt"), "");
  MakeFile("Data/NEW.TXT");
  EXPECT_EQ(ResolveHostPath("data\\new.txt"), "Data/NEW.TXT");
  fs::remove("Data/NEW.TXT");
  MakeFile("Data/New.Txt");
  EXPECT_EQ(ResolveHostPath("data\\new.txt"), "Data/New.Txt");
  fs::rename("Data", "DATA");
  EXPECT_EQ(ResolveHostPath("data\\new.txt"), "DATA/New.Txt");
  fs::remove_all("DATA");
  EXPECT_EQ(ResolveHostPath("data\\new.txt"), "");
}

TEST_F(HostPathTest, WritingReusesExistingNamesAndCreatesUtf8Ones) {
  MakeFile("User_Data/OPTION.DAT", "old");
  struct Case {
    const char* stored;
    std::string host;
  };
  const Case cases[] = {
      {"user_data\\option.dat", "User_Data/OPTION.DAT"},
      {"user_data\\Window.dat", "User_Data/Window.dat"},
      {"user_data\\表.dat.", Utf8(u8"User_Data/表.dat")},
      {"New.txt", "New.txt"},
      {"missing\\Window.dat", ""},
      {"user_data\\bad\x81", ""},  // not Shift-JIS: no name to create
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveHostPathForWrite(c.stored), c.host) << c.stored;

  FILE* file = OpenStoredFile("user_data\\option.dat", "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("new", file);
  std::fclose(file);
  EXPECT_EQ(ReadFileBytes("User_Data/OPTION.DAT"), "new");
  EXPECT_EQ(OpenStoredFile("user_data\\missing.dat", "rb"), nullptr);
}

TEST(StoredPathFromHostTest, ConvertsNamesOrRefusesThem) {
  struct Case {
    std::string host;
    std::optional<std::string> stored;
  };
  const Case cases[] = {
      {"/home/me/game", "\\home\\me\\game"},
      {"stages/a.stg4_785", "stages\\a.stg4_785"},
      {"a//b/", "a\\b\\"},
      {Utf8(u8"表/ぃ.txt"), "表\\ぃ.txt"},
      {"\x95\x5C.txt", "\x95\x5C.txt"},  // a raw Shift-JIS name stays
      {kEmoji + ".txt", std::nullopt},
      {"a\\b", std::nullopt},  // a backslash inside a name
      {std::string(kMaxStoredPath, 'a'), std::string(kMaxStoredPath, 'a')},
      {std::string(kMaxStoredPath + 1, 'a'), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(StoredPathFromHost(c.host), c.stored) << c.host;
}

TEST(StoredNameTest, CaseIsIgnoredOnlyForLatinLetters) {
  EXPECT_TRUE(SameStoredName("System.dat", "SYSTEM.DAT"));
  EXPECT_TRUE(SameStoredName("ＡＢＣ", "ａｂｃ"));
  EXPECT_FALSE(SameStoredName("ア", "ヂ"));  // 83 41 and 83 61: second bytes are not letters
  EXPECT_FALSE(SameStoredName("Ａ", "A"));
  EXPECT_FALSE(SameStoredName("a", "b"));
}

TEST(StoredNameTest, SeparatorsAndAbsolutePaths) {
  EXPECT_EQ(FindStoredSeparator("表\\x"), 2u);
  EXPECT_EQ(FindStoredSeparator("ぃ\\x"), 2u);
  EXPECT_EQ(FindStoredSeparator("a/b\\c", 2), 3u);
  EXPECT_EQ(FindStoredSeparator("表"), std::string_view::npos);
  EXPECT_EQ(StoredNameStart("data\\表\\ソ"), 8u);
  for (const char* path : {"\\x", "/x", "C:\\x", "c:x", "\\\\server\\x"})
    EXPECT_TRUE(IsAbsoluteStoredPath(path)) << path;
  for (const char* path : {"x", ".\\x", "..\\x", "表\\x", ""}) EXPECT_FALSE(IsAbsoluteStoredPath(path)) << path;
}

}  // namespace
