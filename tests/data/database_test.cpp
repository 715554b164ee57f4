/*
 * Exercises the set of databases: its default entries, loading from one file per list, the sizes
 * it publishes, and what remains when a file is missing, too new or damaged. The tests save three
 * entries per list, where a new set has one or two, so a list's length tells whether it was loaded
 * or kept its defaults. LoadAll reads the files in a fixed order and stops at the first failure; a
 * test can therefore spoil one file and expect loaded lists before it and defaults from there on.
 */
#include "data/database.h"

#include "data/data_paths.h"

#include <filesystem>
#include <string>
#include <vector>

#include "data/byte_builder.h"
#include "data/data_file.h"
#include "data/data_state_keeper.h"
#include "data/database_writer.h"
#include "data/load_context.h"
#include "test_util.h"

namespace {

// The pointer leads into the table's own string, so it is valid only while that entry is
// unchanged.
const char* DbPath(int path) { return DataPathTable[path].c_str(); }

using testutil::ByteBuilder;

// Runs in a scratch project folder with a fresh database set.
class DatabaseTest : public testutil::LoggedTest {
 protected:
  DatabaseTest() {
    std::filesystem::create_directories(scratch_ / "data" / "database");
    Database.Reset();
    // The keeper does not hold this flag, and opening a file that cannot be read leaves it as it
    // is, so a value from an earlier test would carry over.
    FileTooNew = false;
  }

  // Writes `file` at a stored path through the data-file layer.
  static void WriteRaw(const char* path, const ByteBuilder& file) {
    // A plain writer starts empty, so the version header has to be among the bytes passed in. That
    // lets a test pick another version or cut the header short.
    DataWriter out;
    out.WriteBytes(file.bytes().data(), file.bytes().size());
    ASSERT_TRUE(CommitDataFile(path, out));
  }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const RecordedMessageBox& box : RecordedMessageBoxes()) texts.push_back(box.text);
    return texts;
  }

 private:
  testutil::DataStateKeeper dataState_;
};

// The image of every list of `database`, in loading order.
std::vector<std::vector<uint8_t>> ImagesOf(cDatabase& database) {
  std::vector<std::vector<uint8_t>> images;
  // The lists have different record types, hence the generic callback. Their images carry no
  // version header and let two sets be compared by content without a comparison operator.
  database.ForEachFile([&images](const char*, auto& list) {
    DataWriter out;
    WriteRecordList(out, list);
    images.push_back(out.bytes());
    return true;
  });
  return images;
}

// A set with three entries in every list, each told apart by its name.
cDatabase ThreeOfEach() {
  cDatabase database;
  database.ForEachFile([](const char* path, auto& list) {
    list.resize(3);
    // With the path in the name, a list read from another list's file would be noticed too.
    for (int i = 0; i < 3; ++i) list[i].name = std::string(path) + "#" + std::to_string(i);
    return true;
  });
  // Loading sets the kind of entry 0 to 0 in both effect lists, and a new character effect has
  // kind 1. Without these lines a set read back could differ from the one written.
  database.CharaEffectList[0].kind = 0;
  database.ScrEffectList[0].kind = 0;
  database.CharaEffectList[2].kind = 7;
  // Lists of two frames and of none go through the round trip as well, not just the default
  // number.
  database.EffectList[1].frames.resize(2);
  database.SwordTypeList[2].frames.clear();
  database.CharaBmpList[1].largeCells = 1;
  database.SoundList[2].file = "se\\hit.wav";
  return database;
}

TEST_F(DatabaseTest, NewSetHoldsTheDefaultEntries) {
  const cDatabase database;
  EXPECT_EQ(database.AnimeSetList.size(), 1u);
  ASSERT_EQ(database.AnimeSetList[0].slots.size(), 4u);
  EXPECT_EQ(database.AnimeSetList[0].slots[3].name, "飛行移動");
  ASSERT_EQ(database.AnimeList.size(), 2u);
  EXPECT_EQ(database.AnimeList[0].name, "なし");
  EXPECT_EQ(database.AnimeList[1].name, "アクションA");
  EXPECT_EQ(database.CharaBmpList.size(), 2u);
  EXPECT_EQ(database.CharaBmpList[1].cellSize, 2);
  EXPECT_EQ(database.SwordTypeList.size(), 1u);
  EXPECT_EQ(database.EffectList.size(), 2u);
  ASSERT_EQ(database.CharaEffectList.size(), 2u);
  EXPECT_EQ(database.CharaEffectList[0].kind, 1);
  EXPECT_EQ(database.ScrEffectList[1].kind, 1);
  EXPECT_EQ(database.PictureList.size(), 2u);
  EXPECT_EQ(database.SoundList.size(), 2u);
  EXPECT_EQ(database.BgmList.size(), 2u);
  // The working copies are made when the effect templates are built, not together with the set.
  EXPECT_TRUE(database.CharaEffectWork.empty());
  EXPECT_TRUE(database.ScrEffectWork.empty());
}

