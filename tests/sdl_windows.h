#pragma once
// The SDL window a test's window or dialog is shown in, found by its title.

#include <SDL.h>

#include <cstring>

namespace testutil {

inline SDL_Window* FindSdlWindow(const char* title) {
  for (Uint32 id = 1; id < 1000; ++id)
    if (SDL_Window* window = SDL_GetWindowFromID(id); window != nullptr && std::strcmp(SDL_GetWindowTitle(window), title) == 0)
      return window;
  return nullptr;
}

}  // namespace testutil
