// The stage end of the stage-play scene: the stage's results go into the
// visit's sums (with the extra lives they earn), the rankings the results
// would enter are worked out, and when the result screen is left the
// records are registered and play goes on by the way the game was started:
// the next stage of a numbered series, the world map, the challenge select,
// the title or the same stage again.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

#include "data/data_paths.h"
#include "data/player_files.h"
#include "data/ranking.h"
#include "data/replay.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "data/stage_loader.h"
#include "data/system_data.h"
#include "data/user_option.h"
#include "data/world_map.h"
#include "scenes/frame_timing.h"
#include "scenes/menu.h"
#include "scenes/pause_thread.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "sound/sound_requests.h"
#include "support/main_window_handle.h"
#include "support/paths.h"
#include "support/process_state.h"
#include "support/report_log.h"
#include "support/text_format.h"
#include "world/hero.h"

namespace {

// The pause loop's job kind of the extra-life notice.
constexpr int32_t kJobExtraLife = 4;
// Lives never grow past this by score.
constexpr int32_t kMostLives = 99;
// The parts of a numbered stage series are numbered 1..999.
constexpr int32_t kMostStageParts = 999;
// What a world-map point asks for once its stage is cleared.
constexpr int32_t kAfterClearNextRound = 1;
constexpr int32_t kAfterClearTitle = 2;

// Adds to a sum of the visit without overflowing it.
void AddToSum(int32_t& sum, int32_t value) {
  const int64_t total = int64_t{sum} + value;
  sum = static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
}

// Ranking kind `kind` counts for this stage: System.dat's switch of the play
// mode and the stage's own.
bool RanksKind(int32_t kind) {
  const int32_t mode = SceneManager.m_nPlayMode;
  if (mode < 0 || static_cast<size_t>(mode) >= SystemData.RankingSets.size()) return false;
  const cCheckedVector<uint8_t>& modeKinds = SystemData.RankingSets[mode].RankingKinds;
  const cCheckedVector<int32_t>& stageKinds = Stage.RankingSwitches;
  return static_cast<size_t>(kind) < modeKinds.size() && modeKinds[kind] != 0 &&
         static_cast<size_t>(kind) < stageKinds.size() && stageKinds[kind] != 0;
}

// The registration modes that take the player's fixed name from the
// options; the others ask for a name.
bool UsesFixedName() { return UserOption.RankingEntryMode == 1 || UserOption.RankingEntryMode == 3; }

}  // namespace

void cScenePlay::OnStageEnd() {
  PlaySystemSound(kSoundStageEnd);
  AddStageResults();
  m_bRankDone = 0;
  m_bNewRecord = 0;
  m_RankPos.assign(kRankKinds, -1);
  m_RankValue.resize(kRankKinds);
  // Only a visit's last stage is ranked (test play ranks every run).
  if (bTestPlay == 0 && (SceneManager.m_bRanking == 0 || IsLastStage(m_nNextStage) == 0)) return;
  for (int32_t kind = 0; kind < kRankKinds; ++kind) m_RankValue[kind] = RankedResult(SaveData, kind);
  // The editor's test play shows its results but enters no ranking.
  if (bFromEditor != 0) return;
  for (int32_t kind = 0; kind < kRankKinds; ++kind) {
    if (!RanksKind(kind) || static_cast<size_t>(kind) >= Ranking.Tables.size()) continue;
    m_RankPos[kind] = Ranking.Tables[kind].FindInsertPos(m_RankValue[kind]);
    if (m_RankPos[kind] != -1) m_bNewRecord = 1;
  }
}

void cScenePlay::AddStageResults() {
  const int32_t totalBefore = SaveData.nRunScore;
  AddToSum(SaveData.nRunScore, SaveData.nScore);
  // A stage without a running time limit has no time left to add.
  if (m_bTimeStopped == 0) AddToSum(SaveData.nSumTime, m_nTime);
  AddToSum(SaveData.nSumClearTime, m_nPlayTime);
  if (!Player.empty()) {
    AddToSum(SaveData.nSumHP, Player[0].m_nHP);
    AddToSum(SaveData.nSumSP, Player[0].m_nSP);
  }
  GrantExtraLives(totalBefore, SaveData.nRunScore);
}

