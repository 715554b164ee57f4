#include "demo_player_files.h"

#include <string>
#include <string_view>

#include "byte_buffer.h"
#include "data/data_file.h"
#include "data/data_paths.h"
#include "data/player_settings.h"
#include "data/ranking.h"
#include "data/replay.h"
#include "data/save_data.h"
#include "data/save_slot.h"
#include "data/user_option.h"
#include "input/key_config.h"
#include "platform/folders.h"
#include "platform/host_path.h"
#include "platform/whole_file.h"

namespace demo {
namespace {

// Makes the project's System.dat and world map the ones a progress is
// fitted to while it is saved, for its lifetime, and keeps the save-slot
// list that saving a slot marks.
class ProjectInPlace {
 public:
  explicit ProjectInPlace(const PlayerFilesProject& project)
      : system_(SystemData), worldMap_(WorldMap), slots_(SaveSlotList) {
    SystemData = project.system;
    WorldMap = project.worldMap;
  }
  ~ProjectInPlace() {
    SystemData = system_;
    WorldMap = worldMap_;
    SaveSlotList = slots_;
  }
  ProjectInPlace(const ProjectInPlace&) = delete;
  ProjectInPlace& operator=(const ProjectInPlace&) = delete;

 private:
  cSystemData system_;
  cWorldMap worldMap_;
  cCheckedVector<cSaveSlot> slots_;
};

constexpr std::string_view kPlayerFolders[] = {"user_data\\story", "user_data\\challenge", "user_data\\free",
                                               "user_data\\rpl4"};
constexpr std::string_view kPlayerName = "KRV";

const char* PathOf(int path) { return DataPathTable[path].c_str(); }

bool CreatePlayerFolders() {
  for (std::string_view folder : kPlayerFolders)
    if (!CreateStoredFolder(folder)) return false;
  return true;
}

// A window moved and resized, no back-end question, and options changed
// from every default.
bool WriteSettings() {
  cWindowSetting window;
  window.Set(64, 48, 800, 600, 0);
  cBootSetting boot;
  boot.bDontAsk = 1;
  cUserOption option;
  option.ColorScheme = 3;
  option.SeVolume = 5;
  option.RankingEntryMode = 1;
  option.RankingEntryName = std::string(kPlayerName);
  return SaveFile(window, PathOf(DataPath::kWindow)) && SaveFile(boot, PathOf(DataPath::kBoot)) &&
         SaveFile(option, PathOf(DataPath::kOption));
}

// The built-in keys, selected as the configured ones, in the file's layout.
bool WriteKeyConfig() {
  KEYCONFIGDATA config{};
  SetDefaultKeyConfig(&config);
  config.nMode = 1;
  ByteBuffer bytes;
  for (const KEYCONFIGDATA::Entry& entry : config.Entries) {
    bytes.U32Le(static_cast<uint32_t>(entry.nDevice));
    bytes.U16Le(static_cast<uint16_t>(entry.wCode));
    bytes.U16Le(static_cast<uint16_t>(entry.wReserved));
  }
  for (int32_t word : {config.nCount, config.nJoyNum, config.nMode}) bytes.U32Le(static_cast<uint32_t>(word));
  const std::vector<uint8_t> image = bytes.Take();
  return WriteFileAtomically(ResolveHostPathForWrite(DataPathTable[DataPath::kKeyConfig]), image);
}

// A story progress at map stage `stage` with the stages before it cleared.
cSaveData StoryProgress(const PlayerFilesProject& project, size_t stage) {
  cSaveData progress;
  const DemoStage& at = project.mapStages[stage];
  progress.SetStageName(at.file, 0, 0, 0);
  progress.nStageNo = at.clearFlag;
  for (size_t cleared = 0; cleared < stage; ++cleared) progress.ClearFlags[project.mapStages[cleared].clearFlag] = 1;
  progress.nStartLives = 3;
  progress.nLives = 2;
  progress.nRunScore = 1200 * static_cast<int32_t>(stage + 1);
  progress.RankingName = std::string(kPlayerName);
  return progress;
}

// Slot 1 at the second map stage and slot 3 at the last one.
bool WriteStorySlots(const PlayerFilesProject& project) {
  if (project.mapStages.size() < 2) return true;
  cSaveData early = StoryProgress(project, 1);
  cSaveData late = StoryProgress(project, project.mapStages.size() - 1);
  return early.SaveSlot(0) && late.SaveSlot(2);
}

// The first challenge cleared and the second open.
bool WriteChallengeProgress(const PlayerFilesProject& project) {
  cSaveData progress;
  progress.nChallengesOpen = 2;
  progress.Normalize();
  if (!progress.ChallengeResults.empty()) {
    progress.ChallengeResults[0].bPairCleared = 1;
    progress.ChallengeResults[0].nPairBest = 2400;
  }
  if (!project.challenges.empty()) progress.SetStageName(project.challenges[0].file, 0, 0, 0);
  return SaveFile(progress, PathOf(DataPath::kChallengeSave));
}

// A ranking of stage file `file` in play mode `mode` with a few lines in
// every table.
bool WriteRanking(int32_t mode, const char* file) {
  cSaveData progress;
  progress.SetStageName(file, 0, 0, 0);
  cRanking ranking;
  for (int32_t kind = 0; kind < kRankTableCount; ++kind) {
    ranking.Tables[kind].Insert(kPlayerName, 3000 + 100 * kind);
    ranking.Tables[kind].Insert("abc", 1500 + 10 * kind);
  }
  return SaveRanking(ranking, mode, progress.StageBase, 0, 0, 0);
}

bool WriteRankings(const PlayerFilesProject& project) {
  return (project.mapStages.empty() || WriteRanking(kPlayStory, project.mapStages[0].file)) &&
         (project.challenges.empty() || WriteRanking(kPlayChallenge, ChallengeStageFile(1).c_str())) &&
         (project.testPlayStages.empty() || WriteRanking(kPlayFree, project.testPlayStages[0].file));
}

// A replay of the first story stage: a pause, a walk right with jumps, a
// walk back.
bool WriteReplay(const PlayerFilesProject& project) {
  if (project.mapStages.empty()) return true;
  constexpr int16_t kRight = 2, kLeft = 1, kJump = 1;
  cReplay recording;
  recording.Seed = 4242;
  const struct {
    int frames;
    ReplayFrame frame;
  } kSteps[] = {{60, {}}, {90, {kRight, 0}}, {20, {kRight, kJump}}, {60, {kRight, 0}},
                {20, {0, kJump}}, {80, {kLeft, 0}}, {40, {}}};
  for (const auto& step : kSteps)
    for (int frame = 0; frame < step.frames; ++frame) recording.AddFrame(step.frame);
  cStage stage = BuildDemoStage(project.mapStages[0], project.commonPalette);
  cSaveData progress = StoryProgress(project, 0);
  const std::string path = kReplayFolder + DefaultReplayName(progress);
  return recording.WriteReplayFile(path.c_str(), stage, stage, progress);
}

}  // namespace

bool WritePlayerFiles(const PlayerFilesProject& project) {
  const ProjectInPlace inPlace(project);
  return CreatePlayerFolders() && WriteSettings() && WriteKeyConfig() && WriteStorySlots(project) &&
         WriteChallengeProgress(project) && WriteRankings(project) && WriteReplay(project);
}

}  // namespace demo
