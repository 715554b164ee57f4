#pragma once
// The save slots of story mode, reached by cancelling on the world map: a
// small menu of the project's enabled save-menu items to save the story
// into one of the numbered slots, to switch autosave on or off (the world
// map then saves into the story's slot after every stage), to go back to
// the map or to return to the title.

#include <array>
#include <cstdint>

#include "data/system_texts.h"
#include "scenes/scene.h"

// The save slots' states; choosing save-menu item k enters state k + 2.
constexpr int32_t kSaveSlotFadeIn = 0;
constexpr int32_t kSaveSlotMenu = 1;
constexpr int32_t kSaveSlotSave = 2;
constexpr int32_t kSaveSlotAutoSave = 3;
constexpr int32_t kSaveSlotToMap = 4;
constexpr int32_t kSaveSlotToTitle = 5;
constexpr int32_t kSaveSlotFadeOut = 6;

class cSceneSaveSlot : public cScene {
 public:
  cSceneSaveSlot();
  // Releases the scene's pictures.
  ~cSceneSaveSlot() override;

  int32_t Run() override;
  void Init() override;
  int32_t FadeIn() override;
  int32_t FadeOut() override;

  // The menu's rows: the save-menu items shown, in order; at least one.
  int32_t m_nEntryCount = 0;
  std::array<int32_t, kSaveMenuCount> m_Entries{};
  // The slot list's first visible slot and its number of rows.
  int32_t m_nListTop = 0;
  int32_t m_nVisibleRows = 0;

 private:
  int32_t Menu();
  int32_t Save();
  int32_t AutoSave();
  int32_t ToMap();
  int32_t ToTitle();
  // The slot list and, once a slot is chosen, the question whether to save.
  void SlotList();
  void ConfirmSave();
  // Back to the menu from one of its items.
  void BackToMenu();
  void Leave(int32_t nextKind);
  // The menu and the total result on the cleared screen.
  void DrawScreen();
  void DrawMenuCursor();
};
