#include "shell/app_init.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "data/common_palette.h"
#include "data/data_file.h"
#include "data/data_paths.h"
#include "data/database.h"
#include "data/load_context.h"
#include "data/player_files.h"
#include "data/player_settings.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "data/stage_loader.h"
#include "data/system_data.h"
#include "data/user_option.h"
#include "data/world_map.h"
#include "draw/dd_backend.h"
#include "draw/dd_palette.h"
#include "draw/dd_state.h"
#include "draw/dd_surface.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "flow/arrange.h"
#include "flow/command_table.h"
#include "input/input_state.h"
#include "input/key_config.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/game_window.h"
#include "platform/cp932.h"
#include "platform/host_path.h"
#include "platform/messages.h"
#include "platform/screen_size.h"
#include "platform/video/video_output.h"
#include "scenes/color_scheme.h"
#include "scenes/frame_timing.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_title.h"
#include "shell/boot_dialog.h"
#include "shell/keyboard_hook.h"
#include "shell/main_window.h"
#include "shell/screen_mode.h"
#include "shell/sound_slots.h"
#include "shell/system_report.h"
#include "sound/bgm.h"
#include "sound/sound_effects.h"
#include "support/frame_rate.h"
#include "support/main_window_handle.h"
#include "support/message_box.h"
#include "support/paths.h"
#include "support/process_state.h"
#include "support/report_log.h"

namespace {

// The folders start-up makes, in order; existing ones are fine.
constexpr std::array<const char*, 22> kStartFolders = {
    "user_data", "user_data\\story", "user_data\\challenge", "user_data\\free",  "user_data\\rpl4",
    "data",      "data\\database",   "data\\stg4",           "data\\stg4\\old_ver", "data\\work",
    "data\\plt4", "bmp",             "bmp\\back",            "bmp\\chara_sp",   "bmp\\effect",
    "bmp\\picture", "bmp\\sword",    "bmp\\convert",         "bmp\\plt",        "bmp\\hbt",
    "wave",      "bgm"};

constexpr int32_t kBackBufferCount = 1;

const char* PathOf(int entry) { return DataPathTable[entry].c_str(); }

// The scene manager's timing: 60 frames a second, fade step 10; the
// Direct3D present paces by the frame step.
void SetSceneTiming() {
  SceneManager.m_nFps = kFramesPerSecond;
  SceneManager.m_nFadeStep = 10;
  SceneManager.m_dScale1 = SceneManager.m_dScale2 = 1.0;
  InstallFramePacing();
}

// The player's colour scheme at 8 bits per pixel; false when its palette
// cannot be loaded.
bool LoadColourScheme() { return LoadColorSchemePalette(UserOption.ColorScheme) != 0; }

// The scene manager starts in stage play for test play.
void SetScenesForTestPlay() {
  SaveData.bMultiPart = 0;
  SceneManager.m_nPlayMode = kPlayFree;
  SceneManager.m_bRanking = 1;
  SceneManager.m_nTitleEntry = kTitleStageFile;
  SceneManager.m_nCurrentKind = kScenePlay;
  SceneManager.m_nPreviousKind = kSceneTitle;
}

void ReleaseScenes() { SceneManager.Clear(); }

// A folder that holds nothing but the logs this start just began holds no
// game: say so rather than make the project's folders in it.
bool IsEmptyFolder() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
    const std::string name = entry.path().filename().string();
    if (name != "Report_Game.txt" && name != "EC_Game.txt") return false;
  }
  return !error;
}

bool LoadProjectData() {
  if (IsEmptyFolder()) {
    std::string folder = ".";
    RelToAbsPath(folder);
    const std::string text = "No game project here (" + folder + "): the folder is empty, with neither System.ini nor " +
                             PathOf(DataPath::kSystemDat) + ".";
    ReportPrintf("%s", text.c_str());
    ErrorBox(text.c_str());
    return false;
  }
  if (!CreateDefaultData(MainWindow.m_hWnd)) {
    ReportPrintfBox("「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。");
    return false;
  }
  for (const char* folder : kStartFolders) CreateStoredFolder(folder);
  if (!Database.LoadAll()) {
    ReportPrintfBox("データベースの読み込みに失敗…");
    return false;
  }
  PublishDatabaseSizes(Database);
  BuildDatabaseTables();
  if (!LoadSystemData(SystemData, PathOf(DataPath::kSystemDat), static_cast<uint32_t>(Database.BgmList.size()))) {
    ReportPrintfBox("%s の読み込みに失敗…", PathOf(DataPath::kSystemDat));
    return false;
  }
  // Flows meant for test play only are kept when the editor started the
  // game or the project asks for them always.
  LoadContext.fromEditor = bFromEditor != 0;
  LoadContext.keepTestPlayFlows = SystemData.bKeepTestPlayFlows != 0;
  return true;
}

