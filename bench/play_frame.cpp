// A whole play frame of a busy screen with every play picture loaded and
// the hero alive: 300 characters, all in view, each running its flow (270
// walk, turn to the hero and fire; 30 block characters that others stand
// on turn), and 200 beams of the hero at hit level 10 (ten sub-steps of the
// world) that strike and damage the characters under them, then the
// drawing into the back buffer, on each back end; the median and 99th
// percentile of 1,000 frames against a copy of one 640 x 480 frame of 32
// bits in the same run. And the activation pass over 1,000 characters that
// every sub-step runs. Then each stage of the demo project test-played as
// the program plays it, start-up and all, a whole frame of the scene
// manager timed (world, drawing and the frame's services), against the
// same copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

#include "data/command_kinds.h"
#include "data/flow.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "demo_content.h"
#include "demo_project.h"
#include "draw/dd_backend.h"
#include "draw/dd_surface.h"
#include "draw/picture_table.h"
#include "draw_bench_util.h"
#include "flow/command_table.h"
#include "flow/flow_run.h"
#include "headless_game.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/shot.h"
#include "world/shot_fire.h"
#include "world/world_checksum.h"

namespace {


// Both stages are as high as the view, with ground along the bottom row
// and the hero on it at the left end; every box is a whole block.
constexpr int32_t kViewColumns = kScreenWidth / kBlockPixels;
constexpr int32_t kViewRows = kScreenHeight / kBlockPixels;
constexpr int32_t kGroundRow = kViewRows - 1;

cCharaDef Placed(int32_t bx, int32_t by, int8_t controller, int8_t group) {
  cCharaDef def;
  def.controller = controller;
  def.group = group;
  def.graphicNo = 1;
  def.maxHP = 10;
  def.posX = static_cast<int16_t>(bx);
  def.posY = static_cast<int16_t>(by);
  return def;
}

cBlockDef PlacedBlock(int32_t bx, int32_t by) {
  cBlockDef block;
  block.graphicNo = 1;
  block.posX = static_cast<int16_t>(bx);
  block.posY = static_cast<int16_t>(by);
  return block;
}

void StartStage(int32_t width) {
  Stage = cStage();
  Stage.Width = width;
  Stage.Height = kViewRows;
  Stage.PixelWidth = width * kBlockPixels;
  Stage.PixelHeight = kViewRows * kBlockPixels;
  Stage.SetHitLevel(10);
  for (int32_t* size : {&Stage.HeroBlockW, &Stage.HeroBlockH, &Stage.HeroFlyBlockW, &Stage.HeroFlyBlockH,
                        &Stage.HeroCharaW, &Stage.HeroCharaH, &Stage.HeroFlyCharaW, &Stage.HeroFlyCharaH,
                        &Stage.HeroShotW, &Stage.HeroShotH, &Stage.HeroItemW, &Stage.HeroItemH,
                        &Stage.CharaBlockW, &Stage.CharaBlockH, &Stage.CharaFlyBlockW, &Stage.CharaFlyBlockH,
                        &Stage.CharaCharaW, &Stage.CharaCharaH, &Stage.CharaFlyCharaW, &Stage.CharaFlyCharaH,
                        &Stage.CharaShotW, &Stage.CharaShotH, &Stage.ItemW, &Stage.ItemH})
    *size = 32;
  for (int32_t bx = 0; bx < width; ++bx) Stage.PlacedBlocks.push_back(PlacedBlock(bx, kGroundRow));
}

// 1,000 characters without flows in 9 rows of 20 columns from the third,
// past the view's right edge, on a stage 64 blocks wide.
void BuildSpreadStage() {
  constexpr int32_t kCharas = 1000, kColumns = 20, kRows = 9;
  StartStage(64);
  Stage.PlacedCharas.push_back(Placed(1, kGroundRow - 1, 0, 1));
  for (int32_t i = 0; i < kCharas; ++i) Stage.PlacedCharas.push_back(Placed(3 + i % kColumns, i / kColumns % kRows, 1, 2));
}

// ---- The busy screen

constexpr int32_t kBusyCharas = 300;
constexpr int32_t kBlockCharas = 30;
constexpr int32_t kBeams = 200;
// The block characters: three platforms of ten blocks across the middle.
constexpr std::array<int32_t, 3> kPlatformRows = {4, 8, 11};
constexpr int32_t kPlatformColumn = 5;
constexpr int32_t kPlatformWidth = kBlockCharas / static_cast<int32_t>(kPlatformRows.size());
// The rows the walkers stand in once they have landed: on each platform
// and on the ground. The beams lie across them.
constexpr std::array<int32_t, 4> kStandingRows = {kPlatformRows[0] - 1, kPlatformRows[1] - 1, kPlatformRows[2] - 1,
                                                  kGroundRow - 1};
// A struck character is invincible for a sixth of a second.
constexpr int32_t kInvincibleFrames = 10;
// Nothing the bench does defeats a character.
constexpr int32_t kEndlessHP = 1'000'000'000;

cFlowCmd CharaCommand(int8_t kind, int16_t tenths) {
  cFlowCmd command;
  command.kind = kind;
  command.duration = tenths;
  command.parameters.assign(static_cast<size_t>(CharaCmdKinds[static_cast<size_t>(kind)].paramCount), 0);
  return command;
}

// Walks a second along the ground, turning at walls and before ledges.
cFlowCmd WalkAndTurn() {
  cFlowCmd command = CharaCommand(kCmdTurnBackMove, 10);
  command.move = std::make_shared<cEdMove>();
  command.move->speed = 10;
  return command;
}

// Turns to the hero at once.
cFlowCmd TurnToHero() {
  constexpr int32_t kTurnToTarget1 = 2;
  cFlowCmd command = CharaCommand(kCmdFacing, 0);
  command.parameters.at(0) = kTurnToTarget1;
  command.zeroTime = 1;
  return command;
}

// One fireball straight ahead, of power 1, for three blocks.
cFlowCmd Fire() {
  cFlowCmd command = CharaCommand(kCmdShot, 3);
  command.shot = std::make_shared<cEdShot>();
  cEdShot& shot = *command.shot;
  shot.count = 1;
  shot.graphic = 1;
  shot.speed = 30;
  shot.power = 1;
  shot.rangeOn = 1;
  shot.range = 6;
  return command;
}

cFlow AlwaysFlow(std::vector<cFlowCmd> commands) {
  cFlow flow;
  flow.trigger = kTriggerAlways;
  flow.commands = std::move(commands);
  return flow;
}

// Walls at both ends that the walkers turn at; the hero at the left end,
// never struck by a shot; the block characters' platforms; the walkers in
// every cell between the walls off the platforms' rows, two to a cell where
// there are more walkers than cells. They land on the ground and on the
// platforms within the first frames.
void BuildBusyScreen() {
  StartStage(kViewColumns);
  for (int32_t by = 0; by < kGroundRow; ++by)
    for (int32_t bx : {0, kViewColumns - 1}) Stage.PlacedBlocks.push_back(PlacedBlock(bx, by));
  Stage.CharaInvincibleFrames = kInvincibleFrames;
  cCharaDef hero = Placed(1, kGroundRow - 1, 0, 1);  // stands among the walkers
  hero.invincible = 2;
  Stage.PlacedCharas.push_back(hero);
  for (int32_t i = 0; i < kBlockCharas; ++i) {
    cCharaDef def = Placed(kPlatformColumn + i % kPlatformWidth, kPlatformRows.at(static_cast<size_t>(i / kPlatformWidth)), 1, 2);
    def.blockChara = 1;
    def.flying = 1;  // hangs where it is placed
    def.maxHP = kEndlessHP;
    def.flows = {AlwaysFlow({TurnToHero(), CharaCommand(kCmdWait, 10)})};
    Stage.PlacedCharas.push_back(def);
  }
  std::vector<std::pair<int32_t, int32_t>> cells;
  for (int32_t by = 0; by < kGroundRow; ++by)
    if (std::ranges::find(kPlatformRows, by) == kPlatformRows.end())
      for (int32_t bx = 1; bx < kViewColumns - 1; ++bx) cells.emplace_back(bx, by);
  for (int32_t i = 0; i < kBusyCharas - kBlockCharas; ++i) {
    const auto [bx, by] = cells[static_cast<size_t>(i) % cells.size()];
    cCharaDef def = Placed(bx, by, 1, 2);
    def.maxHP = kEndlessHP;
    def.flows = {AlwaysFlow({WalkAndTurn(), TurnToHero(), Fire(), CharaCommand(kCmdWait, 15)})};
    Stage.PlacedCharas.push_back(def);
  }
}

// The demo project written once into a temporary folder, which becomes
// the current directory: the project folder every picture loads from.
bool EnterDemoProject() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("korvane_bench_play_" + std::to_string(getpid()));
    return demo::WriteDemoProject(path) ? path : std::filesystem::path();
  }();
  if (folder.empty()) return false;
  std::filesystem::current_path(folder);
  return true;
}

