#pragma once
// The rankings of a stage: five tables of twenty entries, one per ranking
// kind (score, remaining time, clear time, remaining HP, remaining SP), kept
// in one file per play mode and stage under user_data (story, challenge and
// free play; a replay has none). The world map, the challenge select and
// the stage start load the stage's file into Ranking; the registration at
// the stage end inserts the new results and saves it.
//
// Stored form: the ranking's record image (no fields, no strings), then the
// tables as a record list. A table is its higher-is-better flag and its
// entries as a record list; an entry is its used flag and value, then its
// name. Files up to version 180 are brought to five tables as they load.
//
// A ranking is used at five tables of twenty entries. A file of the current
// form that holds another shape is brought to it when loaded (with a report
// line), and a file that cannot be read as a ranking is kept aside under
// another name before a registration writes the stage's ranking anew, so
// that no record the player had is lost without a word.

#include <cstdint>
#include <string>

#include "data/record.h"
#include "data/save_data.h"
#include "support/checked_vector.h"

constexpr int32_t kRankTableCount = 5;
// The table of the clear time, the one kind where less is better.
inline constexpr int32_t kRankClearTime = 2;
constexpr int32_t kRankEntryCount = 20;

// One line of a table.
class cRankEntry : public cRecord {
 public:
  int32_t bUsed = 0;  // 0: an empty line
  RecordText Name;   // the player's name, up to three characters
  int32_t nValue = 0;

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
};

// The table of one ranking kind, best first.
class cRankTable : public cRecord {
 public:
  cCheckedVector<cRankEntry> Entries;
  int32_t bHigherBetter = 1;  // 1: a larger value ranks higher; 0: a smaller one

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  void Load(DataReader& in) override;
  // The fewest bytes Load reads after the record image: the entries' count.
  static size_t MinAppendedBytes(uint32_t /*version*/) { return 4; }
  void Save(DataWriter& out) override;

  // Where `value` would enter: the first empty line or the first line it
  // beats; a tie goes below the lines already there. -1 when it enters
  // nowhere.
  int32_t FindInsertPos(int32_t value) const;
  // Enters `value` under `name` where FindInsertPos says and drops the last
  // line, so the table keeps its size; a value that enters nowhere leaves
  // the table as it was.
  void Insert(std::string_view name, int32_t value);
  // kRankEntryCount empty lines.
  void Reset();
};

class cRanking : public cRecord {
 public:
  cCheckedVector<cRankTable> Tables;  // by ranking kind

  cRanking() { Reset(); }

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  // Reads the tables; a file of version 180 or earlier is cut or padded to
  // five tables, the last two ranking higher values first.
  void Load(DataReader& in) override;
  // Normalize, then the tables.
  void Save(DataWriter& out) override;

  // Five tables of empty lines; the clear time ranks the smaller value
  // first, every other kind the larger.
  void Reset();
  // True when the ranking has five tables of twenty lines.
  bool HasUsualShape() const;
  // Brings the ranking to five tables of twenty lines: missing tables come
  // empty with their kind's order, short tables get empty lines, surplus
  // tables and lines go.
  void Normalize();

 private:
  // Missing tables come empty with their kind's order; surplus ones go.
  void FitTableCount();
};

// The rankings of the stage in play or under the cursor.
extern cRanking Ranking;

// The stored path of the ranking file of a stage: the play mode's folder,
// the file-name part of `stageBase` (with the variable-preset suffix in
// story mode when `presetFlag` is set) and "rkg". stageBase ends with the
// stage file's dot: "data\stg4\stage01." in story mode gives
// "user_data\story\stage01.rkg". False, with `out` untouched, for replay
// mode and any other mode without a folder.
bool GetRankingPath(std::string& out, int32_t mode, std::string_view stageBase, int32_t presetFlag,
                    int32_t presetIndex, int32_t presetValue);

// Loads the stage's ranking file into `ranking`: true when it was read. A
// missing file (or replay mode) gives an empty ranking and false; so does a
// file that is damaged, unreadable or too new, which is also reported. A
// file read with another shape is brought to the usual one and reported.
bool LoadRanking(cRanking& ranking, int32_t mode, std::string_view stageBase, int32_t presetFlag,
                 int32_t presetIndex, int32_t presetValue);
// Saves `ranking` as the stage's ranking file: true when written. A file
// there that cannot be read as a ranking of the usual shape is first kept
// aside as "<name>.bad" (or .bad2 to .bad99; reported); when it cannot be,
// nothing is written. A ranking not written is told to the player as the
// other player files are (ReportSaveFailure). False for replay mode.
bool SaveRanking(cRanking& ranking, int32_t mode, std::string_view stageBase, int32_t presetFlag,
                 int32_t presetIndex, int32_t presetValue);

// The result a stage end ranks in `kind`: the progress's run score, summed
// remaining time, summed clear time (hundredths of a second), summed HP or
// summed SP.
int32_t RankedResult(const cSaveData& progress, int32_t kind);
