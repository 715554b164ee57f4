// The save slots: the menu of the project's save items, saving into a slot
// (with the sound after the save, and a failed save heard as refused), the
// autosave switch, the slot list's paging and the ways out.

#include "scenes/scene_save_slot.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <memory>
#include <vector>

#include "data/save_data.h"
#include "data/save_slot.h"
#include "data/system_data.h"
#include "draw/picture_table.h"
#include "platform/local_time.h"
#include "platform/message_box.h"
#include "scenes/scene_test_util.h"
#include "sound/sound_requests.h"
#include "support/process_state.h"

namespace {

using testutil::Picture8;
using testutil::RequestedSounds;

constexpr SYSTEMTIME kSaveTime{2026, 12, 0, 13, 1, 2, 3, 0};
constexpr SYSTEMTIME kLaterTime{2026, 12, 0, 13, 4, 5, 6, 0};

std::filesystem::path SlotFile(int slot) {
  return std::filesystem::path("user_data/story") / ("Story0" + std::to_string(slot + 1) + ".dat");
}

// The save slots on DirectDraw with their pictures in the project folder, a
// story never saved and every save item shown.
class SaveSlotSceneTest : public testutil::SceneTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0));
    std::filesystem::create_directories("bmp");
    std::filesystem::create_directories("user_data/story");
    using testutil::WriteBmp;
    WriteBmp("bmp/Accessory.bmp", Picture8(96, 64, std::vector<uint32_t>(96 * 64, testutil::kGreen)));
    WriteBmp("bmp/Window.bmp", Picture8(64, 64, std::vector<uint32_t>(64 * 64, testutil::kWhite)));
    WriteBmp("bmp/Symbol.bmp", Picture8(64, 64, std::vector<uint32_t>(64 * 64, testutil::kRed)));
    FixLocalTime(&kSaveTime);
    SaveData.Reset();
    SaveSlotList.assign(kSaveSlotCount, cSaveSlot{});
  }
  void TearDown() override {
    scene_.reset();
    FixLocalTime(nullptr);
  }

  // A new save-slot scene, run until its fade-in has ended.
  cSceneSaveSlot& Open() {
    scene_ = std::make_unique<cSceneSaveSlot>();
    Hold(0, 0);
    for (int frame = 0; frame < 40 && scene_->m_nState <= kSaveSlotFadeIn; ++frame) scene_->Run();
    EXPECT_EQ(scene_->m_nState, kSaveSlotMenu);
    return *scene_;
  }

  void Frame(int16_t dir, int16_t buttons) {
    Hold(dir, buttons);
    scene_->Run();
    Hold(0, 0);
    scene_->Run();
  }

  // Menu row `row`, decided.
  void Choose(int32_t row) {
    for (int32_t i = 0; i < row; ++i) Frame(kDirDown, 0);
    Frame(0, kButtonDecide);
  }

  // From the menu: the slot list, `steps` rows down (or up), decided and
  // confirmed.
  void SaveInto(int32_t steps) {
    Choose(0);
    for (int32_t i = 0; i < std::abs(steps); ++i) Frame(steps > 0 ? kDirDown : kDirUp, 0);
    Frame(0, kButtonDecide);
    Frame(kDirUp, 0);  // the question opens on "no"
    RequestedSounds().clear();
    Frame(0, kButtonDecide);
  }

  static int32_t Row() { return MenuCursor.Current().row; }

  std::unique_ptr<cSceneSaveSlot> scene_;
};

TEST_F(SaveSlotSceneTest, ANeverSavedStoryOpensTheListOnSlotOneAndPagesByTen) {
  cSceneSaveSlot& scene = Open();
  Choose(0);
  ASSERT_EQ(scene.m_nState, kSaveSlotSave);
  EXPECT_EQ(Row(), 0);
  EXPECT_EQ(scene.m_nListTop, 0);
  EXPECT_EQ(scene.m_nVisibleRows, 10);
  EXPECT_EQ(MenuCursor.Current().y, 160);
  Frame(kDirRight, 0);
  EXPECT_EQ(scene.m_nListTop, 9) << "slots 10 to 19";
  EXPECT_EQ(Row(), 9) << "slot 10";
  Frame(0, kButtonCancel);
  EXPECT_EQ(scene.m_nState, kSaveSlotMenu);
  EXPECT_EQ(Row(), 0);
  EXPECT_EQ(MenuCursor.m_Stack.size(), 1u);
}

