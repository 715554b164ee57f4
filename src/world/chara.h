#pragma once
// A character other than the hero: enemies, allies, moving platforms
// (block characters) and whatever else a stage places or a command
// summons. It carries one item, dropped or handed over when it is
// defeated.
//
// Each collision sub-step in which a character acts, the play frame calls
// RunFlows, MoveX, the horizontal block collision, gravity, MoveY and the
// vertical block collision, in that order; before, its activation pass
// calls CheckActivationRange and CheckActive.

#include <cstdint>

#include "data/chara_def.h"
#include "draw/dd_surface_data.h"
#include "support/checked_vector.h"
#include "world/game_obj.h"
#include "world/item.h"

class cChara : public cGameObj {
 public:
  // Builds the character from `definition` (a giant factor of 0 counts as
  // 1): its flows, its position box in the 32 x 32 cell by the stage's
  // collision sizes, its hit boxes by the definition's hit-range choice,
  // the item it carries (none when null), its activation range, and its
  // idle animation. `x`, `y` is the placed position.
  void Setup(int32_t id, const cCharaDef& definition, const cItem* carried, double x, double y, int16_t clone);
  // Puts the character on stage block (bx, by), grown about its centre by
  // its giant factor.
  void PlaceAtBlock(int32_t bx, int32_t by);

  void ScaleHitBoxes(int32_t factor) override;
  void UpdateHitBoxX() override;
  void UpdateHitBoxY() override;
  cItem* GetCarriedItem() override { return &m_CarriedItem; }
  // Keep the character inside the map; the clamp's code. Final: MoveX and
  // MoveY count on their step's clamp being this one.
  int32_t OnMoveX() final;
  int32_t OnMoveY() final;
  // A sub-step of movement with knock-back and sliding; the clamp's code,
  // or kMoveRemove, kMoveFellOut or kMoveRemoveFlyer.
  int32_t MoveX() override;
  int32_t MoveY() override;
  // The flows of one sub-step (with `deathOnly` only those of the trigger
  // "死亡した時"); 1 when the character must be taken out.
  int32_t RunFlows(int32_t deathOnly) override;
  // The "ジャンプ" command: starts a jump from the ground.
  void Jump(cFlowCmdRun& entry) override;

  // Notes whether the character is on screen (m_bOnScreen); whether it
  // lies in its activation range, marking its activation group in
  // `activeGroups` when it does.
  int32_t CheckActivationRange(cCheckedVector<uint8_t>& activeGroups);
  // Whether the character acts in this sub-step: in range, its group
  // activated, or falling on after it has acted.
  int32_t CheckActive(const cCheckedVector<uint8_t>& activeGroups);
  // The icon of the carried item over the character, 32 frames of every
  // 96: the step before drawing counts the frames, the drawing shows it.
  void StepCarriedIcon();
  void DrawCarriedItem(DDSURFACEDATA* target) const;

  // The activation pass reads these in every sub-step; the carried item
  // comes last.
  int32_t m_bRangeXIgnored = 0;  // the activation range ignores that axis
  int32_t m_bRangeYIgnored = 0;
  int32_t m_bHasActed = 0;       // it has been active once
  int32_t m_nIconCounter = 0;    // frames of the carried-item icon, 0..95
  cItem m_CarriedItem;           // its graphic number is 0 when it carries nothing

 private:
  bool ShowsCarriedItem() const;
  void StartJump(cFlowCmdRun& entry);
};

// The characters in play; the list owns them, so their addresses stay put.
extern cCheckedList<cChara> CharaList;
