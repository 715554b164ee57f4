// The whole game as a player meets it: the real program started in a copy
// of a project folder with no stage named, on SDL's dummy display, played
// from its title by keys counted in frames (so the road is the same on a
// loaded machine), closed in order, and every file it wrote loaded again
// with the project's own loaders.
//
// On the demo the road is known: a new story, the world map, the first
// stage entered, a death in its first pit and a retry, the stage cleared
// and its replay saved (F1), the story saved into slot 1 and back to the
// title, the story continued from slot 1, the stage entered again and lost
// to a game over, the options, the replay entry (its dialog, with no one to
// choose a file, is cancelled) and the title's quit entry. The saved replay
// then plays back to the same world, frame by frame, in this build and in
// the release build. A second road on the demo plays its first challenge
// from the title to a clear, registers the result in the ranking and
// checks the ranking and the challenge record on disk. A project the test
// does not know (the one KORVANE4_PLAYTHROUGH_PROJECT names, else the
// generator's second project) is played on a generic road once for every
// entry its title shows: that entry, then a fixed number of frames of
// walking, jumping, deciding and cancelling, then a terminate signal.
//
// Damaged copies of the demo (a stage file cut short, a save slot that is
// not one) are refused with a clear message, the program closes in order
// and nothing is lost or written outside the copy.

#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "data/data_file.h"
#include "data/player_settings.h"
#include "data/ranking.h"
#include "data/replay.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "data/user_option.h"
#include "demo_project.h"
#include "platform/input/key_script.h"
#include "platform/message_box.h"
#include "program_run.h"
#include "replay_check.h"
#include "scenes/scene_manager.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using testutil::ProgramRun;
using Ms = ProgramRun::Ms;

// Sanitized, paced at 60 frames a second, on a loaded 2-core machine.
constexpr Ms kRoadLimit(900000);
// A road that closes the game has it closed by this many frames (30 s at
// 60 a second) after its last key; a game still running then strayed from
// the road, and the key script's end has it say where it stands and close.
constexpr int kFramesBeyondTheRoad = 1800;
constexpr const char* kProjectVariable = "KORVANE4_PLAYTHROUGH_PROJECT";

// A key script counted in frames: taps of 5 frames and longer holds.
class Road {
 public:
  Road& Tap(int frame, const char* key) { return Hold(frame, frame + 5, key); }
  Road& Hold(int from, int to, const char* key) {
    script_ += std::to_string(from) + "f:+" + key + " " + std::to_string(to) + "f:-" + key + " ";
    last_ = std::max(last_, to);
    return *this;
  }
  // The script's end: a run still going at `frame` has strayed.
  Road& EndAt(int frame) {
    script_ += std::to_string(frame) + "f:end ";
    return *this;
  }
  const std::string& Script() const { return script_; }
  int LastFrame() const { return last_; }

 private:
  std::string script_;
  int last_ = 0;
};

