// Every data file the runtime reads, taken from the demo project (or
// written by the runtime's own save routines) and damaged in a fixed,
// seeded set of ways: cut short at every point (a strided sample of points
// for a large file), single bytes flipped, int32 words patched with
// 0xFFFFFFFF, 0x7FFFFFFF and 0x80000000, and the version word set beyond
// this program's. Each damaged copy is loaded through the loader the
// runtime uses. Nothing may crash (the sanitizer build checks memory and
// undefined behaviour), a refused file must leave the object loaded before
// byte for byte as it was, and a file of a newer version is refused.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/common_palette.h"
#include "data/data_file.h"
#include "data/data_paths.h"
#include "data/data_state_keeper.h"
#include "data/database.h"
#include "data/load_context.h"
#include "data/ranking.h"
#include "data/replay.h"
#include "data/save_data.h"
#include "data/save_slot.h"
#include "data/stage.h"
#include "data/stage_loader.h"
#include "data/system_data.h"
#include "data/world_map.h"
#include "alloc_peak.h"
#include "demo_content.h"
#include "demo_project.h"
#include "platform/host_path.h"
#include "platform/message_box.h"
#include "project_dir.h"
#include "support/paths.h"
#include "support/report_log.h"

namespace {

using Bytes = std::vector<uint8_t>;

const char* PathOf(int path) { return DataPathTable[path].c_str(); }

// How many damaged copies of a file are made. Files up to `everyCutUpTo`
// bytes are cut at every point; larger ones at about that many points spread
// over the file, plus every point of the first `headCuts` bytes. Files that
// load slowly (a database load reads all ten) get the smaller plan, which
// keeps the whole suite to seconds in the sanitizer build.
struct DamagePlan {
  size_t everyCutUpTo;
  size_t headCuts;
  int byteFlips;
  int patchedWords;
};
constexpr DamagePlan kFullPlan = {160, 40, 32, 24};
constexpr DamagePlan kSmallPlan = {48, 16, 12, 8};
constexpr uint32_t kPatchValues[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u};

// One damaged copy of a file and what was done to it.
struct Damage {
  std::string what;
  std::string bytes;
};

std::string Truncated(const std::string& file, size_t size) { return file.substr(0, size); }

std::string WithWord(std::string file, size_t offset, uint32_t value) {
  std::memcpy(file.data() + offset, &value, sizeof(value));
  return file;
}

// The damaged copies of `file`, the same on every run: the random offsets
// come from a generator seeded with the file's size.
std::vector<Damage> DamagesOf(const std::string& file, const DamagePlan& plan) {
  std::vector<Damage> damages;
  const size_t size = file.size();
  const size_t stride = size <= plan.everyCutUpTo ? 1 : size / plan.everyCutUpTo;
  for (size_t cut = 0; cut < size; ++cut) {
    if (cut < plan.headCuts || cut % stride == 0 || cut + 1 == size)
      damages.push_back({"cut to " + std::to_string(cut), Truncated(file, cut)});
  }

  std::mt19937 random(static_cast<uint32_t>(size));
  std::uniform_int_distribution<size_t> byteAt(0, size - 1);
  for (int i = 0; i < plan.byteFlips; ++i) {
    const size_t offset = byteAt(random);
    const auto bit = static_cast<char>(1 << (offset % 8));
    std::string flipped = file;
    flipped[offset] = static_cast<char>(flipped[offset] ^ bit);
    damages.push_back({"bit flipped at " + std::to_string(offset), std::move(flipped)});
  }

  // Words after the header at any byte offset: strings leave the fields of
  // a record unaligned.
  std::uniform_int_distribution<size_t> wordAt(kDataHeaderBytes, size - sizeof(uint32_t));
  for (int i = 0; i < plan.patchedWords; ++i) {
    const size_t offset = wordAt(random);
    for (uint32_t value : kPatchValues)
      damages.push_back({"word " + std::to_string(value) + " at " + std::to_string(offset),
                         WithWord(file, offset, value)});
  }
  damages.push_back({"too new", WithWord(file, 0, CurDataVersion + 1)});
  return damages;
}

// The bytes the runtime's own save writes for `record`, taken from a copy
// (saves normalise the record they write).
template <typename Record>
Bytes SavedBytes(const Record& record) {
  Record copy = record;
  DataWriter out;
  copy.Save(out);
  return out.bytes();
}

// The demo project generated into the scratch folder, the current
// directory, and loaded as start-up does. Every global the loaders write
// comes back afterwards.
class DamagedFilesTest : public testutil::ProjectDirTest {
 protected:
  DamagedFilesTest() { ReportInit((scratch_ / "Report_Game.txt").string().c_str()); }

