#pragma once
// The world map of story mode. The player walks the hero icon over the
// project's world map from point to point; a stage point offers the first of
// its stage entries whose conditions hold. Stepping onto a stage that is
// neither cleared nor passable asks at once whether to play it; deciding on
// a stage asks too (a cleared stage only when it may be replayed).
// Accepting loads the stage and leaves for stage play. The map shows the
// lives left, the caption and best result of the stage under the hero and,
// when the player opens it, the stage's ranking. Cancelling leaves for the
// save slots; coming back from a stage saves into the story's slot when
// autosave is on.

#include <cstdint>

#include "data/world_map.h"
#include "scenes/menu.h"
#include "scenes/scene.h"

// The world map's states.
constexpr int32_t kWorldMapFadeIn = 0;
constexpr int32_t kWorldMapWalk = 1;
constexpr int32_t kWorldMapPrompt = 2;  // whether to play the stage under the hero
constexpr int32_t kWorldMapFadeOut = 3;

// The view: 20 x 15 cells of 32 pixels; the hero stands on the cell 9
// columns and 7 rows in from the top-left one.
constexpr int32_t kMapCellSize = 32;
constexpr int32_t kMapViewColumns = 20;
constexpr int32_t kMapViewRows = 15;
constexpr MapCell kHeroViewCell{9, 7};

class cSceneWorldMap : public cScene {
 public:
  cSceneWorldMap();
  // Releases the map's pictures and the ranking panel.
  ~cSceneWorldMap() override;

  int32_t Run() override;
  void Init() override;
  int32_t FadeIn() override;
  int32_t FadeOut() override;

  MapCell m_Origin{};  // the cell at the view's top-left: the hero's cell - kHeroViewCell
  const cWorldMapPoint* m_pPoint = nullptr;  // the point under the hero, or null
  const cWorldMapStage* m_pEntry = nullptr;  // the entry that point offers, or null
  int32_t m_nFacing = 0;                     // the hero's facing (WalkDir)
  cCursorEntry m_SavedCursor;                // the hero's cell before the last step
  MapCell m_InfoCell{-1, -1};                // the cell whose stage information was last loaded
  int32_t m_nStageResult = 0;                // the best result of the stage under the hero
  MapCell m_RenderedOrigin{-1, -1};          // the origin the map view was last rendered for
  int32_t m_nHeroFrames = 0;                 // the hero icon's two-cell animation
  int32_t m_bStageLoaded = 0;                // the prompt's stage file was loaded
  int32_t m_bStartFailed = 0;                // the automatic start could not load its stage

 private:
  int32_t Walk();
  int32_t Prompt();
  // One step of the hero by the direction word; a blocked cell puts it back.
  void MoveHero(const cInputState& input);
  // The point and entry under the hero.
  void LookUpHeroCell();
  void OpenPrompt();
  // Buttons 3 and 4: open or close the ranking panel, switch its kind.
  void RankingKeys(const cInputState& input);
  // The caption's result and the stage's ranking.
  void LoadStageInfo();
  // Leaves for `nextKind` through the fade-out.
  void Leave(int32_t nextKind);
  // Puts the hero on `cell`; the view's origin follows.
  void PutHero(MapCell cell);
  // Renders the view again when its origin has moved since.
  void FollowHero();
  MapCell HeroCell();
  void RenderView();
  void DrawRankingPanel();
  // The map view, the hero, the lives and, with `withInfo`, the stage's
  // caption, result and ranking panel.
  void DrawFrame(bool withInfo);
  void DrawLives();
  void DrawStageInfo();
};

// The first stage entry of `point` whose conditions hold against the live
// progress (clear flag, common variable, total result); null for a null
// point or when none holds.
const cWorldMapStage* SelectStageEntry(const cWorldMapPoint* point);
// The entry's stage has been cleared.
bool IsEntryCleared(const cWorldMapStage* entry);
// The hero may stand on the entry's point without playing it: it is always
// open or cleared. False for null.
bool IsEntryPassable(const cWorldMapStage* entry);
// The progress for playing the stage of `entry` from the map: its entry,
// names, clear flag, part 1 and the lives it starts with.
void PrepareStagePlay(const cWorldMapStage& entry);
