#include "platform/video/sdl_video_output.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/first_frame.h"
#include "platform/messages.h"
#include "platform/threads.h"
#include "platform/video/sdl_window_test_util.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long a thread that ought to go on at once is waited for before the
// test calls it stuck: seconds, however busy the machine.
constexpr std::chrono::seconds kStuckLimit(60);

TEST(FitPictureTest, WholeScalesWithBordersAndShapeKeptBelowOne) {
  struct Case {
    int outW, outH;
    RECT expected;
  };
  const std::vector<Case> cases = {
      {640, 480, {0, 0, 640, 480}},        {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {320, 60, 1600, 1020}}, {800, 600, {80, 60, 720, 540}},
      {1000, 480, {180, 0, 820, 480}},     {320, 240, {0, 0, 320, 240}},
      {300, 400, {0, 87, 300, 312}},       {600, 200, {167, 0, 433, 200}},
  };
  for (const Case& c : cases) {
    const RECT r = FitPicture(c.outW, c.outH, 640, 480);
    EXPECT_EQ(r.left, c.expected.left) << c.outW << "x" << c.outH;
    EXPECT_EQ(r.top, c.expected.top) << c.outW << "x" << c.outH;
    EXPECT_EQ(r.right, c.expected.right) << c.outW << "x" << c.outH;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.outW << "x" << c.outH;
  }
}

// A window of the test video (sdl_window_test_util.h), 1290 x 970.
class SdlVideoOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testutil::OutputWindow::StartVideo()) GTEST_SKIP() << SDL_GetError();
    ASSERT_TRUE(screen_.Open("korvane video output", 1290, 970)) << SDL_GetError();
  }
  void TearDown() override { screen_.Close(); }

  // A 640 x 480 frame, blue with a red pixel at the top left.
  static std::vector<uint32_t> Frame() {
    std::vector<uint32_t> frame(640 * 480, 0x000000FF);
    frame[0] = 0x00FF0000;
    return frame;
  }
  static cFrameView View(const std::vector<uint32_t>& frame) {
    return cFrameView{reinterpret_cast<const uint8_t*>(frame.data()), 640, 480, 640 * 4, PixelFormat::X8R8G8B8};
  }

  uint32_t WindowPixel(int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return 0xDEADBEEF;
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    uint32_t pixel;
    std::memcpy(&pixel, row + 4 * x, 4);
    uint8_t r, g, b;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
  }

  testutil::OutputWindow screen_;
  SDL_Window*& window_ = screen_.window;
  std::unique_ptr<cSdlVideoOutput>& output_ = screen_.output;
};

// A window of no whole multiple of the picture: the picture covers it to
// every edge, each picture pixel about two window pixels wide and high.
TEST_F(SdlVideoOutputTest, TheWindowThreadShowsAFrameStretchedOverTheWholeWindow) {
  const std::vector<uint32_t> frame = Frame();
  output_->Present(View(frame), 0);
  EXPECT_EQ(WindowPixel(0, 0), 0xFF0000u);
  EXPECT_EQ(WindowPixel(1, 1), 0xFF0000u);
  EXPECT_EQ(WindowPixel(3, 3), 0x0000FFu);
  for (const auto& [x, y] : {std::pair{1289, 0}, std::pair{0, 969}, std::pair{1289, 969}})
    EXPECT_EQ(WindowPixel(x, y), 0x0000FFu) << x << "," << y;
}

// Presents `frame` on a thread of its own and returns once that present
// returned.
void PresentOnAnotherThread(cSdlVideoOutput& output, const cFrameView& frame) {
  std::thread drawer([&] { output.Present(frame, 0); });
  drawer.join();
}

// Wake-ups waiting in SDL's queue (the output's are user events).
int WakeUpsQueued() { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT); }

// Another thread's present hands its frame over and returns; its next
// present waits until the window thread has shown that one.
TEST_F(SdlVideoOutputTest, APresentingThreadWaitsForItsLastFrameNotForTheOneItHandsOver) {
  std::vector<uint32_t> first = Frame(), second = Frame();
  second[0] = 0x0000FF00;
  PresentOnAnotherThread(*output_, View(first));
  EXPECT_EQ(WakeUpsQueued(), 1);
  std::atomic<bool> returned{false};
  std::thread drawer([&] {
    output_->Present(View(second), 0);
    returned = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(returned) << "the first frame is not shown yet";
  int served = 0;
  for (const auto giveUp = Clock::now() + kStuckLimit; (!returned || served < 2) && Clock::now() < giveUp;) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 10) && event.type >= SDL_USEREVENT && output_->HandleEvent(event)) ++served;
  }
  drawer.join();
  EXPECT_EQ(served, 2);
  EXPECT_EQ(WindowPixel(0, 0), 0x00FF00u);
}

