#pragma once
// The player's character: driven by flows like a character, and also by
// its player's input, with a camera that follows it, a third hit box for
// items, a jump whose height the player controls, the item commands it
// runs, hit-box overlays and a sight mask.
//
// Each collision sub-step the play frame calls SaveFootCell and SaveFacing
// first; then RunFlows, the special blocks, riding, MoveX and MoveY with
// their block collisions and screen limits.

#include <cstdint>
#include <vector>

#include "data/chara_def.h"
#include "data/flow_cmd.h"
#include "draw/dd_surface_data.h"
#include "support/checked_vector.h"
#include "world/game_obj.h"

class cInputState;
class cItem;

// An overlay drawn over one of the hero's boxes.
struct cHeroArea {
  int32_t type = 0;     // 0 the collision box, 1 box A, 2 box C, 3 box B
  int32_t mode = 0;     // 0 hidden, 1 filled, 2 outline
  int32_t palette = 0;  // palette number of its colour
  int32_t x = 0;        // in the view
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t counter = 0;  // colour counter, 0..31
  int32_t shade = 0;    // the colour it is drawn in this frame
};

// Heights of the jump command (its parameter 0): fixed, held by the key,
// or by the sliding speed.
constexpr int32_t kJumpFixed = 0;
constexpr int32_t kJumpHeld = 1;
constexpr int32_t kJumpBySpeed = 2;

class cHero : public cGameObj {
 public:
  // Sets the hero up from `definition` (a giant factor of 0 counts as 1)
  // at the placed position x, y: its input, its boxes for its flying mode,
  // its jump state, its overlays and its flows.
  void Setup(int32_t id, const cCharaDef& definition, double x, double y);
  // The collision size and its offset in the 32 x 32 cell for the current
  // flying state: centred, or standing on the cell's bottom when the
  // stage aligns that size to the feet.
  void GetHitSize(int32_t& ofsX, int32_t& ofsY, int32_t& width, int32_t& height) const;
  // Changes the flying mode; the boxes follow it, grown by the giant factor
  // when `rescale` is set. Leaving flight stops the hero.
  void ChangeFlyMode(int32_t mode, int32_t rescale);
  // The four overlays from the stage's settings, the largest first.
  void RebuildAreas();

  void ScaleHitBoxes(int32_t factor) override;
  void UpdateHitBoxX() override;
  void UpdateHitBoxY() override;
  // The camera follows the hero, unless the screen scrolls by itself along
  // that axis; then the hero is kept in the stage (walking) or in the view
  // (flying). The clamp's code.
  int32_t OnMoveX() override;
  int32_t OnMoveY() override;
  // A sub-step of movement. MoveX always gives 0; MoveY the clamp's code,
  // or kMoveFellOut.
  int32_t MoveX() override;
  int32_t MoveY() override;
  // The flows of one sub-step (with `deathOnly` only those of the trigger
  // "死亡した時"), then the queued flow changes; 1 when the hero is defeated.
  int32_t RunFlows(int32_t deathOnly) override;
  // The "ジャンプ" command, once per sub-step while it runs: the jump rises
  // while the key is held, up to the command's duration.
  void Jump(cFlowCmdRun& entry) override;

  // The picture's rectangle in the view, by the hero's own rounding.
  void UpdateScreenRect();
  // Start of a sub-step: the landed cell and the facing become the
  // previous ones.
  void SaveFootCell() { m_nPrevLandedCell = m_nLandedCell; }
  void SaveFacing() { m_nPrevFacing = m_nFacing; }
  // Items of take mode 1 the hero has taken.
  int32_t HasNotTaken(const cItem* item) const;
  void ForgetTaken(const cItem* item);
  // The icon of a taken item rising above the hero.
  void ShowItemMessage(int32_t graphicKind, int16_t graphicNo, int16_t pattern);

  // The overlays' step before drawing, after StepLook: their places in the
  // view and their colours this frame; the colour counters advance.
  void StepAreas();
  // Draws the hero, then its shown overlays.
  void Draw(DDSURFACEDATA* target) const;
  // Darkens the view but for the hole of the hero's sight; nothing for a
  // null target or a hero without sight.
  void DrawSight(DDSURFACEDATA* target);
  // Runs the commands of an item the hero takes, in order, through the
  // item command table; every command but "アレンジ" first takes the
  // pending arrange bindings, which are used up. Ends at the first command
  // with a stop code; the stop code 2 whenever the hero's HP fell to 0.
  int32_t RunItemCommands(std::vector<cFlowCmd>& commands);

  cInputState* m_pInput = nullptr;      // its player's input
  int32_t m_nJumpHold = 0;              // sub-steps the jump key has been held
  int32_t m_bJumpReady = 0;             // a new jump may start
  int32_t m_bNoJump = 0;                // stands on a block that forbids jumping
  double m_dSpecialDecelBase = 0;       // 4 / sub-steps per frame
  int32_t m_bJumpHandled = 0;           // the jump command ran in this sub-step
  int32_t m_nPrevFacing = 0;            // facing at the start of the sub-step
  int32_t m_nPrevLandedCell = kNoCell;  // landed cell at the start of the sub-step
  cCheckedList<cItem*> m_TakenItems;    // items taken that may be taken only once each
  int32_t m_nSpecialKind = 0;           // special-block effect: kind, strength, sub-steps left
  double m_dSpecialStrength = 0;
  int32_t m_nSpecialSteps = 0;
  int32_t m_nItemBlockCounter = 0;
  // Input locks: while set, live play reads the direction word, or the
  // button word, of the hero's input as 0 (a replay plays as recorded).
  int32_t m_bDirLocked = 0;
  int32_t m_bButtonsLocked = 0;
  cHitBox m_HitC;  // item pick-up box
  cCheckedVector<cHeroArea> m_Areas;
  cCheckedVector<cFlowCmd> m_QueuedFlowChanges;         // "フローの変更" waiting to apply
  cCheckedList<cCheckedVector<int32_t>> m_ArrangeList;  // for the next item command

 private:
  // Back to ready: no hold, no ceiling bump, no knock-back.
  void ResetJump();
};

// The heroes in play; element 0 is player 1's.
extern cCheckedVector<cHero> Player;
