// The demo's own frames shown in a window by the video output, which hands
// over only a frame that differs from the one on the screen: whatever it
// skips, the window shows every frame exactly as it was drawn.

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "draw/dd_state.h"
#include "draw/draw_test_util.h"
#include "platform/video/sdl_video_output.h"
#include "platform/video/sdl_window_test_util.h"
#include "scenes/scene_manager.h"
#include "shell/demo_start_test.h"

namespace {

class DemoWindowTest : public testutil::DemoStartTest {
 protected:
  void SetUp() override {
    DemoStartTest::SetUp();
    if (!testutil::OutputWindow::StartVideo()) GTEST_SKIP() << SDL_GetError();
    ASSERT_TRUE(screen_.Open("korvane demo", 640, 480)) << SDL_GetError();
  }
  void TearDown() override { screen_.Close(); }

  // The frame drawn so far as 0xRRGGBB, 640 x 480.
  static std::vector<uint32_t> DrawnFrame() {
    const DDSURFACEDATA& frame = lpDTCon != nullptr && lpDTCon->bVirBackBuffer != 0 ? VirBackBuffer : BackBuffer;
    return testutil::Colours(frame);
  }

  // The window's pixels as 0xRRGGBB (one window pixel a picture pixel).
  std::vector<uint32_t> WindowPixels() {
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(SDL_GetWindowSurface(window_), SDL_PIXELFORMAT_RGB888, 0);
    std::vector<uint32_t> pixels(640 * 480);
    if (surface == nullptr) return pixels;
    for (int y = 0; y < 480; ++y)
      std::memcpy(&pixels[static_cast<size_t>(y) * 640], static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch,
                  640 * 4);
    SDL_FreeSurface(surface);
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
  }

  testutil::OutputWindow screen_;
  SDL_Window*& window_ = screen_.window;
  std::unique_ptr<cSdlVideoOutput>& output_ = screen_.output;
};

// The first 100 frames from the start, presented on the window thread as
// they are drawn; every one is what the window shows once presented.
TEST_F(DemoWindowTest, TheWindowShowsEachOfTheFirstHundredFramesAsDrawn) {
  ASSERT_TRUE(AppInit("", SW_SHOWNORMAL));
  int frames = 0, wrong = 0;
  FrameHost.present = [&] {
    std::vector<uint32_t> drawn = DrawnFrame();
    ASSERT_EQ(drawn.size(), 640u * 480u);
    output_->Present(cFrameView{reinterpret_cast<const uint8_t*>(drawn.data()), 640, 480, 640 * 4,
                                PixelFormat::X8R8G8B8},
                     0);
    if (WindowPixels() != drawn) ++wrong;
    ++frames;
  };
  while (frames < 100) ASSERT_NE(SceneManager.Step(), 0) << "frame " << frames;
  EXPECT_EQ(wrong, 0) << "frames the window did not show as drawn";
}

}  // namespace
