/*
 * Tests the routines that take stored paths apart and turn them into host paths and back. Stored
 * paths are Shift-JIS with backslashes, while the host's are UTF-8 with slashes and exact case, so
 * the cases mix both spellings and use characters whose second byte looks like a backslash. The
 * file tests work in a scratch project folder, because relative names are resolved against the
 * current directory.
 */
#include "support/paths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "platform/host_path.h"
#include "project_dir.h"

namespace {

using testutil::kEmoji;
using testutil::Utf8;

TEST(PathNameTest, ExtensionRoutinesLookOnlyInTheLastName) {
  struct Case {
    const char* name;
    const char* ext;
    const char* changed;    // ChangeExtension
    const char* cut;        // ChangeExtension with null, StripExtension
    const char* extension;  // GetExtension, null when there is none
  };
  // A null in changed marks a name without a dot after its last separator, as in "a.b\\c", where
  // the dot belongs to the folder. "x." does have one, so it succeeds with an empty extension.
  const Case cases[] = {
      {"a.b.c", "x", "a.b.x", "a.b", "c"},
      {"abc", "x", nullptr, nullptr, nullptr},
      {"a.b\\c", "x", nullptr, nullptr, nullptr},
      {"data\\stg4.d\\s.stg4_785", "stg4", "data\\stg4.d\\s.stg4", "data\\stg4.d\\s", "stg4_785"},
      {"表.a\\ソ.b", "c", "表.a\\ソ.c", "表.a\\ソ", "b"},
      {"x.", "y", "x.y", "x", ""},
  };
  for (const Case& c : cases) {
    const bool hasDot = c.changed != nullptr;
    std::string out = "junk";
    EXPECT_EQ(ChangeExtension(out, c.name, c.ext), hasDot ? 1 : 0) << c.name;
    // Without a dot the output is still written, as a plain copy of the name, so "junk" must be
    // gone.
    EXPECT_EQ(out, hasDot ? c.changed : c.name) << c.name;
    EXPECT_EQ(ChangeExtension(out, c.name, nullptr), hasDot ? 1 : 0) << c.name;
    EXPECT_EQ(out, hasDot ? c.cut : c.name) << c.name;
    std::string stripped = c.name;
    EXPECT_EQ(StripExtension(stripped), hasDot ? 1 : 0) << c.name;
    EXPECT_EQ(stripped, hasDot ? c.cut : c.name) << c.name;
    std::string extension = "old";
    EXPECT_EQ(GetExtension(extension, c.name), hasDot ? 1 : 0) << c.name;
    // GetExtension differs: without a dot it leaves the output as it was.
    EXPECT_EQ(extension, hasDot ? c.extension : "old") << c.name;
  }
}

TEST(PathNameTest, ChangeExtensionMayWriteOverItsInput) {
  std::string path = "data\\a.stg4_785";
  EXPECT_EQ(ChangeExtension(path, path, "stg4"), 1);
  EXPECT_EQ(path, "data\\a.stg4");
}

TEST(PathNameTest, NumberSuffixGoesBeforeTheLastDot) {
  std::string out;
  // The two numbers are written side by side as digits: 0 and 9 give "_09", 3 and 4 give "_34".
  EXPECT_EQ(InsertNumberSuffix(out, "x.y", 0, 9), 1);
  EXPECT_EQ(out, "x_09.y");
  EXPECT_EQ(InsertNumberSuffix(out, "user_data\\rpl4\\run.rpl4_785", 3, 4), 1);
  EXPECT_EQ(out, "user_data\\rpl4\\run_34.rpl4_785");
  EXPECT_EQ(InsertNumberSuffix(out, "a.b\\c", 1, 2), 0);
  EXPECT_EQ(out, "a.b\\c");
}

// "表" and "ソ" end in 0x5C, "ぃ" in 0x9F, a byte that could also start a
// character: none of them may be taken for, or hide, a separator.
TEST(PathNameTest, StripDirectoryKeepsShiftJisCharactersWhole) {
  struct Case {
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {"data\\stg4\\a.stg4_785", "a.stg4_785"},
      {"data\\表", "表"},
      {"data\\表\\ソ", "ソ"},
      {"ぃ\\x", "x"},
      {"a\\ぃ\\b.stg4", "b.stg4"},
      {"data/stg4/a", "a"},
      {"plain", "plain"},
      {"data\\", ""},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    StripDirectory(path);
    EXPECT_EQ(path, c.name) << c.path;
  }
}

class NumberedFileTest : public testutil::ProjectDirTest {};

TEST_F(NumberedFileTest, HighestNumberWinsFileOrFolder) {
  MakeFile("Data/Stg4/s.stg4_700");
  MakeFile("Data/Stg4/S.STG4_785");
  MakeFile("Data/Stg4/t.stg4_999");
  // Each decoy breaks one part of the pattern: four digits, a letter among them, no digits, text
  // after them, or no ".stg4" before the underscore.
  for (const char* decoy : {"s.stg4_1000", "s.stg4_9x9", "s.stg4_", "s.stg4_999.bak", "s_999"})
    MakeFile(std::string("Data/Stg4/") + decoy);
  std::string out;
  EXPECT_EQ(FindLastNumberedFile(out, "data\\stg4\\s.stg4_000", "stg4"), 1);
  EXPECT_EQ(out, "data\\stg4\\s.stg4_785");  // spelled as asked, as a probe would be
  // A folder counts like a file, so 800 now beats 785.
  MakeFolder("Data/Stg4/s.stg4_800");
  EXPECT_EQ(FindLastNumberedFile(out, "data\\stg4\\s.stg4_000", "stg4"), 1);
  EXPECT_EQ(out, "data\\stg4\\s.stg4_800");
}

TEST_F(NumberedFileTest, OnlyZeroOrNone) {
  MakeFile(Utf8(u8"表.stg4_000"));
  MakeFile("plain_005");
  std::string name = "表.stg4_123";
  // Suffix 000 counts as a find, and the number in the name asked for, 123, need not exist. The
  // same string serves as input and output.
  EXPECT_EQ(FindLastNumberedFile(name, name, "stg4"), 1);
  EXPECT_EQ(name, "表.stg4_000");
  std::string out = "unchanged";
  EXPECT_EQ(FindLastNumberedFile(out, "plain", "stg4"), 1);  // no dot: the name is the base
  EXPECT_EQ(out, "plain_005");
  out = "unchanged";
  EXPECT_EQ(FindLastNumberedFile(out, "none.stg4_785", "stg4"), 0);
  EXPECT_EQ(FindLastNumberedFile(out, "missing\\s.stg4_785", "stg4"), 0);
  EXPECT_EQ(out, "unchanged");
}

class AbsolutePathTest : public testutil::ProjectDirTest {
 protected:
  std::string Current() const { return StoredCurrentDirectory().value(); }
  std::string Parent() const {
    const std::string current = Current();
    return current.substr(0, current.rfind('\\'));
  }
};

TEST_F(AbsolutePathTest, RelativeToAbsolute) {
  struct Case {
    std::string path, absolute;
  };
  // Paths that already start at a root or a drive stay as given. The others get the current
  // directory in front, with "." and ".." worked out, so ".\\a\\..\\b\\" ends in "\\b\\" and keeps
  // its last separator.
  const Case cases[] = {
      {"data\\x", Current() + "\\data\\x"},
      {".\\a\\..\\b\\", Current() + "\\b\\"},
      {"..\\x", Parent() + "\\x"},
      {"a/./b", Current() + "\\a\\b"},
      {"\\etc\\x", "\\etc\\x"},
      {"C:\\x", "C:\\x"},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    EXPECT_EQ(RelToAbsPath(path), 1) << c.path;
    EXPECT_EQ(path, c.absolute) << c.path;
  }
  // Already as long as the limit before the current directory is added, so the call fails and
  // leaves the path alone.
  std::string tooLong(kMaxStoredPath, 'a');
  EXPECT_EQ(RelToAbsPath(tooLong), 0);
  EXPECT_EQ(tooLong, std::string(kMaxStoredPath, 'a'));
}

TEST_F(AbsolutePathTest, AbsoluteToRelative) {
  std::string upperCurrent = Current();
  for (char& c : upperCurrent) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::string path;
    int result;
    std::string relative;
  };
  // The current directory is matched without regard to letter case. A path already relative
  // succeeds unchanged; one on another drive or on a server gives 0 and is unchanged too.
  const Case cases[] = {
      {Current() + "\\data\\x", 1, ".\\data\\x"},
      {upperCurrent + "\\data\\", 1, ".\\data\\"},
      {Parent() + "\\other\\x", 1, "..\\other\\x"},
      {Current(), 1, "."},
      {"data\\x", 1, "data\\x"},
      {"C:\\game\\x", 0, "C:\\game\\x"},
      {"\\\\server\\x", 0, "\\\\server\\x"},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    EXPECT_EQ(AbsToRelPath(path), c.result) << c.path;
    EXPECT_EQ(path, c.relative) << c.path;
  }
}

