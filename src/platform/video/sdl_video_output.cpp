#include "platform/video/sdl_video_output.h"

#include <SDL.h>

#include <algorithm>

#include "platform/display_wait.h"
#include "platform/first_frame.h"
#include "platform/messages.h"
#include "platform/screen_size.h"

namespace {

DisplayMode ReadDesktopMode(SDL_Window* window) {
  DisplayMode mode{kScreenWidth, kScreenHeight, 32, 60};
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(std::max(SDL_GetWindowDisplayIndex(window), 0), &desktop) == 0) {
    mode.width = desktop.w;
    mode.height = desktop.h;
    mode.bitsPerPixel = SDL_BITSPERPIXEL(desktop.format) <= 16 ? 16 : 32;
    if (desktop.refresh_rate > 0) mode.refreshRate = desktop.refresh_rate;
  }
  return mode;
}

int64_t SteadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SleepUntilMicros(int64_t micros) {
  std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::microseconds(micros)));
}

}  // namespace

RECT FitPicture(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight) {
  int w, h;
  const int scale = std::min(outputWidth / pictureWidth, outputHeight / pictureHeight);
  if (scale >= 1) {
    w = pictureWidth * scale, h = pictureHeight * scale;
  } else if (static_cast<int64_t>(outputWidth) * pictureHeight <= static_cast<int64_t>(outputHeight) * pictureWidth) {
    w = outputWidth, h = static_cast<int>(static_cast<int64_t>(outputWidth) * pictureHeight / pictureWidth);
  } else {
    h = outputHeight, w = static_cast<int>(static_cast<int64_t>(outputHeight) * pictureWidth / pictureHeight);
  }
  const int x = (outputWidth - w) / 2, y = (outputHeight - h) / 2;
  return RECT{x, y, x + w, y + h};
}

cSdlVideoOutput::cSdlVideoOutput(SDL_Window* window, int pictureWidth, int pictureHeight,
                                 std::chrono::milliseconds serveTimeout)
    : window_(window),
      pictureWidth_(pictureWidth),
      pictureHeight_(pictureHeight),
      serveTimeout_(serveTimeout),
      windowThread_(std::this_thread::get_id()),
      desktop_(ReadDesktopMode(window)),
      pacer_(SteadyMicros, SleepUntilMicros),
      wakeEvent_(SDL_RegisterEvents(1)) {
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  client_ = RECT{x, y, x + pictureWidth_, y + pictureHeight_};
  ExpectFirstFrame();
}

cSdlVideoOutput::~cSdlVideoOutput() {
  EndFirstFrameWait();
  Shutdown();
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
}

void cSdlVideoOutput::Present(const cFrameView& frame, int syncRate) {
  thread_local std::vector<uint32_t> staging;
  staging.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
  ConvertFrameToXrgb(frame, staging.data(), frame.width);
  const bool displayWaits = syncRate != 0 && syncRate == desktop_.refreshRate;
  const int64_t started = pacer_.WaitTurn(syncRate, displayWaits);
  HandOver(staging, frame.width, frame.height, displayWaits && !pacer_.GaveUpOnDisplay());
  pacer_.Shown(syncRate, started);
}

void cSdlVideoOutput::HandOver(std::vector<uint32_t>& pixels, int width, int height, bool waitForBlank) {
  const QuitWatch quitEndsTheWait([this] { WakeWaitingThreads(); });
  std::unique_lock lock(mutex_);
  if (shutDown_) return;
  pending_.swap(pixels);
  pendingWidth_ = width;
  pendingHeight_ = height;
  pendingWaitForBlank_ = waitForBlank;
  hasPending_ = true;
  const uint64_t mine = ++presented_;
  if (OnWindowThread()) {
    lock.unlock();
    ServeFrame();
    return;
  }
  WakeWindowThread();
  WaitForWindowThread(lock, [&] { return shown_ >= mine; });
}

void cSdlVideoOutput::WakeWindowThread() {
  SDL_Event wake{};
  wake.type = wakeEvent_;
  SDL_PushEvent(&wake);
  WakeDisplayWait();
}

