#pragma once
// An item: an object the hero takes by touching it. It keeps its own copy
// of its item definition; every character also holds one by value, the
// item it carries. Taking an item shows its icon, plays its sound and runs
// its item commands on the hero (item_pickup.cpp, item_commands.cpp).

#include <cstdint>

#include "data/item_def.h"
#include "draw/dd_surface_data.h"
#include "support/checked_vector.h"
#include "world/object.h"

class cFlowCmd;
class cGameObj;
class cHero;

class cItem : public cObject {
 public:
  cItem() = default;
  cItem(const cItem&) = default;
  cItem& operator=(const cItem&) = default;
  // The heroes forget having taken it.
  ~cItem() override;

  // Items grow upward from their feet.
  void ReCenterY(int32_t newFactor, int32_t oldFactor) override;

  // Sets the item up from `definition` (whose giant factor 0 becomes 1):
  // the stage's item hit size centred on a 32 x 32 cell, flying through
  // blocks, its two-step animation, its commands with their loops unrolled.
  // A carried item is active at once and keeps its size; any other grows
  // by its giant factor.
  void Init(int32_t id, cItemDef& definition, int32_t carried);
  using cObject::Init;
  // Puts the item on stage block (column, row), grown by its giant factor.
  void PlaceOnGrid(int32_t column, int32_t row);
  // The step before drawing: the screen box, and unless `paused` the
  // animation's next frame (a hidden item's does not run).
  void StepLook(int32_t paused);
  // Draws the item at its screen box in its animation's frame (none when
  // hidden), its mark over it.
  void Draw(DDSURFACEDATA* target) const;

  cItemDef m_Def;
  int32_t m_bCarried = 0;  // embedded in a character, which shows its icon
};

// The items in play.
extern cCheckedList<cItem> ItemList;

// The hero takes `item`: nothing (0) for an item without a picture, one
// that cannot be taken or one not active; otherwise its icon rises (when
// it shows a message), its sound plays and its commands run on the hero,
// whose stop code is the result.
int32_t ApplyItemToHero(cItem& item, cHero& hero);

// The item command "フローの変更" on `object`: parameter 0 adds the command's
// flows after the object's (0), puts them in place of the flows of flow
// number parameter 1 (1; at the end when there are none) or deletes those
// flows (2); other values do nothing and give the value less 2. While a
// walk over a hero's flows is under way the change waits in the hero's
// queue, which the hero applies after its walk (with `fromQueue` 1); a
// change from the queue waits again should a walk be under way still.
int32_t ChangeFlows(cGameObj& object, cFlowCmd& command, int32_t fromQueue);
