#pragma once
// The video output of the game window: finished frames are shown through
// SDL2 with one streaming texture. Only the window thread touches SDL; a
// frame presented on another thread is converted there, handed to the
// window thread with a wake-up event (which also ends its display wait,
// platform/display_wait.h); its next present waits until it has been
// shown (or the output shuts down, or the thread is told to quit), so that
// presenting paces the game as a real Present does with one frame queued,
// and the presenting thread wakes once a frame. A frame equal to the one
// on the screen is not handed over: the window thread shows its last frame
// again whenever the window needs it (uncovered, resized, restored, full
// screen put on or off, a dialog gone from over it, the texture lost). Window
// changes (full screen, minimising, the cursor) asked for on another thread
// are handed over the same way; a full-screen change waits until it is made.
//
// In a window the picture covers the whole client area, stretched to it
// with nearest-neighbour sampling, as a windowed present stretches its back
// buffer over the client area. Full screen uses the desktop's own mode and
// stands for a display mode of the picture's size, so there the picture
// keeps its shape and square pixels: it is scaled by the largest whole
// number that fits the desktop, with black borders (FitPicture). Vertical
// sync is used when a frame asks for the desktop's refresh rate; a frame
// that asks for another rate (a full-screen mode of 60 Hz on a 75 Hz
// desktop), or a display that is not seen to wait for its vertical blank,
// is paced to the rate by the clock.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/video/refresh_pacer.h"
#include "platform/video/video_output.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

// Where a picture of pictureWidth x pictureHeight goes in an output area,
// centred: the largest whole multiple that fits, or, when even one time
// does not fit, the largest rectangle of the picture's shape.
RECT FitPicture(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight);
// Where the picture goes in an output area: stretched over all of it in a
// window, fitted by FitPicture in full screen.
RECT PictureArea(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight, bool fullScreen);

// The memory of a frame on its way to the screen. Every frame is written
// whole before it is read, so growing leaves new pixels as they are rather
// than clearing them first.
template <typename T>
struct cFramePixelAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = cFramePixelAllocator<U>;
  };

  cFramePixelAllocator() = default;
  template <typename U>
  cFramePixelAllocator(const cFramePixelAllocator<U>& /*other*/) {}  // NOLINT(google-explicit-constructor)

  // A new element is default-initialised: a pixel is left as it is.
  template <typename U>
  void construct(U* place) {
    ::new (static_cast<void*>(place)) U;
  }
};

using cFramePixels = std::vector<uint32_t, cFramePixelAllocator<uint32_t>>;

class cSdlVideoOutput : public cVideoOutput {
 public:
  // How long a presenting thread waits for the window thread before it
  // drops the frame, so that a busy or blocked window thread never stalls
  // drawing for good.
  static constexpr std::chrono::milliseconds kServeTimeout{250};

  // Made on the window thread for a window it created; pictureWidth x
  // pictureHeight is the client area the drawing library draws.
  // `serveTimeout` replaces kServeTimeout.
  cSdlVideoOutput(SDL_Window* window, int pictureWidth, int pictureHeight,
                  std::chrono::milliseconds serveTimeout = kServeTimeout);
  ~cSdlVideoOutput() override;
  cSdlVideoOutput(const cSdlVideoOutput&) = delete;
  cSdlVideoOutput& operator=(const cSdlVideoOutput&) = delete;

  void Present(const cFrameView& frame, int syncRate) override;
  DisplayMode DesktopMode() const override { return desktop_; }
  RECT ClientRectOnScreen() const override;
  void SetFullScreen(bool on) override;
  // Whether full screen is asked for (it is applied on the window thread).
  bool FullScreenAsked() const;
  void SetMinimized(bool minimized) override;
  int ShowCursor(bool show) override;

  // Window thread: makes the renderer and its texture, and touches the
  // memory of the first frame, now rather than with the first frame, so
  // that their start (a graphics driver's, which may take a long while)
  // runs while the first frame is being drawn. Each call makes one part;
  // false while parts remain.
  bool PrepareRenderer();
  // Window thread: shows the frame that waits, if any, after applying the
  // window changes asked for from other threads. True when a frame was shown.
  bool ServeFrame();
  // Window thread: handles the output's own events (its wake-up event, lost
  // render targets, the window uncovered). True when the event was the
  // output's.
  bool HandleEvent(const SDL_Event& event);
  // Releases every thread waiting in Present; later frames are dropped.
  void Shutdown();

