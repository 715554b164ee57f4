/*
 * Serves the game threads' file requests by asking for a path, acting on it and publishing the
 * outcome. Each request function must reach Served on every way out, a cancelled dialog included,
 * because the sender waits for the answer. AskReplaySaveName stands apart: it only returns the
 * choice and signals nothing.
 */
#include "shell/file_requests.h"

#include "data/replay.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "data/stage_loader.h"
#include "data/system_ini.h"
#include "draw/dd_dialog.h"
#include "scenes/scene_title.h"
#include "shell/file_dialogs.h"
#include "support/main_window_handle.h"
#include "support/message_box.h"

namespace {

const char* InLanguage(const char* english, const char* japanese) { return SystemIni.English == 1 ? english : japanese; }

const FileFilter& ReplayOpenFilter() {
  static const FileFilter filter{"ReplayFile ( *.rpl4_* )", "*.rpl4_*"};
  return filter;
}

bool ChooseToOpen(std::string& path, const char* folder, const char* title, const FileFilter& filter,
                  const char* defaultExtension) {
  // The dialog mode must be left after a cancel too, so the answer is kept until the mode is
  // switched back.
  DDDialogMode(1);
  const bool chosen = OpenFileDialog(path, folder, title, filter, defaultExtension, false, nullptr);
  DDDialogMode(0);
  return chosen;
}

// The result is stored before the flag is raised, so whoever sees ReqDone set reads the result of
// this request.
void Served(bool result) {
  ReqResult = result ? 1 : 0;
  ReqDone.Set(true);
}

}  // namespace

// A file that cannot be loaded keeps the title's menu: the load says why,
// and what the player picked does not end the program.
void RunOpenStageRequest() {
  static const FileFilter filter{"StageFile ( *.stg4_*;*.rpl4_* )", "*.stg4_*;*.rpl4_*"};
  std::string path;
  if (!ChooseToOpen(path, "data\\stg4\\", InLanguage("Load stage file", "ステージファイルの読み込み"), filter,
                    "stg4_*;rpl4_*")) {
    Served(false);
    return;
  }
  // A named object, so that it lives until the function returns and covers the load in the next
  // statement.
  const cLoadFailureClosesDropped keepTheTitle;
  Served(StartPlayFromFile(path.c_str(), 0) != 0);
}

void RunOpenReplayRequest() {
  std::string path;
  if (!ChooseToOpen(path, kReplayFolder.c_str(), InLanguage("Load replay file", "リプレイファイルの読み込み"),
                    ReplayOpenFilter(), "rpl4_*")) {
    Served(false);
    return;
  }
  if (!Replay.ReadReplayFile(path.c_str(), PlayStage, SaveData)) {
    ErrorBoxPrintf("リプレイファイル %s の読み込みに失敗しました！", path.c_str());
    Served(false);
    return;
  }
  // Recorded only after a successful read, so a failed one leaves the former path in place.
  Stage.FilePath = path;
  Served(true);
}

// A replay that cannot be written is reported and play goes on: the file
// of that name, if any, is as it was.
void RunSaveReplayRequest(WPARAM which) {
  std::string path;
  if (!AskReplaySaveName(path, SaveData)) {
    Served(false);
    return;
  }
  // The recorder and the progress snapshot must come from the same play: Replay goes with
  // SaveDataSnap, ReplayPrev with SaveDataSnapPrev.
  const bool written = which == 0 ? Replay.WriteReplayFile(path.c_str(), Stage, PlayStage, SaveDataSnap)
                                  : ReplayPrev.WriteReplayFile(path.c_str(), Stage, PlayStage, SaveDataSnapPrev);
  if (!written) ErrorBoxPrintf("リプレイファイル %s の保存に失敗しました！", path.c_str());
  // Answers 1 even when the write failed; 0 means that no name was chosen.
  Served(true);
}

bool AskReplaySaveName(std::string& path, const cSaveData& progress) {
  const FileFilter filter{"ReplayFile ( *." + kReplayExtension + " )", "*." + kReplayExtension};
  // The default name goes in through `path`, and the last argument of SaveFileDialog keeps it as
  // the proposal. After a cancel `path` still holds it, so callers must test the return value.
  path = DefaultReplayName(progress);
  DDDialogMode(1);
  const bool chosen = SaveFileDialog(path, kReplayFolder.c_str(), InLanguage("Save replay file", "リプレイファイルの保存"),
                                     filter, kReplayExtension.c_str(), true);
  DDDialogMode(0);
  return chosen;
}
