/*
 * Keeps a stage's best results in sorted tables and moves them between memory and a file. Loading
 * and saving both take the path from GetRankingPath, so the same arguments lead back to the same
 * file. Insert relies on FindInsertPos, which expects lines already sorted by the table's own
 * flag, with empty ones last.
 */
#include "data/ranking.h"

#include "data/data_paths.h"
#include "data/player_files.h"
#include "support/paths.h"
#include "support/report_log.h"

namespace {

// Files up to this version may hold another number of tables.
constexpr uint32_t kLastFreeTableCountVersion = 180;

// The order of each kind's table in a new ranking.
constexpr int32_t HigherBetterOf(int32_t kind) { return kind == kRankClearTime ? 0 : 1; }

cRankTable EmptyTable(int32_t kind) {
  cRankTable table;
  table.Reset();
  table.bHigherBetter = HigherBetterOf(kind);
  return table;
}

}  // namespace

void cRankEntry::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  r.Field(bUsed);
  r.Field(nValue);
  r.String(Name);
}

void cRankTable::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) { r.Field(bHigherBetter); }

void cRankTable::Load(DataReader& in) {
  cRecord::Load(in);
  ReadRecordList(in, Entries);
}

void cRankTable::Save(DataWriter& out) {
  cRecord::Save(out);
  WriteRecordList(out, Entries);
}

int32_t cRankTable::FindInsertPos(int32_t value) const {
  for (size_t i = 0; i < Entries.size(); ++i) {
    const cRankEntry& entry = Entries[static_cast<int>(i)];
    const bool beats = bHigherBetter != 0 ? value > entry.nValue : value < entry.nValue;
    if (entry.bUsed == 0 || beats) return static_cast<int32_t>(i);
  }
  return -1;
}

void cRankTable::Insert(std::string_view name, int32_t value) {
  const int32_t position = FindInsertPos(value);
  if (position < 0) return;
  cRankEntry entry;
  entry.bUsed = 1;
  entry.Name = name;
  entry.nValue = value;
  // The table is one line longer until pop_back drops the last, which is the lowest result or an
  // empty line.
  Entries.insert(Entries.begin() + position, entry);
  Entries.pop_back();
}

void cRankTable::Reset() { Entries.assign(kRankEntryCount, cRankEntry{}); }

void cRanking::RegisterFields(FieldRegistrar& /*r*/, uint32_t /*version*/) {}

void cRanking::Load(DataReader& in) {
  cRecord::Load(in);
  ReadRecordList(in, Tables);
  // Newer files keep their stored shape here: SaveRanking reads the file already there through
  // this method and tests it with HasUsualShape, and fitting it now would hide surplus records
  // from that test.
  if (in.version() > kLastFreeTableCountVersion) return;
  // Must come first, so that indexes 3 and 4 exist.
  FitTableCount();
  // The HP and SP tables rank the larger value first.
  Tables[3].bHigherBetter = 1;
  Tables[4].bHigherBetter = 1;
}

void cRanking::Save(DataWriter& out) {
  // This reshapes the ranking in memory too, not just the written image.
  Normalize();
  cRecord::Save(out);
  WriteRecordList(out, Tables);
}

void cRanking::Reset() {
  Tables.clear();
  for (int32_t kind = 0; kind < kRankTableCount; ++kind) Tables.push_back(EmptyTable(kind));
}

bool cRanking::HasUsualShape() const {
  if (Tables.size() != kRankTableCount) return false;
  for (const cRankTable& table : Tables)
    if (table.Entries.size() != kRankEntryCount) return false;
  return true;
}

void cRanking::Normalize() {
  FitTableCount();
  // Cuts from the end, so 25 lines keep their first 20; the table's order flag is not touched.
  for (cRankTable& table : Tables) table.Entries.resize(kRankEntryCount);
}

void cRanking::FitTableCount() {
  // With 3 tables this adds kinds 3 and 4, so the resize below only cuts; growing there would add
  // tables without lines.
  for (int32_t kind = static_cast<int32_t>(Tables.size()); kind < kRankTableCount; ++kind)
    Tables.push_back(EmptyTable(kind));
  Tables.resize(kRankTableCount);
}

bool GetRankingPath(std::string& out, int32_t mode, std::string_view stageBase, int32_t presetFlag,
                    int32_t presetIndex, int32_t presetValue) {
  // The mode is added to kRankingFolderBase below, so it has to be in range before the lookup.
  if (mode < kPlayStory || mode >= kPlayReplay) return false;
  std::string name(stageBase);
  if (mode == kPlayStory) AppendVarPresetSuffix(name, presetFlag, presetIndex, presetValue);
  StripDirectory(name);
  out = DataPathTable[DataPath::kRankingFolderBase + mode] + name + FileExtTable[FileExt::kRanking];
  return true;
}

bool LoadRanking(cRanking& ranking, int32_t mode, std::string_view stageBase, int32_t presetFlag,
                 int32_t presetIndex, int32_t presetValue) {
  std::string path;
  if (!GetRankingPath(path, mode, stageBase, presetFlag, presetIndex, presetValue) ||
      !LoadPlayerFile(ranking, path.c_str(),
                      "the ranking starts empty; the file is kept until a new record takes its place")) {
    // Without this, lines of a stage loaded earlier could stay in the ranking.
    ranking.Reset();
    return false;
  }
  if (!ranking.HasUsualShape()) {
    ReportPrintf("%s: the ranking does not hold five tables of twenty lines; it was made so", path.c_str());
    ranking.Normalize();
  }
  return true;
}

bool SaveRanking(cRanking& ranking, int32_t mode, std::string_view stageBase, int32_t presetFlag,
                 int32_t presetIndex, int32_t presetValue) {
  std::string path;
  if (!GetRankingPath(path, mode, stageBase, presetFlag, presetIndex, presetValue)) return false;
  // A file of another shape would lose records if it were written over.
  return SavePlayerFileReported(ranking, path.c_str(), &cRanking::HasUsualShape);
}

// Kinds number the tables too, so a result belongs in Tables[kind]: kind 2, the clear time, goes
// to the one ranked smallest first. An unknown kind gives 0.
int32_t RankedResult(const cSaveData& progress, int32_t kind) {
  switch (kind) {
    case 0: return progress.nRunScore;
    case 1: return progress.nSumTime;
    case 2: return progress.nSumClearTime;
    case 3: return progress.nSumHP;
    case 4: return progress.nSumSP;
    default: return 0;
  }
}
