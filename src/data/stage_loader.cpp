#include "data/stage_loader.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/data_file.h"
#include "data/data_paths.h"
#include "platform/messages.h"
#include "support/main_window_handle.h"
#include "support/message_box.h"
#include "support/paths.h"
#include "support/report_log.h"
#include "support/thread.h"

namespace {

// Files of this version and later are refused without their terminator.
constexpr uint32_t kFirstCheckedStageVersion = 174;

// How a load on the loader thread ended.
enum class LoadEnd {
  kNone,     // never stored: the loader was given up as it did not end in time,
             // or ended on an error that it reported itself
  kLoaded,
  kFailed,   // the file cannot be opened or read
  kStopped,  // the loader was told to quit before it finished
};

// One load on the loader thread. The job is shared with the thread, so a
// thread that is abandoned at shutdown still writes only into its own copy.
struct StageLoadJob {
  std::string path;
  // Stage's settings and path, loaded over; the load replaces every list
  // whole, so Stage's own lists are not copied. Loaded is 1 on success.
  cStage stage;
  // A close the load asked for (a bad index met by a guard): held on the
  // loader's thread and made by the caller once the load has ended, after
  // its box when the load failed.
  bool closeAsked = false;
  // Stored last by the loader: `stage` and `closeAsked` may be read once it
  // is set.
  std::atomic<LoadEnd> end{LoadEnd::kNone};
};

// The failed loads of this thread ask for no close while it is above 0.
thread_local int loadFailureClosesDropped = 0;

// A stage that cannot be played asks the main window to close, unless the
// caller keeps its window (cLoadFailureClosesDropped).
void CloseAfterFailedLoad() {
  if (loadFailureClosesDropped == 0) PostCloseMessage(hWndMain);
}

// Whether the last LoadStageForPlay of this thread was stopped by a quit.
thread_local bool lastLoadStopped = false;

unsigned StageLoadThread(void* argument) {
  const std::unique_ptr<std::shared_ptr<StageLoadJob>> owner(static_cast<std::shared_ptr<StageLoadJob>*>(argument));
  StageLoadJob& job = **owner;
  // The first message check makes this thread's queue, so the start
  // handshake and a WM_QUIT can reach it.
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  const cCloseRequestsHeld held;
  LoadEnd end = LoadEnd::kFailed;
  if (std::optional<DataReader> in = OpenDataFile(job.path.c_str(), kMaxStageFileBytes)) {
    LoadWithinMemory(*in, [&] { job.stage.Load(*in); });
    if (in->ok())
      end = LoadEnd::kLoaded;
    else if (QuitRequested() && !held.Asked())
      end = LoadEnd::kStopped;
  }
  job.stage.Loaded = end == LoadEnd::kLoaded ? 1 : 0;
  if (StageLoadEndHook != nullptr) StageLoadEndHook();
  job.closeAsked = held.Asked();
  job.end.store(end, std::memory_order_release);
  return static_cast<unsigned>(job.stage.Loaded);
}

// Runs the job on thLoad while this thread takes and dispatches its
// messages. False when a WM_QUIT was taken: the loader has been ended and
// the WM_QUIT posted again. A loader that cannot start leaves the job
// failed.
bool RunOnLoaderThread(const std::shared_ptr<StageLoadJob>& job) {
  auto* shared = new std::shared_ptr<StageLoadJob>(job);
  if (!thLoad.Start(StageLoadThread, shared)) {
    delete shared;
    job->end = LoadEnd::kFailed;
    return true;
  }
  return thLoad.WaitWhileDispatching(cThread::kWorkerExitPolls);
}

bool EndsWithTerminator(const DataFileEnds& file) {
  if (file.size < kDataHeaderBytes + sizeof(kStageTerminator)) return false;
  int32_t last = 0;
  std::memcpy(&last, file.tail.data(), sizeof(last));
  return last == kStageTerminator;
}

// Stage.FilePath becomes the file to load; false when no numbered file of
// the base name exists.
bool SetStagePath(const char* name, bool findNewest) {
  Stage.FindNewest = findNewest ? 1 : 0;
  if (findNewest) {
    if (!FindLastNumberedFile(Stage.FilePath, name, FileExtTable[FileExt::kStage].c_str())) return false;
  } else {
    Stage.FilePath = name;
  }
  AbsToRelPath(Stage.FilePath);
  return true;
}

}  // namespace

bool CheckStageFile(const char* path) {
  const std::optional<DataFileEnds> ends = PeekDataFileEnds(path, kMaxStageFileBytes, sizeof(kStageTerminator));
  if (!ends || ends->version < kFirstCheckedStageVersion || EndsWithTerminator(*ends)) return true;
  ErrorBoxPrintf("ステージファイル %s が破損しています！", path);
  CloseAfterFailedLoad();
  return false;
}

void (*StageLoadEndHook)() = nullptr;

cLoadFailureClosesDropped::cLoadFailureClosesDropped() { ++loadFailureClosesDropped; }
cLoadFailureClosesDropped::~cLoadFailureClosesDropped() { --loadFailureClosesDropped; }

bool LastStageLoadWasStopped() { return lastLoadStopped; }

bool LoadStageForPlay(const char* name, bool findNewest, cStage* out) {
  lastLoadStopped = false;
  if (!SetStagePath(name, findNewest) || !CheckStageFile(Stage.FilePath.c_str())) return false;
  const auto job = std::make_shared<StageLoadJob>();
  job->path = Stage.FilePath;
  job->stage.TakeSettingsOf(Stage);
  job->stage.FilePath = Stage.FilePath;
  job->stage.FindNewest = Stage.FindNewest;
  const bool quit = !RunOnLoaderThread(job);
  if (quit) ReportPrintf("msg.message == WM_QUIT");
  const LoadEnd end = job->end.load(std::memory_order_acquire);
  // A load that failed before a quit was taken has failed all the same:
  // it is said, whichever the waiting thread saw first.
  if (end == LoadEnd::kFailed) {
    ErrorBoxPrintf("ステージファイル %s の読み込みに失敗しました！", Stage.FilePath.c_str());
    if (job->closeAsked) CloseAfterFailedLoad();
    return false;
  }
  // A quit, or a close that ended the loader or gave up on it (the window
  // closing while the stage loads): nothing went wrong with the file, so
  // nothing is said.
  if (quit || end != LoadEnd::kLoaded) {
    lastLoadStopped = true;
    return false;
  }
  if (!job->stage.HasHero()) {
    ErrorBoxPrintf("主人公が配置されていないのでプレイできません！");
    CloseAfterFailedLoad();
    return false;
  }
  Stage = std::move(job->stage);
  PublishStagePalette();
  if (out != nullptr) out->TakeSettingsOf(Stage);
  // The stage is whole, but a guard met a bad index on the way: its close
  // goes out as it would have from any other thread, the load having
  // failed in nothing.
  if (job->closeAsked) PostCloseMessage(hWndMain);
  return true;
}
