// The rankings of a stage: where a result enters a table, the ranking file
// and its path, old files, and damaged files that must not be lost.

#include "data/ranking.h"

#include <filesystem>
#include <string>
#include <vector>

#include "byte_builder.h"
#include "data/data_file.h"
#include "data/save_data_images.h"
#include "platform/message_box.h"
#include "platform/whole_file.h"

namespace {

using testutil::ByteBuilder;

// Builds a table whose first entries are used and hold `values` as given. Nothing sorts them, so
// they must already be in rank order, and there may be no more than kRankEntryCount. The entries
// after them stay unused, as Reset leaves them.
cRankTable TableOf(int32_t higherBetter, const std::vector<int32_t>& values) {
  cRankTable table;
  table.Reset();
  table.bHigherBetter = higherBetter;
  for (size_t i = 0; i < values.size(); ++i) {
    table.Entries[static_cast<int>(i)].bUsed = 1;
    table.Entries[static_cast<int>(i)].nValue = values[i];
  }
  return table;
}

TEST(RankTableTest, AResultEntersBelowTheRecordsItTies) {
  struct Case {
    int32_t value;
    int32_t position;
  };
  // A tie goes below its equals: 300 passes 500 and both 300s and lands at 3, while 301 stops at
  // 1. A result worse than all four takes the first unused entry, 4.
  const cRankTable scores = TableOf(1, {500, 300, 300, 100});
  for (const Case& c : {Case{300, 3}, Case{301, 1}, Case{50, 4}, Case{501, 0}, Case{100, 4}})
    EXPECT_EQ(scores.FindInsertPos(c.value), c.position) << c.value;

  // A full clear-time table: the smaller time ranks higher.
  std::vector<int32_t> times;
  for (int32_t i = 0; i < kRankEntryCount; ++i) times.push_back(1175 + 175 * i);  // 1175, 1350, ... 4500
  cRankTable clearTimes = TableOf(0, times);
  // In a full table a tie with the last record has no place below it, so the answer is -1. One
  // unit better, 4499, takes the last position, 19.
  EXPECT_EQ(clearTimes.FindInsertPos(4500), -1);
  EXPECT_EQ(clearTimes.FindInsertPos(4499), 19);
  EXPECT_EQ(clearTimes.FindInsertPos(999), 0);
}

TEST(RankTableTest, InsertKeepsTheTableSize) {
  cRankTable table = TableOf(0, std::vector<int32_t>(kRankEntryCount, 4000));
  table.Entries[19].nValue = 4500;
  // 4499 is worse than the nineteen 4000s and better than the final 4500, so it enters at 19 and
  // pushes the 4500 out.
  table.Insert("ab", 4499);
  ASSERT_EQ(table.Entries.size(), static_cast<size_t>(kRankEntryCount));
  EXPECT_EQ(table.Entries[19].nValue, 4499) << "the old last record is dropped";
  EXPECT_EQ(table.Entries[19].Name, "ab");
  EXPECT_EQ(table.Entries[18].nValue, 4000);
  table.Insert("cd", 9999);  // enters nowhere
  EXPECT_EQ(table.Entries[19].Name, "ab");

  cRankTable scores = TableOf(1, {500, 300});
  // The new 300 goes under the old one at 2, and only that entry becomes used.
  scores.Insert("new", 300);
  EXPECT_EQ(scores.Entries[2].Name, "new");
  EXPECT_EQ(scores.Entries[2].bUsed, 1);
  EXPECT_EQ(scores.Entries[3].bUsed, 0);
}

TEST(RankingTest, AResetRankingHasFiveEmptyTablesInTheKindsOrders) {
  cRanking ranking;
  // Emptied first, so that Reset must build the tables and cannot merely clear existing ones.
  ranking.Tables.clear();
  ranking.Reset();
  ASSERT_EQ(ranking.Tables.size(), 5u);
  // Kind 2 is the one where less is better: it ranks the clear time, as the last test of
  // RankedResult shows.
  const int32_t orders[] = {1, 1, 0, 1, 1};
  for (int kind = 0; kind < 5; ++kind) {
    EXPECT_EQ(ranking.Tables[kind].bHigherBetter, orders[kind]) << kind;
    EXPECT_EQ(ranking.Tables[kind].Entries.size(), 20u);
  }
  EXPECT_TRUE(ranking.HasUsualShape());
}

TEST(RankingTest, RankingPaths) {
  struct Case {
    int32_t mode;
    const char* base;
    int32_t preset;
    const char* path;  // nullptr: none
  };
  // The mode picks the folder, and the base gives the file name without its own folder. The 7 and
  // 3 are passed in each case but enter the name only for mode 0 with a nonzero preset, as
  // "_c007_3". Modes 3 and -1 have no ranking.
  for (const Case& c : {Case{0, "data\\stg4\\stage01.", 0, "user_data\\story\\stage01.rkg"},
                        Case{0, "data\\stg4\\stage01.", 1, "user_data\\story\\stage01_c007_3.rkg"},
                        Case{1, "data\\stg4\\c03.", 1, "user_data\\challenge\\c03.rkg"},
                        Case{2, "forest.", 0, "user_data\\free\\forest.rkg"}, Case{3, "forest.", 0, nullptr},
                        Case{-1, "forest.", 0, nullptr}}) {
    // A refused mode must leave the caller's string as it was.
    std::string path = "untouched";
    EXPECT_EQ(GetRankingPath(path, c.mode, c.base, c.preset, 7, 3), c.path != nullptr) << c.mode;
    EXPECT_EQ(path, c.path != nullptr ? c.path : "untouched") << c.mode;
  }
}

// The stored form of one table.
ByteBuilder& AppendTable(ByteBuilder& file, int32_t higherBetter, const std::vector<std::pair<std::string, int32_t>>& used,
                         int32_t entries = kRankEntryCount) {
  // One number (the order), no strings, then the entry count. Each entry is two numbers, used and
  // value, and one string, the name.
  file.I32(1).I32(higherBetter).I32(0).I32(entries);
  for (int32_t i = 0; i < entries; ++i) {
    const bool isUsed = static_cast<size_t>(i) < used.size();
    file.I32(2).I32(isUsed ? 1 : 0).I32(isUsed ? used[static_cast<size_t>(i)].second : 0).I32(1);
    file.Str(isUsed ? used[static_cast<size_t>(i)].first : "");
  }
  return file;
}

// Only the head of a file: version, no numbers, no strings, table count. The caller appends the
// tables, and a count that does not match them makes a damaged file.
ByteBuilder RankingFile(uint32_t version, int32_t tables) {
  ByteBuilder file;
  file.U32(version).I32(0).I32(0).I32(tables);
  return file;
}

// The scratch folder is the project folder with the player's ranking
// folders.
class RankingFileTest : public testutil::SaveDataTest {
 protected:
  // WriteRanking puts its file straight into this folder, so it has to exist before a test body
  // runs.
  RankingFileTest() { std::filesystem::create_directories("user_data/story"); }

