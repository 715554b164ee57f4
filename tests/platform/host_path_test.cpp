/*
 * Checks the way from stored paths, which are Shift-JIS with Windows separators and case rules, to
 * the names found on disk, and back again. Lookups give an empty string both for what is not there
 * and for what is refused as leading outside the project folder; lookups for writing also name
 * files yet to be made and are stricter about links. Refusals go to a reporter, which RefusalLog
 * turns into a list the tests can compare. Narrow literals here hold Shift-JIS, while Utf8 gives
 * names as they are stored in UTF-8 on disk.
 */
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
  MakeFile(Utf8(u8"ДАННЫЕ/Ωⅳ.txt"));
  // Both names match when case is ignored. An exact match wins, and otherwise ABC does, since A
  // (0x41) sorts before a (0x61).
  MakeFile("both/abc");
  MakeFile("both/ABC");
  struct Case {
    const char* stored;
    std::string host;
  };
  // Dots and spaces at the end of a part are dropped, repeated separators count as one, and the
  // parts . and .. are worked out before the names are matched.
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
      {"данные\\ωⅣ.TXT", Utf8(u8"ДАННЫЕ/Ωⅳ.txt")},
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
  // The last entry gives its length so that the zero byte stays in: cut short there, it would name
  // the Data folder, which exists. The entry before it is a lead byte without its second byte.
  for (const std::string_view stored : std::initializer_list<std::string_view>{
           "", "data\\missing.dat", "data\\System.dat\\x", "missing\\System.dat", "\x95", std::string_view("Data\0x", 6)}) {
    EXPECT_EQ(ResolveHostPath(stored), "") << stored;
    EXPECT_FALSE(StoredPathExists(stored)) << stored;
  }
}

using Refusals = std::vector<std::pair<std::string, PathRefusal>>;

// Gathers the refusals handed to the reporter while it lives.
class RefusalLog {
 public:
  // The list is static and outlives each log, so it is emptied before the reporter starts adding
  // to it.
  RefusalLog() {
    Entries().clear();
    SetPathRefusalReporter([](std::string_view path, PathRefusal reason) { Entries().emplace_back(path, reason); });
  }
  ~RefusalLog() { SetPathRefusalReporter(nullptr); }
  static Refusals& Entries() {
    static Refusals entries;
    return entries;
  }
};

// The project is scratch/project; beside it lies scratch/outside.
class ConfinedPathTest : public HostPathTest {
 protected:
  fs::path MakeProject() {
    MakeFile("outside/secret.txt", "secret");
    MakeFile("project/Data/a.txt");
    return scratch_.path() / "project";
  }
  // Initialised after the base class, so scratch_ is ready. MakeProject writes its files before
  // the current directory moves into the project.
  testutil::CurrentDirectoryScope inProject_{MakeProject()};
  RefusalLog refusals_;
};