// The drawing library, the play scene over it with every play picture
// loaded, and the stage set up.
class cBusyStage {
 public:
  cBusyStage(benchmark::State& state, bool d3d, void (*build)()) {
    if (!EnterDemoProject()) {
      state.SkipWithError("the demo project could not be written");
      return;
    }
    InitPictureTable();
    InstallCommandExecutors();
    if (!DDInit(d3d ? 1 : 0, nullptr, kScreenWidth, kScreenHeight, 32, 0, 0, 1, 60, 0, PictureSD, PictureTable, kPictureCount,
                0)) {
      state.SkipWithError("the drawing library did not start");
      return;
    }
    LinkMirrorSD();
    SystemData.bReplay = 0;
    SceneManager.m_nPlayMode = kPlayFree;
    SceneManager.m_nPreviousKind = kSceneTitle;
    build();
    Player.resize(1);
    scene_ = std::make_unique<cScenePlay>();
    PlayScene = scene_.get();
    scene_->Init();
    if (!PicturesLoaded()) {
      state.SkipWithError("the play pictures did not load");
      return;
    }
    scene_->m_nState = kPlayFrame;
    ok_ = true;
  }
  ~cBusyStage() {
    if (scene_ != nullptr) ShotList::Clear(*scene_);
    CharaList.clear();
    scene_.reset();
    PlayScene = nullptr;
    Player.clear();
    for (DDSURFACEDATA& sd : PictureSD) DDReleaseSurface(&sd);
    DDRelease();
  }
  bool Ok() const { return ok_; }
  cScenePlay& Scene() { return *scene_; }