  static void WriteRanking(const ByteBuilder& file) {
    testutil::WriteFileBytes("user_data/story/stage01.rkg", file.text());
  }
  static std::string StoredRanking() { return testutil::ReadFileBytes("user_data/story/stage01.rkg"); }
  // Mode 0 with preset 0 leads to user_data\story\stage01.rkg, the same file that WriteRanking and
  // StoredRanking use.
  static bool Load(cRanking& ranking) { return LoadRanking(ranking, 0, "data\\stg4\\stage01.", 0, 0, 0); }
  static bool Save(cRanking& ranking) { return SaveRanking(ranking, 0, "data\\stg4\\stage01.", 0, 0, 0); }
};

TEST_F(RankingFileTest, ARankingSavesByteForByteAndLoadsBack) {
  ByteBuilder expected = RankingFile(785, 5);
  AppendTable(expected, 1, {{"abc", 900}, {"ゲム", 800}});
  for (int32_t flag : {1, 0, 1, 1}) AppendTable(expected, flag, {});

  cRanking ranking;
  // Inserted in the wrong order on purpose: the file must hold 900 before 800.
  ranking.Tables[0].Insert("ゲム", 800);
  ranking.Tables[0].Insert("abc", 900);
  ASSERT_TRUE(Save(ranking));
  EXPECT_EQ(StoredRanking(), expected.text());

  cRanking loaded;
  // Loading must not depend on tables that are already there.
  loaded.Tables.clear();
  ASSERT_TRUE(Load(loaded));
  EXPECT_EQ(loaded.Tables[0].Entries[1].Name, "ゲム");
  EXPECT_EQ(loaded.Tables[0].Entries[0].nValue, 900);
  EXPECT_EQ(loaded.Tables[2].bHigherBetter, 0);
  EXPECT_EQ(ReportText(), "");
}

TEST_F(RankingFileTest, AFileOfVersion180WithThreeTablesReadsAsFive) {
  // Three tables are a complete file for version 180. The load adds kinds 3 and 4 as empty tables
  // where more is better.
  ByteBuilder file = RankingFile(180, 3);
  AppendTable(file, 1, {{"old", 42}});
  AppendTable(file, 1, {});
  AppendTable(file, 0, {});
  WriteRanking(file);
  cRanking ranking;
  ASSERT_TRUE(Load(ranking));
  ASSERT_EQ(ranking.Tables.size(), 5u);
  EXPECT_EQ(ranking.Tables[0].Entries[0].Name, "old");
  for (int kind : {3, 4}) {
    EXPECT_EQ(ranking.Tables[kind].bHigherBetter, 1);
    EXPECT_EQ(ranking.Tables[kind].Entries.size(), 20u);
    EXPECT_EQ(ranking.Tables[kind].Entries[0].bUsed, 0);
  }
  EXPECT_EQ(ReportText(), "") << "an old file is no damage";

  ranking.Tables[0].Insert("new", 50);
  // The file on disk still has the old shape at this point, and saving must not take that for
  // damage.
  ASSERT_TRUE(Save(ranking));
  EXPECT_FALSE(std::filesystem::exists("user_data/story/stage01.rkg.bad")) << "an upgraded file is written over";
}

TEST_F(RankingFileTest, AMissingFileStartsEmptyWithoutAWord) {
  cRanking ranking;
  ranking.Tables[0].Insert("x", 5);
  // The result is false, but the ranking is still reset: the entry inserted above must be gone, or
  // one stage's records would show up in another.
  EXPECT_FALSE(Load(ranking));
  EXPECT_EQ(ranking.Tables[0].Entries[0].bUsed, 0);
  EXPECT_EQ(ReportText(), "");
  EXPECT_FALSE(LoadRanking(ranking, 3, "data\\stg4\\stage01.", 0, 0, 0)) << "a replay has no ranking";
  EXPECT_FALSE(SaveRanking(ranking, 3, "data\\stg4\\stage01.", 0, 0, 0));
}

// Each damaged file gives five usable tables and a report line, and the
// first registration keeps the file aside before it writes the new one.
TEST_F(RankingFileTest, ADamagedFileIsReportedAndKeptAsideNeverLost) {
  // The same three tables that are fine in version 180 are damage in 785, though their records can
  // still be read.
  ByteBuilder threeTables = RankingFile(785, 3);
  for (int i = 0; i < 3; ++i) AppendTable(threeTables, 1, {{"keep", 7}});
  // Five tables as expected, but with no entries at all, so the shape has to be repaired after
  // loading.
  ByteBuilder emptyTables = RankingFile(785, 5);
  for (int i = 0; i < 5; ++i) AppendTable(emptyTables, 1, {}, 0);
  // The head promises five tables, one follows, and the last three bytes of that are cut as well.
  ByteBuilder truncated = RankingFile(785, 5);
  AppendTable(truncated, 1, {{"abc", 1}});
  // The two huge counts have no data behind them, so the load has to refuse them.
  ByteBuilder hugeCount = RankingFile(785, 0x7FFFFFFF);
  ByteBuilder hugeEntries = RankingFile(785, 1);
  hugeEntries.I32(1).I32(1).I32(0).I32(0x10000000);
  struct Case {
    const char* what;
    std::string bytes;
    bool loads;  // the records it holds are read
  };
  // One version above the 785 that is written today.
  const std::string tooNew = RankingFile(786, 5).text();
  for (const Case& c : {Case{"three tables", threeTables.text(), true}, Case{"empty tables", emptyTables.text(), true},
                        Case{"truncated", truncated.text().substr(0, truncated.text().size() - 3), false},
                        Case{"huge table count", hugeCount.text(), false},
                        Case{"huge entry count", hugeEntries.text(), false}, Case{"too new", tooNew, false},
                        Case{"shorter than its version", "\x11\x03", false}}) {
    // A copy left by the case before would send this one to ".bad2", and old report lines would
    // satisfy the searches below, so both are cleared.
    std::filesystem::remove_all("user_data/story");
    std::filesystem::create_directories("user_data/story");
    testutil::WriteFileBytes("Report_Game.txt", "");
    WriteRanking(ByteBuilder().Bytes(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end())));

    cRanking ranking;
    EXPECT_EQ(Load(ranking), c.loads) << c.what;
    EXPECT_TRUE(ranking.HasUsualShape()) << c.what;
    EXPECT_NE(ReportText().find("stage01.rkg"), std::string::npos) << c.what;
    if (c.loads && c.what == std::string("three tables")) {
      EXPECT_EQ(ranking.Tables[2].Entries[0].Name, "keep");
      EXPECT_EQ(ranking.Tables[3].Entries[0].bUsed, 0);
    }

    // 1000 beats the 7 that the file of three tables holds, so "new" must be first in every case
    // after the save.
    ranking.Tables[0].Insert("new", 1000);
    ASSERT_TRUE(Save(ranking)) << c.what;
    // The copy must equal the damaged bytes, even where the load succeeded and only the shape was
    // wrong.
    EXPECT_EQ(testutil::ReadFileBytes("user_data/story/stage01.rkg.bad"), c.bytes) << c.what;
    EXPECT_NE(ReportText().find("stage01.rkg.bad"), std::string::npos) << c.what;
    cRanking saved;
    ASSERT_TRUE(Load(saved)) << c.what;
    EXPECT_EQ(saved.Tables[0].Entries[0].Name, "new") << c.what;
  }
}

