#pragma once
// Arithmetic on stored fields during version upgrades: the result is kept
// in the field's own width and wraps as the stored bytes would.

#include <algorithm>
#include <cstdint>
#include <type_traits>

template <typename T>
  requires std::is_integral_v<T>
void AddInWidth(T& field, int64_t amount) {
  field = static_cast<T>(static_cast<int64_t>(field) + amount);
}

// Shot pictures were renumbered from one at data version 219: a shot
// graphic number of an older file is one higher today, at most 119.
template <typename T>
  requires std::is_integral_v<T>
void NextShotGraphic(T& graphic) {
  AddInWidth(graphic, 1);
  graphic = std::min<T>(graphic, 119);
}
