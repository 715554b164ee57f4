#pragma once
// The few Windows scalar and handle types the game's own code is written
// against. Handles are opaque pointers; the messages layer gives them meaning.

#include <cstdint>

struct HWND__;
using HWND = HWND__*;
using UINT = unsigned int;
using DWORD = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

constexpr UINT WM_CLOSE = 0x0010;