// Made ahead in parts, the renderer shows the frames presented after it on
// other threads, the first of them in the memory made ready for it.
TEST_F(SdlVideoOutputTest, APreparedOutputShowsTheFramesPresentedAfterIt) {
  int parts = 1;
  while (!output_->PrepareRenderer()) ++parts;
  EXPECT_EQ(parts, 2);
  std::vector<uint32_t> first = Frame(), second = Frame();
  second[0] = 0x0000FF00;
  for (const std::vector<uint32_t>* frame : {&first, &second}) {
    PresentOnAnotherThread(*output_, View(*frame));
    EXPECT_TRUE(output_->ServeFrame());
    EXPECT_EQ(WindowPixel(0, 0), (*frame)[0]);
    EXPECT_EQ(WindowPixel(3, 3), 0x0000FFu);
  }
}

// Only a frame that differs from the one on the screen wakes the window
// thread and is shown; the window shows the frame presented last throughout.
TEST_F(SdlVideoOutputTest, AFrameEqualToTheOneShownIsNotHandedOverAgain) {
  std::vector<uint32_t> red = Frame(), green = Frame();
  green[0] = 0x0000FF00;
  struct Step {
    const std::vector<uint32_t>* frame;
    bool handedOver;
    uint32_t topLeft;
  };
  const Step steps[] = {{&red, true, 0xFF0000}, {&red, false, 0xFF0000}, {&green, true, 0x00FF00},
                        {&green, false, 0x00FF00}, {&red, true, 0xFF0000}};
  int index = 0;
  for (const Step& step : steps) {
    PresentOnAnotherThread(*output_, View(*step.frame));
    EXPECT_EQ(WakeUpsQueued(), step.handedOver ? 1 : 0) << "step " << index;
    SDL_FlushEvents(SDL_USEREVENT, SDL_LASTEVENT);
    EXPECT_EQ(output_->ServeFrame(), step.handedOver) << "step " << index;
    EXPECT_EQ(WindowPixel(0, 0), step.topLeft) << "step " << index;
    ++index;
  }
}