// A ranking that cannot be written is told to the player in a box, as the
// other player files are, and the one on disk stays.
TEST_F(RankingFileTest, AFailedRankingWriteIsToldAndTheOldFileStays) {
  cRanking ranking;
  ASSERT_TRUE(Save(ranking));
  const std::string before = StoredRanking();
  // Makes the ranking differ from the stored one, so a write that went through would change the
  // file and fail the last check.
  ranking.Tables[0].Insert("new", 1000);
  SimulateFullDisk(true);
  EXPECT_FALSE(Save(ranking));
  SimulateFullDisk(false);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(RecordedMessageBoxes()[0].text.find("stage01.rkg"), std::string::npos);
  EXPECT_NE(ReportText().find("stage01.rkg の保存に失敗しました"), std::string::npos) << ReportText();
  EXPECT_EQ(StoredRanking(), before);
}

TEST_F(RankingFileTest, AFileKeptAsideBeforeIsNotOverwritten) {
  // Nothing is loaded before the save, so the save itself has to find out that the file in its way
  // is too new.
  WriteRanking(RankingFile(786, 5));
  testutil::WriteFileBytes("user_data/story/stage01.rkg.bad", "first");
  cRanking ranking;
  ASSERT_TRUE(Save(ranking));
  EXPECT_EQ(testutil::ReadFileBytes("user_data/story/stage01.rkg.bad"), "first");
  // With ".bad" taken, the copy goes to the next free name, and both earlier files survive.
  EXPECT_EQ(testutil::ReadFileBytes("user_data/story/stage01.rkg.bad2"), RankingFile(786, 5).text());
}

TEST(RankingTest, RankedResultsComeFromTheProgressSums) {
  cSaveData progress;
  // Each field holds its kind plus one, so a swapped pair of kinds gives a wrong number.
  progress.nRunScore = 1;
  progress.nSumTime = 2;
  progress.nSumClearTime = 3;
  progress.nSumHP = 4;
  progress.nSumSP = 5;
  for (int32_t kind = 0; kind < 5; ++kind) EXPECT_EQ(RankedResult(progress, kind), kind + 1);
}

}  // namespace
