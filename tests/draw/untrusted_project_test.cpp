// A project folder built to attack the player: stored paths that lead out
// of it, links planted for the log and the player's files, a pipe and a huge
// file named as bitmaps. Nothing outside the folder may be read, created or
// changed, nothing may block, memory stays bounded, and the report log says
// what was refused.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "data/data_file.h"
#include "data/data_paths.h"
#include "data/database.h"
#include "data/stage_loader.h"
#include "data/system_data.h"
#include "data/world_map.h"
#include "draw/dd_surface.h"
#include "platform/folders.h"
#include "platform/host_path.h"
#include "platform/message_box.h"
#include "test_util.h"
#include "video_test_util.h"

namespace fs = std::filesystem;

namespace {

using testutil::ReadFileBytes;
using testutil::WriteFileBytes;

// The highest resident size of the process so far, in KiB.
long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Stored form of a host path outside the project, as a project could hold it.
std::string Stored(const fs::path& host) { return StoredPathFromHost(host.string()).value(); }

bool ReadsData(const std::string& path) { return OpenDataFile(path.c_str()).has_value(); }
bool WritesData(const std::string& path) { return CommitDataFile(path.c_str(), CreateDataFile()); }
// A file of `size` bytes at the stored path `stored` that costs no disk
// (sparse).
void PlantSparseFile(std::string stored, uint64_t size) {
  std::replace(stored.begin(), stored.end(), '\\', '/');
  fs::create_directories(fs::path(stored).parent_path());
  testutil::WriteFileBytes(stored, "");
  fs::resize_file(stored, size);
}
bool LoadsBitmap(const std::string& path) {
  cDib dib;
  return DDLoadBitmap(path.c_str(), dib);
}

class UntrustedProjectTest : public testutil::LoggedTest {
 protected:
  UntrustedProjectTest() {
    fs::create_directories(outside_ / "keep");
    WriteFileBytes(outside_ / "secret.dat", std::string("\x11\x03\0\0secret", 10));  // a data file of version 785
    testutil::WriteBmp(outside_ / "secret.bmp", testutil::Picture24(1, 1, {0x123456}));
    WriteFileBytes(outside_ / "users.txt", "the user's own text");
    SetMessageBoxAnswer([](const RecordedMessageBox&) { return IDYES; });
  }