// Saving into slot 7 writes it with the sound of saving; autosave then
// writes slot 7 again at once; switching autosave off leaves the slot.
TEST_F(SaveSlotSceneTest, SavingIntoSlotSevenThenAutosaveRewritesIt) {
  cSceneSaveSlot& scene = Open();
  SaveInto(6);
  EXPECT_EQ(RequestedSounds(), (std::vector<WPARAM>{kSoundSaved}));
  EXPECT_EQ(SaveData.nSlot, 6);
  ASSERT_TRUE(std::filesystem::exists(SlotFile(6)));
  EXPECT_EQ(SaveSlotList[6].bSlotExists, 1);
  EXPECT_EQ(scene.m_nStep, 1) << "back on the list";
  Frame(0, kButtonCancel);
  ASSERT_EQ(scene.m_nState, kSaveSlotMenu);

  FixLocalTime(&kLaterTime);
  Choose(1);
  ASSERT_EQ(scene.m_nState, kSaveSlotAutoSave);
  EXPECT_EQ(Row(), 1) << "autosave is off";
  Frame(kDirUp, 0);
  Frame(0, kButtonDecide);
  EXPECT_EQ(scene.m_nState, kSaveSlotMenu);
  EXPECT_EQ(SaveData.bAutoSave, 1);
  cSaveData reread;
  ASSERT_TRUE(reread.LoadSlot(6));
  EXPECT_EQ(reread.SavedTime.wHour, kLaterTime.wHour) << "written again";
  EXPECT_EQ(reread.bAutoSave, 1);
  EXPECT_EQ(reread.nSlot, 6);

  Frame(0, kButtonDecide);  // the menu is back on autosave
  ASSERT_EQ(scene.m_nState, kSaveSlotAutoSave);
  EXPECT_EQ(Row(), 0) << "autosave is on";
  Frame(kDirDown, 0);
  Frame(0, kButtonDecide);
  EXPECT_EQ(SaveData.bAutoSave, 0);
  EXPECT_EQ(SaveData.nSlot, 6);
}

TEST_F(SaveSlotSceneTest, AutosaveBeforeAnySaveOnlyShowsTheNotice) {
  cSceneSaveSlot& scene = Open();
  Choose(1);
  ASSERT_EQ(scene.m_nState, kSaveSlotAutoSave);
  EXPECT_EQ(scene.m_nStep, 2);
  Frame(kDirUp, 0);
  Frame(0, kButtonDecide);
  EXPECT_EQ(scene.m_nState, kSaveSlotMenu);
  EXPECT_EQ(SaveData.bAutoSave, 0);
  EXPECT_FALSE(std::filesystem::exists("user_data/story/Story00.dat"));
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

// A save that cannot be written has said so once; the player hears it
// refused, the story keeps its slot and the old slot file is untouched.
TEST_F(SaveSlotSceneTest, AFailedSaveIsRefusedWithOneMessageAndTheOldFileKept) {
  cSaveData old;
  old.nScore = 77;
  ASSERT_TRUE(old.SaveSlot(2));
  std::filesystem::create_directories(SlotFile(2).string() + ".tmp/blocked");  // the new file cannot be written
  SaveData.nSlot = 5;
  Open();
  SaveInto(-3);  // from slot 6 up to slot 3
  EXPECT_EQ(RequestedSounds(), (std::vector<WPARAM>{kSoundRefuse}));
  EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(SaveData.nSlot, 5);
  cSaveData reread;
  ASSERT_TRUE(reread.LoadSlot(2));
  EXPECT_EQ(reread.nScore, 77);
}

TEST_F(SaveSlotSceneTest, TheMenuLeadsBackToTheMapOrAfterAskingToTheTitle) {
  cSceneSaveSlot& scene = Open();
  Frame(0, kButtonCancel);
  EXPECT_EQ(scene.m_nState, kSaveSlotFadeOut);
  EXPECT_EQ(SceneManager.m_nNextKind, kSceneWorldMap);

  cSceneSaveSlot& again = Open();
  Choose(3);
  ASSERT_EQ(again.m_nState, kSaveSlotToTitle);
  EXPECT_EQ(Row(), 1);
  Frame(0, kButtonDecide);
  EXPECT_EQ(again.m_nState, kSaveSlotMenu) << "the second row stays";
  EXPECT_EQ(Row(), 3);
  Choose(0);
  Frame(kDirUp, 0);
  Frame(0, kButtonDecide);
  EXPECT_EQ(again.m_nState, kSaveSlotFadeOut);
  EXPECT_EQ(SceneManager.m_nNextKind, kSceneTitle);
  SceneManager.m_nCurrentKind = kSceneSaveSlot;
  for (int frame = 0; frame < 40 && SceneManager.m_nCurrentKind == kSceneSaveSlot; ++frame) again.Run();
  EXPECT_EQ(SceneManager.m_nCurrentKind, kSceneTitle);
  EXPECT_EQ(SceneManager.m_nPreviousKind, kSceneSaveSlot);
}

// Only the project's enabled items are shown, and never more than the
// four the menu knows, however long the project's list is.
TEST_F(SaveSlotSceneTest, TheMenuShowsTheEnabledItemsOfTheFourOnly) {
  SystemData.SaveMenu.resize(9);
  for (cCmd& item : SystemData.SaveMenu) item.enabled = 1;
  SystemData.SaveMenu[0].enabled = 0;
  cSceneSaveSlot& scene = Open();
  ASSERT_EQ(scene.m_nEntryCount, 3);
  EXPECT_EQ(scene.m_Entries[0], 1);
  Choose(2);
  EXPECT_EQ(scene.m_nState, kSaveSlotToTitle);

  for (cCmd& item : SystemData.SaveMenu) item.enabled = 0;
  cSceneSaveSlot& saveOnly = Open();
  EXPECT_EQ(saveOnly.m_nEntryCount, 1);
  EXPECT_EQ(saveOnly.m_Entries[0], 0);
}

}  // namespace