TEST_F(ConfinedPathTest, PathsLeadingOutsideTheProjectFolderAreRefusedAndReported) {
  const std::string current = StoredCurrentDirectory().value();
  struct Case {
    std::string stored;
    std::string host;  // empty: refused
  };
  // Where the path ends up decides, not whether it has .. in it or is absolute: climbing out and
  // back into the project is accepted, and so is the project's own full path.
  const std::vector<Case> cases = {
      {"data\\..\\data\\a.txt", "Data/a.txt"},
      {"..\\PROJECT\\data\\a.txt", "../project/Data/a.txt"},  // climbs out and back in
      {current + "\\data\\a.txt", (scratch_.path() / "project/Data/a.txt").string()},
      {"..\\outside\\secret.txt", ""},
      {"data\\..\\..\\outside\\secret.txt", ""},
      {"..\\..\\..\\..\\..\\..\\..\\..\\..\\etc\\passwd", ""},
      {"\\etc\\passwd", ""},
      {"/etc/passwd", ""},
      {current + "\\..\\outside\\secret.txt", ""},
      {"C:\\game\\data\\a.txt", ""},
      {"c:data\\a.txt", ""},
      {"\\\\server\\share\\data", ""},
      {"//server/share/data", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    RefusalLog::Entries().clear();
    EXPECT_EQ(ResolveHostPath(c.stored), c.host);
    EXPECT_EQ(ResolveHostPathForWrite(c.stored), c.host);
    // Both resolvers report on their own, so a refused path is expected twice and an accepted one
    // not at all.
    EXPECT_EQ(RefusalLog::Entries(), c.host.empty() ? Refusals(2, {c.stored, PathRefusal::kOutside}) : Refusals{});
  }
  EXPECT_EQ(ResolveHostPathForWrite("..\\outside\\new.txt"), "");
  EXPECT_EQ(ResolveHostPathForWrite("\\tmp\\x.txt"), "");
  EXPECT_EQ(ListStoredFolder(".."), std::vector<std::string>{});
}

// project/linked leads outside, project/inner to project/Data, and
// project/Data/file.lnk to the secret.
TEST_F(ConfinedPathTest, WritesGoThroughNoLinkLeadingOutside) {
  fs::create_directory_symlink("../outside", "linked");
  fs::create_directory_symlink("Data", "inner");
  fs::create_symlink("../../outside/secret.txt", "Data/file.lnk");
  EXPECT_EQ(ResolveHostPath("linked\\secret.txt"), "linked/secret.txt");  // reads may follow links
  EXPECT_EQ(ResolveHostPathForWrite("inner\\new.txt"), "inner/new.txt");
  EXPECT_EQ(ResolveHostPathForWrite("data\\file.lnk"), "Data/file.lnk");  // the writer replaces it, never follows
  EXPECT_TRUE(RefusalLog::Entries().empty());
  EXPECT_EQ(ResolveHostPathForWrite("linked\\new.txt"), "");
  // Here the link itself is the last part and leads to a folder outside, which is refused, unlike
  // the link to a file above.
  EXPECT_EQ(ResolveHostPathForWrite("linked"), "");
  EXPECT_EQ(RefusalLog::Entries(), (Refusals{{"linked\\new.txt", PathRefusal::kLinkLeadsOutside},
                                            {"linked", PathRefusal::kLinkLeadsOutside}}));
}

TEST_F(ConfinedPathTest, FilesBesideOneTheUserNamedMayLieOutside) {
  MakeFile("../outside/sub/deeper.txt");
  MakeFile("../elsewhere/x.txt");
  EXPECT_EQ(ResolveHostPath("..\\outside\\secret.txt"), "");
  // chosen.stg4 is not created: naming it is enough to open its folder, though not the folders
  // below or beside that one.
  AllowUserPath("..\\outside\\chosen.stg4");
  EXPECT_EQ(ResolveHostPath("..\\outside\\SECRET.txt"), "../outside/secret.txt");
  EXPECT_EQ(ResolveHostPathForWrite("..\\outside\\new.txt"), "../outside/new.txt");
  EXPECT_EQ(ListStoredFolder("..\\outside").size(), 2u);
  EXPECT_EQ(ResolveHostPath("..\\outside\\sub\\deeper.txt"), "");
  EXPECT_EQ(ResolveHostPath("..\\elsewhere\\x.txt"), "");
}

TEST_F(HostPathTest, SeesChangesMadeBehindItsBack) {
  MakeFolder("Data");
  // An answer remembered from this miss would be wrong as soon as the file appears.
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
  // An existing file keeps its spelling on disk, and a new one takes the stored spelling, less a
  // final dot. Only the last part may be new, so a missing folder gives an empty string.
  const Case cases[] = {
      {"user_data\\option.dat", "User_Data/OPTION.DAT"},
      {"user_data\\Window.dat", "User_Data/Window.dat"},
      {"user_data\\表.dat.", Utf8(u8"User_Data/表.dat")},
      {"New.txt", "New.txt"},
      {"missing\\Window.dat", ""},
      {"user_data\\bad\x81", ""},  // not Shift-JIS: no name to create
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveHostPathForWrite(c.stored), c.host) << c.stored;
}

TEST(StoredPathFromHostTest, ConvertsNamesOrRefusesThem) {
  struct Case {
    std::string host;
    std::optional<std::string> stored;
  };
  // A name is refused when it has no Shift-JIS form, when a backslash in it would read as a
  // separator, or when the path is longer than kMaxStoredPath; exactly that length still passes.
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

TEST(StoredNameTest, CaseIsIgnoredForTheLettersWindowsFolds) {
  for (const auto& [a, b] : std::initializer_list<std::pair<const char*, const char*>>{
           {"System.dat", "SYSTEM.DAT"}, {"ＡＢＣ", "ａｂｃ"}, {"ΑΒΓΩ", "αβγω"}, {"АБВЯЁ", "абвяё"}, {"ⅠⅩ", "ⅰⅹ"}})
    EXPECT_TRUE(SameStoredName(a, b)) << a;
  // Folding second bytes as if they were ASCII letters would turn 0x61 into 0x41 and make the
  // first pair equal.
  for (const auto& [a, b] : std::initializer_list<std::pair<const char*, const char*>>{
           {"ア", "ヂ"},  // 83 41 and 83 61: second bytes are not letters
           {"Ａ", "A"}, {"a", "b"}, {"Α", "A"}, {"Е", "Ё"}, {"ω", "ш"}})
    EXPECT_FALSE(SameStoredName(a, b)) << a;
}

TEST(StoredNameTest, SeparatorsAndAbsolutePaths) {
  // Byte 1 is 0x5C but belongs to the character, so the separator is the one at byte 2.
  EXPECT_EQ(FindStoredSeparator("表\\x"), 2u);
  EXPECT_EQ(FindStoredSeparator("ぃ\\x"), 2u);
  EXPECT_EQ(FindStoredSeparator("a/b\\c", 2), 3u);
  EXPECT_EQ(FindStoredSeparator("表"), std::string_view::npos);
  // The last name starts at byte 8, after 4 + 1 + 2 + 1 bytes; a plain search for the last
  // backslash would stop at byte 9, inside ソ.
  EXPECT_EQ(StoredNameStart("data\\表\\ソ"), 8u);
  for (const char* path : {"\\x", "/x", "C:\\x", "c:x", "\\\\server\\x"})
    EXPECT_TRUE(IsAbsoluteStoredPath(path)) << path;
  for (const char* path : {"x", ".\\x", "..\\x", "表\\x", ""}) EXPECT_FALSE(IsAbsoluteStoredPath(path)) << path;
}

}  // namespace
