#pragma once
// One row cell of a parameter table: what an editable parameter of a kind is
// called, the range the editor offers and the value a new one starts with.

#include <cstdint>

struct cParamRange {
  const char* name;  // Shift-JIS; "" where the kind has no such parameter
  int16_t minimum;
  int16_t maximum;
  int32_t defaultValue;
};