  void SetUp() override {
    ASSERT_TRUE(demo::WriteDemoProject(scratch_.path()));
    ASSERT_TRUE(Database.LoadAll());
    PublishDatabaseSizes(Database);
    ASSERT_TRUE(LoadCommonPalette(PathOf(DataPath::kCommonPalette)));
  }

  // Writes each damaged copy of the file at `storedPath` over it and calls
  // `load`; `snapshot` gives the saved bytes of what the load may replace.
  // A refused load must leave them as they were; an accepted one makes its
  // result the state the next damage is compared with. The undamaged file
  // comes back at the end.
  void DamageAndLoad(const std::string& storedPath, const std::function<bool()>& load,
                     const std::function<Bytes()>& snapshot, const DamagePlan& plan = kFullPlan) {
    const std::string host = ResolveHostPath(storedPath);
    ASSERT_FALSE(host.empty()) << storedPath;
    const std::string original = testutil::ReadFileBytes(host);
    ASSERT_GT(original.size(), kDataHeaderBytes) << storedPath;
    ASSERT_TRUE(load()) << storedPath << " undamaged";

    Bytes before = snapshot();
    for (const Damage& damage : DamagesOf(original, plan)) {
      testutil::WriteFileBytes(host, damage.bytes);
      const bool loaded = load();
      ResetRecordedMessageBoxes();
      ResetCloseRequestCount();
      if (damage.what == "too new") {
        EXPECT_FALSE(loaded) << storedPath << ": too new";
      }
      if (loaded) {
        before = snapshot();
        continue;
      }
      const Bytes after = snapshot();
      EXPECT_TRUE(after == before) << storedPath << ": " << damage.what << " changed the loaded object";
    }
    testutil::WriteFileBytes(host, original);
  }

  testutil::MainWindowStandIn mainWindow_;