TEST_F(AbsolutePathTest, RoundTripOpensTheSameFile) {
  MakeFile("Data/System.DAT", "sys");
  std::string path = "data\\system.dat";
  ASSERT_EQ(RelToAbsPath(path), 1);
  // The lower-case name must find the file's real spelling on disk, in the absolute form here and
  // in the relative form below.
  EXPECT_EQ(std::filesystem::path(ResolveHostPath(path)), scratch_.path() / "Data/System.DAT");
  ASSERT_EQ(AbsToRelPath(path), 1);
  EXPECT_EQ(path, ".\\data\\system.dat");
  EXPECT_EQ(ResolveHostPath(path), "Data/System.DAT");
}

class AcceptHostPathTest : public testutil::LoggedTest {};

TEST_F(AcceptHostPathTest, ConvertsOrRefusesWithABox) {
  std::string stored = "unchanged";
  EXPECT_EQ(AcceptHostPath(Utf8(u8"stages/表.stg4_785").c_str(), stored), 1);
  EXPECT_EQ(stored, "stages\\表.stg4_785");
  EXPECT_TRUE(RecordedMessageBoxes().empty());

  // The emoji has no Shift-JIS form, so the path is refused, stored keeps its value and the box
  // shows "?" in its place.
  stored = "unchanged";
  EXPECT_EQ(AcceptHostPath(("stages/a" + kEmoji + ".stg4_785").c_str(), stored), 0);
  EXPECT_EQ(stored, "unchanged");
  const auto boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("stages/a?.stg4_785"), std::string::npos);
  EXPECT_EQ(boxes[0].caption, "エラー");
}

// The user may name a file outside the project folder; the files beside it
// open, what lies elsewhere outside stays refused.
TEST_F(AcceptHostPathTest, WhatTheUserNamesMayLieOutsideTheProjectFolder) {
  testutil::WriteFileBytes(scratch_ / "chosen.stg4_001", "1");
  testutil::WriteFileBytes(scratch_ / "chosen.stg4_002", "2");
  std::filesystem::create_directory(scratch_ / "project");
  const testutil::CurrentDirectoryScope inProject(scratch_ / "project");
  std::string stored;
  ASSERT_EQ(AcceptHostPath((scratch_ / "chosen.stg4").c_str(), stored), 1);
  // The accepted name chosen.stg4 does not exist itself; its numbered neighbours are found because
  // they lie in the same folder.
  EXPECT_EQ(FindLastNumberedFile(stored, stored, "stg4"), 1);
  EXPECT_EQ(ResolveHostPath(stored), (scratch_ / "chosen.stg4_002").string());
  // Two levels up is beyond the folder of the chosen file, so it resolves to nothing.
  EXPECT_EQ(ResolveHostPath("..\\..\\x"), "");
}

}  // namespace