void LoadSettings() {
  SetSystemIniDefault(SystemIni, SystemData.IniEntries);
  if (!LoadSystemIni("System.ini", SystemIni, SystemData.IniEntries)) {
    ReportPrintfBox("System.ini の読み込みに失敗しました！");
    SetSystemIniDefault(SystemIni, SystemData.IniEntries);
  }
}

// A close asked for while the start-up waited for the player (the box of a
// System.ini that could not be read, the start-up dialog) cancelled the
// wait and comes again: it is carried out here, as in play, and ends the
// start early with the window gone. A close signal noted but not yet taken
// is left for later: the start goes on and the game closes once it runs.
bool ClosedWhileWaiting() {
  MSG msg;
  if (!IsMessagePosted(MainWindow.m_hWnd, WM_CLOSE) ||
      !PeekMessage(&msg, MainWindow.m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE))
    return false;
  DispatchMessage(&msg);
  return MainWindow.m_hWnd == nullptr;
}

// System.ini may leave the drawing back end to the player: the start-up
// dialog asks, unless Boot.dat says not to. False when the player stopped.
bool ChooseDrawingBackEnd() {
  if (SystemIni.Direct3D < 2) return true;
  if (!AskDrawingBackEnd()) return false;
  SystemIni.Direct3D = BootSetting.nDrawMode == 1 ? 1 : 0;
  return true;
}

bool ChooseScreenMode() {
  ScreenFacts facts;
  facts.d3dDepthChoice = SystemData.nD3DDepth;
  facts.ddDepthChoice = SystemData.nDDDepth;
  facts.rgbTransparent = SystemData.nColourMode != 0;
  facts.desktopDepth = VideoOutput().DesktopMode().bitsPerPixel;
  facts.osAtLeast6 = IsOsAtLeast(6, 0);
  const ScreenMode mode = ApplyScreenModeRules(SystemIni, facts);
  if (!mode.accepted) {
    ErrorBoxPrintf("%s", mode.refusal);
    return false;
  }
  bWindowed = mode.windowed;
  if (SystemIni.Direct3D != 0 && SystemIni.WindowMode == 2) MainWindow.AddStyle(WS_THICKFRAME);
  return true;
}

bool InitDrawing(int nCmdShow) {
  const int32_t vsync = SystemIni.VSync != 0 ? 1 : 0;
  const auto init = [&] {
    return DDInit(SystemIni.Direct3D, MainWindow.m_hWnd, kScreenWidth, kScreenHeight, SystemIni.Bpp, vsync, bWindowed,
                  kBackBufferCount, kFramesPerSecond, vsync, PictureSD, PictureTable, kPictureCount, 0);
  };
  bool ready = init();
  if (!ready && SystemIni.Direct3D != 0) {
    // Direct3D failed: DirectDraw at the same depth.
    DDRelease();
    SystemIni.Direct3D = 0;
    ShowWindow(MainWindow.m_hWnd, SystemIni.WindowMode != 0 ? nCmdShow : SW_SHOWMAXIMIZED);
    ready = init();
  }
  if (!ready) {
    ECLogWrite("DDInit失敗");
    return false;
  }
  if (lpDTCon != nullptr) {
    lpDTCon->strTexFailMessage =
        "テクスチャの作成に失敗しました！\nビデオカードの性能が十分ではないかもしれません。\n"
        "System.iniファイルで「Direct3D=0」に変更してDirect3Dを無効にすれば改善される可能性があります。";
    LinkMirrorSD();
  }
  return true;
}