  // Still a frame of play with the hero alive.
  bool StillPlaying() const { return scene_->m_nState == kPlayFrame && Player[0].m_bDefeated == 0; }

  // `count` standing beams of the hero of power 1 across the rows the
  // walkers stand in between the walls, passing through the characters
  // they strike, so that none leaves the view and the count holds from
  // frame to frame.
  void FireBeams(int32_t count) {
    cScenePlay& scene = *scene_;
    for (int32_t i = 0; i < count; ++i) {
      cEdShot params;
      params.movement = kShotStraight;
      params.passCharas = params.passBlockCharas = 1;
      params.power = 1;
      ShotLaunch launch;
      launch.x = static_cast<int32_t>(scene.m_ScrollX.m_dPos) + kBlockPixels + 16 + (i * 29) % 544;
      launch.y = static_cast<int32_t>(scene.m_ScrollY.m_dPos) +
                 kStandingRows[static_cast<size_t>(i) % kStandingRows.size()] * kBlockPixels + (i * 7) % 16;
      cShot shot;
      shot.Init(scene.m_nNextShotId++, Player[0], kCmdShot, params, launch);
      ShotList::Insert(scene, shot);
    }
  }

 private:
  // The character sheets and the shot sheet hold pixels.
  static bool PicturesLoaded() {
    for (int32_t entry : {kPictureBlocks, kPictureCharaSheets, kPictureShots, kPicturePaddedShots})
      if (PictureSD[entry].nWidth == 0) return false;
    return true;
  }

  bool ok_ = false;
  std::unique_ptr<cScenePlay> scene_;
};

void CopyOfOneFrame(benchmark::State& state) {
  drawbench::CopyRowsOfTheSameBytes(state, kScreenWidth, kScreenHeight, 4);
}
BENCHMARK(CopyOfOneFrame);

// What one frame of the busy screen did, counted after it.
struct cFrameWork {
  int32_t onScreen = 0;      // characters in view and not defeated
  int32_t flowsRun = 0;      // their flows that started, stepped or stopped
  int32_t beams = 0;         // the hero's beams
  int32_t shots = 0;         // every shot, the characters' own too
  int32_t hits = 0;          // characters the beams struck
  int64_t damage = 0;        // HP the characters lost
};

