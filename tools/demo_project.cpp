#include "demo_project.h"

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

// Each world map stage twice: where the world map finds it and where the
// challenge select does; the test-play stages once. Placed objects and the
// stage palette name entries of the common palette, which validation counts.
bool WriteStages(const cCommonPalette& commonPalette) {
  LoadContext.commonPalette = commonPalette.Sizes();
  for (const DemoStage& demoStage : DemoStages()) {
    cStage stage = BuildDemoStage(demoStage, commonPalette);
    if (!SaveFile(stage, demoStage.file)) return false;
  }
  int challenge = 0;
  for (const DemoStage& demoStage : ChallengeStages()) {
    cStage stage = BuildDemoStage(demoStage, commonPalette);
    if (!SaveFile(stage, ChallengeStageFile(++challenge).c_str())) return false;
  }
  for (const DemoStage& demoStage : TestPlayStages()) {
    cStage stage = BuildDemoStage(demoStage, commonPalette);
    if (!SaveFile(stage, demoStage.file)) return false;
  }
  return true;
}

// The data files, in the order start-up loads them. Every record validates
// against the databases' sizes while it is saved, as it will while it loads.
bool WriteDataFiles() {
  cDatabase database = BuildDemoDatabase();
  if (!SaveAllDatabases(database)) return false;
  PublishDatabaseSizes(database);

  cSystemData system = BuildDemoSystemData();
  system.Normalize(LoadContext.bgmCount);
  cWorldMap worldMap = BuildDemoWorldMap();
  cCommonPalette commonPalette = BuildDemoCommonPalette();
  return SaveAt(system, DataPath::kSystemDat) && SaveAt(worldMap, DataPath::kWorldMap) &&
         SaveAt(commonPalette, DataPath::kCommonPalette) && WriteStages(commonPalette);
}

// System.ini as a game ships it: the project's number settings written
// out with CR LF line ends, ended by the "Exit" line the reader requires.
bool WriteSystemIni() {
  std::string text;
  const cSystemData system = BuildDemoSystemData();
  for (const cOptionEntry& entry : system.IniEntries)
    if (entry.nIniKind == kIniKindNumber) text += entry.IniKey + "=" + std::to_string(entry.nIniValue) + "\r\n";
  text += "Exit\r\n";
  return WriteFileAtomically("System.ini", std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace

bool WriteDemoProject(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return false;
  const CurrentDirectory inFolder(folder, error);
  if (error) return false;
  const LoadContextKeeper keeper;
  return CreateFolders() && WriteDataFiles() && WriteSystemIni() && WriteDemoPictures() && WriteDemoBlendTables() &&
         WriteDemoSounds();
}

}  // namespace demo
