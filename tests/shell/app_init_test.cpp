// The start-up sequence on the demo project, without a display: what each
// setting chooses, test play of a named stage, every failure that ends
// start-up, and the release sequence after a start that stopped midway.

#include "shell/app_init.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "audio_test_util.h"
#include "data/data_paths.h"
#include "platform/video/video_output.h"
#include "scenes/frame_timing.h"
#include "video_test_util.h"
#include "data/stage.h"
#include "demo_project.h"
#include "demo_start_test.h"
#include "draw/dd_state.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "input/input_state.h"
#include "input/key_config.h"
#include "data/data_file.h"
#include "data/database.h"
#include "data/save_data.h"
#include "data/system_texts.h"
#include "data/user_option.h"
#include "platform/game_window.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/video/video_settings.h"
#include "project_dir.h"
#include "scenes/scene_manager.h"
#include "shell/boot_dialog.h"
#include "shell/click_at_pointer.h"
#include "shell/main_window.h"
#include "platform/cp932.h"
#include "platform/dialogs/dialog_drawing.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/input/keyboard.h"
#include "data/player_settings.h"
#include "data/system_data.h"
#include "data/system_ini.h"
#include "shell/sound_slots.h"
#include "shell/start_state_keeper.h"
#include "sound/bgm.h"
#include "sound/sound_effects.h"
#include "support/main_window_handle.h"
#include "support/process_state.h"

namespace {

namespace fs = std::filesystem;

// The demo project, generated once per test process and copied into each
// test's folder; removed when the process that made it ends (a forked child
// that exits runs this destructor too, and leaves the folder alone).
class DemoTemplateFolder {
 public:
  DemoTemplateFolder() : path_(fs::temp_directory_path() / "korvane_tests" / ("app_init_demo_" + std::to_string(owner_))) {
    fs::remove_all(path_);
    if (!demo::WriteDemoProject(path_)) path_.clear();
  }
  ~DemoTemplateFolder() {
    std::error_code ignored;
    if (!path_.empty() && getpid() == owner_) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  const pid_t owner_ = getpid();
  fs::path path_;
};

const fs::path& DemoTemplate() {
  static const DemoTemplateFolder folder;
  return folder.path();
}

class AppInitTest : public testutil::ProjectDirTest {
 protected:
  AppInitTest() { testutil::OpenMainWindow(); }
  ~AppInitTest() override { testutil::CloseMainWindow(); }

