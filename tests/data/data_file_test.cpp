/*
 * Checks the data-file layer from both sides: files built byte by byte are opened and loaded, and
 * saved files are compared with the bytes expected. A small record with two registered values and
 * a list goes through LoadFile and SaveFile, while MenuFile spells out the same content by hand,
 * so the layout is fixed independently of the writer. An open also leaves its result in two
 * globals, FileDataVersion and FileTooNew; several tests give them a wrong value first, so a call
 * that forgets them shows. A refused file must leave the record untouched, and a failed save the
 * old file.
 */
#include "data/data_file.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "data/byte_builder.h"
#include "data/cmd.h"
#include "platform/whole_file.h"
#include "test_util.h"

namespace {

using testutil::ByteBuilder;

// A small file's top record: a field, a string and a list of menu items.
class cMenu : public cRecord {
 public:
  int32_t selected = 0;
  RecordText title;
  std::vector<cCmd> items;

  // The order of registration is the order in the file, selected before title. MenuFile repeats it
  // by hand, so the two must change together.
  void RegisterFields(FieldRegistrar& r, uint32_t /*version*/) override {
    r.Field(selected);
    r.String(title);
  }
  // The list lies behind the registered fields, so the base has to read first. Save keeps the same
  // order; otherwise the list's count would be read from the wrong bytes.
  void Load(DataReader& in) override {
    cRecord::Load(in);
    ReadRecordList(in, items);
  }
  void Save(DataWriter& out) override {
    cRecord::Save(out);
    WriteRecordList(out, items);
  }
};

// An integer 1 stands before each value and each text, in the menu and in its items alike. A text
// is its length, its bytes and one byte more, so "Menu" takes 4 + 5 bytes.
ByteBuilder MenuFile(uint32_t version) {
  ByteBuilder file;
  file.U32(version).I32(1).I32(2).I32(1).Str("Menu");
  file.U32(2).I32(1).I32(1).I32(1).Str("Go").I32(1).I32(0).I32(1).Str("Quit");
  return file;
}

class DataFileTest : public testutil::LoggedTest {
 protected:
  std::string PathOf(const std::string& name) const { return (scratch_ / name).string(); }
  // Returns the full path, so a call can stand inside the argument of an open; the temporary
  // string lives until that open has returned.
  std::string Write(const std::string& name, const ByteBuilder& file) const {
    testutil::WriteFileBytes(scratch_ / name, file.text());
    return PathOf(name);
  }
};

TEST_F(DataFileTest, OpensEveryVersionUpToTheCurrentOne) {
  for (uint32_t version : {785u, 700u, 0u}) {
    // The flag starts out wrong, so the open itself has to clear it.
    FileTooNew = true;
    std::optional<DataReader> in = OpenDataFile(Write("v.dat", MenuFile(version)).c_str());
    ASSERT_TRUE(in) << version;
    EXPECT_EQ(in->version(), version);
    EXPECT_EQ(in->offset(), 4u);
    EXPECT_EQ(FileDataVersion, version);
    EXPECT_FALSE(FileTooNew);
  }
}

TEST_F(DataFileTest, RefusesNewerVersionsAndRemembersIt) {
  // The two large values are negative when taken as int32; a signed comparison with 785 would let
  // them through as old versions.
  for (uint32_t version : {786u, 0x80000000u, 0xFFFFFFFFu}) {
    FileTooNew = false;
    EXPECT_FALSE(OpenDataFile(Write("new.dat", MenuFile(version)).c_str())) << version;
    EXPECT_TRUE(FileTooNew);
    EXPECT_EQ(FileDataVersion, version);
    EXPECT_FALSE(OpenDataFile(PathOf("missing.dat").c_str()));
    EXPECT_TRUE(FileTooNew) << "a file that cannot be read leaves the flag";
  }
  EXPECT_TRUE(OpenDataFile(Write("ok.dat", MenuFile(785)).c_str()));
  EXPECT_FALSE(FileTooNew);
}

TEST_F(DataFileTest, FileShorterThanItsHeaderIsRefusedAndReported) {
  for (size_t length = 0; length < 4; ++length) {
    // Starts the log afresh. The path is the same in each round, so a line from the round before
    // would satisfy the search below.
    ReportInit(ReportPath().c_str());
    FileTooNew = true;
    // 700 plays the version of an earlier file. With fewer than four bytes there is no version to
    // replace it, yet the flag is still cleared.
    FileDataVersion = 700;
    const std::string path = Write("short.dat", ByteBuilder().Bytes(std::vector<uint8_t>(length, 0)));
    EXPECT_FALSE(OpenDataFile(path.c_str())) << length;
    EXPECT_FALSE(FileTooNew);
    EXPECT_EQ(FileDataVersion, 700u);
    EXPECT_NE(ReportText().find(path), std::string::npos);
  }
}

// A look at the ends of a file finds what an open would: the same files
// refused, the same version and flag left behind; and the file's last bytes.
TEST_F(DataFileTest, ALookAtTheEndsAgreesWithAnOpen) {
  // "newer" fails on its version, "short" on its two bytes and "capped" on a size above 8. "header
  // only" is the smallest file that opens: its four bytes are the version and at the same time the
  // whole tail.
  const struct {
    const char* name;
    ByteBuilder file;
    uint64_t cap;
  } cases[] = {{"current", MenuFile(785), kMaxDataFileBytes}, {"old", MenuFile(3), kMaxDataFileBytes},
               {"newer", MenuFile(786), kMaxDataFileBytes},   {"short", ByteBuilder().I8(1).I8(2), kMaxDataFileBytes},
               {"capped", MenuFile(785), 8},                  {"header only", ByteBuilder().U32(785), kMaxDataFileBytes}};
  for (const auto& c : cases) {
    const std::string path = Write("f.dat", c.file);
    FileDataVersion = 1;
    FileTooNew = true;
    const bool opened = OpenDataFile(path.c_str(), c.cap).has_value();
    const uint32_t openedVersion = FileDataVersion;
    const bool openedTooNew = FileTooNew;
    // Both globals go back to their starting values; otherwise the look would pass by merely
    // leaving what the open had set.
    FileDataVersion = 1;
    FileTooNew = true;
    const std::optional<DataFileEnds> ends = PeekDataFileEnds(path.c_str(), c.cap, 4);
    EXPECT_EQ(ends.has_value(), opened) << c.name;
    EXPECT_EQ(FileDataVersion, openedVersion) << c.name;
    EXPECT_EQ(FileTooNew, openedTooNew) << c.name;
    if (!ends) continue;
    const std::string text = c.file.text();
    EXPECT_EQ(ends->version, openedVersion) << c.name;
    EXPECT_EQ(ends->size, text.size()) << c.name;
    // The file was accepted, so it has at least the four header bytes and size() - 4 cannot wrap
    // below zero.
    EXPECT_EQ(std::string(ends->tail.begin(), ends->tail.end()), text.substr(text.size() - 4)) << c.name;
  }
  EXPECT_FALSE(PeekDataFileEnds(PathOf("missing.dat").c_str(), kMaxDataFileBytes, 4));
}

TEST_F(DataFileTest, NullOrEmptyPathOpensTheFileNamedErr) {
  // Both calls fail while no such file exists. It is then written to the scratch folder and found
  // by its bare name, so the test relies on that folder being the current one.
  EXPECT_FALSE(OpenDataFile(nullptr));
  EXPECT_FALSE(OpenDataFile(""));
  Write("err", MenuFile(785));
  EXPECT_TRUE(OpenDataFile(nullptr));
  EXPECT_TRUE(OpenDataFile(""));
}

TEST_F(DataFileTest, SaveWritesHeaderAndImageAndLoadsBack) {
  cMenu menu;
  menu.selected = 2;
  menu.title = "Menu";
  menu.items.resize(2);
  // enabled is left at its default here, which MenuFile expects to be 1.
  menu.items[0].label = "Go";
  menu.items[1].enabled = 0;
  menu.items[1].label = "Quit";
  const std::string path = PathOf("menu.dat");
  ASSERT_TRUE(SaveFile(menu, path.c_str()));
  EXPECT_EQ(testutil::ReadFileBytes(path), MenuFile(785).text());
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  cMenu loaded;
  ASSERT_TRUE(LoadFile(loaded, path.c_str()));
  EXPECT_EQ(loaded.selected, 2);
  EXPECT_EQ(loaded.title, "Menu");
  ASSERT_EQ(loaded.items.size(), 2u);
  EXPECT_EQ(loaded.items[1].enabled, 0);
  EXPECT_EQ(loaded.items[1].label, "Quit");
}

TEST_F(DataFileTest, RoundTripCutsAtNulAndLosesCarriageReturns) {
  cMenu menu;
  // The length 6 has to be given: built from the bare literal, the string would end before the NUL
  // and there would be nothing to cut. Of the six characters, a, \n and b come back.
  menu.title = std::string("a\r\nb\0c", 6);
  menu.items.resize(1);
  menu.items[0].label = "x\ry";
  const std::string path = PathOf("cr.dat");
  ASSERT_TRUE(SaveFile(menu, path.c_str()));
  cMenu loaded;
  ASSERT_TRUE(LoadFile(loaded, path.c_str()));
  EXPECT_EQ(loaded.title, "a\nb");
  EXPECT_EQ(loaded.items[0].label, "xy") << "nested records lose them too";
}

// A damaged file fails the load and leaves the record as it was.
void ExpectRefusedKeepingRecord(const std::string& path, const char* what) {
  // The starting values differ from those in MenuFile, which are 2, "Menu" and two items.
  // cMenu::Load fills the fields in turn, so a file that breaks inside the list has already
  // delivered a number and a title; the checks show whether these reach the caller's record.
  cMenu menu;
  menu.selected = 42;
  menu.title = "before";
  menu.items.resize(3);
  EXPECT_FALSE(LoadFile(menu, path.c_str())) << what;
  EXPECT_EQ(menu.selected, 42) << what;
  EXPECT_EQ(menu.title, "before") << what;
  EXPECT_EQ(menu.items.size(), 3u) << what;
}

TEST_F(DataFileTest, DamagedFilesFailAndKeepThePreviousContent) {
  const std::string whole = MenuFile(785).text();
  // Tries each proper prefix: lengths 0 to 3 lack part of the header, 4 is a bare header, and
  // longer ones end somewhere in the record.
  for (size_t length = 0; length < whole.size(); ++length) {
    testutil::WriteFileBytes(scratch_ / "cut.dat", whole.substr(0, length));
    ExpectRefusedKeepingRecord(PathOf("cut.dat"), ("cut at " + std::to_string(length)).c_str());
  }
  ExpectRefusedKeepingRecord(Write("v786.dat", MenuFile(786)), "version 786");
  ExpectRefusedKeepingRecord(Write("vmax.dat", MenuFile(0xFFFFFFFFu)), "version 0xFFFFFFFF");
  ExpectRefusedKeepingRecord(PathOf("missing.dat"), "missing");

  // Huge counts and lengths: the title's length (offset 16), the list's count
  // (offset 25) and the first item's label length (offset 41).
  for (size_t offset : {16u, 25u, 41u}) {
    // The largest int32, a value that is -1 as int32, and 65536, which looks plausible but is far
    // more than this file holds.
    for (uint32_t value : {0x7FFFFFFFu, 0xFFFFFFFFu, 0x10000u}) {
      std::string damaged = whole;
      std::memcpy(damaged.data() + offset, &value, 4);
      testutil::WriteFileBytes(scratch_ / "huge.dat", damaged);
      ExpectRefusedKeepingRecord(PathOf("huge.dat"), ("count at " + std::to_string(offset)).c_str());
    }
  }
}

// Every failed save says in the report log which file and why, and the
// file already there stays as it was.
TEST_F(DataFileTest, FailedSaveIsReportedAndLeavesThePreviousFile) {
  const std::string path = Write("slot.dat", MenuFile(785));
  std::filesystem::create_directory(scratch_ / "folder.dat");
  // With something inside, the folder cannot be taken away by a plain remove to make room for the
  // file.
  std::filesystem::create_directory(scratch_ / "folder.dat" / "inside");
  cMenu menu;
  struct Case {
    const char* what;
    std::function<bool()> save;
    std::string reported;
  };
  const std::vector<Case> cases = {
      {"a count beyond int32",
       [&] {
         DataWriter failed = CreateDataFile();
         // 0x80000000 is one more than the largest int32. Nothing is checked at this call: the
         // writer carries the failure along, and CommitDataFile refuses to write it.
         failed.WriteCount(0x80000000u);
         return CommitDataFile(path.c_str(), failed);
       },
       path + " を保存できません (保存できない大きさの項目があります)"},
      {"a full disk",
       [&] {
         SimulateFullDisk(true);
         const bool saved = SaveFile(menu, path.c_str());
         // Switched off before the function returns, because the cases that follow would otherwise
         // run into the full disk too.
         SimulateFullDisk(false);
         return saved;
       },
       path + " を保存できません (No space left on device)"},
      {"a missing folder", [&] { return SaveFile(menu, PathOf("no_such_folder/slot.dat").c_str()); },
       PathOf("no_such_folder/slot.dat") + " を保存できません (保存先のフォルダがないか、使えないパスです)"},
      {"a folder in the target's place", [&] { return SaveFile(menu, PathOf("folder.dat").c_str()); },
       PathOf("folder.dat") + " を保存できません (Is a directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case begins with an empty log, so the comparison below also proves that a failure
    // writes exactly one line.
    ASSERT_TRUE(ReportInit(ReportPath().c_str()));
    EXPECT_FALSE(c.save());
    EXPECT_EQ(ReportText(), c.reported + "\r\n");
    EXPECT_EQ(testutil::ReadFileBytes(path), MenuFile(785).text());
  }
  EXPECT_FALSE(std::filesystem::exists(scratch_ / "no_such_folder"));
  EXPECT_FALSE(std::filesystem::exists(scratch_ / "slot.dat.tmp"));
  EXPECT_FALSE(std::filesystem::exists(scratch_ / "folder.dat.tmp"));
  // An open falls back to a default name for such paths; a save refuses them.
  EXPECT_FALSE(SaveFile(menu, ""));
  EXPECT_FALSE(SaveFile(menu, nullptr));
}

// A file larger than its cap is refused from its size, with a report line,
// whatever it holds; one at the cap is read.
TEST_F(DataFileTest, AFileAboveItsCapIsRefusedUnread) {
  const std::string path = Write("menu.dat", MenuFile(785));
  const uint64_t size = MenuFile(785).text().size();
  EXPECT_TRUE(OpenDataFile(path.c_str(), size));
  EXPECT_EQ(ReportText(), "");
  EXPECT_FALSE(OpenDataFile(path.c_str(), size - 1));
  EXPECT_EQ(ReportText(), "データが壊れています: " + path + " (" + std::to_string(size - 1) +
                              " バイトを超えるファイルは読み込みません)\r\n");
  // LoadFile takes the same cap, and its refusal must not touch the record either.
  cMenu menu;
  menu.title = "kept";
  EXPECT_FALSE(LoadFile(menu, path.c_str(), size - 1));
  EXPECT_EQ(menu.title, "kept");
}

TEST_F(DataFileTest, SaveReplacesAnExistingFile) {
  // The old file has 1004 bytes and the new one 24, so remains of the old content would show
  // behind the new.
  const std::string path = Write("slot.dat", ByteBuilder().U32(785).Bytes(std::vector<uint8_t>(1000, 7)));
  cMenu menu;
  ASSERT_TRUE(SaveFile(menu, path.c_str()));
  // An empty title is its length field alone, holding 1 with no byte behind it, and the count of
  // zero items follows at once.
  EXPECT_EQ(testutil::ReadFileBytes(path), ByteBuilder().U32(785).I32(1).I32(0).I32(1).I32(1).U32(0).text());
}

}  // namespace