// A thread told to quit stops waiting: the window thread that ends it waits
// for it to end and serves nothing meanwhile. The caller holds a QuitWatch
// made before it took the lock, so a quit posted to it wakes this wait.
template <typename Done>
void cSdlVideoOutput::WaitForWindowThread(std::unique_lock<std::mutex>& lock, Done done) {
  served_.wait_for(lock, serveTimeout_, [&] { return done() || shutDown_ || QuitRequested(); });
}

// Called with the queues' lock held (QuitWatch): takes only this output's
// lock, which is never held while the queues' lock is taken.
void cSdlVideoOutput::WakeWaitingThreads() {
  { const std::lock_guard lock(mutex_); }
  served_.notify_all();
}

bool cSdlVideoOutput::ServeFrame() {
  int width, height;
  bool waitForBlank;
  uint64_t handed;
  {
    std::lock_guard lock(mutex_);
    if (!hasPending_) return false;
    showing_.swap(pending_);
    width = pendingWidth_, height = pendingHeight_, waitForBlank = pendingWaitForBlank_;
    hasPending_ = false;
    handed = presented_;
  }
  ApplyWindowChanges();
  ShowPicture(showing_, width, height, waitForBlank);
  {
    std::lock_guard lock(mutex_);
    shown_ = handed;
  }
  served_.notify_all();
  return true;
}

void cSdlVideoOutput::PrepareRenderer() {
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
}

void cSdlVideoOutput::ShowPicture(const std::vector<uint32_t>& pixels, int width, int height, bool waitForBlank) {
  PrepareRenderer();
  if (renderer_ == nullptr) return;
  const int vsync = waitForBlank ? 1 : 0;
  if (vsync != vsync_) {
    SDL_RenderSetVSync(renderer_, vsync);
    vsync_ = vsync;
  }
  if (texture_ == nullptr || textureWidth_ != width || textureHeight_ != height) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture_ == nullptr) return;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    textureWidth_ = width, textureHeight_ = height;
  }
  SDL_UpdateTexture(texture_, nullptr, pixels.data(), width * 4);
  DrawTexture();
}

void cSdlVideoOutput::DrawTexture() {
  if (renderer_ == nullptr || texture_ == nullptr) return;
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  const RECT fit = FitPicture(outputWidth, outputHeight, textureWidth_, textureHeight_);
  const SDL_Rect dst{fit.left, fit.top, fit.right - fit.left, fit.bottom - fit.top};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
  EndFirstFrameWait();
}

void cSdlVideoOutput::ApplyWindowChanges() {
  bool fullScreen, minimized, cursorShown;
  uint64_t asked;
  {
    std::lock_guard lock(mutex_);
    fullScreen = fullScreen_, minimized = minimized_, cursorShown = cursorCount_ >= 0;
    asked = changesAsked_;
  }
  if (fullScreen != appliedFullScreen_) {
    if (fullScreen)
      EnterFullScreen();
    else
      LeaveFullScreen();
    appliedFullScreen_ = fullScreen;
  }
  if (minimized != appliedMinimized_) {
    if (minimized)
      SDL_MinimizeWindow(window_);
    else
      SDL_RestoreWindow(window_);
    appliedMinimized_ = minimized;
  }
  if (cursorShown != appliedCursorShown_) {
    SDL_ShowCursor(cursorShown ? SDL_ENABLE : SDL_DISABLE);
    appliedCursorShown_ = cursorShown;
  }
  bool applied;
  {
    std::lock_guard lock(mutex_);
    applied = asked > changesApplied_;
    changesApplied_ = std::max(changesApplied_, asked);
  }
  // Only a thread waiting for these changes is woken: every serve applies
  // the changes first, and waking the presenting thread then would only
  // send it back to sleep until its frame is shown.
  if (applied) served_.notify_all();
}