// The demo's road, frame by frame (the title at frame 1).
Road DemoRoad() {
  Road road;
  road.Tap(40, "Z");  // a new story
  // The world map: four cells right to the first stage, which opens its
  // prompt on a decide; up to its first row, which starts it.
  road.Hold(70, 130, "RIGHT").Tap(140, "Z").Tap(150, "UP").Tap(160, "Z");
  // Walking right without a jump falls into the first pit; the retry
  // prompt retries.
  road.Hold(260, 800, "RIGHT").Tap(820, "Z");
  // The retry cleared: walking right, jumping the pits, walls and enemies
  // to the goal; a decide leaves the results for the map.
  road.Hold(985, 1980, "RIGHT");
  for (int jump : {1276, 1354, 1534, 1614, 1764, 1889}) road.Hold(jump, jump + 20, "Z");
  road.Hold(1945, 1946, "0x70");  // F1 for one frame: the replay is saved under its proposed name
  road.Tap(2050, "Z");
  // Cancel on the map opens the save slots: save into slot 1 (the prompt
  // asks, its second row preselected), back to the menu, and its fourth
  // entry back to the title, confirmed.
  road.Tap(2100, "X").Tap(2130, "Z").Tap(2150, "Z").Tap(2165, "UP").Tap(2180, "Z").Tap(2200, "X");
  road.Tap(2220, "DOWN").Tap(2235, "DOWN").Tap(2250, "DOWN").Tap(2265, "Z").Tap(2280, "UP").Tap(2295, "Z");
  // Continue from slot 1 on the map; the stage again, lost in the first
  // pit twice: a retry, then the game over, which leads to the title.
  road.Tap(2340, "DOWN").Tap(2355, "Z").Tap(2375, "Z");
  road.Tap(2420, "Z").Tap(2435, "UP").Tap(2450, "Z");
  road.Hold(2640, 3600, "RIGHT").Tap(3100, "Z").Tap(3750, "Z");
  // The options (four rows down from continue), left with cancel; the
  // replay entry above them, whose dialog is cancelled; the quit entry.
  road.Tap(3800, "DOWN").Tap(3815, "DOWN").Tap(3830, "DOWN").Tap(3845, "DOWN").Tap(3860, "Z");
  road.Tap(3900, "X").Tap(3915, "X").Tap(3930, "X");
  road.Tap(3960, "UP").Tap(3975, "Z");
  road.Tap(4000, "DOWN").Tap(4015, "DOWN").Tap(4030, "Z");
  return road;
}

// The demo's challenge road (the title at frame 1): the challenge select,
// its first challenge (the first stage of the story) cleared with the jumps
// of the story's road, the result registered in the ranking by F3 (the
// name-entry dialog answers headless with the options' name), the ranking
// shown until a decide, a decide leaving the results for the challenge
// select, cancel back to the title and its quit entry.
Road ChallengeRoad() {
  Road road;
  road.Tap(40, "DOWN").Tap(55, "DOWN").Tap(70, "Z");  // the title's third entry
  road.Tap(160, "Z");                                 // the first challenge
  // Its play starts at frame 339, after the fade and the banners.
  constexpr int kPlay = 339;
  road.Hold(kPlay + 6, kPlay + 1001, "RIGHT");
  for (int jump : {297, 375, 555, 635, 785, 910}) road.Hold(kPlay + jump, kPlay + jump + 20, "Z");
  // The results from frame 1334 on.
  road.Hold(1400, 1401, "0x72").Tap(1460, "Z");  // F3 registers; a decide closes the ranking
  road.Tap(1500, "Z").Tap(1560, "X");           // leave the results, then the challenge select
  road.Tap(1600, "DOWN").Tap(1615, "DOWN").Tap(1630, "DOWN").Tap(1645, "DOWN").Tap(1665, "Z");  // quit
  return road;
}

// A road for a project the test does not know: the title's entry on
// `row` (counted from the top), then ten seconds of walking right and left,
// jumping, deciding and cancelling.
Road GenericRoad(int row) {
  Road road;
  for (int down = 0; down < row; ++down) road.Tap(30 + 15 * down, "DOWN");
  const int start = 60 + 15 * row;
  road.Tap(start, "Z");
  for (int at = start + 60; at < start + 660; at += 120) {
    road.Hold(at, at + 50, "RIGHT").Hold(at + 60, at + 90, "LEFT");
    road.Hold(at + 20, at + 40, "Z").Tap(at + 100, "Z").Tap(at + 110, "X");
  }
  return road;
}

// The entries the title of the project in `game` shows, top to bottom, as
// the title scene lists them: the enabled ones, or a new story alone.
std::vector<int32_t> ShownTitleEntries(const fs::path& game) {
  const testutil::CurrentDirectoryScope inGame(game);
  cSystemData system;
  std::vector<int32_t> shown;
  if (!LoadFile(system, "data\\System.dat")) return shown;
  for (int32_t entry = 0; entry < std::min(static_cast<int32_t>(system.TitleMenu.size()), kTitleMenuCount); ++entry)
    if (system.TitleMenu[entry].enabled != 0) shown.push_back(entry);
  if (shown.empty()) shown.push_back(kTitleNewStory);
  return shown;
}

