#pragma once
// An item: an object the hero takes by touching it. It keeps its own copy
// of its item definition; every character also holds one by value, the
// item it carries.

#include <cstdint>

#include "data/item_def.h"
#include "support/checked_vector.h"
#include "world/object.h"

class cItem : public cObject {
 public:
  cItemDef m_Def;
  int32_t m_bCarried = 0;  // embedded in a character, which shows its icon
};

// The items in play.
extern cCheckedList<cItem> ItemList;
