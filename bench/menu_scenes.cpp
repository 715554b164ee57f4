// The idle frames of the challenge select and the options: each shows its
// screen, drawn once into its own surface, with the flashing colours and
// the cursor. Each against a copy of one 640 x 480 frame of 32-bit pixels
// in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/save_data.h"
#include "data/system_data.h"
#include "draw/dd_state.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "draw_bench_util.h"
#include "input/input_state.h"
#include "scenes/scene_challenge.h"
#include "scenes/scene_option.h"
#include "support/screen_size.h"

namespace {

// The two menu scenes' pictures, keyed pictures of their usual sizes, in
// the project's bmp folder.
void WriteMenuPictures() {
  namespace fs = std::filesystem;
  struct File {
    const char* name;
    int width;
    int height;
  };
  for (const File& file : {File{"Accessory.bmp", 128, 64}, File{"Window.bmp", 640, 480}}) {
    const std::string source = drawbench::KeyedBitmap(file.width, file.height);
    fs::create_directories("bmp");
    fs::copy_file(source, fs::path("bmp") / file.name, fs::copy_options::overwrite_existing);
  }
}

// The drawing library with the game's fonts and the scene `Scene` open,
// its fade-in over.
template <class Scene>
class cMenuScene {
 public:
  cMenuScene(benchmark::State& state, bool d3d, int32_t openState) {
    WriteMenuPictures();
    ok_ = DDInit(d3d, nullptr, kScreenWidth, kScreenHeight, 32, 0, 0, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0);
    if (!ok_) {
      state.SkipWithError("the drawing library did not start");
      return;
    }
    if (d3d) LinkMirrorSD();
    CreateFonts(GameFont, FontTable, kFontCount);
    SystemData.bAllChallengesOpen = 1;
    SaveData.ChallengeResults.assign(static_cast<size_t>(SystemData.nChallengeStages), cSaveIntPair{});
    for (cCmd& item : SystemData.OptionMenu) item.enabled = 1;
    scene_ = std::make_unique<Scene>();
    PadInput[0].m_wDir = PadInput[0].m_wButton = 0;
    for (int frame = 0; frame < 40 && scene_->m_nState != openState; ++frame) scene_->Run();
    if (scene_->m_nState != openState) state.SkipWithError("the scene did not open");
  }
  ~cMenuScene() {
    scene_.reset();
    for (cFont& font : GameFont) font.Release();
    for (DDSURFACEDATA& sd : PictureSD) DDReleaseSurface(&sd);
    DDRelease();
  }
  bool Ok() const { return ok_; }
  Scene& Get() { return *scene_; }

 private:
  bool ok_ = false;
  std::unique_ptr<Scene> scene_;
};

void CopyOfOneFrame(benchmark::State& state) { drawbench::CopyRowsOfTheSameBytes(state, kScreenWidth, kScreenHeight, 4); }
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