// Where the stored window may lie: on the whole display, at a client size
// the window takes (a resizable window's track sizes, which reach the
// whole display; a fixed window's own size), with the frame it has now.
WindowRoom StoredWindowRoom(bool resizable) {
  WindowRoom room;
  room.desktop = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  room.ownWidth = MainWindow.ClientWidth();
  room.ownHeight = MainWindow.ClientHeight();
  POINT smallest{room.ownWidth, room.ownHeight};
  POINT largest = smallest;
  if (resizable) GetClientTrackSizes(MainWindow.m_hWnd, &smallest, &largest);
  room.minWidth = smallest.x;
  room.minHeight = smallest.y;
  if (largest.x > 0) {
    room.maxWidth = largest.x;
    room.maxHeight = largest.y;
  }
  room.frameWidth = MainWindow.OuterWidth() - MainWindow.ClientWidth();
  room.frameHeight = MainWindow.OuterHeight() - MainWindow.ClientHeight();
  return room;
}

// Window mode puts the window where it was last closed (Window.dat), then
// the window is shown. A resizable window gets its size back too. Loading
// keeps the whole window on the screen (the size first, then the place).
void PlaceAndShowWindow(int nCmdShow) {
  int showCommand = nCmdShow;
  const bool resizable = SystemIni.Direct3D != 0 && SystemIni.WindowMode == 2;
  if (SystemIni.WindowMode != 0 && WindowSetting.Load(PathOf(DataPath::kWindow), StoredWindowRoom(resizable))) {
    MainWindow.MoveTo(WindowSetting.x, WindowSetting.y);
    if (resizable) MainWindow.SetClientSize(WindowSetting.width, WindowSetting.height);
    if (WindowSetting.maximized != 0) showCommand = SW_SHOWMAXIMIZED;
  }
  ShowWindow(MainWindow.m_hWnd, SystemIni.Direct3D != 0 || SystemIni.WindowMode != 0 ? showCommand : SW_SHOWMAXIMIZED);
}

// A palette bitmap that does not load ends the start: the error-check log
// gets its line, and the player the file's name in the report log and a
// box (on standard error too), as for the other files of the start.
bool RefusePaletteBitmap(const char* checkLine) {
  ECLogWrite(checkLine);
  ReportPrintfBox("%s のロードに失敗！", PictureTable[kPicturePalette].szFile);
  return false;
}

bool SetPaletteAndTransparency() {
  if (lpDTCon == nullptr && lpDDPal == nullptr) return true;
  if (!DDLoadPaletteFromFile(DDPalette, PictureTable[kPicturePalette].szFile, bWindowed))
    return RefusePaletteBitmap("DDLoadPaletteFromFile失敗");
  std::copy(std::begin(DDPalette), std::end(DDPalette), std::begin(DDFadePalette));
  const bool rgb = SystemData.nColourMode != 0;
  if (!rgb || DDColorBits == 16) {
    if (!DDSetTransmit(PictureTable[kPicturePalette].szFile)) return RefusePaletteBitmap("DDSetTransmit失敗");
    if (rgb) {
      const RGBTRIPLE colour{SystemData.TransBlue, SystemData.TransGreen, SystemData.TransRed};
      if (lpDTCon != nullptr)
        lpDTCon->rgbTransmit16 = colour;
      else
        lpDDCon->rgbSourceMatch = colour;
    }
  } else {
    DDSetTransmit(SystemData.TransRed, SystemData.TransGreen, SystemData.TransBlue);
  }
  return true;
}

// DirectDraw paces frames by the clock in a window, and in full screen when
// vertical sync is off or the display is slower than the game.
void ChoosePacing() {
  if (lpDTCon != nullptr) return;
  if (bWindowed) {
    bTimerPacing = 1;
    return;
  }
  DWORD frequency = 0;
  if (lpDD == nullptr || lpDD->GetMonitorFrequency(&frequency) != DD_OK) frequency = 0;
  bTimerPacing = SystemIni.VSync == 0 || frequency < static_cast<DWORD>(kFramesPerSecond) ? 1 : 0;
}

// Key repeat of every player's input: after 18 frames, then every 6.
void SetInputRepeat() {
  for (cInputState& input : PadInput) input.SetRepeat(18, 6);
}

// Joystick buttons and the key configuration: the player's file, or the
// built-in keys.
void SetUpInput() {
  for (cInputState& input : PadInput) input.InitJoyButtons();
  if (!LoadKeyConfig(PathOf(DataPath::kKeyConfig), &KeyConfig)) SetDefaultKeyConfig(&KeyConfig);
}