// What the frame counts start from: the characters' HP and where each of
// their flows stood.
struct cBeforeFrame {
  int64_t hp = 0;
  std::vector<std::tuple<int32_t, int32_t, int32_t>> flows;  // run serial, steps, running

  static cBeforeFrame Take() {
    cBeforeFrame before;
    for (const cChara& chara : CharaList) {
      before.hp += chara.m_nHP;
      for (const cFlowRun& run : chara.m_FlowRuns) before.flows.emplace_back(run.m_nKey, run.m_nSteps, run.m_bRunning);
    }
    return before;
  }
};

// A flow ran in the frame when it started, stepped or stopped.
cFrameWork CountFrame(cScenePlay& scene, const cBeforeFrame& before) {
  const cBeforeFrame after = cBeforeFrame::Take();
  cFrameWork work;
  for (const cChara& chara : CharaList)
    if (chara.m_bOnScreen != 0 && chara.m_bDefeated == 0) ++work.onScreen;
  for (size_t i = 0; i < std::min(before.flows.size(), after.flows.size()); ++i)
    if (before.flows[i] != after.flows[i]) ++work.flowsRun;
  for (const cShot& shot : scene.m_ShotList) {
    ++work.shots;
    if (shot.m_pOwner != &Player[0]) continue;
    ++work.beams;
    work.hits += static_cast<int32_t>(shot.m_HitList.size());
  }
  work.damage = before.hp - after.hp;
  return work;
}

// A frame of the busy screen: the beams forget what they struck (so that
// they strike again once a character's invincibility is over), then the
// frame is timed and its work counted; false when the hero died or the
// scene left play.
bool BusyFrame(cBusyStage& stage, std::vector<double>& times, std::vector<cFrameWork>& work) {
  for (cShot& shot : stage.Scene().m_ShotList) shot.m_HitList.clear();
  const cBeforeFrame before = cBeforeFrame::Take();
  const double start = drawbench::ThreadMicroseconds();
  benchmark::DoNotOptimize(stage.Scene().PlayFrame());
  benchmark::ClobberMemory();
  times.push_back(drawbench::ThreadMicroseconds() - start);
  if (!stage.StillPlaying()) return false;
  work.push_back(CountFrame(stage.Scene(), before));
  return true;
}

// 1,000 frames of the busy screen timed one by one, after a second in which
// the walkers land: their median and 99th percentile in microseconds and in
// copies of one frame measured in the same run, and the least work a frame
// did. Fails when the hero dies, the scene leaves play or a frame did less
// than the load names (a character out of view or defeated, a flow that did
// not run, a beam gone, less damage than strikes), or the beams struck less
// than once a frame.
void WholePlayFrame(benchmark::State& state) {
  constexpr int32_t kSettleFrames = 60;
  constexpr int32_t kFrames = 1000;
  cBusyStage stage(state, state.range(0) != 0, BuildBusyScreen);
  if (!stage.Ok()) return;
  stage.FireBeams(kBeams);
  for (auto _ : state) {
    const double copy = drawbench::MedianCopyMicroseconds(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4);
    std::vector<double> times;
    std::vector<cFrameWork> work;
    times.reserve(kFrames);
    work.reserve(kFrames);
    for (int32_t frame = 0; frame < kSettleFrames + kFrames; ++frame) {
      if (frame == kSettleFrames) times.clear(), work.clear();
      if (!BusyFrame(stage, times, work)) {
        state.SkipWithError("the hero died or the scene left play");
        return;
      }
    }
    std::ranges::sort(times);
    const double median = drawbench::Percentile(times, 0.5), p99 = drawbench::Percentile(times, 0.99);
    state.counters["frame_median_us"] = median;
    state.counters["frame_p99_us"] = p99;
    state.counters["copy_median_us"] = copy;
    state.counters["median_in_copies"] = median / copy;
    state.counters["p99_in_copies"] = p99 / copy;
    int64_t hits = 0, damage = 0, shots = 0;
    for (const cFrameWork& frame : work) hits += frame.hits, damage += frame.damage, shots += frame.shots;
    const auto least = [&](int32_t cFrameWork::*member) { return std::ranges::min(work, {}, member).*member; };
    state.counters["least_on_screen"] = least(&cFrameWork::onScreen);
    state.counters["least_flows_run"] = least(&cFrameWork::flowsRun);
    state.counters["least_beams"] = least(&cFrameWork::beams);
    state.counters["hits_per_frame"] = static_cast<double>(hits) / kFrames;
    state.counters["damage_per_frame"] = static_cast<double>(damage) / kFrames;
    state.counters["shots_per_frame"] = static_cast<double>(shots) / kFrames;
    // The world after the last frame: a change that makes the frame faster
    // and leaves the game's rules alone prints the same.
    char checksum[32];
    std::snprintf(checksum, sizeof checksum, "world %016llx",
                  static_cast<unsigned long long>(WorldChecksum(stage.Scene())));
    state.SetLabel(checksum);
    const auto shortFrame = std::ranges::find_if(work, [](const cFrameWork& frame) {
      return frame.onScreen < kBusyCharas || frame.flowsRun < kBusyCharas || frame.beams < kBeams ||
             frame.damage < frame.hits;
    });
    if (hits < kFrames) state.SkipWithError("the beams struck less than once a frame");
    if (shortFrame != work.end()) {
      const cFrameWork& frame = *shortFrame;
      const std::string error = "frame " + std::to_string(shortFrame - work.begin()) + " did less than the load: " +
                                std::to_string(frame.onScreen) + " characters on screen, " +
                                std::to_string(frame.flowsRun) + " flows run, " + std::to_string(frame.beams) +
                                " beams, " + std::to_string(frame.hits) + " hits, " + std::to_string(frame.damage) +
                                " damage";
      state.SkipWithError(error.c_str());
    }
  }
}
// Argument: 0 DirectDraw, 1 Direct3D.
BENCHMARK(WholePlayFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0)->Arg(1);

