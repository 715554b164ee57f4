#pragma once
// An item: an object the hero takes by touching it. It keeps its own copy
// of its item definition; every character also holds one by value, the
// item it carries.

#include <cstdint>

#include "data/item_def.h"
#include "support/checked_vector.h"
#include "world/object.h"

class cFlowCmd;
class cGameObj;

class cItem : public cObject {
 public:
  cItemDef m_Def;
  int32_t m_bCarried = 0;  // embedded in a character, which shows its icon
};

// The items in play.
extern cCheckedList<cItem> ItemList;

// The item command "フローの変更" on `object`: adds, replaces or deletes
// flows as the command says. `fromQueue` is 1 when the hero applies a
// change queued while its own flows ran. The result is a stop code.
int32_t ChangeFlows(cGameObj& object, cFlowCmd& command, int32_t fromQueue);
