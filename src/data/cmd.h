#pragma once
// A menu item of the project: whether it is offered, and its label. System.dat
// keeps lists of them for the title, save and options menus; menus show only
// the enabled ones.

#include <cstdint>
#include <string>

#include "data/record.h"
#include "support/checked_vector.h"

class cCmd : public cRecord {
 public:
  int32_t enabled = 1;  // 0: left out of its menu
  RecordText label;    // Shift-JIS

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
};

// Enabled items of a menu.
int32_t CountEnabledCmds(const cCheckedVector<cCmd>& list);
// The list index of enabled item `n` (from 0): a menu row turned back into
// its item. 0 after a silent report when there is no such item.
uint32_t GetCmdNum(int32_t n, const cCheckedVector<cCmd>& list);