TEST_F(DatabaseTest, LoadsWhatTheWriterSaved) {
  cDatabase written = ThreeOfEach();
  ASSERT_TRUE(SaveAllDatabases(written));
  ASSERT_TRUE(Database.LoadAll());
  EXPECT_EQ(ImagesOf(Database), ImagesOf(written));
  EXPECT_EQ(Database.BgmList[2].name, std::string(DbPath(DataPath::kBgmDb)) + "#2");
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(DatabaseTest, PublishesItsSizesForValidation) {
  const cLoadContext before = LoadContext;
  cDatabase database = ThreeOfEach();
  database.AnimeList.resize(5);
  database.BgmList.resize(1);
  database.SwordTypeList[1].frames.resize(2);
  database.SwordTypeList[1].frames[0].time = 4;
  database.SwordTypeList[1].frames[1].time = 9;
  // Four wrong lists for a set of three sword types: publishing has to replace them all, not
  // append to them or overwrite only the first three.
  LoadContext.swordFrameTimes = {{99}, {99}, {99}, {99}};

  PublishDatabaseSizes(database);
  const cLoadContext published = LoadContext;
  // The global is put back before the checks, which look at the copy.
  LoadContext = before;

  EXPECT_EQ(published.animeCount, 5u);
  EXPECT_EQ(published.bgmCount, 1u);
  for (uint32_t count : {published.animeSetCount, published.charaBmpCount, published.effectCount,
                         published.charaEffectCount, published.scrEffectCount, published.pictureCount,
                         published.soundCount})
    EXPECT_EQ(count, 3u);
  // The first sword type keeps its one default frame of time 1, and the second has the two frames
  // set above. The third had its frames cleared and gives an empty list rather than none, so the
  // indexes still match.
  EXPECT_EQ(published.swordFrameTimes, (std::vector<std::vector<int32_t>>{{1}, {4, 9}, {}}));
}

TEST_F(DatabaseTest, AfterLoadingTheNoneEffectsHaveNoKind) {
  cDatabase written = ThreeOfEach();
  // The kinds 5 and 3 in the first entries must be lost on loading, while the 3 in the second
  // screen effect stays: the rule goes by position, not by value.
  written.CharaEffectList[0].kind = 5;
  written.ScrEffectList[0].kind = 3;
  written.ScrEffectList[1].kind = 3;
  ASSERT_TRUE(SaveAllDatabases(written));
  ASSERT_TRUE(Database.LoadAll());
  EXPECT_EQ(Database.CharaEffectList[0].kind, 0);
  EXPECT_EQ(Database.ScrEffectList[0].kind, 0);
  EXPECT_EQ(Database.ScrEffectList[1].kind, 3);
}

TEST_F(DatabaseTest, AFileWithOneEntryKeepsOnlyIt) {
  cDatabase written = ThreeOfEach();
  // A new set has two sounds, so loading a single one has to shorten the list and not just
  // overwrite its start.
  written.SoundList.resize(1);
  ASSERT_TRUE(SaveAllDatabases(written));
  ASSERT_TRUE(Database.LoadAll());
  ASSERT_EQ(Database.SoundList.size(), 1u);
  EXPECT_EQ(Database.SoundList[0].name, written.SoundList[0].name);
}

TEST_F(DatabaseTest, MissingFileStopsLoadingAndNamesItsPath) {
  cDatabase written = ThreeOfEach();
  // The picture list is passed over with true and gets no file; the other lists are saved.
  written.ForEachFile([](const char* path, auto& list) {
    return std::string(path) == DbPath(DataPath::kPictureDb) || SaveDatabaseList(list, path);
  });
  EXPECT_FALSE(Database.LoadAll());
  const std::string message = std::string(DbPath(DataPath::kPictureDb)) + " の読み込みに失敗しました！";
  // Exactly one box is expected: after the failure, loading does not go on to the remaining files.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{message});
  EXPECT_NE(ReportText().find(message), std::string::npos);
  EXPECT_EQ(Database.ScrEffectList.size(), 3u) << "the lists before it are loaded";
  EXPECT_EQ(Database.ScrEffectList[2].name, written.ScrEffectList[2].name);
  EXPECT_EQ(Database.PictureList.size(), 2u) << "the failed list and those after it keep their defaults";
  EXPECT_EQ(Database.SoundList.size(), 2u);
  EXPECT_EQ(Database.BgmList.size(), 2u);
  EXPECT_EQ(Database.BgmList[1].name, "");
}

TEST_F(DatabaseTest, NewerFileIsRefusedWithTwoLineMessage) {
  cDatabase written = ThreeOfEach();
  ASSERT_TRUE(SaveAllDatabases(written));
  ByteBuilder newer;
  // The version is one above the current one and an entry follows it. The second line of the
  // message shows that the version, not the content, was the reason.
  newer.U32(CurDataVersion + 1).U32(1).I32(3).I16(0).I8(1).I16(0).I32(1).Str("new").U32(0);
  WriteRaw(DbPath(DataPath::kAnimeDb), newer);

  EXPECT_FALSE(Database.LoadAll());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string(DbPath(DataPath::kAnimeDb)) +
                                                 " の読み込みに失敗しました！\nソフトより上位のバージョンのファイルは使用できません。"});
  // Animation sets are read before animations, so their three entries have arrived by the time
  // loading stops.
  EXPECT_EQ(Database.AnimeSetList.size(), 3u);
  EXPECT_EQ(Database.AnimeList[0].name, "なし");
}