// Full screen covers the display the window is on. The window is first
// placed over the whole display itself: without a window manager nothing
// acts on the full-screen request, and the window would keep its own size
// while the renderer is told the display's, which shows only the top-left
// part of the picture. A window manager that honours the request covers the
// display just the same.
void cSdlVideoOutput::EnterFullScreen() {
  // A hidden window is placed once it is shown (HandleEvent): a window
  // placed while hidden was seen to go back to its earlier place when shown.
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN) != 0) return;
  SDL_Rect display{};
  if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &display) == 0) {
    cWindowPlace& place = windowed_;
    SDL_GetWindowPosition(window_, &place.x, &place.y);
    SDL_GetWindowSize(window_, &place.width, &place.height);
    SDL_GetWindowMaximumSize(window_, &place.maxWidth, &place.maxHeight);
    if (place.maxWidth > 0 && place.maxHeight > 0)
      SDL_SetWindowMaximumSize(window_, std::max(place.maxWidth, display.w), std::max(place.maxHeight, display.h));
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
    // Takes the window's move and resize in, so that the place SDL goes
    // back to while in full screen is the display's.
    SDL_PumpEvents();
    placedOverDisplay_ = true;
  }
  SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Puts the window back where full screen found it, with its largest size.
void cSdlVideoOutput::LeaveFullScreen() {
  SDL_SetWindowFullscreen(window_, 0);
  if (!placedOverDisplay_) return;
  const cWindowPlace& place = windowed_;
  if (place.maxWidth > 0 && place.maxHeight > 0) SDL_SetWindowMaximumSize(window_, place.maxWidth, place.maxHeight);
  SDL_SetWindowSize(window_, place.width, place.height);
  SDL_SetWindowPosition(window_, place.x, place.y);
  placedOverDisplay_ = false;
}

void cSdlVideoOutput::HandOverWindowChanges(bool wait) {
  if (OnWindowThread()) {
    ApplyWindowChanges();
    return;
  }
  const QuitWatch quitEndsTheWait([this] { WakeWaitingThreads(); });
  std::unique_lock lock(mutex_);
  if (shutDown_) return;
  const uint64_t mine = ++changesAsked_;
  WakeWindowThread();
  if (wait) WaitForWindowThread(lock, [&] { return changesApplied_ >= mine; });
}

bool cSdlVideoOutput::HandleEvent(const SDL_Event& event) {
  if (event.type == wakeEvent_) {
    ApplyWindowChanges();
    ServeFrame();
    return true;
  }
  if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
    // The texture's content (or the whole renderer) is gone; make it again
    // with the next frame.
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (event.type == SDL_RENDER_DEVICE_RESET && renderer_ != nullptr) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      vsync_ = -1;
    }
    return true;
  }
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SHOWN) {
    if (appliedFullScreen_ && !placedOverDisplay_) EnterFullScreen();
    return false;
  }
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
    // Uncovered while the game draws nothing (it stands still while
    // inactive): show the last frame again.
    DrawTexture();
    return true;
  }
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MOVED) {
    std::lock_guard lock(mutex_);
    client_ = RECT{event.window.data1, event.window.data2, event.window.data1 + pictureWidth_,
                   event.window.data2 + pictureHeight_};
  }
  return false;
}

void cSdlVideoOutput::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    shutDown_ = true;
  }
  served_.notify_all();
}

RECT cSdlVideoOutput::ClientRectOnScreen() const {
  std::lock_guard lock(mutex_);
  return client_;
}

void cSdlVideoOutput::SetFullScreen(bool on) {
  {
    std::lock_guard lock(mutex_);
    fullScreen_ = on;
  }
  HandOverWindowChanges(true);
}

void cSdlVideoOutput::SetMinimized(bool minimized) {
  {
    std::lock_guard lock(mutex_);
    minimized_ = minimized;
  }
  HandOverWindowChanges(false);
}

int cSdlVideoOutput::ShowCursor(bool show) {
  int count;
  {
    std::lock_guard lock(mutex_);
    count = cursorCount_ += show ? 1 : -1;
  }
  HandOverWindowChanges(false);
  return count;
}
