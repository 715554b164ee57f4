/*
 * Supplies the fixed path and extension tables, and creates the data folder from the default one
 * when the project has none. Both tables are read by position through the enums in the header, so
 * an entry's place matters as much as its text. CreateDefaultData takes its two folders from the
 * same table.
 */
#include "data/data_paths.h"

#include "platform/folders.h"
#include "platform/host_path.h"
#include "platform/message_box.h"

// From 5 to 36 the entries come in pairs, the project file at the odd index and its default twin
// right after it: 7 and 8 are the two common palettes. Inserting a string shifts every later
// index, and leaving one out still compiles but ends the table with an empty string.
const std::array<std::string, DataPath::kCount> DataPathTable = {
    "data\\",
    "default\\",
    "data\\stg4\\old_ver\\",
    "data\\work\\",
    "e_data\\EditConfig.dat",
    "data\\PrjOption.dat",
    "default\\PrjOption.dat",
    "data\\CommonPalette.cplt4",
    "default\\CommonPalette.cplt4",
    "data\\GValInfo.dat",
    "default\\GValInfo.dat",
    "data\\stg4\\Default.stg4_***",
    "default\\stg4\\Default.stg4_***",
    "data\\WorldMap.dat",
    "default\\WorldMap.dat",
    "data\\database\\AnimeSet.dat",
    "default\\database\\AnimeSet.dat",
    "data\\database\\Anime.dat",
    "default\\database\\Anime.dat",
    "data\\database\\Bmp_CharaExc.dat",
    "default\\database\\Bmp_CharaExc.dat",
    "data\\database\\SwordType.dat",
    "default\\database\\SwordType.dat",
    "data\\database\\Effect.dat",
    "default\\database\\Effect.dat",
    "data\\database\\CharaEffect.dat",
    "default\\database\\CharaEffect.dat",
    "data\\database\\ScrEffect.dat",
    "default\\database\\ScrEffect.dat",
    "data\\database\\Picture.dat",
    "default\\database\\Picture.dat",
    "data\\database\\Sound.dat",
    "default\\database\\Sound.dat",
    "data\\database\\Bgm.dat",
    "default\\database\\Bgm.dat",
    "data\\System.dat",
    "default\\System.dat",
    "data\\stg4\\c",
    "user_data\\story\\",
    "user_data\\challenge\\",
    "user_data\\free\\",
    "user_data\\story\\Story",
    "user_data\\challenge\\Challenge.dat",
    "user_data\\Option.dat",
    "user_data\\",
    "user_data\\KeyConfig.dat",
    "user_data\\Boot.dat",
    "user_data\\Window.dat",
};

// The extensions carry no dot, so whoever builds a file name has to add it.
const std::array<std::string, FileExt::kCount> FileExtTable = {"cplt4", "stg4", "plt4", "rkg"};

int CreateDefaultData(HWND owner) {
  // An existing folder is accepted as it is, even when empty; nothing is merged into it.
  if (StoredFolderExists(DataPathTable[DataPath::kDataFolder])) return 1;
  if (!StoredFolderExists(DataPathTable[DataPath::kDefaultFolder])) return 0;
  // Asked before the drawing library exists, so a plain system box.
  const int answer = MessageBox(owner, "データが存在しません！デフォルトデータを作成しますか？\n",
                                "デフォルトデータ作成の確認", MB_YESNO);
  // Any answer other than IDYES ends here, before anything is copied.
  if (answer != IDYES) return 0;
  return CopyStoredFolder(DataPathTable[DataPath::kDefaultFolder], DataPathTable[DataPath::kDataFolder]) ? 1 : 0;
}
