#pragma once
// A character other than the hero: enemies, allies, moving platforms
// (block characters) and whatever else a stage places or a command
// summons. It carries one item, dropped or handed over when it is
// defeated.

#include <cstdint>

#include "support/checked_vector.h"
#include "world/game_obj.h"
#include "world/item.h"

class cChara : public cGameObj {
 public:
  cItem* GetCarriedItem() override { return &m_CarriedItem; }

  cItem m_CarriedItem;           // its graphic number is 0 when it carries nothing
  int32_t m_nIconCounter = 0;    // frames of the carried-item icon, 0..95
  int32_t m_bRangeXIgnored = 0;  // the activation range ignores that axis
  int32_t m_bRangeYIgnored = 0;
  int32_t m_bHasActed = 0;  // it has been active once
};

// The characters in play; the list owns them, so their addresses stay put.
extern cCheckedList<cChara> CharaList;
