#include "platform/video/sdl_video_output.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/display_wait.h"
#include "platform/first_frame.h"
#include "platform/make_failure.h"
#include "platform/messages.h"
#include "platform/screen_size.h"
#include "platform/x11/our_windows.h"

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

RECT PictureArea(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight, bool fullScreen) {
  return fullScreen ? FitPicture(outputWidth, outputHeight, pictureWidth, pictureHeight)
                    : RECT{0, 0, outputWidth, outputHeight};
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

// The frame before this one is shown first, so that at most one frame
// waits for the window thread; the presenting thread does not wait for its
// own frame to be shown. Where the clock paces, the frame waits its turn
// before that: by then the window thread has long shown the last one, and
// the presenting thread wakes once a frame. A display that waits for its
// vertical blank paces by the wait for the last frame instead. A frame
// equal byte for byte to the one on the screen is not handed over at all:
// the window thread shows its last frame again by itself whenever the
// window needs it (HandleEvent), and sleeps through a picture that stands
// still.
void cSdlVideoOutput::Present(const cFrameView& frame, int syncRate) {
  thread_local cFramePixels staging;
  const size_t pixels = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  if (staging.size() != pixels) TakeFrameMemory(staging, pixels);
  staging.resize(pixels);
  ConvertFrameToXrgb(frame, staging.data(), frame.width);
  const bool displayWaits = syncRate != 0 && syncRate == desktop_.refreshRate;
  const bool displayPaces = displayWaits && pacer_.TrustsDisplay();
  if (!displayPaces) pacer_.WaitTurn(syncRate, false);
  int64_t showMicros = 0;
  const LastFrame last = WaitForLastFrame(showMicros);
  if (last == LastFrame::kShutDown) return;
  if (last == LastFrame::kShown && IsShowing(staging, frame.width, frame.height)) {
    // Nothing is shown, so the display paces nothing: the clock does.
    if (displayPaces) pacer_.WaitTurn(syncRate, false);
    return;
  }
  if (displayPaces) pacer_.WaitTurn(syncRate, true);
  HandOver(staging, frame.width, frame.height, displayWaits && !pacer_.GaveUpOnDisplay());
  // How long the display took over the last frame it showed tells whether
  // it waits for its vertical blank.
  pacer_.Shown(syncRate, SteadyMicros() - showMicros);
}

cSdlVideoOutput::LastFrame cSdlVideoOutput::WaitForLastFrame(int64_t& showMicros) {
  if (OnWindowThread()) {
    ServeFrame();
    std::lock_guard lock(mutex_);
    showMicros = showMicros_;
    return shutDown_ ? LastFrame::kShutDown : LastFrame::kShown;
  }
  const QuitWatch quitEndsTheWait([this] { WakeWaitingThreads(); });
  std::unique_lock lock(mutex_);
  WaitForWindowThread(lock, [&] { return shown_ >= presented_; });
  showMicros = showMicros_;
  if (shutDown_) return LastFrame::kShutDown;
  return shown_ >= presented_ ? LastFrame::kShown : LastFrame::kWaiting;
}

// Called once the last frame handed over was shown: the window thread
// touches `showing_` only while it serves a frame, and no frame is handed
// over meanwhile (one presenting thread at a time).
bool cSdlVideoOutput::IsShowing(const cFramePixels& pixels, int width, int height) const {
  return width == showingWidth_ && height == showingHeight_ && pixels.size() == showing_.size() &&
         std::memcmp(pixels.data(), showing_.data(), pixels.size() * sizeof(uint32_t)) == 0;
}

void cSdlVideoOutput::HandOver(cFramePixels& pixels, int width, int height, bool waitForBlank) {
  std::unique_lock lock(mutex_);
  if (shutDown_) return;
  pending_.swap(pixels);
  pendingWidth_ = width;
  pendingHeight_ = height;
  pendingWaitForBlank_ = waitForBlank;
  hasPending_ = true;
  ++presented_;
  // Woken after the lock is let go, so that the window thread does not
  // wake only to wait for it.
  lock.unlock();
  if (OnWindowThread())
    ServeFrame();
  else
    WakeWindowThread();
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
  uint64_t handed;
  {
    std::lock_guard lock(mutex_);
    if (!hasPending_) return false;
    showing_.swap(pending_);
    showingWidth_ = pendingWidth_, showingHeight_ = pendingHeight_, showingWaitForBlank_ = pendingWaitForBlank_;
    hasPending_ = false;
    handed = presented_;
  }
  ApplyWindowChanges();
  const int64_t start = SteadyMicros();
  ShowPicture(showing_, showingWidth_, showingHeight_, showingWaitForBlank_);
  const int64_t took = SteadyMicros() - start;
  {
    std::lock_guard lock(mutex_);
    shown_ = handed;
    showMicros_ = took;
  }
  served_.notify_all();
  return true;
}

void cSdlVideoOutput::ShowAgain() {
  if (showing_.empty()) return;
  if (texture_ == nullptr)
    ShowPicture(showing_, showingWidth_, showingHeight_, showingWaitForBlank_);
  else
    DrawTexture();
}

// One part at a time, so that a message sent meanwhile (the game thread's
// first requests) waits for one part at most. The texture is made for the
// picture's size, the size of every frame the game draws.
bool cSdlVideoOutput::PrepareRenderer() {
  if (renderer_ == nullptr) {
    MakeRenderer();
    if (renderer_ == nullptr) return true;  // the first frame tries again
    firstFrame_ = StartHelperThread("最初の画面", [this](std::stop_token) { PrepareFirstFrame(); });
    return false;
  }
  PrepareTexture(pictureWidth_, pictureHeight_);
  return true;
}

// New memory costs a page fault on its first touch, and on a virtual
// machine those faults cost far more than writing the memory. The memory
// of the first frame is touched on a thread of its own while the game
// draws that frame, and waits as the memory handed over (pending_) for
// the presenting thread to take it.
void cSdlVideoOutput::PrepareFirstFrame() {
  cFramePixels frame;
  frame.assign(static_cast<size_t>(pictureWidth_) * static_cast<size_t>(pictureHeight_), 0);
  std::lock_guard lock(mutex_);
  if (!hasPending_ && pending_.empty()) pending_.swap(frame);
}

// Called by a presenting thread before it writes a frame: a frame of
// another size than the last takes the memory that waits, when it fits.
void cSdlVideoOutput::TakeFrameMemory(cFramePixels& pixels, size_t size) {
  std::lock_guard lock(mutex_);
  if (!hasPending_ && pending_.size() == size) pixels.swap(pending_);
}

void cSdlVideoOutput::MakeRenderer() {
  if (renderer_ != nullptr) return;
  const cFocusKeptFromShow keptFocus(window_);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  // SDL may make the window anew for the renderer: the pointer hidden over
  // the window it had shows over the new one until SDL's cursor is set
  // over its windows again.
  SDL_SetCursor(nullptr);
}

bool cSdlVideoOutput::PrepareTexture(int width, int height) {
  if (renderer_ == nullptr) return false;
  if (texture_ != nullptr && textureWidth_ == width && textureHeight_ == height) return true;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (texture_ == nullptr) return false;
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  textureWidth_ = width, textureHeight_ = height;
  return true;
}

void cSdlVideoOutput::ShowPicture(const cFramePixels& pixels, int width, int height, bool waitForBlank) {
  MakeRenderer();
  if (renderer_ == nullptr) return;
  const int vsync = waitForBlank ? 1 : 0;
  if (vsync != vsync_) {
    SDL_RenderSetVSync(renderer_, vsync);
    vsync_ = vsync;
  }
  if (!PrepareTexture(width, height)) return;
  SDL_UpdateTexture(texture_, nullptr, pixels.data(), width * 4);
  DrawTexture();
}

void cSdlVideoOutput::DrawTexture() {
  if (renderer_ == nullptr || texture_ == nullptr) return;
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  const RECT fit = PictureArea(outputWidth, outputHeight, textureWidth_, textureHeight_, appliedFullScreen_);
  const SDL_Rect dst{fit.left, fit.top, fit.right - fit.left, fit.bottom - fit.top};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
  EndFirstFrameWait();
}

bool cSdlVideoOutput::ApplyWindowChanges() {
  bool fullScreen, minimized, cursorShown;
  uint64_t asked;
  {
    std::lock_guard lock(mutex_);
    fullScreen = fullScreen_, minimized = minimized_, cursorShown = cursorCount_ >= 0;
    asked = changesAsked_;
  }
  const bool placeChanges = fullScreen != appliedFullScreen_ || minimized != appliedMinimized_;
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
  return placeChanges;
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
    if (ApplyWindowChanges()) ShowAgain();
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
    // A window that changed its place or size shows its picture again,
    // whether or not a new frame came with the change.
    const bool placeChanged = ApplyWindowChanges();
    if (!ServeFrame() && placeChanged) ShowAgain();
    return true;
  }
  if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
    // The texture's content (or the whole renderer) is gone; make it again
    // with the last frame, since the next one may be the same and not come.
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (event.type == SDL_RENDER_DEVICE_RESET && renderer_ != nullptr) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      vsync_ = -1;
    }
    ShowAgain();
    return true;
  }
  if (event.type != SDL_WINDOWEVENT) return false;
  const bool mine = event.window.windowID == SDL_GetWindowID(window_);
  switch (event.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
      if (!mine) return false;
      if (appliedFullScreen_ && !placedOverDisplay_) EnterFullScreen();
      ShowAgain();
      return false;
    case SDL_WINDOWEVENT_EXPOSED:
      // Uncovered while the game shows nothing new (it stands still while
      // inactive, or its picture stands still): show the last frame again.
      ShowAgain();
      return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (mine) ShowAgain();
      return false;
    case SDL_WINDOWEVENT_HIDDEN:
      // A dialog closed or hidden over the window may leave its place
      // unpainted where no exposure is told.
      if (!mine) ShowAgain();
      return false;
    default:
      break;
  }
  if (event.window.event == SDL_WINDOWEVENT_MOVED) {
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

bool cSdlVideoOutput::FullScreenAsked() const {
  std::lock_guard lock(mutex_);
  return fullScreen_;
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
