// The composition root: the long-lived objects of the whole program. They
// are all defined here, in one translation unit, because only there is the
// order of construction fixed: they are built in the order below before the
// program starts and destroyed in reverse order after it ends. None is
// created on first use or replaced during the run; start-up and the scenes
// fill and empty them in place. This is the one file that may include every
// folder; each folder declares its own objects in its own headers.
//
// The order, by what the objects hold: how the process runs (its start,
// active and mode flags, the main window's request flags), the window list
// and the main window; the threads; the menu cursor and the players' input
// states; the surfaces and picture descriptors of the drawing code, the
// fonts, the picture tables and the colours the characters are drawn in
// (the flash colours and the guide colour counter); the sound table, the
// sound records and the music manager (with the sound calls of the main
// window's requests); the project data (common palette, System.dat,
// System.ini's settings, databases and the tables built from them); the
// command executors by kind; the replay recorders; the game objects in play
// (heroes, block map, characters, items); the stage and its play copy; the
// world map; the player's progress and its snapshots, the options, the
// window place and the start-up choice, the save-slot list and the
// rankings; and last the scene manager with its scenes, which use every
// object above. The key configuration, a plain record that stays all zero
// until start-up loads it, stands beside the input states.
//
// The music manager's two tables of slot names stand with the sound records.
//
// (The drawing library's own state, plain values and its global surface
// records, lives in draw/dd_state.cpp.)

#include "data/common_palette.h"
#include "data/database.h"
#include "data/effect_templates.h"
#include "data/player_settings.h"
#include "data/ranking.h"
#include "data/replay.h"
#include "data/save_data.h"
#include "data/save_slot.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "data/system_ini.h"
#include "data/user_option.h"
#include "data/world_map.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "flow/command_table.h"
#include "input/input_state.h"
#include "input/key_config.h"
#include "scenes/menu.h"
#include "scenes/play_bitmaps.h"
#include "scenes/scene_manager.h"
#include "shell/main_window.h"
#include "shell/window_list.h"
#include "shell/sound_slots.h"
#include "sound/bgm.h"
#include "sound/sound_effects.h"
#include "support/main_window_handle.h"
#include "support/process_state.h"
#include "support/thread.h"
#include "world/block_map.h"
#include "world/chara.h"
#include "world/chara_draw.h"
#include "world/effect.h"
#include "world/flash_color_table.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/message_window.h"
#include "world/picture.h"
#include "world/picture_choice.h"
#include "world/shot.h"

int32_t bFromEditor = 0;
MessageWaitFlag bAppActive;
uint8_t bGameStarted = 0;
int32_t bWindowed = 0;
int32_t bTimerPacing = 0;
int32_t bTestPlay = 0;
MessageWaitFlag ReqDone;
std::atomic<int32_t> ReqResult{0};
MessageWaitFlag NameDlgDone;

cWindowList WindowList;
cMainWindow MainWindow;

cThread thGame{"ゲームスレッド"};
cThread thPause{"ポーズスレッド"};
cThread thRanking{"ランキングスレッド"};
cThread thLoad{"ステージ読み込みスレッド"};

cMenuCursor MenuCursor;
cCheckedVector<cInputState> PadInput(1);
KEYCONFIGDATA KeyConfig;

cSurfaceVector CharaSpSD;
cPictureVector CharaSpPicList;
cSurfaceVector SwordSD;
cPictureVector SwordPicList;
cSurfaceVector EffectSD;
cPictureVector EffectPicList;
cSurfaceList ShowPicSD;
cPictureList ShowPicList;
cSurfaceList Off_Msg;
cPictureList MsgSD;
cSurfaceVector MenuSD;
cPictureVector MenuPics;
DDSURFACEDATA PictureSD[kPictureCount];
DDSURFACEDATA FontSD[kFontCount];
cFont GameFont[kFontCount];
PICTUREDATA PictureTable[kPictureCount];
PICTUREDATA NumberPictureTable[kNumberPictureCount];
FONTDATA FontTable[kFontCount];
// The tables are static data, filled before the program starts.
[[maybe_unused]] const bool kTablesFilled = (InitPictureTable(), InitNumberPictures(), InitFontTable(), true);
cFlashColor FlashColorTable[kFlashColors];
int32_t RangeGuideCounter = 0;

cCheckedVector<SOUNDDATA> SoundTable;
cCheckedVector<SOUNDINFO> SoundList;
cCheckedVector<std::string> BgmOggNames = DefaultBgmOggNames();
cCheckedVector<std::string> BgmMidiNames = DefaultBgmMidiNames();
cBgm Bgm;
cSoundSlots SoundSlots;

cCommonPalette CommonPalette;
cSystemData SystemData;
cSystemIni SystemIni;
cDatabase Database;
StepTable AnimeStepTable;
StepTable EffectStepTable;
cCheckedVector<StepTable> AnimeSetStepTables;
cCheckedVector<cCharaEffect> CharaEffectFwd;
cCheckedVector<cScreenEffect> ScrEffectFwd;
cCheckedVector<cCharaEffect> CharaEffectRev;
cCheckedVector<cScreenEffect> ScrEffectRev;

std::array<CharaCommandExecutor, kCharaCommandKinds> CharaCommandTable{};
std::array<ItemCommandExecutor, kItemCommandKinds> ItemCommandTable{};

cReplay Replay;
cReplay ReplayPrev;

cCheckedVector<cHero> Player;
cBlockMap BlockMap;
cCheckedList<cChara> CharaList;
cCheckedList<cItem> ItemList;

cStage Stage;
cStage PlayStage;
cWorldMap WorldMap;

cSaveData SaveData;
cSaveData SaveDataSnap;
cSaveData SaveDataSnapPrev;
cUserOption UserOption;
cWindowSetting WindowSetting;
cBootSetting BootSetting;
cCheckedVector<cSaveSlot> SaveSlotList(kSaveSlotCount);
cRanking Ranking;

cSceneManager SceneManager;