// One life per step of System.dat's extra-life score passed, each with its
// sound and its rising icon held on screen for a moment.
void cScenePlay::GrantExtraLives(int32_t totalBefore, int32_t totalAfter) {
  const int32_t step = SystemData.nExtraLifeScore;
  if (SaveData.nLives == kUnlimitedLives || SystemData.bScoreExtraLife == 0 || step <= 0) return;
  const int32_t milestones = totalAfter / step - totalBefore / step;
  for (int32_t i = 0; i < milestones; ++i) {
    SaveData.nLives = std::min(SaveData.nLives + 1, kMostLives);
    PlaySystemSound(kSoundExtraLife);
    // A close that came while the notice showed aborted play: it is asked
    // for again.
    if (!ShowExtraLifeNotice()) {
      PostOrderlyClose(hWndMain);
      return;
    }
    // An inactive game waits to be active again; a quit ends the wait, and
    // the game loop then ends.
    if (m_bAbort == 0 && WaitForFlagOrQuit(bAppActive) == WaitEnd::kQuit) return;
  }
}

bool cScenePlay::ShowExtraLifeNotice() {
  cMessageSetup setup;
  setup.kind = kMsgExtraLife;
  setup.posMode = kMsgPosAboveHero;
  setup.screenFixed = 1;
  setup.durationMode = kShowForTime;
  setup.frames = kRisingIconFrames;
  setup.waiting = 1;
  setup.refId = Player.empty() ? 0 : Player[0].m_nId;
  m_MessageList.emplace_back(setup);
  const auto notice = std::prev(m_MessageList.end());
  cJobRequest job;
  job.Set(kJobExtraLife, 0, kRisingIconFrames, 0);
  HoldGame(job);
  // The pause loop may have drawn the icon to its end and removed it.
  for (auto node = m_MessageList.begin(); node != m_MessageList.end(); ++node) {
    if (node == notice) {
      EraseMessage(node);
      break;
    }
  }
  return m_bAbort == 0;
}

// A number of a numbered series outside 1..999 (from a damaged command) is
// reported and taken as the series' end.
int32_t cScenePlay::FindNextStageFile(std::string& out, int32_t number) {
  out.clear();
  if (SaveData.bMultiPart == 0 || m_nNextStage == 0) return 0;
  if (number < 1 || number > kMostStageParts) {
    ReportPrintf("次のステージの番号 %d は 1 から %d の範囲にないため、使いません", number, kMostStageParts);
    return 0;
  }
  std::string base(m_strNextStage.empty() ? SaveData.StageBase.view() : std::string_view(m_strNextStage));
  if (!base.empty()) base.pop_back();  // the dot both names end in
  const std::string& extension = FileExtTable[FileExt::kStage];
  std::string name;
  if (!m_strNextStage.empty())
    FormatString(name, "%s.%s", base.c_str(), extension.c_str());
  else
    FormatString(name, "%s-%d.%s", base.c_str(), number, extension.c_str());
  return FindLastNumberedFile(out, name, extension.c_str()) != 0 ? 1 : 0;
}

int32_t cScenePlay::IsLastStage(int32_t number) {
  std::string name;
  return FindNextStageFile(name, number) != 0 ? 0 : 1;
}

bool cScenePlay::TakeNextStage() {
  std::string name;
  if (FindNextStageFile(name, m_nNextStage) == 0 || !LoadStageForPlay(name.c_str(), true, &PlayStage)) return false;
  SaveData.nPartNo = m_nNextStage;
  Replay.Clear();
  ReplayPrev.Clear();
  return true;
}

void cScenePlay::StoreHeroStates() {
  for (int32_t slot = 0; slot < static_cast<int32_t>(Player.size()); ++slot) {
    const cHero& hero = Player[slot];
    const cCharaEffect& effect = hero.m_CharaEffect;
    SaveData.StoreCharaState(slot, hero.m_Def, hero.m_nHP, hero.m_nSP, static_cast<int16_t>(effect.effectNumber),
                             effect.playMode, static_cast<int8_t>(effect.repeat), m_nTime, SaveData.nLives,
                             SaveData.nBgm);
  }
}

