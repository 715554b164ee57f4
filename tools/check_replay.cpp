// check_replay <project folder> <replay file>: plays a replay of the project
// headless, as the program plays it from the title's replay entry, and
// prints the world checksum after every play frame, one line each:
// "<frame> <checksum in hex>". The replay file is named as the game names
// it, relative to the project folder (user_data\rpl4\...). Two builds that
// print the same lines play the replay the same: same doubles, same random
// numbers, same order of objects.
//
// The start-up is the program's own, without a window, sound device or
// clock: frames follow one another as fast as they are made. The checker
// stops after the replay's last recorded frame, or when the play scene is
// left. Exit status 0 when the whole replay played; 1, with a line on
// standard error, when the project or the replay could not be loaded or the
// play ended before the replay did; 2 for a wrong command line.

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <numeric>

#include "data/replay.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "headless_game.h"
#include "platform/cp932.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "world/world_checksum.h"

namespace {

// Steps allowed beyond the recorded frames (the banner, a restart after a
// miss, fades): a play that still has not used up its replay by then hangs.
constexpr int64_t kSpareSteps = 100000;

// The frames the recording holds: playback ends with the shorter stream.
int64_t RecordedFrames(const cReplay& replay) {
  const int64_t a = std::accumulate(replay.ARuns.begin(), replay.ARuns.end(), int64_t{0});
  const int64_t b = std::accumulate(replay.BRuns.begin(), replay.BRuns.end(), int64_t{0});
  return std::min(a, b);
}

int PlayReplay(const char* replayPath) {
  if (!Replay.ReadReplayFile(Utf8ToCp932Replacing(replayPath).c_str(), PlayStage, SaveData)) {
    std::fprintf(stderr, "check_replay: cannot read the replay %s\n", replayPath);
    return 1;
  }
  const int64_t frames = RecordedFrames(Replay);
  SceneManager.m_nTitleEntry = kTitleReplay;
  SceneManager.m_nPlayMode = kPlayReplay;
  SceneManager.m_nCurrentKind = SceneManager.m_nNextKind = kScenePlay;
  int64_t played = 0;
  for (int64_t step = 0; played < frames && step < frames + kSpareSteps; ++step) {
    const cScenePlay* before = SceneManager.ScenePlay();
    const int32_t frameBefore = before != nullptr ? before->m_nFrame : 0;
    const bool wasPlaying = before != nullptr && before->m_nState == kPlayFrame;
    if (!headless::Step()) break;
    const cScenePlay* scene = SceneManager.ScenePlay();
    if (SceneManager.m_nCurrentKind != kScenePlay || scene == nullptr) break;
    if (wasPlaying && scene == before && scene->m_nFrame != frameBefore) {
      std::printf("%" PRId64 " %016" PRIx64 "\n", played, WorldChecksum(*scene));
      ++played;
    }
  }
  if (played < frames) {
    std::fprintf(stderr, "check_replay: the play ended after %" PRId64 " of the replay's %" PRId64 " frames\n", played,
                 frames);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <project folder> <replay file, relative to the project folder>\n",
                 argc > 0 ? argv[0] : "check_replay");
    return 2;
  }
  if (chdir(argv[1]) != 0) {
    std::fprintf(stderr, "check_replay: cannot enter %s\n", argv[1]);
    return 1;
  }
  int status = 1;
  if (!headless::Start(""))
    std::fprintf(stderr, "check_replay: the project in %s did not start\n", argv[1]);
  else
    status = PlayReplay(argv[2]);
  headless::SayMessageBoxes("check_replay");
  headless::Stop();
  return status;
}