  fs::path outside_ = scratch_.path() / "outside";
};

TEST_F(UntrustedProjectTest, NothingOutsideIsReadCreatedOrChanged) {
  ASSERT_TRUE(LoadsBitmap(Stored(outside_ / "secret.bmp"))) << "readable from inside";
  ASSERT_TRUE(ReadsData(Stored(outside_ / "secret.dat")));
  const auto link = [](const fs::path& target, const char* name) { fs::create_symlink(target, name); };
  struct Attack {
    const char* name;
    std::function<void(const fs::path& outside)> plant;  // in the project folder, the current directory
    std::function<bool(const fs::path& outside)> succeeds;
    std::string reported;  // a line the report log must hold, or empty
  };
  const std::vector<Attack> attacks = {
      {"a path climbing out", nullptr,
       [](const fs::path&) {
         return ReadsData("..\\..\\outside\\secret.dat") || LoadsBitmap("data\\..\\..\\..\\outside\\secret.bmp");
       },
       "プロジェクトフォルダの外を指すパスは使えません: ..\\..\\outside\\secret.dat"},
      {"a path climbing to the root", nullptr,
       [](const fs::path&) { return ReadsData("..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\etc\\passwd"); },
       "プロジェクトフォルダの外を指すパスは使えません: ..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\etc\\passwd"},
      {"a path from the root", nullptr,
       [](const fs::path& outside) { return ReadsData("\\etc\\passwd") || LoadsBitmap(Stored(outside / "secret.bmp")); },
       "プロジェクトフォルダの外を指すパスは使えません: \\etc\\passwd"},
      {"a write climbing out", nullptr, [](const fs::path&) { return WritesData("..\\..\\outside\\new.txt"); },
       "プロジェクトフォルダの外を指すパスは使えません: ..\\..\\outside\\new.txt"},
      {"a write from the root", nullptr,
       [](const fs::path& outside) { return WritesData(Stored(outside / "x.txt")); }, ""},
      {"the report log linked to a file of the user's",
       [&](const fs::path& outside) { link(outside / "users.txt", "Report_Game.txt"); },
       [](const fs::path&) { return ReportInit("Report_Game.txt"); }, ""},
      {"user_data linked outside", [&](const fs::path& outside) { link(outside / "keep", "user_data"); },
       [](const fs::path&) { return WritesData("user_data\\Option.dat") || CreateStoredFolder("user_data\\story"); },
       "プロジェクトフォルダの外へ通じるリンクを通しては書き込みません: user_data\\Option.dat"},
      {"a replay folder linked outside",
       [&](const fs::path& outside) {
         fs::create_directory("user_data");
         link(outside / "keep", "user_data/rpl4");
       },
       [](const fs::path&) { return WritesData("user_data\\rpl4\\run.rpl4_785"); },
       "プロジェクトフォルダの外へ通じるリンクを通しては書き込みません: user_data\\rpl4\\run.rpl4_785"},
      {"the data folder linked outside for the default copy",
       [&](const fs::path& outside) {
         WriteFileBytes("default/System.dat", "sys");
         link(outside / "made_by_copy", "data");
       },
       [](const fs::path&) { return CreateDefaultData(nullptr) != 0; }, ""},
      {"a pipe named as a bitmap", [](const fs::path&) { ASSERT_EQ(mkfifo("pipe.bmp", 0600), 0); },
       [](const fs::path&) { return LoadsBitmap("PIPE.bmp"); }, "PIPE.bmp: not a regular file"},
      {"512 MiB named as a bitmap",
       [](const fs::path&) {
         const int fd = open("huge.bmp", O_WRONLY | O_CREAT, 0644);
         ASSERT_EQ(ftruncate(fd, 512 << 20), 0);  // sparse: costs no disk
         close(fd);
       },
       [](const fs::path&) { return LoadsBitmap("huge.bmp"); }, "huge.bmp: not a bitmap file"},
      {"System.dat a byte over its cap",
       [](const fs::path&) { PlantSparseFile("data/System.dat", kMaxDataFileBytes + 1); },
       [](const fs::path&) {
         cSystemData system;
         system.GameTitle = "loaded before";
         return LoadSystemData(system, "data\\System.dat", 0) || system.GameTitle != "loaded before";
       },
       "データが壊れています: data\\System.dat (16777216 バイトを超えるファイルは読み込みません)"},
      {"System.dat of 1 GiB", [](const fs::path&) { PlantSparseFile("data/System.dat", uint64_t{1} << 30); },
       [](const fs::path&) {
         cSystemData system;
         return LoadSystemData(system, "data\\System.dat", 0);
       },
       "データが壊れています: data\\System.dat (16777216 バイトを超えるファイルは読み込みません)"},
      {"a database a byte over its cap",
       [](const fs::path&) {
         PlantSparseFile(DataPathTable[DataPath::kAnimeSetDb], kMaxDataFileBytes + 1);
       },
       [](const fs::path&) {
         const size_t before = Database.AnimeSetList.size();
         return Database.LoadAll() || Database.AnimeSetList.size() != before;
       },
       "データが壊れています: data\\database\\AnimeSet.dat (16777216 バイトを超えるファイルは読み込みません)"},
      {"a stage a byte over its cap",
       [](const fs::path&) { PlantSparseFile("data/stg4/big.stg4_000", kMaxStageFileBytes + 1); },
       [](const fs::path&) {
         Stage.Width = 77;
         return LoadStageForPlay("data\\stg4\\big.stg4_000", false, nullptr) || Stage.Width != 77;
       },
       "データが壊れています: data\\stg4\\big.stg4_000 (16777216 バイトを超えるファイルは読み込みません)"},
      {"a stage of 1 GiB", [](const fs::path&) { PlantSparseFile("data/stg4/big.stg4_000", uint64_t{1} << 30); },
       [](const fs::path&) { return LoadStageForPlay("data\\stg4\\big.stg4_000", false, nullptr); },
       "データが壊れています: data\\stg4\\big.stg4_000 (16777216 バイトを超えるファイルは読み込みません)"},
      {"a world map a byte over its cap",
       [](const fs::path&) { PlantSparseFile("data/WorldMap.dat", cWorldMap::kMaxFileBytes + 1); },
       [](const fs::path&) {
         cWorldMap map;
         return LoadFile(map, "data\\WorldMap.dat", cWorldMap::kMaxFileBytes);
       },
       "データが壊れています: data\\WorldMap.dat (68157440 バイトを超えるファイルは読み込みません)"},
  };
  const auto before = testutil::FolderTree(outside_);
  const long peakBefore = PeakResidentKiB();
  for (size_t i = 0; i < attacks.size(); ++i) {
    const Attack& attack = attacks[i];
    SCOPED_TRACE(attack.name);
    const fs::path project = scratch_.path() / "projects" / std::to_string(i);
    fs::create_directories(project);
    const testutil::CurrentDirectoryScope inProject(project);
    if (attack.plant) attack.plant(outside_);
    EXPECT_FALSE(attack.succeeds(outside_));
    if (!attack.reported.empty()) {
      EXPECT_NE(ReportText().find(attack.reported + "\r\n"), std::string::npos);
    }
  }
  EXPECT_EQ(testutil::FolderTree(outside_), before);
  EXPECT_LT(PeakResidentKiB() - peakBefore, 64 * 1024);
}

}  // namespace
