#pragma once
// A menu item of the project: whether it is offered, and its label. System.dat
// keeps lists of them for the title, save and options menus; menus show only
// the enabled ones.

#include <cstdint>
#include <string>

#include "data/record.h"

class cCmd : public cRecord {
 public:
  int32_t enabled = 1;  // 0: left out of its menu
  std::string label;    // Shift-JIS

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
};