void ActivationOf1000Characters(benchmark::State& state) {
  cBusyStage stage(state, false, BuildSpreadStage);
  if (!stage.Ok()) return;
  state.counters["characters"] = static_cast<double>(CharaList.size());
  for (auto _ : state) {
    stage.Scene().UpdateActivation();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ActivationOf1000Characters)->Unit(benchmark::kMicrosecond);


// The demo's stages as a command line names them: the stage files without
// their number, which test play finds.
std::vector<std::string> DemoStageFiles() {
  std::vector<const demo::DemoStage*> stages;
  for (const demo::DemoStage& stage : demo::DemoStages()) stages.push_back(&stage);
  stages.push_back(&demo::TurretStage());
  stages.push_back(&demo::SignStage());
  std::vector<std::string> files;
  for (const demo::DemoStage* stage : stages) {
    std::string file = stage->file;
    files.push_back(file.substr(0, file.rfind('_')));
  }
  return files;
}

// 600 frames of a demo stage with no key pressed, from its first frame of
// play, while the play goes on. Argument: the stage's place in
// DemoStageFiles().
void DemoStageFrame(benchmark::State& state) {
  constexpr int32_t kFrames = 600;
  const std::string file = DemoStageFiles().at(static_cast<size_t>(state.range(0)));
  state.SetLabel(file);
  if (!EnterDemoProject() || !headless::Start(file.c_str())) {
    headless::SayMessageBoxes("play_frame");
    headless::Stop();
    state.SkipWithError("the demo stage did not start");
    return;
  }
  const auto playing = [] {
    return SceneManager.m_nCurrentKind == kScenePlay && SceneManager.m_pScenePlay != nullptr &&
           SceneManager.m_pScenePlay->m_nState == kPlayFrame;
  };
  for (int32_t step = 0; step < kFrames && !playing(); ++step) headless::Step();
  for (auto _ : state) {
    const double copy = drawbench::MedianCopyMicroseconds(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4);
    const std::vector<double> frames =
        drawbench::SortedMicroseconds(kFrames, [&] { return playing() && headless::Step(); });
    if (frames.empty()) {
      state.SkipWithError("the stage never reached play");
      break;
    }
    const double median = drawbench::Percentile(frames, 0.5), p99 = drawbench::Percentile(frames, 0.99);
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["frame_median_us"] = median;
    state.counters["frame_p99_us"] = p99;
    state.counters["median_in_copies"] = median / copy;
    state.counters["p99_in_copies"] = p99 / copy;
  }
  headless::Stop();
}
BENCHMARK(DemoStageFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->DenseRange(0, 5);

}  // namespace
