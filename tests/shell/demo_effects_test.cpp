// The demo's phantom woods played by the real start-up and frame step: its
// ghosts shimmer through their character effect and a wizard ripples the
// screen. Frames rendered with and without the running effects must differ,
// and the same frame rendered twice while paused must not.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "demo_content.h"
#include "draw/dd_state.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "shell/demo_start_test.h"
#include "video_test_util.h"

namespace {

class DemoEffectsTest : public testutil::DemoStartTest {
 protected:
  // A checksum of the frame drawn so far (in the virtual back buffer while
  // it is on).
  static uint64_t FrameChecksum() {
    const DDSURFACEDATA& frame = lpDTCon != nullptr && lpDTCon->bVirBackBuffer != 0 ? VirBackBuffer : BackBuffer;
    uint64_t sum = 1469598103934665603ULL;
    for (uint32_t pixel : testutil::RawPixels(frame)) sum = (sum ^ pixel) * 1099511628211ULL;
    return sum;
  }

  // The frame as the pause menu draws it: nothing moves.
  static uint64_t RenderPaused(cScenePlay& scene) {
    scene.Render(1, 1, 0, 0);
    return FrameChecksum();
  }
};

TEST_F(DemoEffectsTest, TheWizardRipplesTheScreenAndTheGhostsShimmer) {
  ASSERT_TRUE(AppInit("data\\stg4\\stage4.stg4", SW_SHOWNORMAL));
  cScenePlay* scene = nullptr;
  // Until the ripple the wizard starts is half way.
  for (int frame = 0; frame < 600; ++frame) {
    ASSERT_NE(SceneManager.Step(), 0);
    scene = SceneManager.m_pScenePlay.get();
    if (scene != nullptr && scene->m_nState == kPlayFrame &&
        scene->m_ScreenEffect.effectNumber == demo::kScrEffectRipple && scene->m_ScreenEffect.current >= 12)
      break;
  }
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->m_ScreenEffect.effectNumber, demo::kScrEffectRipple) << "the wizard never rippled the screen";

  const uint64_t rippled = RenderPaused(*scene);
  EXPECT_EQ(RenderPaused(*scene), rippled) << "paused, the effect stays where it is";
  const cScreenEffect ripple = scene->m_ScreenEffect;
  scene->m_ScreenEffect.effectNumber = 0;
  const uint64_t calm = RenderPaused(*scene);
  EXPECT_NE(calm, rippled);
  scene->m_ScreenEffect = ripple;

  std::vector<cChara*> shimmering;
  for (cChara& chara : CharaList)
    if (chara.m_CharaEffect.effectNumber == demo::kCharaEffectShimmer && chara.m_bOnScreen != 0)
      shimmering.push_back(&chara);
  ASSERT_FALSE(shimmering.empty()) << "no ghost in view shimmers";
  scene->m_ScreenEffect.effectNumber = 0;
  std::vector<double> waves;
  for (cChara* ghost : shimmering) {
    waves.push_back(ghost->m_CharaEffect.current);
    ghost->m_CharaEffect.current = 6;  // the widest wave
  }
  const uint64_t waving = RenderPaused(*scene);
  for (cChara* ghost : shimmering) ghost->m_CharaEffect.current = 0;
  EXPECT_NE(RenderPaused(*scene), waving);
  for (size_t i = 0; i < shimmering.size(); ++i) shimmering[i]->m_CharaEffect.current = waves[i];
  scene->m_ScreenEffect = ripple;
}

}  // namespace
