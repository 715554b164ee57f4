// The player-file checker, the play fuzzer's judge of a damaged player
// file: each file the demo's player has can be used as written, and not
// once it is cut short or made newer than this program, but for
// KeyConfig.dat, which has no version and of which the program takes as
// many bytes as there are; a file that is not a player file is refused.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data/record.h"
#include "data/replay.h"
#include "demo_project.h"
#include "program_run.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;

enum class Damage { kNone, kCut, kNewer };

class PlayerFileCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(demo::WriteDemoProjectWithPlayerFiles(game_)); }

  // The checker's exit status for stored file `stored` with `damage` done
  // to it; the file is put back afterwards.
  int CheckDamaged(const std::string& stored, Damage damage) const {
    const fs::path host = HostPath(stored);
    const std::string bytes = testutil::ReadFileBytes(host);
    std::string damaged = bytes;
    if (damage == Damage::kCut) damaged.resize(bytes.size() / 2);
    if (damage == Damage::kNewer)
      for (int i = 0; i < 4; ++i) damaged[static_cast<size_t>(i)] = static_cast<char>((CurDataVersion + 1) >> (8 * i));
    testutil::WriteFileBytes(host, damaged);
    const int status = Check(stored);
    testutil::WriteFileBytes(host, bytes);
    return status;
  }

  int Check(const std::string& stored) const {
    // Sanitized, on a loaded machine.
    constexpr testutil::ProgramRun::Ms kCheckLimit(120000);
    testutil::ProgramRun run(KORVANE4_PLAYER_FILE_CHECKER, game_, "check", {".", stored}, {});
    EXPECT_TRUE(run.Started());
    return run.ExitCode(kCheckLimit).value_or(-1);
  }

  fs::path HostPath(std::string stored) const {
    for (char& c : stored)
      if (c == '\\') c = '/';
    return game_ / stored;
  }

  testutil::ScratchDir scratch_;
  const fs::path game_ = scratch_.path() / "game";
};

TEST_F(PlayerFileCheckTest, EachPlayerFileCanBeUsedAsWrittenAndNotOnceCutShortOrNewer) {
  const struct {
    std::string file;
    int cutOrNewer;  // the checker's status for the damaged file
  } kFiles[] = {
      {"user_data\\Window.dat", 1},
      {"user_data\\Boot.dat", 1},
      {"user_data\\Option.dat", 1},
      {"user_data\\KeyConfig.dat", 0},
      {"user_data\\story\\Story01.dat", 1},
      {"user_data\\challenge\\Challenge.dat", 1},
      {"user_data\\story\\stage1.rkg", 1},
      {kReplayFolder + "stage1_00." + kReplayExtension, 1},
  };
  for (const auto& file : kFiles) {
    EXPECT_EQ(CheckDamaged(file.file, Damage::kNone), 0) << file.file;
    EXPECT_EQ(CheckDamaged(file.file, Damage::kCut), file.cutOrNewer) << file.file << " cut short";
    EXPECT_EQ(CheckDamaged(file.file, Damage::kNewer), file.cutOrNewer) << file.file << " newer";
  }
}

TEST_F(PlayerFileCheckTest, AFileThatIsNotAPlayerFileIsRefused) {
  EXPECT_EQ(Check("data\\System.dat"), 2);
  EXPECT_EQ(Check("user_data\\Missing.dat"), 2);
}

}  // namespace