 private:
  bool OnWindowThread() const { return std::this_thread::get_id() == windowThread_; }
  // Window changes asked for on the window thread apply at once; another
  // thread wakes the window thread for them and, when `wait`, returns once
  // they are applied (a box must not show before full screen is left).
  void HandOverWindowChanges(bool wait);
  // True when the window was put in or out of full screen, minimised or
  // restored: its picture is to be shown again.
  bool ApplyWindowChanges();
  void EnterFullScreen();
  void LeaveFullScreen();
  void WakeWindowThread();
  // Waits, the lock held, until `done`, the output shuts down, the window
  // thread takes too long or this thread is told to quit.
  template <typename Done>
  void WaitForWindowThread(std::unique_lock<std::mutex>& lock, Done done);
  // Wakes the threads in WaitForWindowThread to look again.
  void WakeWaitingThreads();
  // With `waitForBlank` SDL is asked to wait for the display's vertical
  // blank (or to pace as if it did, where the driver cannot).
  void ShowPicture(const cFramePixels& pixels, int width, int height, bool waitForBlank);
  // Makes the renderer, unless it is made. SDL may make the window anew
  // for it and show it again: the keyboard focus that the game should not
  // take stays where it was (platform/x11/our_windows.h).
  void MakeRenderer();
  // Makes the streaming texture for frames of this size, unless it is
  // made; false without a renderer or a texture.
  bool PrepareTexture(int width, int height);
  // Touches the memory of the first frame, for the presenting thread (on
  // firstFrame_).
  void PrepareFirstFrame();
  // A presenting thread's frame of `size` pixels takes the memory that
  // waits for it, if any.
  void TakeFrameMemory(cFramePixels& pixels, size_t size);
  // Draws the texture (the last frame shown) over the window's client area,
  // or fitted into the display in full screen.
  void DrawTexture();
  // Hands the frame to the window thread and wakes it; does not wait.
  void HandOver(cFramePixels& pixels, int width, int height, bool waitForBlank);
  enum class LastFrame { kShown, kWaiting, kShutDown };
  // Waits until the frame handed over last was shown (or the output shuts
  // down, the window thread takes too long or this thread is told to
  // quit); `showMicros` is how long the window thread took to show it.
  LastFrame WaitForLastFrame(int64_t& showMicros);
  // Whether pixels of width x height are the frame shown last; only once
  // that frame was shown (WaitForLastFrame).
  bool IsShowing(const cFramePixels& pixels, int width, int height) const;
  // Window thread: shows the last frame again (the window was uncovered,
  // resized or restored, or its texture was lost).
  void ShowAgain();

  SDL_Window* window_;
  const int pictureWidth_;
  const int pictureHeight_;
  const std::chrono::milliseconds serveTimeout_;
  const std::thread::id windowThread_;
  DisplayMode desktop_;
  cRefreshPacer pacer_;  // used by one presenting thread at a time
  uint32_t wakeEvent_ = 0;

  // Window thread only.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  int vsync_ = -1;  // unknown until first set
  bool appliedFullScreen_ = false;
  // Where the window was before full screen placed it over the display
  // (valid while `placedOverDisplay_`), and its largest size then (0: none).
  struct cWindowPlace {
    int x = 0, y = 0, width = 0, height = 0, maxWidth = 0, maxHeight = 0;
  };
  cWindowPlace windowed_;
  bool placedOverDisplay_ = false;
  bool appliedMinimized_ = false;
  bool appliedCursorShown_ = true;
  // The frame shown last; read by a presenting thread too, while no frame
  // is handed over (IsShowing).
  cFramePixels showing_;
  int showingWidth_ = 0;
  int showingHeight_ = 0;
  bool showingWaitForBlank_ = false;

  // Shared with presenting threads.
  mutable std::mutex mutex_;
  std::condition_variable served_;
  cFramePixels pending_;
  int pendingWidth_ = 0;
  int pendingHeight_ = 0;
  bool pendingWaitForBlank_ = false;
  bool hasPending_ = false;
  uint64_t presented_ = 0;  // frames handed over
  uint64_t shown_ = 0;      // frames the window thread has dealt with
  int64_t showMicros_ = 0;  // how long the last of them took to show
  uint64_t changesAsked_ = 0;    // window changes handed over
  uint64_t changesApplied_ = 0;  // of those, applied by the window thread
  bool shutDown_ = false;
  RECT client_{};
  bool fullScreen_ = false;
  bool minimized_ = false;
  int cursorCount_ = 0;

  // Last, so that it ends before the members it uses go.
  std::jthread firstFrame_;
};