int32_t cScenePlay::FinishStage() {
  // Every way on but the next part of a series keeps the part shown.
  const int32_t partNo = SaveData.nPartNo;
  if (Stage.StoreHero != 0) StoreHeroStates();
  int32_t next = kSceneChallenge;
  switch (SceneManager.m_nTitleEntry) {
    case kTitleNewStory:
    case kTitleContinue:
      if (TakeNextStage()) return kScenePlay;
      next = FinishStoryStage();
      break;
    case kTitleChallenge:
      if (TakeNextStage()) return kScenePlay;
      next = FinishChallengeStage();
      break;
    case kTitleStageFile:
      if (SaveData.bMultiPart != 0 && bTestPlay == 0) {
        if (TakeNextStage()) return kScenePlay;
        next = kSceneTitle;
      } else {
        // The fade-out reads the stage file again.
        SaveData.bStartPos = 0;
        next = kScenePlay;
      }
      break;
    case kTitleReplay:
      RestorePlayCheckpoint(true);
      next = kScenePlay;
      break;
    default:
      break;
  }
  SaveData.nPartNo = partNo;
  return next;
}

int32_t cScenePlay::FinishStoryStage() {
  const int32_t flag = SaveData.nStageNo;
  if (flag >= 0 && static_cast<size_t>(flag) < SaveData.ClearFlags.size())
    SaveData.ClearFlags[flag] = 1;
  else
    ReportPrintf("ステージのクリアフラグ番号 %d は範囲外のため、記録しません", flag);
  SaveData.RecordStageResult(SaveData.StageBase, SaveData.StageKey, SaveData.bVarPreset, SaveData.VarPresetIndex,
                             SaveData.VarPresetValue, SaveData.nRunScore);
  const int32_t afterClear = SaveData.pMapStage != nullptr ? SaveData.pMapStage->AfterClear : 0;
  if (afterClear == kAfterClearNextRound) {
    SaveData.StartNextRound();
    return kSceneWorldMap;
  }
  return afterClear == kAfterClearTitle ? kSceneTitle : kSceneWorldMap;
}

int32_t cScenePlay::FinishChallengeStage() {
  const int32_t challenge = SaveData.nStageNo;
  if (cSaveIntPair* result = ChallengeResultOf(SaveData, challenge)) {
    result->bPairCleared = 1;
    if (SaveData.nRunScore > result->nPairBest) {
      AddToSum(SaveData.nTotalBest, SaveData.nRunScore - result->nPairBest);
      result->nPairBest = SaveData.nRunScore;
    }
    if (challenge >= SaveData.nChallengesOpen)
      SaveData.nChallengesOpen = std::min(challenge + 1, SystemData.nChallengeStages);
  } else {
    ReportPrintf("チャレンジ番号 %d は範囲外のため、結果を記録しません", challenge);
  }
  SavePlayerFileReported(SaveData, DataPathTable[DataPath::kChallengeSave].c_str());
  return kSceneChallenge;
}

void cScenePlay::RegisterRanking() {
  if (SceneManager.m_bRanking == 0 || m_bNewRecord == 0 || m_bRankDone != 0) return;
  if (UsesFixedName()) {
    m_strRankName = UserOption.RankingEntryName;
  } else {
    // The name-entry dialog edits m_strRankName.
    m_strRankName = SaveData.RankingName;
    SendNameEntryRequest();
    // A close cancels the dialog: nothing is registered.
    if (m_bAbort != 0) return;
    SaveData.RankingName = m_strRankName;
  }
  PlaySystemSound(kSoundRankingEntered);
  for (int32_t kind = 0; kind < kRankKinds; ++kind)
    if (m_RankPos[kind] != -1 && static_cast<size_t>(kind) < Ranking.Tables.size())
      Ranking.Tables[kind].Insert(m_strRankName, m_RankValue[kind]);
  SaveRanking(Ranking, SceneManager.m_nPlayMode, SaveData.StageBase, SaveData.bVarPreset, SaveData.VarPresetIndex,
              SaveData.VarPresetValue);
  m_bRankDone = 1;
  RunHoldingLoop(thRanking, RankingThreadProc);
}