// What a start in `game` says on standard error: nothing, or in a folder
// without System.ini the program's own box that it could not read it (the
// program goes on with the file's defaults), answered with OK as a box no
// one sees.
// The program finds its files whatever the case of their names.
std::string ExpectedErrorOutput(const fs::path& game) {
  const auto isIni = [](const fs::directory_entry& entry) {
    std::string name = entry.path().filename().string();
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name == "system.ini" && entry.is_regular_file();
  };
  if (std::ranges::any_of(fs::directory_iterator(game), isIni)) return "";
  return reinterpret_cast<const char*>(u8"[エラー] System.ini の読み込みに失敗しました！ -> OK\n");
}

// A file of the player's folder, loaded again by the loader of its kind.
struct Reload {
  bool known = false;
  bool loaded = false;
};
Reload LoadAgain(const fs::path& relative) {
  const std::string name = relative.filename().string();
  const std::string folder = relative.parent_path().filename().string();
  std::string stored = relative.string();
  for (char& c : stored)
    if (c == '/') c = '\\';
  static const std::regex kStorySlot("Story[0-9]+\\.dat");
  if (std::regex_match(name, kStorySlot) || name == "Challenge.dat") {
    cSaveData save;
    return {true, LoadFile(save, stored.c_str())};
  }
  if (name == "Option.dat") {
    cUserOption option;
    return {true, LoadFile(option, stored.c_str())};
  }
  if (name == "Window.dat") {
    cWindowSetting place;
    return {true, LoadFile(place, stored.c_str())};
  }
  if (name == "Boot.dat") {
    cBootSetting boot;
    return {true, LoadFile(boot, stored.c_str())};
  }
  if (name.find(".rpl4_") != std::string::npos) {
    cReplay replay;
    cStage settings;
    cSaveData progress;
    const cStage stageBefore = Stage;
    const bool read = replay.ReadReplayFile(stored.c_str(), settings, progress);
    Stage = stageBefore;
    return {true, read};
  }
  if (folder == "story" || folder == "challenge" || folder == "free") {
    cRanking ranking;
    return {true, LoadFile(ranking, stored.c_str())};
  }
  return {};
}

// What a report log says of a run that its key script ended: where the
// game stood (the scene, the play scene's state, the stage), or "".
std::string WhereTheRoadStrayed(const std::string& report) {
  static const std::regex kEnded("KeyScript : ended in scene (-?[0-9]+), play state (-?[0-9]+), stage ([^\r\n]*)");
  static constexpr const char* kScenes[] = {"the title", "the world map", "the save slots", "the challenge select",
                                            "the stage play", "the options"};
  static constexpr const char* kPlayStates[] = {"fade-in", "start banner", "play", "pause menu",
                                                "results", "retry prompt", "game over", "fade-out"};
  std::smatch ended;
  if (!std::regex_search(report, ended, kEnded)) return "";
  const auto named = [](const auto& names, const std::string& number) {
    const size_t index = static_cast<size_t>(std::stoi(number));
    return index < std::size(names) ? std::string(names[index]) : "kind " + number;
  };
  std::string where = named(kScenes, ended[1]);
  if (std::stoi(ended[1]) == kScenePlay) where += " (" + named(kPlayStates, ended[2]) + ", " + ended[3].str() + ")";
  return where;
}

// Every file below `folder`, by path relative to it, with its bytes.
std::map<fs::path, std::string> FilesBelow(const fs::path& folder) {
  std::map<fs::path, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder)] = testutil::ReadFileBytes(entry.path());
  return files;
}

