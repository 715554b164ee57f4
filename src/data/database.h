#pragma once
// The ten databases of a project: animation sets, animations, dedicated
// character bitmaps, sword types, animated effects, character effects,
// screen effects, pictures, sound effects and music. Each is a data file
// under data\database holding one list; definitions, commands, System.dat
// and stages name an entry by its index. Entry 0 of every list is the
// "none" entry, so index 0 never names a real entry.
//
// The runtime loads them once at start-up (LoadAll), derives its step
// tables and effect templates from them (BuildDatabaseTables) and only
// reads them afterwards. Counts for validation are the lists' sizes.

#include "data/anime_records.h"
#include "data/anime_step.h"
#include "data/data_paths.h"
#include "data/effect_records.h"
#include "data/media_records.h"
#include "data/sword_type.h"
#include "support/checked_vector.h"

// Paths of the database files, relative to the project folder.

class cDatabase {
 public:
  cCheckedVector<cAnimeSetDef> AnimeSetList;
  cCheckedVector<cAnimeDef> AnimeList;
  cCheckedVector<cCharaBmpDef> CharaBmpList;
  cCheckedVector<cSwordTypeDef> SwordTypeList;
  cCheckedVector<cAnimEffectDef> EffectList;
  cCheckedVector<cCharaEffectDef> CharaEffectList;
  cCheckedVector<cScrEffectDef> ScrEffectList;
  cCheckedVector<cPictureDef> PictureList;
  cCheckedVector<cSoundDef> SoundList;
  cCheckedVector<cBgmDef> BgmList;
  // Working copies of the two effect lists; the reversed effect templates
  // are prepared from them (BuildDatabaseTables fills them).
  cCheckedVector<cCharaEffectDef> CharaEffectWork;
  cCheckedVector<cScrEffectDef> ScrEffectWork;

  cDatabase() { Reset(); }

  // Gives every list its default entries and empties the working copies.
  void Reset();

  // Loads the ten files in their fixed order and stops at the first one
  // that fails, which is reported (ReportDataLoadError): the lists loaded
  // before it keep what they loaded, the failed one and those after it
  // keep what they held. Each list keeps its leading entries and loads the
  // file's entries over them, so fields an older file lacks keep their
  // defaults. A file without entries (not even "none") fails. Either way
  // the "none" entries of both effect lists end with no effect.
  bool LoadAll();

  // Calls visit(path, list) for each database file in loading order until
  // one call returns false; returns whether every call returned true.
  template <typename Visit>
  bool ForEachFile(Visit&& visit) {
    auto file = [&](int path, auto& list) { return visit(DataPathTable[path].c_str(), list); };
    using namespace DataPath;
    return file(kAnimeSetDb, AnimeSetList) && file(kAnimeDb, AnimeList) && file(kBmpCharaExcDb, CharaBmpList) &&
           file(kSwordTypeDb, SwordTypeList) && file(kEffectDb, EffectList) &&
           file(kCharaEffectDb, CharaEffectList) && file(kScrEffectDb, ScrEffectList) &&
           file(kPictureDb, PictureList) && file(kSoundDb, SoundList) && file(kBgmDb, BgmList);
  }

 private:
  // The "none" entries of both effect lists have no effect, whatever the
  // files store.
  void AfterLoad();
};

extern cDatabase Database;

// One step sequence per entry of Database.AnimeList and Database.EffectList.
extern StepTable AnimeStepTable;
extern StepTable EffectStepTable;
// One step table per entry of Database.AnimeSetList: what the animation
// player of a character plays (cGameObj::SetAnimeSet).
extern cCheckedVector<StepTable> AnimeSetStepTables;

// Writes a report line and shows an error box for the database file at
// `path` that could not be loaded; a file refused as newer than this
// program gets a second line saying so.
void ReportDataLoadError(const char* path);

// Animation n: one step per frame {picture, time x 6 frames, hold}, where
// the hold flag is set from the first frame with the hold-start flag on,
// then the end step {-4, 0, 0}. Animation 0 shows its frames for no time
// with the hold flag and loops ({-2, 0, 1}).
void BuildAnimeStepTable(StepTable& table);
// The same for the animated effects, whose frames are never held.
void BuildEffectStepTable(StepTable& table);
// Animation set n: one sequence per animation of the set, a step per frame
// {picture, time x 6 frames, 1}, then the loop step {-2, 0, 1}.
void BuildAnimeSetStepTables(cCheckedVector<StepTable>& tables);

// What start-up does right after LoadAll: fills the working copies of the
// effect lists, then builds the step tables and the effect templates.
void BuildDatabaseTables();

// Publishes the entry counts of `database` and the frame times of its sword
// types in LoadContext, which the validation of everything loaded or saved
// after the databases reads.
void PublishDatabaseSizes(const cDatabase& database);
