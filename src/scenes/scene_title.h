#pragma once
// The title scene and the starts of play it offers. The title shows the
// project's title picture and its title menu (the project's enabled title
// items, as text in a window or as rows of the GameMode picture); every
// game begins from one of its entries: a new story, continuing a saved
// story from its slot list, the challenges, a stage file, a replay, the
// options, or quitting. Choosing one records in the scene manager the entry
// and the play mode of the game, prepares the progress for it and leaves
// for the scene where that game goes on.

#include <array>
#include <cstdint>

#include "data/system_texts.h"
#include "scenes/scene.h"

// The title's states.
constexpr int32_t kTitleFadeIn = 0;
constexpr int32_t kTitleMenu = 1;
constexpr int32_t kTitleSlotList = 2;  // the continue entry's list of save slots
constexpr int32_t kTitleFadeOut = 3;

class cSceneTitle : public cScene {
 public:
  cSceneTitle();
  // Releases the title's pictures and its menu surface.
  ~cSceneTitle() override;

  int32_t Run() override;
  void Init() override;
  int32_t FadeIn() override;
  int32_t FadeOut() override;

  // The menu's rows: the title items shown, in menu order; at least one.
  int32_t m_nEntryCount = 0;
  std::array<int32_t, kTitleMenuCount> m_Entries{};
  // The slot list's first visible row and its number of rows.
  int32_t m_nListTop = 0;
  int32_t m_nVisibleRows = 0;
  // Where the menu is drawn.
  int32_t m_nMenuX = 0;
  int32_t m_nMenuY = 0;

 private:
  int32_t Menu();
  int32_t SlotList();
  // Starts the game of title entry `entry`.
  void Decide(int32_t entry);
  void Leave(int32_t nextKind);
  // The menu, drawn once into its own surface.
  void BuildMenuSurface();
  void DrawMenuSurface();
  // The title picture with the menu.
  void DrawFrame();
};

// Starts stage-file play: a new progress, then the stage file is loaded
// (`findNewest`: the newest numbered version of `path`); the progress then
// plays stage 1, part 1, with the stage-file mode's lives (unlimited in test
// play) under the file's name. 1 when loaded; 0 when the stage cannot be
// played (the load has said why), the progress already new.
int32_t StartPlayFromFile(const char* path, int32_t findNewest);

// The lives a play starts with: `lives` for each entry into stage play, one
// of them in play and the others in stock (unlimited lives stay unlimited).
void SetStartLives(int32_t lives);

// Starts a new story: a new progress with the walker on the world map's
// start cell and the story mode's lives.
void StartNewStory();