// Every replay in the folder's replay folder plays back to the same world
// checksums, frame by frame, in this build and (when it is built) the
// release build; the replays checked.
std::vector<std::string> ExpectReplaysPlayTheSameInBothBuilds(const fs::path& game) {
  std::vector<std::string> checked;
  const fs::path folder = game / "user_data" / "rpl4";
  if (!fs::exists(folder)) return checked;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".rpl4_") == std::string::npos) continue;
    const std::string replay = kReplayFolder + entry.path().filename().string();
    SCOPED_TRACE(replay);
    checked.push_back(replay);
    const testutil::ReplayCheck test = testutil::CheckReplay(KORVANE4_REPLAY_CHECKER, game, replay, "check_test");
    EXPECT_EQ(test.exitCode, 0) << test.errors;
    EXPECT_FALSE(test.lines.empty());
    const char* releaseChecker = testutil::ReleaseReplayChecker();
    if (releaseChecker == nullptr) continue;
    const testutil::ReplayCheck release = testutil::CheckReplay(releaseChecker, game, replay, "check_release");
    EXPECT_EQ(release.exitCode, 0) << release.errors;
    EXPECT_EQ(release.lines, test.lines) << "the builds part";
  }
  return checked;
}

class PlayThroughTest : public testutil::LoggedTest {
 protected:
  ProgramRun::Variables Environment(const Road& road) const {
    return {{"SDL_VIDEODRIVER", "dummy"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"XDG_RUNTIME_DIR", scratch_.path().string()},
            {"KORVANE4_FROM_EDITOR", std::nullopt},
            {"KORVANE4_EDITOR_SOCKET", std::nullopt},
            {kProjectVariable, std::nullopt},
            {kKeyScriptVariable, road.Script()},
            {kMessageBoxAnswerVariable, std::nullopt}};
  }

  // Plays `road` in `game` (a copy the test owns) from the title. Without
  // `closesItself` the run is ended by a terminate signal once the road
  // has had time to be played at its pace (it is played the same however
  // far it got). Checks what holds for every project: the program closed
  // in order, said nothing on standard error, and every file it wrote or
  // changed loads again; returns those files.
  std::set<fs::path> PlayFromTheTitle(const fs::path& game, const Road& road, bool closesItself) {
    const std::map<fs::path, std::string> before = FilesBelow(game);
    Road played = road;
    if (closesItself) played.EndAt(road.LastFrame() + kFramesBeyondTheRoad);
    ProgramRun run(KORVANE4_PROGRAM, game, game.filename().string(), {}, Environment(played));
    EXPECT_TRUE(run.Started());
    if (!closesItself) {
      // Twice the road's frames at 60 a second: the road's end, or as far
      // as a slow machine got.
      EXPECT_EQ(run.ExitCode(Ms(road.LastFrame() * 2 * 1000 / 60)), std::nullopt) << "ended before its road";
      run.Signal(SIGTERM);
    }
    EXPECT_EQ(run.ExitCode(closesItself ? kRoadLimit : testutil::kHangLimit), 0) << run.ErrorOutput();
    EXPECT_EQ(run.ErrorOutput(), ExpectedErrorOutput(game));
    const std::string report = testutil::ReadFileBytes(game / "Report_Game.txt");
    EXPECT_EQ(WhereTheRoadStrayed(report), "") << "the game did not close within " << kFramesBeyondTheRoad
                                              << " frames after the road's last key (frame " << road.LastFrame()
                                              << "); this is where it stood";
    EXPECT_EQ(report.find("abandoned"), std::string::npos) << report;
    EXPECT_EQ(report.find("err "), std::string::npos) << report;

    std::set<fs::path> written;
    const testutil::CurrentDirectoryScope inGame(game);
    for (const auto& [path, bytes] : FilesBelow(game)) {
      const auto old = before.find(path);
      if (old != before.end() && old->second == bytes) continue;
      written.insert(path);
      if (*path.begin() != "user_data") continue;  // the report logs
      const Reload reload = LoadAgain(path);
      EXPECT_TRUE(reload.known) << "a file of no known kind: " << path;
      EXPECT_TRUE(reload.loaded) << path;
    }
    return written;
  }

