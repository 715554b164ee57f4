#pragma once
// Whether memory can be had before it is handed to a library that ends the
// process when an allocation of its own fails.

#include <cstddef>

// True when `bytes` of fresh memory can be had now, under the process's
// limits (its address space, its data size) and with what the system has
// left: they are mapped, written and given back at once.
bool MemoryCanBeHad(size_t bytes);
