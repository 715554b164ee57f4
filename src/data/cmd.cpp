#include "data/cmd.h"

// The same layout in every data version.
void cCmd::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  r.Field(enabled);
  r.String(label);
}