  const fs::path demo_ = scratch_ / "demo";
};

TEST_F(PlayThroughTest, TheDemoIsPlayedThroughFromItsTitle) {
  ASSERT_TRUE(demo::WriteDemoProject(demo_));
  const std::set<fs::path> written = PlayFromTheTitle(demo_, DemoRoad(), true);
  EXPECT_TRUE(written.contains(fs::path("user_data") / "story" / "Story01.dat"));
  EXPECT_TRUE(written.contains(fs::path("user_data") / "Window.dat"));
  EXPECT_TRUE(written.contains(fs::path("user_data") / "Option.dat")) << "the options scene saves as it is left";
  {
    // The save was made on the first stage's point of the map.
    const testutil::CurrentDirectoryScope inGame(demo_);
    cSaveData save;
    ASSERT_TRUE(LoadFile(save, "user_data\\story\\Story01.dat"));
    EXPECT_EQ(std::pair(save.MapX, save.MapY), std::pair(8, 11));
    EXPECT_EQ(save.nSlot, 0);
  }
  EXPECT_EQ(ExpectReplaysPlayTheSameInBothBuilds(demo_),
            std::vector<std::string>{kReplayFolder + "stage1_00." + kReplayExtension});
}

// A project the program was not shaped around, on the generic road, once
// for every entry its title shows: a copy of the folder
// KORVANE4_PLAYTHROUGH_PROJECT names, or without it the second project of
// the generator (no story, 24-bit colours on a DirectDraw full screen,
// Shift-JIS folder names, MIDI only, no replays).
TEST_F(PlayThroughTest, AProjectTheProgramWasNotShapedAroundIsPlayedOnTheGenericRoad) {
  const char* named = std::getenv(kProjectVariable);
  const bool second = named == nullptr || *named == '\0';
  SCOPED_TRACE(second ? "the second project" : named);
  const fs::path project = scratch_ / "project";
  std::map<fs::path, std::string> original;
  if (second) {
    ASSERT_TRUE(demo::WriteSecondProject(project));
  } else {
    fs::copy(named, project, fs::copy_options::recursive);
    original = FilesBelow(named);
  }
  const std::vector<int32_t> entries = ShownTitleEntries(project);
  ASSERT_FALSE(entries.empty()) << "its System.dat does not load";
  for (size_t row = 0; row < entries.size(); ++row) {
    SCOPED_TRACE("title entry " + std::to_string(entries[row]));
    PlayFromTheTitle(project, GenericRoad(static_cast<int>(row)), entries[row] == kTitleQuit);
  }
  ExpectReplaysPlayTheSameInBothBuilds(project);
  if (!second) {
    EXPECT_EQ(FilesBelow(named), original) << "the named folder itself is never written";
  }
}

TEST_F(PlayThroughTest, TheDemosFirstChallengeIsClearedRankedAndRecordedFromTheTitle) {
  ASSERT_TRUE(demo::WriteDemoProject(demo_));
  const std::set<fs::path> written = PlayFromTheTitle(demo_, ChallengeRoad(), true);
  const fs::path challenges = fs::path("user_data") / "challenge";
  ASSERT_TRUE(written.contains(challenges / "Challenge.dat"));
  ASSERT_TRUE(written.contains(challenges / "c01.rkg"));
  const testutil::CurrentDirectoryScope inGame(demo_);
  cSaveData record;
  ASSERT_TRUE(LoadFile(record, "user_data\\challenge\\Challenge.dat"));
  ASSERT_GE(record.ChallengeResults.size(), 1u);
  EXPECT_EQ(record.ChallengeResults[0].bPairCleared, 1);
  const int32_t score = record.ChallengeResults[0].nPairBest;
  EXPECT_GT(score, 0) << "the coins taken on the way";
  EXPECT_EQ(record.nTotalBest, score);
  EXPECT_EQ(record.nChallengesOpen, 2);
  cRanking ranking;
  ASSERT_TRUE(LoadFile(ranking, "user_data\\challenge\\c01.rkg"));
  ASSERT_FALSE(ranking.Tables.empty());
  ASSERT_FALSE(ranking.Tables[0].Entries.empty());
  EXPECT_EQ(ranking.Tables[0].Entries[0].nValue, score) << "the score's table holds the new entry first";
  EXPECT_EQ(ranking.Tables[0].Entries[0].Name, cUserOption{}.RankingEntryName);
}

