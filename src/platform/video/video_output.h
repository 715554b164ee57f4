#pragma once
// Where finished frames go. The video stand-ins draw into memory; when a
// frame is complete (a Direct3D Present, a DirectDraw Flip or a blit onto
// the primary surface) they hand it to the current video output, which shows
// it in the game window (the SDL output) or nowhere (the null output, for
// tests and runs without a display). The output also stands for the few
// window and desktop services the drawing library asks of the system: the
// desktop mode, the client area, full screen, the cursor and minimising.

#include <cstdint>
#include <vector>

#include "platform/screen_size.h"
#include "platform/video/pixel_format.h"
#include "platform/video/video_types.h"

// A finished frame, valid only during the call it is passed to.
struct cFrameView {
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;  // bytes from one row to the next
  PixelFormat format = PixelFormat::X8R8G8B8;
  const PALETTEENTRY* palette = nullptr;  // 256 entries, for Indexed8
};

// Converts a frame to opaque X8R8G8B8 pixels, `dstPitch` pixels per row.
// 16-bit channels widen as the pixel formats do; the alpha bit of A1R5G5B5
// plays no part on screen.
void ConvertFrameToXrgb(const cFrameView& frame, uint32_t* dst, int dstPitch);

struct DisplayMode {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 32;  // 16 or 32; a 24-bit desktop is reported as 32
  int refreshRate = 60;
};

class cVideoOutput {
 public:
  virtual ~cVideoOutput() = default;

  // Shows a frame and returns once it is on screen (or dropped). syncRate 0
  // shows it at once; otherwise the frame waits for the next refresh of a
  // display running at syncRate Hz, so presenting paces the caller.
  virtual void Present(const cFrameView& frame, int syncRate) = 0;

  virtual DisplayMode DesktopMode() const = 0;
  // The game window's client area in screen co-ordinates.
  virtual RECT ClientRectOnScreen() const = 0;
  // Full screen keeps the desktop's own mode and scales the picture.
  virtual void SetFullScreen(bool on) = 0;
  virtual void SetMinimized(bool minimized) = 0;
  // As user32's ShowCursor: moves the display count up or down by one and
  // returns it; the cursor shows while the count is 0 or more.
  virtual int ShowCursor(bool show) = 0;
};

// The output every stand-in presents to: the one installed, or else a
// process-wide null output.
cVideoOutput& VideoOutput();
// Installs an output (nullptr goes back to the process-wide null output).
// Call it while nothing draws.
void SetVideoOutput(cVideoOutput* output);

// An output without a screen: it keeps the last frame (as X8R8G8B8) and
// counts what was asked of it, so tests can look.
class cNullVideoOutput : public cVideoOutput {
 public:
  void Present(const cFrameView& frame, int syncRate) override;
  DisplayMode DesktopMode() const override { return desktop_; }
  RECT ClientRectOnScreen() const override { return client_; }
  void SetFullScreen(bool on) override { fullScreen_ = on; }
  void SetMinimized(bool minimized) override { minimized_ = minimized; }
  int ShowCursor(bool show) override { return cursorCount_ += show ? 1 : -1; }

  void SetDesktopMode(const DisplayMode& mode) { desktop_ = mode; }
  void SetClientRect(const RECT& rect) { client_ = rect; }

  int FrameCount() const { return frames_; }
  int LastSyncRate() const { return lastSyncRate_; }
  int LastWidth() const { return lastWidth_; }
  int LastHeight() const { return lastHeight_; }
  // The last frame's pixels, row by row without padding.
  const std::vector<uint32_t>& LastFrame() const { return lastFrame_; }
  bool FullScreen() const { return fullScreen_; }
  bool Minimized() const { return minimized_; }
  int CursorCount() const { return cursorCount_; }

 private:
  DisplayMode desktop_{1920, 1080, 32, 60};
  RECT client_{0, 0, kScreenWidth, kScreenHeight};
  int frames_ = 0;
  int lastSyncRate_ = 0;
  int lastWidth_ = 0;
  int lastHeight_ = 0;
  std::vector<uint32_t> lastFrame_;
  bool fullScreen_ = false;
  bool minimized_ = false;
  int cursorCount_ = 0;
};
