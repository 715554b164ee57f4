#include "platform/display_wait.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/x11/xlib_calls.h"

namespace {

// The wake-up pipe, made once and kept open to the process's end, so that
// a wake from another thread never writes to a descriptor closed meanwhile.
std::atomic<int> wakeWrite{-1};
int wakeRead = -1;
// The X display and its connection; -1: none. Window thread only.
int displayConnection = -1;
void* xDisplay = nullptr;
// A display without a screen (SDL's dummy and offscreen drivers) makes no
// events of its own: what the window thread waits for comes with a write
// to the wake-up pipe (messages, frames handed over, close signals). SDL's
// queue is looked at again after kHeadlessLookMs only for what SDL's own
// threads may add (audio devices coming and going), which nothing awaits:
// once a second is plenty, and an idle window thread sleeps through.
bool headlessDisplay = false;
constexpr int kHeadlessLookMs = 1000;

void MakeWakePipe() {
  if (wakeRead >= 0) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  wakeRead = ends[0];
  wakeWrite.store(ends[1]);
}

void LearnXDisplay(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (Display* display = XDisplayOf(window)) {
    xDisplay = display;
    displayConnection = ConnectionNumber(display);
  }
#else
  (void)window;
#endif
}

void DrainWakePipe() {
  char bytes[64];
  while (wakeRead >= 0 && read(wakeRead, bytes, sizeof bytes) > 0) {
  }
}

bool HasEvent() {
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

bool JoystickAttached() { return SDL_WasInit(SDL_INIT_JOYSTICK) != 0 && SDL_NumJoysticks() > 0; }

// How long one sleep may last: a display whose events cannot all be
// watched is looked at every millisecond, as SDL's own wait does there.
int SliceOf(int left) {
  int most = -1;
  if (JoystickAttached() || (displayConnection < 0 && !headlessDisplay))
    most = 1;
  else if (headlessDisplay)
    most = kHeadlessLookMs;
  return most >= 0 && (left < 0 || left > most) ? most : left;
}

}  // namespace

bool IsHeadlessDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

void WatchDisplayOf(SDL_Window* window) {
  MakeWakePipe();
  if (window == nullptr) {
    displayConnection = -1;
    xDisplay = nullptr;
    headlessDisplay = false;
  } else if (displayConnection < 0) {
    LearnXDisplay(window);
    headlessDisplay = wakeRead >= 0 && IsHeadlessDisplay();
  }
}

// Xlib may already hold events read from the connection (waiting for a
// reply reads the events before it): pumping first moves them into SDL's
// queue, and a queued event ends the wait at once.
void WaitForDisplayEvents(int timeoutMs) {
  const Uint32 start = SDL_GetTicks();
  for (;;) {
    if (HasEvent()) return;
    int left = timeoutMs;
    if (timeoutMs >= 0) {
      const Uint32 passed = SDL_GetTicks() - start;
      if (passed >= static_cast<Uint32>(timeoutMs)) return;
      left = timeoutMs - static_cast<int>(passed);
    }
    const int slice = SliceOf(left);
    pollfd watched[2] = {{wakeRead, POLLIN, 0}, {displayConnection, POLLIN, 0}};
    const int ready = poll(watched, displayConnection >= 0 ? 2 : 1, slice);
    if (ready < 0 && errno != EINTR) return;
    if (watched[0].revents != 0) {
      DrainWakePipe();
      return;
    }
    if (watched[1].revents != 0) return;
  }
}

void WakeDisplayWait() {
  if (const int fd = wakeWrite.load(); fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);  // a full pipe wakes the wait already
  }
}

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The X key symbol of the keys a dialog acts on; 0 for any other.
unsigned long KeySymbolOf(int vKey) {
  if (vKey >= 'A' && vKey <= 'Z') return static_cast<unsigned long>(vKey - 'A' + 'a');
  if ((vKey >= '0' && vKey <= '9') || vKey == 0x20) return static_cast<unsigned long>(vKey);
  switch (vKey) {
    case 0x08: return 0xFF08;  // back space
    case 0x09: return 0xFF09;  // tab
    case 0x0D: return 0xFF0D;  // return
    case 0x1B: return 0xFF1B;  // escape
    case 0x25: return 0xFF51;  // left
    case 0x26: return 0xFF52;  // up
    case 0x27: return 0xFF53;  // right
    case 0x28: return 0xFF54;  // down
    default: return 0;
  }
}

}  // namespace

std::optional<bool> IsKeyDownOnKeyboard(int vKey) {
  const unsigned long symbol = KeySymbolOf(vKey);
  if (xDisplay == nullptr || symbol == 0) return std::nullopt;
  Display* display = static_cast<Display*>(xDisplay);
  const XlibCalls& xlib = *Xlib();  // found when the display was
  const unsigned keycode = xlib.keysymToKeycode(display, symbol);
  if (keycode == 0) return std::nullopt;
  char keys[32] = {};
  xlib.queryKeymap(display, keys);
  return (static_cast<unsigned char>(keys[keycode / 8]) & (1u << (keycode % 8))) != 0;
}

#else

std::optional<bool> IsKeyDownOnKeyboard(int) { return std::nullopt; }

#endif
