// The least a game can do to show 640 x 480 frames at a rate: a window, a
// renderer and a streaming texture as the game's video output makes them,
// one frame converted into the staging pixels and presented per period,
// and a sleep until the next frame is due. The reference for the game's
// own CPU share and wake-ups on the same display. It ends after its time or
// on a close (a terminate signal too):
//   present_loop [seconds] [rate]      (default 10 s at 60 frames a second)
#include <SDL.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int64_t kNanosPerSecond = 1000000000;

int64_t NowNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * kNanosPerSecond + now.tv_nsec;
}

void SleepUntil(int64_t due) {
  const timespec at{static_cast<time_t>(due / kNanosPerSecond), static_cast<long>(due % kNanosPerSecond)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
  }
}

// A picture that moves from frame to frame, as a game's does.
void DrawFrame(std::vector<uint32_t>& pixels, int frame) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      pixels[static_cast<size_t>(y) * kWidth + x] = static_cast<uint32_t>(((x + frame) ^ y) & 0xFF) * 0x010101u;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  const int rate = argc > 2 ? std::atoi(argv[2]) : 60;
  if (seconds <= 0 || rate <= 0 || SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "present_loop: %s\n", seconds <= 0 || rate <= 0 ? "bad arguments" : SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("present_loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                        kHeight, 0);
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                                 SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                                             : nullptr;
  if (texture == nullptr) {
    std::fprintf(stderr, "present_loop: %s\n", SDL_GetError());
    return 1;
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  const int64_t period = kNanosPerSecond / rate;
  int64_t due = NowNanos();
  const int64_t end = due + seconds * kNanosPerSecond;
  bool quit = false;
  for (int frame = 0; !quit && NowNanos() < end; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) quit = quit || event.type == SDL_QUIT;
    DrawFrame(pixels, frame);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    // A frame that fell a whole period behind starts a new cadence rather
    // than hurrying to catch up.
    due = std::max(due + period, NowNanos() - period);
    SleepUntil(due);
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
