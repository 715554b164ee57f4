#pragma once
// Loading a stage for play. The stage file is found, checked for damage
// and read into a copy of `Stage` on the loader thread `thLoad`, while the
// calling thread (the game thread, or the window thread for the open-stage
// request and start-up test play) keeps taking and dispatching its own
// messages. Only a complete stage with a hero replaces `Stage`; a WM_QUIT
// taken meanwhile stops the loader between records, discards its work and
// is posted again for the caller's own loop.

#include "data/stage.h"

// The largest stage file read (a larger one is refused unread, see
// OpenDataFile). A placed block takes at least 54 bytes of the file, so
// this holds 300,000 of them, six times a stage of 50,000 blocks; and as a
// stage's records take at most about six bytes of memory per byte of the
// file (MinImageBytes), loading the largest costs about 100 MiB.
constexpr uint64_t kMaxStageFileBytes = uint64_t{16} << 20;

// Loads a stage into `Stage`. With `findNewest`, `name` is a base name and
// the file with the highest three-digit suffix of the stage extension is
// taken (none: false, nothing reported); otherwise `name` is the file.
// Stage.FilePath and Stage.FindNewest keep the path (made relative to the
// project folder where it can be) and the flag of this attempt.
//
// A close that the load asks for on the loader thread (a bad index met by
// a guard) is held there and made by this call once the load has ended:
// after its box when the load failed, so the window never closes before
// the failure is said; and also when the load ended well.
//
// True: Stage holds the stage, its palette is the palette of play
// (PublishStagePalette) and, when `out` is not null, `out` holds its
// settings with empty lists (TakeSettingsOf). False, with Stage's contents
// and `out` untouched, when the file is damaged (box and close request),
// cannot be loaded (box, and the close the load asked for), holds no hero
// (box and close request), or was stopped: WM_QUIT arrived before the load
// had failed (report-log line) or a close ended the loader meanwhile
// (nothing said).
bool LoadStageForPlay(const char* name, bool findNewest, cStage* out);

// True when the last LoadStageForPlay of the calling thread was stopped, as
// above: nothing was wrong with the file, and nothing was said.
bool LastStageLoadWasStopped();

// While one lives on a thread, the stages that fail to load there
// (LoadStageForPlay, CheckStageFile) make no close request: the caller
// keeps the window, as the open-stage request keeps the title for a file
// the player picked. Every other close request goes out as always, the
// player's own among them.
class cLoadFailureClosesDropped {
 public:
  cLoadFailureClosesDropped();
  ~cLoadFailureClosesDropped();
  cLoadFailureClosesDropped(const cLoadFailureClosesDropped&) = delete;
  cLoadFailureClosesDropped& operator=(const cLoadFailureClosesDropped&) = delete;
};

// Called on the loader thread when a load has ended, before the caller can
// see its end and while the loader still holds its closes; null in the
// game. A test sets it to have the caller take
// whatever the load posted before the load's end.
extern void (*StageLoadEndHook)();

// The damage check before loading: a stage file of version 174 or later
// must end with the terminator. False, after an error box and a close
// request to the main window (see cLoadFailureClosesDropped), when it does
// not; true for anything that cannot be opened, which the load then reports.
bool CheckStageFile(const char* path);
