// The demo's stages played by the real start-up and frame step. In the
// phantom woods the ghosts shimmer through their character effect and a
// wizard ripples the screen: frames rendered with and without the running
// effects must differ, and the same frame rendered twice while paused must
// not. Feature stages played by name are cleared by a player who holds
// right and jumps now and then.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "demo_content.h"
#include "draw/dd_state.h"
#include "platform/input/fake_input.h"
#include "platform/input/keyboard.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "shell/demo_start_test.h"
#include "support/process_state.h"
#include "support/process_state_keeper.h"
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
    scene = SceneManager.ScenePlay();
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

// Holds right all the way, taps button 1 for a jump every 40 frames (which
// also closes a message that waits for it) and button 2 for a fireball in
// between, until the result panel of a cleared stage shows. The keys
// follow the frames shown, so they change while a message or a picture
// holds the game too.
class DemoStageClearTest : public DemoEffectsTest, public ::testing::WithParamInterface<std::string> {
 private:
  testutil::ProcessStateKeeper processState_;
};

TEST_P(DemoStageClearTest, AWalkRightWithJumpsClearsTheStage) {
  const std::string stored = GetParam().substr(0, GetParam().rfind('_'));  // the base name, as a player names it
  ASSERT_TRUE(AppInit(stored.c_str(), SW_SHOWNORMAL));
  bAppActive.Set(true);  // the window has the focus: a message or picture that holds the game runs its frames
  cFakeInput keys;
  int shown = 0;
  FrameHost.present = [&keys, &shown] {
    const int beat = ++shown % 40;
    if (beat < 12)
      keys.HoldOnly({VK_RIGHT, 'Z'});
    else if (beat >= 20 && beat < 24)
      keys.HoldOnly({VK_RIGHT, 'X'});
    else
      keys.HoldOnly({VK_RIGHT});
  };
  constexpr int kFrameLimit = 60 * 90;
  bool cleared = false;
  while (!cleared && shown < kFrameLimit) {
    ASSERT_NE(SceneManager.Step(), 0) << "frame " << shown;
    const cScenePlay* scene = SceneManager.ScenePlay();
    cleared = scene != nullptr && scene->m_nState == kPlayResult;
  }
  EXPECT_TRUE(cleared) << stored << " was not cleared in " << shown << " frames";
}

// The gadget road and the shot plaza: their messages end by themselves.
// (The turret's volleys need a player who watches them; the sign and the
// sage of the wonder room hold the game until a key press, which this in-process
// driver has not been seen to deliver while the hold runs its own frames.)
std::vector<std::string> StagesPlayedByName() {
  return {"data\\stg4\\gadgets.stg4_000", "data\\stg4\\shots.stg4_000"};
}

INSTANTIATE_TEST_SUITE_P(StagesPlayedByName, DemoStageClearTest, ::testing::ValuesIn(StagesPlayedByName()),
                         [](const ::testing::TestParamInfo<std::string>& stage) {
                           const std::string& file = stage.param;
                           const size_t name = file.rfind('\\') + 1;
                           return file.substr(name, file.find('.') - name);
                         });

}  // namespace