// The three fonts in the project's face, with the glyph caches System.ini
// chooses for the back end in use, and their digit strips.
bool CreateGameFonts() {
  for (FONTDATA& font : FontTable) {
    std::snprintf(font.szFace, sizeof font.szFace, "%s", FontNameOf(SystemData.nFontFace));
    if (font.nCacheMode == 2) font.nCacheMode = lpDTCon != nullptr ? SystemIni.D3D_FontCache : SystemIni.DD_FontCache;
  }
  if (!CreateFonts(GameFont, FontTable, kFontCount)) return false;
  GameFont[kTextFont].m_bSymbol = SystemData.bFontOutline;
  GameFont[kTextFont].m_bCentre = SystemData.bCentreGlyphs;
  return CreateNumberSurfaces(FontSD, NumberPictureTable, kNumberPictureCount, GameFont, FontTable) != 0;
}

// The number of characters each of the two smaller fonts took into its
// full-width glyph cache during the run.
void ReportFontCaches() {
  if (const cFastFont* cache = GameFont[kSmallFont].m_lpFastFont_FullAdd.get()) ReportPrintf("Font10 : %d", cache->nCount);
  if (const cFastFont* cache = GameFont[kTextFont].m_lpFastFont_FullAdd.get()) ReportPrintf("Font16 : %d", cache->nCount);
}

void ReleaseFonts() {
  for (cFont& font : GameFont) font.Release();
  for (DDSURFACEDATA& digits : FontSD) DDReleaseSurface(&digits);
}

bool LoadPlayerOptions() {
  LoadPlayerFile(UserOption, PathOf(DataPath::kOption), "the default options apply");
  return DDColorBits != 8 || LoadColourScheme();
}

// The music manager, when the player's music option is on; otherwise every
// music request does nothing.
void StartMusic() {
  if (UserOption.bMusicOn != 0) StartBgm();
}

// The sound list: the project's system sounds as entries 0..16, then the
// sound database's records from 1 as entries 17 on (record 0 is the "none"
// entry and is never loaded). Every record is one copy at its own volume.
void BuildSoundList() {
  const size_t databaseSounds = Database.SoundList.size();
  SoundTable.resize(databaseSounds + kDatabaseSoundOffset);
  SoundList.resize(databaseSounds + kDatabaseSoundOffset);
  const auto fill = [](SOUNDINFO& record, std::string_view file) {
    record.szFile = file;
    record.nCopies = 1;
    record.nVolume = 0;
    record.bUsed = 1;
  };
  for (int i = 0; i < kSystemSoundCount; ++i) fill(SoundList[i], SystemData.SystemSounds[i]);
  for (int k = 1; k < static_cast<int>(databaseSounds); ++k)
    fill(SoundList[k + kDatabaseSoundOffset], Database.SoundList[k].file);
}

// The sound list, the sound device and the sound effects at the player's
// volume. A machine without audio output still gets a silent device.
bool StartSoundEffects() {
  BuildSoundList();
  if (!DS_Init(MainWindow.m_hWnd, 22050, 8, 1)) {
    ECLogWrite("DS_Init失敗！");
    return false;
  }
  DS_LoadAll(SoundTable, SoundList, UserOption.DirectSoundVolume());
  InstallSoundSlots();
  return true;
}

void ReleaseSound() {
  SoundSlots = {};
  DS_Release();
  Bgm.Release();
}

bool LoadWorld() {
  if (!LoadFile(WorldMap, PathOf(DataPath::kWorldMap), cWorldMap::kMaxFileBytes)) {
    ReportPrintfBox("%s のロードに失敗！", PathOf(DataPath::kWorldMap));
    return false;
  }
  if (!LoadCommonPalette(PathOf(DataPath::kCommonPalette))) {
    ReportPrintfBox("%s のロードに失敗！", PathOf(DataPath::kCommonPalette));
    return false;
  }
  return true;
}

