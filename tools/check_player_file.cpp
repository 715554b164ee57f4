// check_player_file <project folder> <player file>: reads one of the
// player's files of a project (named relative to the project folder as the
// game names it, such as user_data\Option.dat) with the loader the program
// reads it with, after the project's data it is read against: the
// databases, System.dat, the world map and the common palette. Exit status
// 0 when the program can use the file; 1, with a line on standard error,
// when it cannot (it falls back to the defaults, shows an empty slot or
// ranking, or refuses the replay); 2 for a wrong command line, a file that
// is not a player file or a project whose data does not load.

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

#include "data/common_palette.h"
#include "data/data_file.h"
#include "data/data_paths.h"
#include "data/database.h"
#include "data/load_context.h"
#include "data/player_files.h"
#include "data/player_settings.h"
#include "data/ranking.h"
#include "data/replay.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "data/user_option.h"
#include "data/world_map.h"
#include "input/key_config.h"

namespace {

enum class Usable { kYes, kNo, kNotAPlayerFile };

const char* PathOf(int path) { return DataPathTable[path].c_str(); }

bool LoadProjectData() {
  if (!Database.LoadAll()) return false;
  PublishDatabaseSizes(Database);
  return LoadFile(SystemData, PathOf(DataPath::kSystemDat)) && LoadFile(WorldMap, PathOf(DataPath::kWorldMap)) &&
         LoadCommonPalette(PathOf(DataPath::kCommonPalette));
}

// `name` with '/' made '\' and in small letters, for telling the files apart.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

bool Names(std::string_view folded, int path) { return folded == Folded(DataPathTable[path]); }

// Whether the program's player-file reader can use `record` from `path`.
template <typename T>
Usable Read(T& record, const char* path) {
  return ReadPlayerFile(record, path) == PlayerFileRead::kRead ? Usable::kYes : Usable::kNo;
}

// Whether the program can use the player file at stored path `path`.
Usable CanBeUsed(const char* path) {
  const std::string folded = Folded(path);
  const auto under = [&folded](std::string_view folder) { return folded.starts_with(Folded(folder)); };
  if (Names(folded, DataPath::kWindow)) {
    cWindowSetting window;
    const WindowRoom anyPlace;
    return window.Load(path, anyPlace) ? Usable::kYes : Usable::kNo;
  }
  if (Names(folded, DataPath::kBoot)) {
    cBootSetting boot;
    return Read(boot, path);
  }
  if (Names(folded, DataPath::kOption)) {
    cUserOption option;
    return Read(option, path);
  }
  if (Names(folded, DataPath::kKeyConfig)) {
    KEYCONFIGDATA keys{};
    return LoadKeyConfig(path, &keys) != 0 ? Usable::kYes : Usable::kNo;
  }
  if (folded.ends_with(".rkg")) {
    cRanking ranking;
    return Read(ranking, path);
  }
  if (Names(folded, DataPath::kChallengeSave) || under(DataPathTable[DataPath::kStorySlotPrefix])) {
    cSaveData progress;
    return Read(progress, path);
  }
  if (under(kReplayFolder)) {
    cReplay replay;
    cStage settings;
    cSaveData progress;
    return replay.ReadReplayFile(path, settings, progress) ? Usable::kYes : Usable::kNo;
  }
  return Usable::kNotAPlayerFile;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <project folder> <player file, relative to the project folder>\n",
                 argc > 0 ? argv[0] : "check_player_file");
    return 2;
  }
  if (chdir(argv[1]) != 0 || !LoadProjectData()) {
    std::fprintf(stderr, "check_player_file: the project data in %s does not load\n", argv[1]);
    return 2;
  }
  switch (CanBeUsed(argv[2])) {
    case Usable::kYes: return 0;
    case Usable::kNo:
      std::fprintf(stderr, "check_player_file: %s cannot be used\n", argv[2]);
      return 1;
    case Usable::kNotAPlayerFile: break;
  }
  std::fprintf(stderr, "check_player_file: %s is not a player file\n", argv[2]);
  return 2;
}
