#include "data/player_files.h"

#include <cstdio>
#include <string>

#include "data/save_data.h"
#include "platform/host_path.h"
#include "support/message_box.h"
#include "support/report_log.h"
#include "support/text_format.h"

namespace {

// One line in the report log and the same on standard error, where a player
// who started the game from a terminal reads it (paths as the system names
// them there).
void SayToPlayer(const std::string& line) {
  ReportPrintf("%s", line.c_str());
  std::fprintf(stderr, "korvane4: %s\n", StoredPathsForTerminal(line).c_str());
}

// Keeps the file at `path` as it is under the first free name of
// "<path>.bad", "<path>.bad2" ... (KeepFileAside), said to the player.
// False, said too, when it could not be kept: then nothing may be written
// there.
bool KeepPlayerFileAside(const char* path) {
  std::string keptAs;
  if (!KeepFileAside(path, keptAs)) {
    SayToPlayer(std::string(path) + " cannot be kept under another name; it is not written over");
    return false;
  }
  SayToPlayer(std::string(path) + " is kept as it stood, as " + keptAs +
              ", before a new one is written in its place");
  return true;
}

}  // namespace

bool PlayerFileExists(const char* path) { return path != nullptr && StoredPathExists(path); }

void SayUnusablePlayerFile(const char* path, PlayerFileRead read, const char* instead) {
  const char* why = read == PlayerFileRead::kTooNew ? "written by a newer version" : "damaged or unreadable";
  SayToPlayer(std::string(path) + " is " + why + " and is not used; " + instead);
}

bool WritePlayerFile(const char* path, const DataWriter& image, StoredFile there) {
  // An image that cannot be written moves nothing: CommitDataFile refuses it.
  if (there == StoredFile::kUnusable && image.ok() && !KeepPlayerFileAside(path)) return false;
  return CommitDataFile(path, image);
}

void ReportSaveFailure(const char* path) {
  std::string message;
  FormatString(message, "%s の保存に失敗しました！", path != nullptr ? path : "");
  ReportPrintf("%s", message.c_str());
  ErrorBox(message.c_str());
}

cSaveIntPair* ChallengeResultOf(cSaveData& progress, int32_t challenge) {
  if (challenge < 1 || static_cast<size_t>(challenge) > progress.ChallengeResults.size()) return nullptr;
  return &progress.ChallengeResults[challenge - 1];
}