// A stage named by the command line or FreeStage is test-played: its newest
// numbered version, else the file itself. A name that is neither starts the
// title screen instead. A stage that cannot be played fails the start (its
// load has said why); a close while it loads only ends the start early,
// with the window gone.
bool StartNamedStage() {
  std::string& stage = SystemIni.FreeStage;
  if (stage.empty()) return true;
  const bool numbered = FindLastNumberedFile(stage, stage, FileExtTable[FileExt::kStage].c_str()) != 0;
  if (!StoredPathExists(stage)) {
    ReportPrintfEC("「%s」の読み込みに失敗しました！", stage.c_str());
    // Said where a user who named it reads it.
    std::fprintf(stderr, "korvane4: the stage file %s does not exist; the title screen starts instead\n",
                 StoredPathsForTerminal(stage).c_str());
    stage.clear();
    return true;
  }
  bTestPlay = 1;
  // The load looks for the newest numbered version again; a file that has
  // none is loaded under its own name, which that search would not find.
  if (StartPlayFromFile(stage.c_str(), numbered ? 1 : 0) == 0) {
    if (LastStageLoadWasStopped()) return true;
    ReportPrintf("TestPlay : %s cannot be played", stage.c_str());
    return false;
  }
  SetScenesForTestPlay();
  return true;
}

// The game's fonts are made in their place among the start's steps, but
// their first glyphs (caches and digit strips) are drawn only after the
// steps that follow need no text: the faces are matched meanwhile, as
// fontconfig finishes loading. A start that stops before draws none.
class cFontGlyphsLater {
 public:
  cFontGlyphsLater() { HoldGlyphDrawing(); }
  cFontGlyphsLater(const cFontGlyphsLater&) = delete;
  cFontGlyphsLater& operator=(const cFontGlyphsLater&) = delete;
  ~cFontGlyphsLater() { DropHeldGlyphs(); }
};

}  // namespace

void TakeCommandLine(const char* lpCmdLine, cSystemIni& ini) {
  if (lpCmdLine == nullptr || lpCmdLine[0] == '\0') return;
  const std::string_view line = lpCmdLine;
  // Cut at a character boundary, so no lone lead byte ends the name.
  size_t length = 0;
  while (length < line.size()) {
    const size_t next = length + (IsSjisDoubleByte(lpCmdLine + length) ? 2 : 1);
    if (next > kMaxFreeStage) break;
    length = next;
  }
  ini.FreeStage.assign(line.substr(0, length));
  // The user named it: it may lie outside the project folder.
  AllowUserPath(ini.FreeStage);
}

bool AppInit(const char* lpCmdLine, int nCmdShow) {
  const cFontGlyphsLater fontGlyphs;
  std::srand(timeGetTime());
  BuildCmdParamTable();
  InstallCommandExecutors();
  if (!LoadProjectData()) return false;
  LoadSettings();
  if (ClosedWhileWaiting()) return true;
  // A close stops the dialog as its stop button does, but is no failure.
  if (!ChooseDrawingBackEnd()) return ClosedWhileWaiting();
  TakeCommandLine(lpCmdLine, SystemIni);
  SetSceneTiming();
  SetInputRepeat();
  if (!ChooseScreenMode()) return false;
  MainWindow.Init();
  SetWindowText(MainWindow.m_hWnd, SystemData.GameTitle.c_str());
  if (!InitDrawing(nCmdShow)) return false;
  PlaceAndShowWindow(nCmdShow);
  WriteDisplayReport(1);
  if (!SetPaletteAndTransparency()) return false;
  ChoosePacing();
  if (!DDLoadPictures(PictureSD, kStartUpPictures, std::size(kStartUpPictures)) || !CreateGameFonts()) return false;
  SetUpInput();
  // At 8 bits the player's colour scheme changes the palette the glyphs'
  // colour is matched in: they are drawn before it, as when made.
  if (DDColorBits == 8) DrawHeldGlyphs();
  if (!LoadPlayerOptions()) return false;
  StartMusic();
  if (!StartSoundEffects()) return false;
  if (!LoadWorld()) return false;
  DrawHeldGlyphs();
  return StartNamedStage();
}

void AppExit() {
  if (lpDTCon != nullptr || lpDDCon != nullptr) ReportFontCaches();
  ReleaseSound();
  ReleaseScenes();
  ReleaseFonts();
  if (bWindowed)
    DDEnd();
  else
    DDRelease();
  cHook::UnhookAll();
}
