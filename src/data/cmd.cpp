/*
 * Stores menu items and maps a menu row to a list index by walking the list in order and passing
 * over items whose enabled is 0.
 */
#include "data/cmd.h"

#include "support/message_box.h"

// The same layout in every data version.
void cCmd::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  r.Field(enabled);
  r.String(label);
}

int32_t CountEnabledCmds(const cCheckedVector<cCmd>& list) {
  int32_t count = 0;
  for (const cCmd& item : list)
    if (item.enabled != 0) ++count;
  return count;
}

uint32_t GetCmdNum(int32_t n, const cCheckedVector<cCmd>& list) {
  int32_t seen = 0;
  // The && raises seen only at enabled items: with enabled values 1, 0, 1, row 1 gives index 2.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[static_cast<int>(i)].enabled != 0 && seen++ == n) return static_cast<uint32_t>(i);
  ErrorBoxPrintfEC("cCmd::GetCmdNum 番号が不正です！");
  return 0;
}