 private:
  testutil::DataStateKeeper dataState_;
};

TEST_F(DamagedFilesTest, SystemData) {
  cSystemData system;
  const auto bgmCount = static_cast<uint32_t>(Database.BgmList.size());
  DamageAndLoad(
      PathOf(DataPath::kSystemDat),
      [&] { return LoadSystemData(system, PathOf(DataPath::kSystemDat), bgmCount); },
      [&] { return SavedBytes(system); });
}

TEST_F(DamagedFilesTest, EachDatabase) {
  const auto databaseBytes = [] {
    DataWriter out;
    Database.ForEachFile([&out](const char*, auto& list) {
      WriteRecordList(out, list);
      return true;
    });
    return out.bytes();
  };
  std::vector<std::string> paths;
  Database.ForEachFile([&paths](const char* path, auto&) {
    paths.emplace_back(path);
    return true;
  });
  for (const std::string& path : paths)
    DamageAndLoad(path, [] { return Database.LoadAll(); }, databaseBytes, kSmallPlan);
}

TEST_F(DamagedFilesTest, CommonPalette) {
  DamageAndLoad(
      PathOf(DataPath::kCommonPalette), [] { return LoadCommonPalette(PathOf(DataPath::kCommonPalette)); },
      [] { return SavedBytes(CommonPalette); });
}

TEST_F(DamagedFilesTest, WorldMap) {
  cWorldMap map;
  DamageAndLoad(
      PathOf(DataPath::kWorldMap), [&] { return LoadFile(map, PathOf(DataPath::kWorldMap)); },
      [&] { return SavedBytes(map); });
}

TEST_F(DamagedFilesTest, EachStageLoadedForPlay) {
  const auto stageBytes = [] {
    Bytes bytes = SavedBytes(Stage);
    const Bytes settings = SavedBytes(PlayStage);
    bytes.insert(bytes.end(), settings.begin(), settings.end());
    return bytes;
  };
  for (const demo::DemoStage& demoStage : demo::DemoStages()) {
    std::string file;
    ASSERT_TRUE(FindLastNumberedFile(file, demoStage.file, FileExtTable[FileExt::kStage].c_str()));
    DamageAndLoad(
        file, [&file] { return LoadStageForPlay(file.c_str(), false, &PlayStage); }, stageBytes, kSmallPlan);
  }
}

TEST_F(DamagedFilesTest, SaveSlot) {
  MakeFolder("user_data/story");
  cSaveData progress;
  progress.StageBase = "data\\stg4\\forest.";
  ASSERT_TRUE(progress.SaveSlot(0));
  DamageAndLoad(
      GetSaveSlotPath(0), [&] { return progress.LoadSlot(0); }, [&] { return SavedBytes(progress); });
}

TEST_F(DamagedFilesTest, Replay) {
  const demo::DemoStage& demoStage = demo::DemoStages().front();
  ASSERT_TRUE(LoadStageForPlay(demoStage.file, true, &PlayStage));
  cReplay recording;
  recording.Seed = 1234;
  for (int16_t frame = 0; frame < 40; ++frame)
    recording.AddFrame({static_cast<int16_t>(frame / 8), static_cast<int16_t>(frame % 3)});
  cSaveData progress;
  const std::string path = kReplayFolder + "damaged_00." + kReplayExtension;
  MakeFolder("user_data/rpl4");
  ASSERT_TRUE(recording.WriteReplayFile(path.c_str(), Stage, PlayStage, progress));

  cStage settings;
  DamageAndLoad(
      path, [&] { return recording.ReadReplayFile(path.c_str(), settings, progress); },
      [&] {
        Bytes bytes = SavedBytes(Stage);
        for (const Bytes& part : {SavedBytes(settings), SavedBytes(recording), SavedBytes(progress)})
          bytes.insert(bytes.end(), part.begin(), part.end());
        return bytes;
      });
}

// ---- Counts that claim the whole file --------------------------------------

// The image a record's own base Save writes: its registered fields and
// strings, without what its class appends.
template <typename Record>
Bytes BaseImage(Record record) {
  DataWriter out;
  record.cRecord::Save(out);
  return out.bytes();
}

void Append(Bytes& to, const Bytes& part) { to.insert(to.end(), part.begin(), part.end()); }

// The start of a file of the current version: the header and `parts`.
Bytes FileStart(std::initializer_list<Bytes> parts) {
  Bytes bytes = CreateDataFile().bytes();
  for (const Bytes& part : parts) Append(bytes, part);
  return bytes;
}

// The smallest entry of a list of T that a writer stores.
template <typename T>
size_t SmallestEntryOf() {
  return MinImageBytes<T>(CurDataVersion);
}

// A loader and the start of a file of its kind up to one of its record
// lists, whose count comes next.
struct ListLoader {
  const char* name;
  std::string path;
  std::function<Bytes()> upToList;
  std::function<bool()> load;
  size_t smallestEntry;
};

// The zero bytes after a claimed count: enough to hold many entries of
// every record class at its smallest.
constexpr size_t kClaimedBytes = 256 << 10;

// The most memory a loader may hold per byte of the file, its image in
// memory included. A file of the smallest entries of any list costs less
// (the image, and each entry's room in memory: its strings take 8 bytes
// each for 4 of the file); a record that grows beyond that fails here.
constexpr double kMostMemoryPerFileByte = 4;

// Every loader, given a list count that claims as many entries as the rest
// of the file can hold at the list's smallest entry, or at 8, 16 ... 1024
// bytes each, followed by zeros (a record of all zeros is a record without
// fields), holds memory in step with the file (kMostMemoryPerFileByte). A claim
// the file cannot hold is refused before anything is made for it, so the
// worst case is the largest claim it just holds.
TEST_F(DamagedFilesTest, AListCountCostsMemoryInStepWithTheFile) {
  cSystemData system;
  cWorldMap map;
  cSaveData progress;
  cRanking ranking;
  const auto bgmCount = static_cast<uint32_t>(Database.BgmList.size());
  const auto stageUpToPalette = [] {
    cStage stage;
    DataWriter lists;
    WriteValueList(lists, stage.RankingSwitches);
    for (cIntSet8* range : {&stage.CharaRemoval, &stage.BlockCharaRemoval, &stage.ItemRemoval,
                            &stage.HeroShotRemoval, &stage.CharaShotRemoval})
      range->Save(lists);
    return FileStart({BaseImage(stage), lists.bytes()});
  };
  MakeFolder("user_data/story");
  MakeFolder("user_data/challenge");
  std::vector<ListLoader> loaders = {
      {"System.dat status items", PathOf(DataPath::kSystemDat),
       [] {
         cSystemData fresh;
         DataWriter masks;
         WriteValueList(masks, fresh.CarryMask);
         WriteValueList(masks, fresh.ForgetMask);
         return FileStart({BaseImage(fresh), masks.bytes()});
       },
       [&] { return LoadSystemData(system, PathOf(DataPath::kSystemDat), bgmCount); },
       SmallestEntryOf<cStatusItem>()},
      {"System.dat texts", PathOf(DataPath::kSystemDat),
       [] {
         cSystemData fresh;
         DataWriter lists;
         WriteValueList(lists, fresh.CarryMask);
         WriteValueList(lists, fresh.ForgetMask);
         WriteRecordList(lists, fresh.StatusItems);
         WriteValueList(lists, fresh.StartLives);
         WriteValueList(lists, fresh.UnlimitedLives);
         WriteRecordList(lists, fresh.RankingSets);
         return FileStart({BaseImage(fresh), lists.bytes()});
       },
       [&] { return LoadSystemData(system, PathOf(DataPath::kSystemDat), bgmCount); }, kMinStringBytes},
      {"common palette blocks", PathOf(DataPath::kCommonPalette), [] { return FileStart({BaseImage(cCommonPalette{})}); },
       [] { return LoadCommonPalette(PathOf(DataPath::kCommonPalette)); }, SmallestEntryOf<cBlockDef>()},
      {"world map chips", PathOf(DataPath::kWorldMap), [] { return FileStart({BaseImage(cWorldMap{})}); },
       [&] { return LoadFile(map, PathOf(DataPath::kWorldMap), cWorldMap::kMaxFileBytes); },
       SmallestEntryOf<cWorldMapChip>()},
      {"stage palette blocks", "data\\stg4\\claim.stg4", stageUpToPalette,
       [] { return LoadStageForPlay("data\\stg4\\claim.stg4", false, &PlayStage); },
       SmallestEntryOf<cBlockDef>()},
      {"stage placed characters", "data\\stg4\\claim.stg4",
       [&] {
         Bytes bytes = stageUpToPalette();
         DataWriter palette;
         cCheckedVector<cBlockDef> blocks(1);
         cCheckedVector<cCharaDef> charas(1);
         cCheckedVector<cItemDef> items(1);
         WriteRecordList(palette, blocks);
         WriteRecordList(palette, charas);
         WriteRecordList(palette, items);
         palette.WriteCount(0);  // no placed block
         Append(bytes, palette.bytes());
         return bytes;
       },
       [] { return LoadStageForPlay("data\\stg4\\claim.stg4", false, &PlayStage); },
       sizeof(int32_t) + SmallestEntryOf<cCharaDef>()},
      {"save slot carried characters", GetSaveSlotPath(0),
       [] {
         cSaveData fresh;
         DataWriter rest;
         for (int part = 0; part < 8; ++part) rest.Write(uint16_t{0});  // the saved time
         WriteValueList(rest, fresh.CarryFlags);
         return FileStart({BaseImage(fresh), rest.bytes()});
       },
       [&] { return progress.LoadSlot(0); }, SmallestEntryOf<cCarryChara>()},
      {"ranking tables", "user_data\\story\\claim.rkg", [] { return FileStart({BaseImage(cRanking{})}); },
       [&] { return LoadRanking(ranking, 0, "data\\stg4\\claim.", 0, 0, 0); },
       SmallestEntryOf<cRankTable>()},
  };
  Database.ForEachFile([&](const char* path, auto& list) {
    using Entry = typename std::remove_cvref_t<decltype(list)>::value_type;
    loaders.push_back({path, path, [] { return FileStart({}); }, [] { return Database.LoadAll(); },
                       SmallestEntryOf<Entry>()});
    return true;
  });

  for (const ListLoader& loader : loaders) {
    const std::string host = ResolveHostPathForWrite(loader.path.c_str());
    const std::string original = testutil::ReadFileBytes(host);
    // After the count: the claimed bytes and the four of the end word.
    std::vector<size_t> claims = {(kClaimedBytes + sizeof(int32_t)) / loader.smallestEntry};
    for (size_t entryBytes = 8; entryBytes <= 1024; entryBytes *= 2) claims.push_back(kClaimedBytes / entryBytes);
    double worst = 0;
    for (const size_t count : claims) {
      Bytes file = loader.upToList();
      DataWriter claim;
      claim.WriteCount(count);
      Append(file, claim.bytes());
      file.resize(file.size() + kClaimedBytes);
      // A stage without its end word would be refused before its lists
      // are read; for the other kinds these are four more bytes.
      DataWriter end;
      end.Write(kStageTerminator);
      Append(file, end.bytes());
      testutil::WriteFileBytes(host, std::string(file.begin(), file.end()));
      const testutil::AllocationPeak peak;
      loader.load();
      if (!peak.Peak()) GTEST_SKIP() << "memory is counted in the sanitizer build only";
      worst = std::max(worst, static_cast<double>(*peak.Peak()) / static_cast<double>(file.size()));
    }
    testutil::WriteFileBytes(host, original);
    ResetRecordedMessageBoxes();
    ResetCloseRequestCount();
    std::printf("%-32s %5.2f bytes of memory per file byte\n", loader.name, worst);
    EXPECT_LT(worst, kMostMemoryPerFileByte) << loader.name;
  }
}

// A database whose every entry becomes picture records when a stage is
// played (about a KiB for each, whether the entry names a file or not) is
// refused above 512 KiB, naming the file, with the lists as they were; a
// file of the smallest entries at that size loads. At the 16 MiB of the
// other files, the records of such a file took 1 to 2.3 GiB at play.
TEST_F(DamagedFilesTest, APictureDatabaseBeyondItsCapIsRefusedUnread) {
  constexpr size_t kCap = 512 << 10;
  Database.ForEachFile([&](const char* path, auto& list) -> bool {
    using Entry = typename std::remove_cvref_t<decltype(list)>::value_type;
    if constexpr (std::same_as<Entry, cCharaBmpDef> || std::same_as<Entry, cSwordTypeDef> ||
                  std::same_as<Entry, cAnimEffectDef>) {
      const std::string host = ResolveHostPathForWrite(path);
      const std::string original = testutil::ReadFileBytes(host);
      // A new entry's image; what its class appends is an empty list.
      Bytes entry = BaseImage(Entry{});
      entry.resize(MinImageBytes<Entry>(CurDataVersion));
      for (const size_t fileBytes : {kCap, kCap + 1}) {
        // The header, the count and whole entries, padded with zeros.
        const size_t count = (fileBytes - 8) / entry.size();
        DataWriter out = CreateDataFile();
        out.WriteCount(count);
        for (size_t i = 0; i < count; ++i) out.WriteBytes(entry.data(), entry.size());
        Bytes file = out.bytes();
        file.resize(fileBytes);
        testutil::WriteFileBytes(host, std::string(file.begin(), file.end()));
        const size_t sizeBefore = list.size();
        const bool loaded = Database.LoadAll();
        const std::vector<RecordedMessageBox> boxes = RecordedMessageBoxes();
        ResetRecordedMessageBoxes();
        if (fileBytes == kCap) {
          EXPECT_TRUE(loaded) << path;
          EXPECT_EQ(list.size(), count) << path;
          continue;
        }
        EXPECT_FALSE(loaded) << path;
        EXPECT_EQ(list.size(), sizeBefore) << path;
        EXPECT_EQ(boxes.size(), 1u) << path;
        for (const RecordedMessageBox& box : boxes) EXPECT_NE(box.text.find(path), std::string::npos) << box.text;
      }
      testutil::WriteFileBytes(host, original);
      EXPECT_TRUE(Database.LoadAll());
    }
    return true;
  });
}

}  // namespace