// The last frame is shown again, without a new one, whenever the window
// may have lost its picture: uncovered, resized, restored, a dialog gone
// from over it, the texture lost, full screen put on.
TEST_F(SdlVideoOutputTest, TheLastFrameIsShownAgainWhenTheWindowNeedsIt) {
  const std::vector<uint32_t> frame = Frame();
  output_->Present(View(frame), 0);
  ASSERT_EQ(WindowPixel(0, 0), 0xFF0000u);
  const Uint32 own = SDL_GetWindowID(window_);
  struct Case {
    const char* name;
    Uint32 type;
    Uint8 windowEvent;
    Uint32 windowId;
  };
  const Case cases[] = {
      {"exposed", SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED, own},
      {"resized", SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED, own},
      {"restored", SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, own},
      {"shown", SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN, own},
      {"a dialog hidden", SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN, own + 1},
      {"targets lost", SDL_RENDER_TARGETS_RESET, 0, 0},
      {"device lost", SDL_RENDER_DEVICE_RESET, 0, 0},
  };
  for (const Case& c : cases) {
    SDL_FillRect(SDL_GetWindowSurface(window_), nullptr, 0);  // what a window over it leaves
    ASSERT_EQ(WindowPixel(0, 0), 0x000000u);
    SDL_Event event{};
    event.type = c.type;
    event.window.event = c.windowEvent;
    event.window.windowID = c.windowId;
    output_->HandleEvent(event);
    EXPECT_EQ(WindowPixel(0, 0), 0xFF0000u) << c.name;
  }
  SDL_FillRect(SDL_GetWindowSurface(window_), nullptr, 0);
  output_->SetFullScreen(true);
  SDL_Rect display{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
  const RECT fit = FitPicture(display.w, display.h, 640, 480);
  EXPECT_EQ(WindowPixel(fit.left, fit.top), 0xFF0000u) << "full screen";
}

// Work that waits for the first frame (a soundfont's load) waits while the
// window has shown nothing, and goes on once it shows its first frame.
TEST_F(SdlVideoOutputTest, AWaitForTheFirstFrameEndsWhenTheWindowShowsIt) {
  std::atomic<bool> waited{false};
  std::thread loader([&] {
    WaitForFirstFrame(600'000);
    waited = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(waited) << "nothing shown yet";
  const std::vector<uint32_t> frame = Frame();
  output_->Present(View(frame), 0);
  for (const auto giveUp = Clock::now() + kStuckLimit; !waited && Clock::now() < giveUp;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(waited) << "the first frame was shown";
  EndFirstFrameWait();  // a wait the frame did not end ends here
  loader.join();
}

TEST_F(SdlVideoOutputTest, AfterShutdownFramesAreDropped) {
  output_->Shutdown();
  const std::vector<uint32_t> frame = Frame();
  std::thread drawer([&] { output_->Present(View(frame), 0); });
  drawer.join();
  EXPECT_FALSE(output_->ServeFrame());
}

// The game thread presents frame after frame; the window thread, closing
// the game, stops serving frames and waits for that thread to end. A
// presenting thread told to quit must stop waiting for its frame at once,
// or the close gives it up as hung. Here a frame not served is never given
// up, so only the quit can end the wait. Closed many times, since the quit
// can arrive at any point of a frame.
unsigned PresentUntilQuit(void* output) {
  std::vector<uint32_t> frame(640 * 480, 0x00123456);
  const cFrameView view{reinterpret_cast<const uint8_t*>(frame.data()), 640, 480, 640 * 4, PixelFormat::X8R8G8B8};
  MSG msg;
  for (;;) {
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message == WM_QUIT) return 1;
    ++frame[0];  // a frame equal to the last would not be handed over
    static_cast<cSdlVideoOutput*>(output)->Present(view, 0);
  }
}

TEST_F(SdlVideoOutputTest, APresentingThreadToldToQuitEndsWhileTheWindowThreadServesNoFrames) {
  output_ = std::make_unique<cSdlVideoOutput>(window_, 640, 480, std::chrono::hours(1));
  const int abandoned = AbandonedThreadCount();
  for (int run = 0; run < 20; ++run) {
    std::unique_ptr<ThreadHandle> thread = BeginThread(PresentUntilQuit, output_.get());
    ASSERT_NE(thread, nullptr);
    while (PostThreadMessage(thread->Id(), WM_APP, 0, 0) == 0) std::this_thread::yield();
    // A few frames go through; the next one waits for the one before to be
    // shown.
    SDL_Event event;
    for (int served = 0; served < 3;)
      if (SDL_WaitEventTimeout(&event, 10) && output_->HandleEvent(event)) ++served;
    while (SDL_WaitEventTimeout(&event, 10) == 0 || event.type < SDL_USEREVENT) {
    }
    PostThreadMessage(thread->Id(), WM_QUIT, 0, 0);
    // A wait that missed the quit would last the hour.
    const auto giveUp = Clock::now() + kStuckLimit;
    while (!thread->HasEnded() && Clock::now() < giveUp) SDL_Delay(1);
    ASSERT_TRUE(thread->HasEnded()) << "run " << run;
    thread.reset();
    // Its last frame is shown, as the window thread would show it on its
    // wake-up, so that the next thread does not wait for it.
    output_->ServeFrame();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // its wake-ups
  }
  EXPECT_EQ(AbandonedThreadCount(), abandoned);
}

TEST_F(SdlVideoOutputTest, ReportsTheDesktopAndTheClientArea) {
  const DisplayMode desktop = output_->DesktopMode();
  EXPECT_TRUE(desktop.bitsPerPixel == 16 || desktop.bitsPerPixel == 32);
  EXPECT_GT(desktop.refreshRate, 0);
  const RECT client = output_->ClientRectOnScreen();
  EXPECT_EQ(client.right - client.left, 640);
  EXPECT_EQ(client.bottom - client.top, 480);
  EXPECT_EQ(output_->ShowCursor(false), -1);
  EXPECT_EQ(output_->ShowCursor(true), 0);
}

// Full screen places the window over the whole display and fits the
// picture into it (whole multiples, black borders); leaving puts back the
// window's place, size and largest size. With SDL_VIDEODRIVER=x11 under an
// X server without a window manager, this is where the picture used to be
// cut to the window's own corner of the display.
TEST_F(SdlVideoOutputTest, FullScreenCoversTheDisplayAndLeavingPutsTheWindowBack) {
  output_.reset();
  SDL_DestroyWindow(window_);
  window_ = SDL_CreateWindow("korvane full screen", 100, 100, 640, 480, 0);
  ASSERT_NE(window_, nullptr) << SDL_GetError();
  SDL_SetWindowMaximumSize(window_, 640, 480);
  output_ = std::make_unique<cSdlVideoOutput>(window_, 640, 480);
  SDL_Rect display{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();

  output_->SetFullScreen(true);
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &width, &height);
  EXPECT_EQ(std::vector<int>({x, y, width, height}), std::vector<int>({display.x, display.y, display.w, display.h}));
  const std::vector<uint32_t> frame = Frame();
  output_->Present(View(frame), 0);
  const RECT fit = FitPicture(display.w, display.h, 640, 480);
  ASSERT_GT(fit.left, 0) << "a display larger than the picture on one side at least";
  EXPECT_EQ(WindowPixel(fit.left, fit.top), 0xFF0000u);
  EXPECT_EQ(WindowPixel(fit.left - 1, fit.top), 0x000000u);
  EXPECT_EQ(WindowPixel(fit.right - 1, fit.bottom - 1), 0x0000FFu);
  EXPECT_EQ(WindowPixel(display.w - 1, display.h - 1), 0x000000u);

  output_->SetFullScreen(false);
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &width, &height);
  int maxWidth = 0, maxHeight = 0;
  SDL_GetWindowMaximumSize(window_, &maxWidth, &maxHeight);
  EXPECT_EQ(std::vector<int>({x, y, width, height, maxWidth, maxHeight}),
            std::vector<int>({100, 100, 640, 480, 640, 480}));
  EXPECT_EQ(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

}  // namespace
