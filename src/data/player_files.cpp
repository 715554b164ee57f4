#include "data/player_files.h"

#include <string>

#include "data/data_file.h"
#include "data/save_data.h"
#include "support/message_box.h"
#include "support/report_log.h"
#include "support/text_format.h"

bool SaveFileReported(cRecord& record, const char* path) {
  if (SaveFile(record, path)) return true;
  ReportSaveFailure(path);
  return false;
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
