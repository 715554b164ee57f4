#include "demo_project.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "data/data_file.h"
#include "data/data_paths.h"
#include "data/database_writer.h"
#include "data/load_context.h"
#include "demo_blend_tables.h"
#include "demo_content.h"
#include "demo_media.h"
#include "demo_palette.h"
#include "demo_player_files.h"
#include "platform/host_path.h"
#include "scenes/scene_manager.h"
#include "platform/folders.h"
#include "platform/whole_file.h"

namespace demo {
namespace {

// Makes `folder` the current directory for its lifetime.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::filesystem::path& folder, std::error_code& error)
      : previous_(std::filesystem::current_path(error)) {
    if (!error) std::filesystem::current_path(folder, error);
    entered_ = !error;
  }
  ~CurrentDirectory() {
    std::error_code ignored;
    if (entered_) std::filesystem::current_path(previous_, ignored);
  }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  std::filesystem::path previous_;
  bool entered_ = false;
};

// Keeps LoadContext as it was before the project's sizes were published.
class LoadContextKeeper {
 public:
  LoadContextKeeper() : saved_(LoadContext) {}
  ~LoadContextKeeper() { LoadContext = saved_; }
  LoadContextKeeper(const LoadContextKeeper&) = delete;
  LoadContextKeeper& operator=(const LoadContextKeeper&) = delete;