// A stage file cut short is refused when the map's prompt loads it: its
// message names it and the program closes in order, with exit status 1 for
// the failure. A save slot that is not one is refused in the continue list,
// which stays, and is named on standard error and in the report log; the
// road then quits (exit status 0). Either way no file of the copy is lost
// or changed but the player's own (the log and the window place), and
// nothing is written beside it.
TEST_F(PlayThroughTest, DamagedCopiesAreRefusedClearlyAndNothingIsLost) {
  struct Case {
    const char* name;
    fs::path spoilt;  // relative to the copy
    std::function<void(const fs::path&)> spoil;
    Road road;
    bool boxed;  // told in a message box, which ends the game; else on standard error and in the report log
  };
  Road toTheStage;
  toTheStage.Tap(40, "Z").Hold(70, 130, "RIGHT").Tap(140, "Z").Tap(150, "UP").Tap(160, "Z");
  Road toTheSlot;
  toTheSlot.Tap(30, "DOWN").Tap(45, "Z").Tap(65, "Z").Tap(85, "X");
  toTheSlot.Tap(105, "DOWN").Tap(120, "DOWN").Tap(135, "DOWN").Tap(150, "DOWN").Tap(165, "DOWN").Tap(180, "Z");
  const Case cases[] = {
      {"stage", fs::path("data") / "stg4" / "stage1.stg4_000",
       [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }, toTheStage, true},
      {"slot", fs::path("user_data") / "story" / "Story01.dat",
       [](const fs::path& file) {
         fs::create_directories(file.parent_path());
         testutil::WriteFileBytes(file, std::string("\x11\x03\x00\x00not a save", 14));
       },
       toTheSlot, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path game = scratch_ / c.name;
    ASSERT_TRUE(demo::WriteDemoProject(game));
    c.spoil(game / c.spoilt);
    const std::map<fs::path, std::string> before = FilesBelow(game);
    std::set<fs::path> beside;
    for (const auto& entry : fs::directory_iterator(scratch_.path())) beside.insert(entry.path().filename());

    ProgramRun run(KORVANE4_PROGRAM, game, c.name, {}, Environment(c.road));
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.ExitCode(kRoadLimit), c.boxed ? 1 : 0) << run.ErrorOutput();
    std::string stored = c.spoilt.string();
    std::replace(stored.begin(), stored.end(), '/', '\\');
    const std::string report = testutil::ReadFileBytes(game / "Report_Game.txt");
    EXPECT_NE(run.ErrorOutput().find(c.spoilt.string()), std::string::npos) << run.ErrorOutput();
    EXPECT_TRUE(c.boxed || report.find(stored) != std::string::npos) << report;
    EXPECT_EQ(report.find("abandoned"), std::string::npos) << report;

    for (const auto& [path, bytes] : before) {
      if (path == "Report_Game.txt" || path == fs::path("user_data") / "Window.dat") continue;
      EXPECT_EQ(testutil::ReadFileBytes(game / path), bytes) << path;
    }
    for (const auto& entry : fs::directory_iterator(scratch_.path())) {
      const std::string name = entry.path().filename().string();
      if (beside.contains(name) || name.starts_with(c.name) || name.starts_with("korvane4-")) continue;
      ADD_FAILURE() << "written beside the copy: " << name;
    }
  }
}

}  // namespace