TEST_F(DatabaseTest, DamagedFileFailsAndLeavesItsListAsItWas) {
  struct Case {
    const char* what;
    ByteBuilder file;
  };
  std::vector<Case> cases;
  // A count of 0 is well formed but still refused: a database file must hold at least one entry.
  cases.push_back({"no entry", ByteBuilder().U32(785).U32(0)});
  cases.push_back({"huge count", ByteBuilder().U32(785).U32(0x7FFFFFFF)});
  cases.push_back({"negative count", ByteBuilder().U32(785).I32(-1)});
  cases.push_back({"truncated entry", ByteBuilder().U32(785).U32(2).I32(4).I32(0).I32(1)});
  // Multiplied by 4, 0x40000000 wraps to 0 in 32 bits, so a size check done in that width could
  // let it pass.
  cases.push_back({"huge frame count", ByteBuilder().U32(785).U32(1).I32(4).I32(0).I32(0).I32(0).I32(0).I32(2).I32(1).I32(1).U32(0x40000000)});
  cases.push_back({"string beyond the file", ByteBuilder().U32(785).U32(1).I32(4).I32(0).I32(0).I32(0).I32(0).I32(2).I32(0x7FFFFFFF)});
  // Two bytes are half a header, so here even the version cannot be read.
  cases.push_back({"header only", ByteBuilder().I16(785)});
  cases.push_back({"no count", ByteBuilder().U32(785)});

  cDatabase written = ThreeOfEach();
  for (const Case& c : cases) {
    // Each round saves a good set again, spoils the effect file and returns to the defaults with
    // no recorded boxes. Without the reset, sword types loaded in the round before would pass for
    // newly loaded ones.
    ASSERT_TRUE(SaveAllDatabases(written));
    WriteRaw(DbPath(DataPath::kEffectDb), c.file);
    Database.Reset();
    ResetRecordedMessageBoxes();

    EXPECT_FALSE(Database.LoadAll()) << c.what;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string(DbPath(DataPath::kEffectDb)) + " の読み込みに失敗しました！"})
        << c.what;
    EXPECT_EQ(Database.SwordTypeList.size(), 3u) << c.what;
    ASSERT_EQ(Database.EffectList.size(), 2u) << c.what;
    EXPECT_EQ(Database.EffectList[0].name, "") << c.what;
    // The character effect file is good and holds three entries; the default count of 2 shows that
    // it was not read after the failure.
    EXPECT_EQ(Database.CharaEffectList.size(), 2u) << c.what;
  }
}

}  // namespace
