#pragma once
// The player's character: driven by flows like a character, and also by
// its player's input, with a camera that follows it, a third hit box for
// items, a jump whose height the player controls, the item commands it
// runs, hit-box overlays and a sight mask.

#include <cstdint>

#include "data/flow_cmd.h"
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
};

class cHero : public cGameObj {
 public:
  // The picture's rectangle in the view, by the hero's own rule.
  void UpdateScreenRect();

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
  cHitBox m_HitC;  // item pick-up box
  cCheckedVector<cHeroArea> m_Areas;
  cCheckedVector<cFlowCmd> m_QueuedFlowChanges;         // "フローの変更" waiting to apply
  cCheckedList<cCheckedVector<int32_t>> m_ArrangeList;  // for the next item command

  // Draws the living hero with its overlays on `target`.
  void Draw(DDSURFACEDATA* target, int32_t paused);
};

// The heroes in play; element 0 is player 1's.
extern cCheckedVector<cHero> Player;
