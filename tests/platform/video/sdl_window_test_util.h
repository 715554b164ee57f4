#pragma once
// SDL's video for the tests that show frames in a window.

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "platform/video/sdl_video_output.h"

namespace testutil {

// A window of the SDL video driver in use (the dummy driver under ctest;
// an X server when one is given, to watch the window) with the video
// output on it, for 640 x 480 pictures. The software renderer draws into
// the window's surface, where a test reads it back.
struct OutputWindow {
  // Starts SDL's video; false when it cannot start (SDL_GetError says why).
  static bool StartVideo() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  // Makes the window, of width x height, and its output; false when the
  // window cannot be made.
  bool Open(const char* title, int width, int height) {
    window = SDL_CreateWindow(title, 0, 0, width, height, 0);
    if (window != nullptr) output = std::make_unique<cSdlVideoOutput>(window, 640, 480);
    return window != nullptr;
  }
  // Closes the output, the window and SDL's video.
  void Close() {
    output.reset();
    if (window != nullptr) SDL_DestroyWindow(window);
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  SDL_Window* window = nullptr;
  std::unique_ptr<cSdlVideoOutput> output;
};

}  // namespace testutil