  void SetUp() override {
    ASSERT_FALSE(DemoTemplate().empty());
    fs::copy(DemoTemplate(), scratch_.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

  static void WriteIni(const std::string& lines) { MakeFile("System.ini", lines + "Exit\n"); }
  static std::string Report() { return testutil::ReadFileBytes("Report_Game.txt"); }
  static bool BoxShown(const std::string& text) {
    for (const RecordedMessageBox& box : RecordedMessageBoxes())
      if (box.text == text) return true;
    return false;
  }

 private:
  testutil::StartStateKeeper keeper_;
};

TEST_F(AppInitTest, TheDemoStartsInAWindowWithDirect3D) {
  ASSERT_TRUE(AppInit("", SW_SHOWNORMAL));
  EXPECT_EQ(hWndMain, MainWindow.m_hWnd);
  EXPECT_EQ(bWindowed, 1);
  EXPECT_EQ(SystemIni.Direct3D, 1);
  EXPECT_EQ(SystemIni.Bpp, 32);
  EXPECT_NE(lpDTCon, nullptr);
  EXPECT_FALSE(lpDTCon->strTexFailMessage.empty());
  EXPECT_EQ(bTestPlay, 0);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  for (const char* folder : {"user_data/rpl4", "data/stg4/old_ver", "bmp/hbt", "wave", "bgm"})
    EXPECT_TRUE(fs::is_directory(folder)) << folder;
  KEYCONFIGDATA builtIn{};
  SetDefaultKeyConfig(&builtIn);
  EXPECT_EQ(KeyConfig, builtIn);  // no KeyConfig.dat
  EXPECT_EQ(PadInput[0].m_nRepeatDelay, 18);
  EXPECT_EQ(PadInput[0].m_nRepeatInterval, 6);
  EXPECT_NE(PictureSD[1].lpDT, nullptr);  // only picture 1 at start
  EXPECT_EQ(PictureSD[2].lpDT, nullptr);
  for (int i = 0; i < kFontCount; ++i) {
    EXPECT_NE(GameFont[i].m_lpD3DXFont, nullptr) << i;
    EXPECT_EQ(FontSD[i].nWidth, 10 * FontTable[i].nPitch) << i;
  }
  EXPECT_EQ(GameFont[1].m_bSymbol, SystemData.bFontOutline);

  AppExit();
  EXPECT_EQ(lpDTCon, nullptr);
  EXPECT_EQ(GameFont[1].m_lpD3DXFont, nullptr);
  EXPECT_EQ(FontSD[1].lpDT, nullptr);
}

TEST_F(AppInitTest, ANamedStageIsTestPlayedInItsNewestVersion) {
  fs::copy_file("data/stg4/stage1.stg4_000", "data/stg4/stage1.stg4_002");
  ASSERT_TRUE(AppInit("data\\stg4\\stage1.stg4", SW_SHOWNORMAL));
  EXPECT_EQ(bTestPlay, 1);
  EXPECT_EQ(SystemIni.FreeStage, "data\\stg4\\stage1.stg4_002");
  EXPECT_EQ(Stage.FilePath, "data\\stg4\\stage1.stg4_002");
  // The first frame starts stage play as a stage-file game.
  EXPECT_EQ(SceneManager.m_nCurrentKind, kScenePlay);
  EXPECT_EQ(SceneManager.m_nPreviousKind, kSceneTitle);
  EXPECT_EQ(SceneManager.m_nPlayMode, kPlayFree);
  EXPECT_EQ(SceneManager.m_nTitleEntry, kTitleStageFile);
  EXPECT_EQ(SceneManager.m_bRanking, 1);
  EXPECT_EQ(SceneManager.m_nFps, 60);
  EXPECT_EQ(SceneManager.m_nFadeStep, 10);
  // A new progress that never runs out of lives.
  EXPECT_EQ(SaveData.nLives, kUnlimitedLives);
  EXPECT_EQ(SaveData.StageBase, "data\\stg4\\stage1.");
}

TEST_F(AppInitTest, AStageFileWithoutNumberedVersionsIsPlayedUnderItsOwnName) {
  fs::copy_file("data/stg4/stage2.stg4_000", "mine.stage");
  ASSERT_TRUE(AppInit("mine.stage", SW_SHOWNORMAL));
  EXPECT_EQ(bTestPlay, 1);
  EXPECT_EQ(Stage.FilePath, "mine.stage");
}

TEST_F(AppInitTest, AStageNamedOutsideTheProjectFolderIsPlayed) {
  const fs::path elsewhere = scratch_.path().string() + "-elsewhere";
  fs::create_directories(elsewhere);
  fs::copy_file("data/stg4/stage1.stg4_000", elsewhere / "outside.stg4_001");
  EXPECT_TRUE(AppInit((elsewhere / "outside.stg4").c_str(), SW_SHOWNORMAL));
  EXPECT_EQ(bTestPlay, 1);
  EXPECT_NE(Stage.FilePath.find("outside.stg4_001"), std::string::npos);
  fs::remove_all(elsewhere);
}

TEST_F(AppInitTest, AMissingStageIsLoggedAndTheTitleStarts) {
  WriteIni("FreeStage=data\\stg4\\stage1.stg4\n");
  ASSERT_TRUE(AppInit("\"data\\stg4\\stage1.stg4\"", SW_SHOWNORMAL));  // quotes are part of the name
  EXPECT_EQ(bTestPlay, 0);
  EXPECT_EQ(SystemIni.FreeStage, "");
  EXPECT_NE(Report().find("「\"data\\stg4\\stage1.stg4\"」の読み込みに失敗しました！"), std::string::npos);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(AppInitTest, WithoutACommandLineFreeStageFromSystemIniIsPlayed) {
  WriteIni("FreeStage=data\\stg4\\stage3.stg4\n");
  ASSERT_TRUE(AppInit("", SW_SHOWNORMAL));
  EXPECT_EQ(bTestPlay, 1);
  EXPECT_EQ(Stage.FilePath, "data\\stg4\\stage3.stg4_000");
}

TEST_F(AppInitTest, ACommandLineReplacesFreeStageVerbatimAndBounded) {
  cSystemIni ini;
  ini.FreeStage = "kept";
  TakeCommandLine("", ini);
  TakeCommandLine(nullptr, ini);
  EXPECT_EQ(ini.FreeStage, "kept");
  TakeCommandLine(" \"a b\" ", ini);
  EXPECT_EQ(ini.FreeStage, " \"a b\" ");
  TakeCommandLine(std::string(300, 'x').c_str(), ini);
  EXPECT_EQ(ini.FreeStage, std::string(259, 'x'));
  // A double-byte character across the limit is not cut in half.
  TakeCommandLine((std::string(258, 'x') + "表").c_str(), ini);
  EXPECT_EQ(ini.FreeStage, std::string(258, 'x'));
}

// Entries 0..16 are the system sounds, entry k + 16 is Sound.dat record k
// from record 1 on: record 0, the "none" entry, has no entry.
TEST_F(AppInitTest, TheSoundTableHoldsTheSystemSoundsThenTheSoundDatabaseFromRecordOne) {
  ASSERT_TRUE(AppInit("", SW_SHOWNORMAL));
  const int records = static_cast<int>(Database.SoundList.size());
  ASSERT_GT(records, 1);
  ASSERT_EQ(SoundList.size(), static_cast<size_t>(records + 16));
  ASSERT_EQ(SoundTable.size(), SoundList.size());
  for (int i = 0; i < 17; ++i) EXPECT_EQ(SoundList[i].szFile, SystemData.SystemSounds[i]) << i;
  for (int k = 1; k < records; ++k) EXPECT_EQ(SoundList[k + 16].szFile, Database.SoundList[k].file) << k;
  for (const SOUNDINFO& record : SoundList) {
    EXPECT_EQ(record.nCopies, 1);
    EXPECT_EQ(record.bUsed, 1);
  }
  EXPECT_NE(lpDS, nullptr);
  EXPECT_EQ(SoundTable[17].nCount, 1);  // the demo's sounds are there to load
  EXPECT_EQ(Bgm.m_bInit, 1);

  AppExit();
  EXPECT_EQ(lpDS, nullptr);
  EXPECT_EQ(Bgm.m_bInit, 0);
  EXPECT_FALSE(SoundSlots.playEffect);
}

TEST_F(AppInitTest, MusicStartsOnlyWhenThePlayersOptionIsOn) {
  for (int32_t musicOn : {0, 1}) {
    UserOption.bMusicOn = musicOn;
    ASSERT_TRUE(SaveFile(UserOption, "user_data\\Option.dat"));
    ASSERT_TRUE(AppInit("", SW_SHOWNORMAL));
    EXPECT_EQ(Bgm.m_bInit, musicOn);
    AppExit();
  }
}

// The sound request plays through the table start-up filled; a bad entry
// is logged, closes the game and plays entry 0.
TEST_F(AppInitTest, ASoundRequestPlaysItsEntryAndABadOnePlaysEntryZeroAndCloses) {
  const testutil::OfflineAudio offline;  // nothing mixes, so a started sound stays playing
  ASSERT_TRUE(AppInit("", SW_SHOWNORMAL));
  ASSERT_EQ(SoundTable[0].nCount, 1);
  ASSERT_EQ(SoundTable[17].nCount, 1);
  ResetCloseRequestCount();
  SendMessage(hWndMain, kReqPlaySound, 17, 0);
  EXPECT_TRUE(SoundTable[17].lpBuffers[0]->IsPlaying());
  EXPECT_FALSE(SoundTable[0].lpBuffers[0]->IsPlaying());
  EXPECT_EQ(CloseRequestCount(), 0);

  const auto bad = static_cast<WPARAM>(SoundTable.size());
  SendMessage(hWndMain, kReqPlaySound, bad, 0);
  EXPECT_TRUE(SoundTable[0].lpBuffers[0]->IsPlaying());
  EXPECT_NE(Report().find("err V[" + std::to_string(bad) + "]"), std::string::npos);
  EXPECT_EQ(CloseRequestCount(), 1);
}

TEST_F(AppInitTest, Direct3DThatCannotStartFallsBackToDirectDrawAtTheSameDepth) {
  WriteIni("Direct3D=1\nWindowMode=1\nBpp=16\n");
  VideoSettings().direct3DAvailable = false;
  ASSERT_FALSE(AppInit("", SW_SHOWNORMAL));  // 16 bits in a window on a 32-bit desktop
  AppExit();
  WriteIni("Direct3D=1\nWindowMode=0\nBpp=16\nVSync=1\n");
  ASSERT_TRUE(AppInit("", SW_SHOWNORMAL));
  EXPECT_EQ(SystemIni.Direct3D, 0);
  EXPECT_EQ(lpDTCon, nullptr);
  EXPECT_NE(lpDDCon, nullptr);
  EXPECT_EQ(DDColorBits, 16);
  EXPECT_EQ(bTimerPacing, 0);  // full screen with vertical sync at 60 Hz
}

TEST_F(AppInitTest, DirectDrawPacesByTheClockInAWindowOrWithoutVerticalSync) {
  struct Case {
    const char* ini;
    int32_t pacing;
  };
  for (const Case& c : {Case{"Direct3D=0\nWindowMode=1\nVSync=1\n", 1}, Case{"Direct3D=0\nWindowMode=0\nVSync=0\n", 1},
                        Case{"Direct3D=0\nWindowMode=0\nVSync=1\n", 0}}) {
    WriteIni(c.ini);
    bTimerPacing = -1;
    ASSERT_TRUE(AppInit("", SW_SHOWNORMAL)) << c.ini;
    EXPECT_EQ(bTimerPacing, c.pacing) << c.ini;
    AppExit();
  }
}

// The start-up dialog, answered by a script: `answer` runs with the open
// dialog; the number of dialogs shown comes back.
class BootDialogTest : public AppInitTest {
 protected:
  ~BootDialogTest() override { SetDialogScript(nullptr); }
  int Start(bool expected, std::function<void(HWND)> answer) {
    int shown = 0;
    SetDialogScript([&shown, answer](HWND dialog) {
      ++shown;
      answer(dialog);
    });
    EXPECT_EQ(AppInit("", SW_SHOWNORMAL), expected);
    SetDialogScript(nullptr);
    return shown;
  }
  static bool Checked(HWND dialog, int id) { return SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  static cBootSetting StoredBootDat() {
    cBootSetting stored;
    stored.nDrawMode = stored.bDontAsk = -1;
    EXPECT_TRUE(LoadFile(stored, "user_data\\Boot.dat"));
    return stored;
  }
};

TEST_F(BootDialogTest, TickAndStartIsRememberedAndTheNextStartDoesNotAsk) {
  WriteIni("Direct3D=2\n");
  EXPECT_EQ(Start(true, [](HWND dialog) {
              EXPECT_TRUE(Checked(dialog, kBootDirect3D));  // no Boot.dat: Direct3D
              EXPECT_FALSE(Checked(dialog, kBootDirectDraw));
              EXPECT_FALSE(Checked(dialog, kBootDontAsk));
              DialogClickItem(dialog, kBootDontAsk);
              DialogClickItem(dialog, kBootStart);
            }),
            1);
  EXPECT_EQ(SystemIni.Direct3D, 1);
  EXPECT_EQ(StoredBootDat().nDrawMode, 1);
  EXPECT_EQ(StoredBootDat().bDontAsk, 1);
  AppExit();
  EXPECT_EQ(Start(true, [](HWND) {}), 0);
  EXPECT_EQ(SystemIni.Direct3D, 1);
  AppExit();
  fs::remove("user_data/Boot.dat");  // brings the question back
  EXPECT_EQ(Start(true, [](HWND dialog) { DialogKeyDown(dialog, VK_RETURN); }), 1);
}

TEST_F(BootDialogTest, ThePointerStartsOnTheStartButtonSoAClickWithoutMovingItStarts) {
  WriteIni("Direct3D=2\n");
  const testutil::DisplayScope display;
  ASSERT_TRUE(display.IsOpen());
  EXPECT_EQ(Start(true, [](HWND dialog) { EXPECT_TRUE(testutil::ClickWherePointerWasPut(dialog)); }), 1);
  EXPECT_EQ(StoredBootDat().nDrawMode, 1);
}

TEST_F(BootDialogTest, DirectDrawChosenInTheDialogDrawsWithDirectDraw) {
  WriteIni("Direct3D=2\n");
  EXPECT_EQ(Start(true, [](HWND dialog) {
              DialogClickItem(dialog, kBootDirectDraw);
              DialogClickItem(dialog, kBootStart);
            }),
            1);
  EXPECT_EQ(SystemIni.Direct3D, 0);
  EXPECT_NE(lpDDCon, nullptr);
  EXPECT_EQ(StoredBootDat().nDrawMode, 0);
  EXPECT_EQ(StoredBootDat().bDontAsk, 0);
}

TEST_F(BootDialogTest, StopOrTheCloseButtonEndsStartUpAndWritesNothing) {
  WriteIni("Direct3D=2\n");
  for (auto stop : {std::function<void(HWND)>([](HWND dialog) { DialogClickItem(dialog, kBootStop); }),
                    std::function<void(HWND)>([](HWND dialog) { PostMessage(dialog, WM_CLOSE, 0, 0); }),
                    std::function<void(HWND)>([](HWND dialog) { DialogKeyDown(dialog, VK_ESCAPE); })}) {
    EXPECT_EQ(Start(false, stop), 1);
    EXPECT_FALSE(fs::exists("user_data/Boot.dat"));
    AppExit();
  }
}

TEST_F(BootDialogTest, ADecidedBackEndInSystemIniNeverAsks) {
  BootSetting = cBootSetting{};
  BootSetting.nDrawMode = 0;
  ASSERT_TRUE(SaveFile(BootSetting, "user_data\\Boot.dat"));
  for (int direct3D : {0, 1}) {
    WriteIni("Direct3D=" + std::to_string(direct3D) + "\n");
    EXPECT_EQ(Start(true, [](HWND) {}), 0) << direct3D;
    EXPECT_EQ(SystemIni.Direct3D, direct3D);
    AppExit();
  }
}

// A stored answer stands for the dialog; a damaged Boot.dat gives the
// defaults (ask, Direct3D) and a mode other than 1 draws with DirectDraw.
TEST_F(BootDialogTest, StoredOrDamagedBootDatIsReadSafely) {
  WriteIni("Direct3D=2\n");
  struct Case {
    const char* name;
    int32_t mode;
    bool truncate;
    int dialogs;
    int32_t direct3D;
  };
  for (const Case& c : {Case{"DirectDraw kept", 0, false, 0, 0}, Case{"mode 7", 7, false, 0, 0},
                        Case{"truncated", 0, true, 1, 1}}) {
    BootSetting = cBootSetting{};
    BootSetting.nDrawMode = c.mode;
    BootSetting.bDontAsk = 1;
    ASSERT_TRUE(SaveFile(BootSetting, "user_data\\Boot.dat"));
    if (c.truncate) fs::resize_file("user_data/Boot.dat", fs::file_size("user_data/Boot.dat") - 3);
    EXPECT_EQ(Start(true, [](HWND dialog) { DialogClickItem(dialog, kBootStart); }), c.dialogs) << c.name;
    EXPECT_EQ(SystemIni.Direct3D, c.direct3D) << c.name;
    AppExit();
  }
}

// The labels of the radio buttons and the check box, drawn in the dialogs'
// own font, are drawn whole inside their items: each item drawn as it is
// looks the same as drawn with room to spare on its right, where nothing
// cuts its text ("DirectDraw" is the tightest).
TEST_F(BootDialogTest, EveryMarkLabelIsDrawnWholeInsideItsItem) {
  WriteIni("Direct3D=2\n");
  DialogLook look;
  Start(true, [&look](HWND dialog) {
    EXPECT_TRUE(GetDialogLook(dialog, look));
    DialogClickItem(dialog, kBootStart);
  });
  const auto glyphs = OpenDialogGlyphSource();
  constexpr int kRoom = 100;
  const auto draw = [&](DialogItemLook item) {
    DialogLook alone{look.title, look.width + kRoom, look.height, {item}};
    std::vector<uint32_t> pixels(static_cast<size_t>(alone.width * alone.height));
    DrawDialog(alone, *glyphs, DialogCanvas{pixels.data(), alone.width, alone.height, alone.width});
    return pixels;
  };
  int labels = 0;
  for (DialogItemLook item : look.items) {
    if (item.kind != DialogItemKind::kRadioButton && item.kind != DialogItemKind::kCheckBox) continue;
    SCOPED_TRACE(Cp932ToUtf8Replacing(item.text));
    ++labels;
    item.focused = false;
    const std::vector<uint32_t> cut = draw(item);
    item.rect.right += kRoom;
    EXPECT_TRUE(cut == draw(item)) << "the label runs past the item's right edge";
  }
  EXPECT_EQ(labels, 3);
}

TEST_F(BootDialogTest, EnglishModeShowsEnglishTextsAndTheGameTitle) {
  WriteIni("Direct3D=2\nEnglish=1\n");
  Start(true, [](HWND dialog) {
    std::string text;
    GetDlgItemText(dialog, kBootStart, text);
    EXPECT_EQ(text, "Start");
    GetDlgItemText(dialog, kBootDontAsk, text);
    EXPECT_EQ(text, "Do not ask this dialog again");
    GetDlgItemText(dialog, kBootDetailsText, text);
    EXPECT_EQ(text, "Configure the detail settings at \"System.ini\".");
    EXPECT_EQ(std::string(GetDialogTitle(dialog)), SystemData.GameTitle);
    DialogClickItem(dialog, kBootStart);
  });
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(AppInitTest, ABrokenSystemIniFallsBackToTheProjectsDefaults) {
  MakeFile("System.ini", "Direct3D=0\nWindowMode=0\n");  // no Exit
  ASSERT_TRUE(AppInit("", SW_SHOWNORMAL));
  EXPECT_TRUE(BoxShown("System.ini の読み込みに失敗しました！"));
  EXPECT_EQ(SystemIni.WindowMode, 1);  // the demo's default
  EXPECT_EQ(SystemIni.Direct3D, 1);
}

// Every failure ends start-up with false; the release sequence then copes
// with what was set up so far.
TEST_F(AppInitTest, EveryFailureEndsStartUpAndAppExitCopes) {
  struct Case {
    const char* name;
    void (*damage)();
    const char* box;  // null: none shown
  };
  const Case cases[] = {
      {"no data folder", [] { fs::remove_all("data"); }, "「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。"},
      {"a database", [] { fs::remove("data/database/Bgm.dat"); }, "データベースの読み込みに失敗…"},
      {"System.dat", [] { fs::remove("data/System.dat"); }, "data\\System.dat の読み込みに失敗…"},
      {"screen mode", [] { WriteIni("WindowMode=1\nBpp=24\n"); },
       "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！"},
      {"no back end", [] { VideoSettings().direct3DAvailable = VideoSettings().directDrawAvailable = false; },
       nullptr},
      {"palette bitmap", [] { fs::remove("bmp/plt/Palette.bmp"); }, nullptr},
      {"world map", [] { fs::remove("data/WorldMap.dat"); }, "data\\WorldMap.dat のロードに失敗！"},
      {"common palette", [] { fs::remove("data/CommonPalette.cplt4"); }, "data\\CommonPalette.cplt4 のロードに失敗！"},
      {"unplayable stage", [] { MakeFile("data/stg4/bad.stg4_000", "not a stage"); WriteIni("FreeStage=data\\stg4\\bad.stg4\n"); },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    fs::remove("System.ini");
    ResetVideoSettings();
    ResetRecordedMessageBoxes();
    c.damage();
    EXPECT_FALSE(AppInit("", SW_SHOWNORMAL));
    if (c.box != nullptr) {
      EXPECT_TRUE(BoxShown(c.box));
    }
    AppExit();
    EXPECT_EQ(lpDTCon, nullptr);
    EXPECT_EQ(lpDDCon, nullptr);
    EXPECT_EQ(DDReady, 0);
    EXPECT_EQ(lpDS, nullptr);
    EXPECT_EQ(Bgm.m_bInit, 0);
  }
}

// ---- A display lost in the middle of a stage play

// Plays the demo's first stage on the back end System.ini names, on a clock
// of the test's own, and returns each frame shown. With lossAt >= 0 the
// display is lost before that frame, as when another program takes it, and
// is given back after it: a window's failed present asks for the restore,
// full screen's reactivation does.
class DisplayLossTest : public AppInitTest {
 protected:
  static constexpr int kFrames = 100;
  static constexpr int kLossAt = 70;

  std::vector<std::vector<uint32_t>> PlayDemoStage(int lossAt) {
    DWORD now = 1000;
    FrameHost.clock = [&now] { return now; };
    FrameHost.sleep = [&now](DWORD ms) { now += ms; };
    cNullVideoOutput output;
    SetVideoOutput(&output);
    std::vector<std::vector<uint32_t>> frames;
    if (AppInit("data\\stg4\\stage1.stg4", SW_SHOWNORMAL)) {
      SystemData.bReplay = 0;  // no seed from the real clock
      for (int frame = 0; frame < kFrames; ++frame) {
        if (frame == lossAt) Lose();
        SceneManager.Step();
        if (frame == lossAt) GiveBack();
        frames.push_back(output.LastFrame());
      }
    }
    AppExit();
    EXPECT_TRUE(RecordedMessageBoxes().empty()) << "no leak reported when the library goes";
    InitPictureTable();  // the stage named its backgrounds in it
    SetVideoOutput(nullptr);
    FrameHost = FrameHostServices{};
    return frames;
  }

  static void Lose() {
    if (lpDevice != nullptr)
      lpDevice->SimulateDeviceLoss();
    else
      lpDD->SimulateSurfaceLoss();
  }

  static void GiveBack() {
    if (lpDevice == nullptr) return;  // DirectDraw restores at the next frame's check
    lpDevice->SimulateDeviceRegained();
    if (DDWindowMode != 0) return;  // the next failed present asks again
    SendMessage(hWndMain, WM_ACTIVATEAPP, 0, 0);
    SendMessage(hWndMain, WM_ACTIVATEAPP, 1, 0);
  }
};

TEST_F(DisplayLossTest, TheStagePlaysOnAfterTheDisplayComesBackAsIfItWasNeverLost) {
  for (const char* ini : {"Direct3D=1\nWindowMode=1\nBpp=32\n", "Direct3D=1\nWindowMode=0\nBpp=16\n",
                          "Direct3D=0\nWindowMode=1\nBpp=32\n", "Direct3D=0\nWindowMode=0\nBpp=8\n"}) {
    SCOPED_TRACE(ini);
    WriteIni(ini);
    const auto undisturbed = PlayDemoStage(-1);
    const auto disturbed = PlayDemoStage(kLossAt);
    ASSERT_EQ(undisturbed.size(), static_cast<size_t>(kFrames));
    ASSERT_EQ(disturbed.size(), undisturbed.size());
    EXPECT_NE(undisturbed[kLossAt + 2], undisturbed[kFrames - 1]) << "the stage stood still";
    for (int frame = kLossAt + 2; frame < kFrames; ++frame)
      ASSERT_TRUE(testutil::SamePixels(disturbed[static_cast<size_t>(frame)], undisturbed[static_cast<size_t>(frame)],
                                       640, 480))
          << "frame " << frame;
  }
}

}  // namespace
