// The idle frames of the challenge select and the options: each shows its
// screen, drawn once into its own surface, with the flashing colours and
// the cursor. Each against a copy of one 640 x 480 frame of 32-bit pixels
// in the same run.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "data/save_data.h"
#include "data/system_data.h"
#include "draw_bench_util.h"
#include "platform/screen_size.h"
#include "scene_bench_util.h"
#include "scenes/scene_challenge.h"
#include "scenes/scene_option.h"

namespace {

// The two menu scenes open, with their pictures of their usual sizes.
template <class Scene>
class cMenuScene : public scenebench::cOpenScene<Scene> {
 public:
  cMenuScene(benchmark::State& state, bool d3d, int32_t openState)
      : scenebench::cOpenScene<Scene>(state, d3d, openState, {{"Accessory.bmp", 128, 64}, {"Window.bmp", 640, 480}}, [] {
          SystemData.bAllChallengesOpen = 1;
          SaveData.ChallengeResults.assign(static_cast<size_t>(SystemData.nChallengeStages), cSaveIntPair{});
          for (cCmd& item : SystemData.OptionMenu) item.enabled = 1;
        }) {}
};

void CopyOfOneFrame(benchmark::State& state) { drawbench::MemcpyOfOneFrame(state); }
BENCHMARK(CopyOfOneFrame);

void IdleChallengeFrame(benchmark::State& state) {
  cMenuScene<cSceneChallenge> scene(state, state.range(0) != 0, kChallengeList);
  if (!scene.Ok()) return;
  const int32_t draws = scene.Get().m_nScreenDraws;
  for (auto _ : state) scene.Get().Run();
  if (scene.Get().m_nScreenDraws != draws) state.SkipWithError("an idle frame drew the screen again");
}
BENCHMARK(IdleChallengeFrame)->ArgName("Direct3D")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void IdleOptionsFrame(benchmark::State& state) {
  cMenuScene<cSceneOption> scene(state, state.range(0) != 0, kOptionMenu);
  if (!scene.Ok()) return;
  const int32_t draws = scene.Get().m_nScreenDraws;
  for (auto _ : state) scene.Get().Run();
  if (scene.Get().m_nScreenDraws != draws) state.SkipWithError("an idle frame drew the screen again");
}
BENCHMARK(IdleOptionsFrame)->ArgName("Direct3D")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
