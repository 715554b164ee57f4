#pragma once
// Arithmetic on stored fields during version upgrades: the result is kept
// in the field's own width and wraps as the stored bytes would.

#include <cstdint>
#include <type_traits>

template <typename T>
  requires std::is_integral_v<T>
void AddInWidth(T& field, int64_t amount) {
  field = static_cast<T>(static_cast<int64_t>(field) + amount);
}
