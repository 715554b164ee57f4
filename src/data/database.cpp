#include "data/database.h"

#include <concepts>
#include <optional>
#include <utility>

#include "data/data_file.h"
#include "data/effect_templates.h"
#include "data/load_context.h"
#include "support/message_box.h"

namespace {

// The largest file of a database whose every entry becomes picture records
// when a stage is played: four of them per dedicated bitmap and per sword
// type, two per effect, about a KiB each whether the entry names a file or
// not. The smallest entry takes 28 to 36 bytes of the file, so a file at
// this cap makes at most about 80 MiB of records (at the 16 MiB of the
// other files, 2.3 GiB); a large game's such database takes a few KiB.
constexpr uint64_t kMaxPictureDatabaseBytes = uint64_t{512} << 10;

template <typename Entry>
constexpr uint64_t MaxDatabaseFileBytes() {
  constexpr bool pictures =
      std::same_as<Entry, cCharaBmpDef> || std::same_as<Entry, cSwordTypeDef> || std::same_as<Entry, cAnimEffectDef>;
  return pictures ? kMaxPictureDatabaseBytes : kMaxDataFileBytes;
}

// Loads the list at `path` over a copy of `list` and keeps it only when the
// whole file loaded and held at least the "none" entry.
template <typename List>
bool LoadDatabaseList(const char* path, List& list) {
  std::optional<DataReader> in = OpenDataFile(path, MaxDatabaseFileBytes<typename List::value_type>());
  if (!in) return false;
  List loaded;
  LoadWithinMemory(*in, [&] {
    loaded = list;
    ReadRecordList(*in, loaded, ListLoad::KeepFront);
  });
  if (in->ok() && loaded.empty()) in->Fail("項目が1つもありません");
  if (!in->ok()) return false;
  list = std::move(loaded);
  return true;
}

// One step per frame, then the end step. Entry 0 ("none") shows its frames
// for no time with the hold flag and loops; every other entry ends.
template <typename Frame, typename StepOf>
AnimeSequence SequenceOf(bool none, const cCheckedVector<Frame>& frames, StepOf stepOf) {
  AnimeSequence steps;
  steps.reserve(frames.size() + 1);
  for (const Frame& frame : frames) {
    AnimeStep step = stepOf(frame);
    if (none) {
      step.duration = 0;
      step.hold = 1;
    }
    steps.push_back(step);
  }
  steps.push_back(none ? AnimeStep{kStepLoop, 0, 1} : AnimeStep{kStepEnd, 0, 0});
  return steps;
}

}  // namespace

void cDatabase::Reset() {
  AnimeSetList.assign(1, cAnimeSetDef());
  AnimeList = {cAnimeDef("なし"), cAnimeDef("アクションA")};
  CharaBmpList.assign(2, cCharaBmpDef());
  SwordTypeList.assign(1, cSwordTypeDef());
  EffectList.assign(2, cAnimEffectDef());
  CharaEffectList.assign(2, cCharaEffectDef());
  ScrEffectList.assign(2, cScrEffectDef());
  PictureList.assign(2, cPictureDef());
  SoundList.assign(2, cSoundDef());
  BgmList.assign(2, cBgmDef());
  CharaEffectWork.clear();
  ScrEffectWork.clear();
}

bool cDatabase::LoadAll() {
  const bool loaded = ForEachFile([](const char* path, auto& list) {
    if (LoadDatabaseList(path, list)) return true;
    ReportDataLoadError(path);
    return false;
  });
  AfterLoad();
  return loaded;
}

void cDatabase::AfterLoad() {
  CharaEffectList[0].kind = 0;
  ScrEffectList[0].kind = 0;
}

void ReportDataLoadError(const char* path) {
  if (FileTooNew)
    ReportPrintfBox("%s の読み込みに失敗しました！\nソフトより上位のバージョンのファイルは使用できません。", path);
  else
    ReportPrintfBox("%s の読み込みに失敗しました！", path);
}

void BuildAnimeStepTable(StepTable& table) {
  table.clear();
  table.reserve(Database.AnimeList.size());
  for (const cAnimeDef& anime : Database.AnimeList) {
    bool held = false;
    table.push_back(SequenceOf(table.empty(), anime.frames, [&held](const cAnimeFrame& frame) {
      held = held || frame.holdStart != 0;
      return AnimeStep{frame.picture, FramesOfTenths(frame.time), held ? 1 : 0};
    }));
  }
}

void BuildEffectStepTable(StepTable& table) {
  table.clear();
  table.reserve(Database.EffectList.size());
  for (const cAnimEffectDef& effect : Database.EffectList) {
    table.push_back(SequenceOf(table.empty(), effect.frames, [](const cEffectFrame& frame) {
      return AnimeStep{frame.pattern, FramesOfTenths(frame.time), 0};
    }));
  }
}

void BuildAnimeSetStepTables(cCheckedVector<StepTable>& tables) {
  tables.clear();
  tables.reserve(Database.AnimeSetList.size());
  for (const cAnimeSetDef& set : Database.AnimeSetList) {
    StepTable& table = tables.emplace_back();
    table.reserve(set.slots.size());
    for (const cAnimeDef& anime : set.slots) {
      AnimeSequence& steps = table.emplace_back();
      steps.reserve(anime.frames.size() + 1);
      for (const cAnimeFrame& frame : anime.frames) steps.push_back({frame.picture, FramesOfTenths(frame.time), 1});
      steps.push_back({kStepLoop, 0, 1});
    }
  }
}

void BuildDatabaseTables() {
  Database.CharaEffectWork = Database.CharaEffectList;
  Database.ScrEffectWork = Database.ScrEffectList;
  BuildAnimeStepTable(AnimeStepTable);
  BuildEffectStepTable(EffectStepTable);
  BuildAnimeSetStepTables(AnimeSetStepTables);
  BuildCharaEffectRuns(CharaEffectFwd, CharaEffectRev);
  BuildScrEffectRuns(ScrEffectFwd, ScrEffectRev);
}

void PublishDatabaseSizes(const cDatabase& database) {
  auto count = [](const auto& list) { return static_cast<uint32_t>(list.size()); };
  LoadContext.animeCount = count(database.AnimeList);
  LoadContext.animeSetCount = count(database.AnimeSetList);
  LoadContext.charaBmpCount = count(database.CharaBmpList);
  LoadContext.effectCount = count(database.EffectList);
  LoadContext.charaEffectCount = count(database.CharaEffectList);
  LoadContext.scrEffectCount = count(database.ScrEffectList);
  LoadContext.pictureCount = count(database.PictureList);
  LoadContext.soundCount = count(database.SoundList);
  LoadContext.bgmCount = count(database.BgmList);
  LoadContext.swordFrameTimes.clear();
  for (const cSwordTypeDef& sword : database.SwordTypeList) {
    std::vector<int32_t>& times = LoadContext.swordFrameTimes.emplace_back();
    for (const cSwordFrame& frame : sword.frames) times.push_back(frame.time);
  }
}