 private:
  cLoadContext saved_;
};

// The project's folders, each after the folder it lies in.
constexpr std::string_view kDataFolders[] = {"data", "data\\database", "data\\stg4", "user_data"};

bool CreateFolders() {
  for (std::string_view folder : kDataFolders)
    if (!CreateStoredFolder(folder)) return false;
  for (std::string_view folder : media::kFolders)
    if (!CreateStoredFolder(folder)) return false;
  return true;
}

bool SaveAt(cRecord& record, int path) { return SaveFile(record, DataPathTable[path].c_str()); }

// What a project made from the demo's pieces holds: its data files and the
// stages written where the world map (and test play) finds them and where
// the challenge select does.
struct ProjectContent {
  cDatabase database;
  cSystemData system;
  cWorldMap worldMap;
  std::span<const DemoStage> mapStages;  // where the world map finds them
  std::span<const DemoStage> challenges;
  std::span<const DemoStage> testPlayStages;
  std::string_view soundFolder;  // where the sound effects lie
};

// Placed objects and the stage palette name entries of the common palette,
// which validation counts.
bool WriteStages(const ProjectContent& content, const cCommonPalette& commonPalette) {
  LoadContext.commonPalette = commonPalette.Sizes();
  for (const std::span<const DemoStage> stages : {content.mapStages, content.testPlayStages}) {
    for (const DemoStage& demoStage : stages) {
      cStage stage = BuildDemoStage(demoStage, commonPalette);
      if (!SaveFile(stage, demoStage.file)) return false;
    }
  }
  int challenge = 0;
  for (const DemoStage& demoStage : content.challenges) {
    cStage stage = BuildDemoStage(demoStage, commonPalette);
    if (!SaveFile(stage, ChallengeStageFile(++challenge).c_str())) return false;
  }
  return true;
}

// The data files, in the order start-up loads them. Every record validates
// against the databases' sizes while it is saved, as it will while it loads.
bool WriteDataFiles(ProjectContent& content) {
  if (!SaveAllDatabases(content.database)) return false;
  PublishDatabaseSizes(content.database);
  content.system.nChallengeStages = static_cast<int32_t>(content.challenges.size());
  content.system.Normalize(LoadContext.bgmCount);
  cCommonPalette commonPalette = BuildDemoCommonPalette();
  return SaveAt(content.system, DataPath::kSystemDat) && SaveAt(content.worldMap, DataPath::kWorldMap) &&
         SaveAt(commonPalette, DataPath::kCommonPalette) && WriteStages(content, commonPalette);
}

// System.ini as a game ships it: the project's number settings written
// out with CR LF line ends, ended by the "Exit" line the reader requires.
bool WriteSystemIni(const cSystemData& system) {
  std::string text;
  for (const cOptionEntry& entry : system.IniEntries)
    if (entry.nIniKind == kIniKindNumber) text += std::string(entry.IniKey) + "=" + std::to_string(entry.nIniValue) + "\r\n";
  text += "Exit\r\n";
  return WriteFileAtomically("System.ini", std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// The sound effects moved from their folder to `soundFolder`, which may lie
// in a folder of its own (created here) in the project folder.
bool MoveSoundEffects(std::string_view soundFolder) {
  if (soundFolder == media::kEffectFolder) return true;
  const size_t name = StoredNameStart(soundFolder);
  return (name == 0 || CreateStoredFolder(soundFolder.substr(0, name - 1))) &&
         CopyStoredFolder(media::kEffectFolder, soundFolder) && RemoveStoredFolder(media::kEffectFolder);
}

// Removes the tunes the music database does not name.
bool RemoveUnnamedMusic(const cDatabase& database) {
  for (std::string_view tune : {media::kTitleMid, media::kStageOgg}) {
    const bool named = std::ranges::any_of(database.BgmList, [&](const cBgmDef& bgm) { return bgm.file == tune; });
    std::error_code error;
    if (!named && !std::filesystem::remove(ResolveHostPath(tune), error)) return false;
  }
  return true;
}

// The player's files of `content`'s project.
bool WriteContentPlayerFiles(const ProjectContent& content) {
  const cCommonPalette commonPalette = BuildDemoCommonPalette();
  return WritePlayerFiles({content.system, content.worldMap, commonPalette, content.mapStages, content.challenges,
                           content.testPlayStages});
}

// Writes `content` and every picture, sound and tune it names into
// `folder`, and with `playerFiles` the player's files, as WriteDemoProject
// says.
bool WriteProject(const std::filesystem::path& folder, ProjectContent& content, bool playerFiles) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return false;
  const CurrentDirectory inFolder(folder, error);
  if (error) return false;
  const LoadContextKeeper keeper;
  return CreateFolders() && WriteDataFiles(content) && (!playerFiles || WriteContentPlayerFiles(content)) &&
         WriteSystemIni(content.system) && WriteDemoPictures() &&
         WriteDemoBlendTables() && WriteDemoSounds() && MoveSoundEffects(content.soundFolder) &&
         RemoveUnnamedMusic(content.database);
}

// ---- The second project ------------------------------------------------------------

// Its sound effects' folder: a folder in a folder, both named with
// characters whose second byte is '\' ("ソ", "表"), the folders parted by
// '/' and the files by '\' as a project edited by hand may have them.
constexpr std::string_view kSecondSoundFolder = "音ソ/表示";

// `path` (in the effects' folder) as it lies in the second project's.
std::string InSecondSoundFolder(std::string_view path) {
  return std::string(kSecondSoundFolder) + std::string(path.substr(media::kEffectFolder.size()));
}

cSystemData SecondSystemData() {
  cSystemData system = BuildDemoSystemData();
  system.GameTitle = "表示ソフト能力";
  // No story and no free play: the title offers the challenges first.
  for (int32_t entry : {kTitleNewStory, kTitleContinue, kTitleStageFile}) system.TitleMenu[entry].enabled = 0;
  system.bReplay = 0;
  // Colours without a palette, on a 16-bit full screen drawn by DirectDraw,
  // with the frame rate shown.
  system.nColourMode = 1;
  const Rgb key = DemoPalette()[kKey];
  system.TransRed = key.r;
  system.TransGreen = key.g;
  system.TransBlue = key.b;
  system.nDDDepth = 1;
  system.IniEntries[kIniDirect3D].nIniValue = 0;
  system.IniEntries[kIniWindowMode].nIniValue = 0;
  system.IniEntries[kIniBpp].nIniValue = 0;
  system.IniEntries[kIniShowFps].nIniValue = 1;
  for (std::string& sound : system.SystemSounds) sound = InSecondSoundFolder(sound);
  return system;
}

// MIDI music only, and the sound effects in the second project's folder.
cDatabase SecondDatabase() {
  cDatabase database = BuildDemoDatabase();
  database.BgmList[kBgmStage].file = std::string(media::kTitleMid);
  for (cSoundDef& sound : database.SoundList)
    if (!sound.file.empty()) sound.file = InSecondSoundFolder(sound.file);
  return database;
}

ProjectContent DemoContent() {
  return {BuildDemoDatabase(), BuildDemoSystemData(), BuildDemoWorldMap(), DemoStages(), ChallengeStages(),
          TestPlayStages(),    media::kEffectFolder};
}

}  // namespace

bool WriteDemoProject(const std::filesystem::path& folder) {
  ProjectContent content = DemoContent();
  return WriteProject(folder, content, false);
}

bool WriteDemoProjectWithPlayerFiles(const std::filesystem::path& folder) {
  ProjectContent content = DemoContent();
  return WriteProject(folder, content, true);
}

bool WriteSecondProject(const std::filesystem::path& folder) {
  static const DemoStage kChallenges[] = {TurretStage(), SignStage()};
  ProjectContent content{SecondDatabase(), SecondSystemData(), cWorldMap(), {}, kChallenges, {}, kSecondSoundFolder};
  return WriteProject(folder, content, false);
}

}  // namespace demo
