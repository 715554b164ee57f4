/*
 * Starts the drawing layer on Direct3D or DirectDraw and checks what it leaves behind: the context
 * pointers, the pixel layouts, the report text, the recorded message boxes and the frame that
 * output_ received. The BackEndTest cases run once for each back end from testutil::AllBackends(),
 * while the DrawTest cases choose their own mode and simulated machine. Each case starts the layer
 * before it draws, and one that starts it again calls DDRelease first, because the contexts and
 * buffers are globals.
 */
#include "draw/dd_backend.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "draw/dd_blit.h"
#include "draw/draw_test_util.h"
#include "platform/message_box.h"

namespace {

using testutil::Backend;
using testutil::DrawTest;

class BackEndTest : public testutil::DrawBackendTest {};
using testutil::Memory;

TEST_P(BackEndTest, StartsWithExactlyOneBackEndAndReleasesEverything) {
  const Backend& b = GetParam();
  ASSERT_TRUE(Start(b));
  EXPECT_EQ(DDReady, 1);
  EXPECT_EQ(lpDTCon != nullptr, b.d3d);
  EXPECT_EQ(lpDDCon != nullptr, !b.d3d);
  EXPECT_EQ(BackBuffer.nWidth, 640);
  EXPECT_EQ(BackBuffer.nHeight, 480);
  EXPECT_EQ(output_.FullScreen(), b.windowMode == 0);
  // Windows shows the cursor while its display count is zero or more, so this expects it visible
  // in a window and hidden in full screen.
  EXPECT_EQ(output_.CursorCount() >= 0, b.windowMode != 0);
  DDRelease();
  EXPECT_EQ(lpDTCon, nullptr);
  EXPECT_EQ(lpDDCon, nullptr);
  EXPECT_EQ(DDReady, 0);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_FALSE(output_.FullScreen());
}

// Clear the back buffer to a palette colour and show it: every back end
// shows the same picture.
TEST_P(BackEndTest, ClearsAndPresentsAFrame) {
  const Backend& b = GetParam();
  ASSERT_TRUE(Start(b));
  DDPalette[5] = PALETTEENTRY{255, 0, 255, 0};
  // At 8 bits the back buffer holds the index 5 itself, so the changed entry must also reach the
  // DirectDraw palette for the colour to show.
  if (b.bits == 8) lpDDPal->SetEntries(0, 0, 256, DDPalette);
  DDClear(&BackBuffer, 5);
  // Each kind of back end shows a frame its own way: Direct3D presents, full-screen DirectDraw
  // flips, and windowed DirectDraw copies into the client rectangle, since its primary surface is
  // the desktop.
  if (b.d3d) {
    ASSERT_EQ(DDPresent(60, 0, 0), 1);
  } else if (b.windowMode == 0) {
    ASSERT_EQ(PrimarySD.lpDDS->lpSurface->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  } else {
    ASSERT_EQ(PrimarySD.lpDDS->lpSurface->Blt(&rcClient, BackBuffer.lpDDS->lpSurface, nullptr, DDBLT_WAIT, nullptr),
              DD_OK);
  }
  ASSERT_EQ(output_.LastWidth(), 640);
  ASSERT_EQ(output_.LastHeight(), 480);
  const std::vector<uint32_t> expected(640 * 480, 0xFFFF00FF);
  EXPECT_TRUE(testutil::SamePixels(output_.LastFrame(), expected, 640, 480));
}

INSTANTIATE_TEST_SUITE_P(AllBackEnds, BackEndTest, ::testing::ValuesIn(testutil::AllBackends()),
                         testutil::BackendName);

TEST_F(DrawTest, SixteenBitDirect3DFormatsDependOnTheWindowMode) {
  // After the string come d3d, bits and windowMode, where mode 0 is full screen.
  ASSERT_TRUE(Start(Backend{"", true, 16, 1}));
  EXPECT_EQ(lpDTCon->BackFormat, D3DFMT_A1R5G5B5);
  EXPECT_EQ(lpDTCon->TexFormat, D3DFMT_A1R5G5B5);
  EXPECT_EQ(BackPixelLayout.nMaxG, 31);
  DDRelease();
  ASSERT_TRUE(Start(Backend{"", true, 16, 0}));
  EXPECT_EQ(lpDTCon->BackFormat, D3DFMT_R5G6B5);
  EXPECT_EQ(BackPixelLayout.nShiftR, 11);
  // Six bits of green reach 63, against 31 for the five bits in a window, and red starts above
  // five blue and six green bits, at 11.
  EXPECT_EQ(BackPixelLayout.nMaxG, 63);
  // PixelLayout keeps an alpha bit at 15 although the back buffer is 5-6-5, so the two layouts
  // must not be swapped.
  EXPECT_EQ(PixelLayout.nShiftA, 15);
  EXPECT_NE(ReportText().find("Device HAL-HARD"), std::string::npos);
  EXPECT_NE(ReportText().find("R5G6B5"), std::string::npos);
}

TEST_F(DrawTest, DirectDrawReadsTheDisplayLayout) {
  ASSERT_TRUE(Start(Backend{"", false, 16, 0}));
  EXPECT_EQ(PixelLayout.nShiftR, 11);
  EXPECT_EQ(PixelLayout.nShiftG, 5);
  EXPECT_EQ(PixelLayout.nShiftB, 0);
  EXPECT_EQ(PixelLayout.nMaxR, 31);
  EXPECT_EQ(PixelLayout.nMaxG, 63);
  EXPECT_EQ(PixelLayout.nMaxB, 31);
}

TEST_F(DrawTest, Direct3DFailuresAreSilentAndDirectDrawTakesOver) {
  struct Case {
    const char* name;
    int bits;
    std::function<void()> machine;
    const char* logged;
  };
  // A null last field means that no report text is checked for that case.
  const std::vector<Case> cases = {
      {"24 bits", 24, [] {}, nullptr},
      {"no Direct3D", 32, [] { VideoSettings().direct3DAvailable = false; }, "ビデオカードがDirectX9をサポートしていません！"},
      {"old driver", 32, [] { VideoSettings().ddiVersion = 8; }, "ビデオカードのドライバがDirectX9をサポートしていません！ 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The simulated machine is shared state, so the previous case's change has to be undone first.
    ResetVideoSettings();
    c.machine();
    EXPECT_FALSE(Start(Backend{"", true, c.bits, 1}));
    EXPECT_TRUE(RecordedMessageBoxes().empty());
    if (c.logged != nullptr) {
      EXPECT_NE(ReportText().find(c.logged), std::string::npos);
    }
    DDRelease();
    EXPECT_EQ(lpDTCon, nullptr);
    // The case's machine settings still apply here, so DirectDraw has to start on the same machine
    // that Direct3D just refused.
    ASSERT_TRUE(Start(Backend{"", false, 32, 1}));
    EXPECT_NE(lpDDCon, nullptr);
    DDRelease();
  }
}

TEST_F(DrawTest, WithoutHardwareVertexProcessingTheSoftwareDeviceIsUsed) {
  VideoSettings().hardwareVertexProcessing = false;
  ASSERT_TRUE(Start(Backend{"", true, 32, 1}));
  EXPECT_NE(ReportText().find("Device HAL-SOFT"), std::string::npos);
}

TEST_F(DrawTest, AWindowAtAnotherRateTurnsVSyncOffAndPacesByTheFrameStep) {
  output_.SetDesktopMode(DisplayMode{1920, 1080, 32, 75});
  int checks = 0;
  std::vector<uint32_t> sleeps;
  // DDPresent asks this hook again after each sleep until it answers 0. The answers 7, 2 and 0
  // give three checks and two sleeps; a fourth check would index past the array.
  DDHost.framePaceWait = [&](int fps, int a, int b) -> uint32_t {
    EXPECT_EQ(fps, 60);
    EXPECT_EQ(a + b, 0);
    return std::array<uint32_t, 3>{7, 2, 0}[static_cast<size_t>(checks++)];
  };
  DDHost.sleep = [&](uint32_t ms) { sleeps.push_back(ms); };
  ASSERT_TRUE(DDInit(1, nullptr, 640, 480, 32, 1, 1, 1, 60, 1, pictures_, table_, kPictures, 0));
  EXPECT_EQ(DDVSync, 0);
  EXPECT_NE(ReportText().find("RefreshRate : 75"), std::string::npos);
  EXPECT_NE(ReportText().find("リフレッシュレートの変更に失敗しました！垂直同期が無効になります！"), std::string::npos);
  EXPECT_EQ(lpDTCon->PresentParams.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
  ASSERT_EQ(DDPresent(60, 0, 0), 1);
  EXPECT_EQ(checks, 3);
  EXPECT_EQ(sleeps, (std::vector<uint32_t>{7, 2})) << "sleeps for as long as the check says";
  EXPECT_EQ(output_.LastSyncRate(), 0);
}

TEST_F(DrawTest, AWindowAtSixtyHertzKeepsVSyncAndNeedsNoPacing) {
  // Any call fails the test, and the 0 it returns lets the present finish without a sleep.
  DDHost.framePaceWait = [](int, int, int) -> uint32_t {
    ADD_FAILURE() << "paced although vertical sync is on";
    return 0;
  };
  ASSERT_TRUE(DDInit(1, nullptr, 640, 480, 32, 1, 1, 1, 60, 1, pictures_, table_, kPictures, 0));
  EXPECT_EQ(DDVSync, 1);
  ASSERT_EQ(DDPresent(60, 0, 0), 1);
  EXPECT_EQ(output_.LastSyncRate(), 60);
}

TEST_F(DrawTest, SetRenderTargetRefusesARecordThatIsNoTarget) {
  ASSERT_TRUE(Start(Backend{"", true, 32, 1}));
  DDSURFACEDATA system;
  ASSERT_TRUE(DDCreateSurface(&system, 8, 8, 0, 0, DTMEMORYTYPE_SYSTEM, 0, 0));
  IDirect3DSurface9* before = nullptr;
  // GetRenderTarget adds a reference to the surface it returns, hence the two Release calls below.
  lpDevice->GetRenderTarget(0, &before);
  EXPECT_EQ(DDSetRenderTarget(0, &system), 0);
  IDirect3DSurface9* after = nullptr;
  lpDevice->GetRenderTarget(0, &after);
  EXPECT_EQ(before, after);
  before->Release();
  after->Release();
  EXPECT_EQ(DDSetRenderTarget(0, &WorkSD), 1);
}

TEST_F(DrawTest, TheVirtualBackBufferIsCopiedOnceWhenSwitchedOff) {
  ASSERT_TRUE(Start(Backend{"", true, 32, 1}));
  DDClearD3D(&BackBuffer, 0xFF000000);
  DDSetVirBackBuffer(0);  // already off: nothing to copy
  EXPECT_EQ(Memory(BackBuffer).Pixel(3, 3), 0xFF000000u);
  DDSetVirBackBuffer(1);
  // While the virtual buffer is on, lpRenderTarget holds BackBuffer's record, yet clearing
  // BackBuffer lands in VirBackBuffer, as the pixels below show.
  EXPECT_EQ(lpDTCon->lpRenderTarget, &BackBuffer);
  DDClearD3D(&BackBuffer, 0xFF123456);  // drawn into the virtual back buffer
  EXPECT_EQ(Memory(BackBuffer).Pixel(3, 3), 0xFF000000u);
  EXPECT_EQ(Memory(VirBackBuffer).Pixel(3, 3), 0xFF123456u);
  DDSetVirBackBuffer(0);
  EXPECT_EQ(lpDTCon->lpRenderTarget, &VirBackBuffer);
  EXPECT_EQ(Memory(BackBuffer).Pixel(3, 3), 0xFF123456u);
  // The last pixel of the 640 by 480 buffer shows that the copy reaches the far corner.
  EXPECT_EQ(Memory(BackBuffer).Pixel(639, 479), 0xFF123456u);
}

TEST_F(DrawTest, PresentWithTheVirtualBackBufferOnShowsIt) {
  ASSERT_TRUE(Start(Backend{"", true, 16, 0}));
  DDSetVirBackBuffer(1);
  DDClearD3D(&BackBuffer, 0xFFFF0000);
  // The virtual buffer is still switched on here, so the present itself has to bring its contents
  // to the screen.
  ASSERT_EQ(DDPresent(60, 0, 0), 1);
  EXPECT_EQ(output_.LastFrame()[0], 0xFFFF0000u);
}

TEST_F(DrawTest, ALostDeviceAtPresentMinimisesTheFullScreenWindow) {
  ASSERT_TRUE(Start(Backend{"", true, 32, 0}));
  lpDevice->SimulateDeviceLoss();
  EXPECT_EQ(DDPresent(60, 0, 0), 0);
  EXPECT_TRUE(output_.Minimized());
}

TEST_F(DrawTest, SurfacesOutlivingTheReleaseAreReportedAsALeak) {
  ASSERT_TRUE(Start(Backend{"", false, 16, 0}));
  {
    DDSURFACEDATA forgotten;
    ASSERT_TRUE(DDCreateSurface(&forgotten, 4, 4, 0, 1, 0, 0, 0));
    // The surface in forgotten has not been released at this point, which is what the single
    // message box reports.
    DDRelease();
    const auto boxes = RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "解放漏れがあります");
    EXPECT_EQ(boxes[0].caption, "DirectDraw");
    EXPECT_EQ(boxes[0].type, MB_ICONERROR);
  }
}

TEST_F(DrawTest, InitFailureCodesAreNamed) {
  for (int code : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12}) EXPECT_FALSE(DDCheckInitResult(code)) << code;
  // A true result does not mean success alone: 8, 9 and 13 give it just as 0 does.
  for (int code : {0, 8, 9, 13}) EXPECT_TRUE(DDCheckInitResult(code)) << code;
}

TEST_F(DrawTest, AFullScreenModeTheDesktopCannotTakeFailsWithItsCode) {
  output_.SetDesktopMode(DisplayMode{1920, 1080, 32, 75});
  // With the refresh rate asked for, the mode is tried again at any rate.
  ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 16, 0, 0, 1, 60, 1, pictures_, table_, kPictures, 0));
  DDRelease();
  // This call differs from the one above in its 24 bits and in the 0 after the 60; it returns
  // false and leaves the error in the report.
  EXPECT_FALSE(DDInit(0, nullptr, 640, 480, 24, 0, 0, 1, 60, 0, pictures_, table_, kPictures, 0));
  EXPECT_NE(ReportText().find("SetDisplayMode Err"), std::string::npos);
}

}  // namespace
