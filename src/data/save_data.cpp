/*
 * Holds a player's progress through a game: map position, stage results, clear flags, common
 * variables, and the hero state carried from one stage to the next. Load reads the versioned
 * fields and then the lists, lets Upgrade fill in for older files and ends in Normalize, which
 * Save also runs before it writes. Hero state passes through StoreCharaState into CarryCharas and
 * comes back through RestoreCharaState and GetCarriedValues, group by group, as SystemData's masks
 * and the shared CarryFlags allow. SetCheckpoint has to run before RestoreCheckpoint can bring
 * back anything but the checkpoint members' earlier values.
 */
#include "data/save_data.h"

#include <algorithm>

#include "data/def_reference.h"
#include "data/system_data.h"
#include "data/world_map.h"
#include "support/text_format.h"

namespace {

// The order is that of SYSTEMTIME's own members, with the day of the week ahead of the day.
// WriteSystemTime lists the same order, and the two must change together.
void ReadSystemTime(DataReader& in, SYSTEMTIME& time) {
  for (uint16_t* part : {&time.wYear, &time.wMonth, &time.wDayOfWeek, &time.wDay, &time.wHour, &time.wMinute,
                         &time.wSecond, &time.wMilliseconds})
    in.Read(*part);
}

void WriteSystemTime(DataWriter& out, const SYSTEMTIME& time) {
  for (uint16_t part : {time.wYear, time.wMonth, time.wDayOfWeek, time.wDay, time.wHour, time.wMinute, time.wSecond,
                        time.wMilliseconds})
    out.Write(part);
}

// Lists shorter than `size` grow with default elements; longer ones stay.
template <typename List>
void PadTo(List& list, size_t size) {
  if (list.size() < size) list.resize(size);
}

// The definition members each carry-over group takes from one stage to
// the next; null for the groups that carry other values (HP, SP, time,
// lives, music).
using C = cCharaDef;
// The position in this table is the group number, which also indexes CarryMask, ForgetMask and
// CarryFlags and is fixed in the CarryGroup values below. CarryFlags is written to files by
// position, so moving an entry would change what stored flags refer to.
constexpr GroupCopy<C> kCarryDefGroups[kCarryGroupCount] = {
    CopyGroup<C, &C::graphicType, &C::graphicNo, &C::picture>,
    CopyGroup<C, &C::animeSet>,
    CopyGroup<C, &C::zOrder>,
    CopyGroup<C, &C::transparent>,
    CopyGroup<C, &C::startEffect, &C::startEffectMode, &C::startEffectFlag>,
    CopyGroup<C, &C::facingFixed>,
    CopyGroup<C, &C::flying>,
    CopyGroup<C, &C::invincible>,
    CopyGroup<C, &C::giantFactor>,
    CopyGroup<C, &C::autoScrollSync>,
    CopyGroup<C, &C::sightShape, &C::sightRange>,
    nullptr,  // HP
    nullptr,  // SP
    CopyGroup<C, &C::maxHP>,
    CopyGroup<C, &C::maxSP>,
    CopyGroup<C, &C::hitBoxMode>,
    CopyGroup<C, &C::bodyPower>,
    CopyGroup<C, &C::bodyImpact>,
    CopyGroup<C, &C::defense>,
    CopyGroup<C, &C::impactResist>,
    CopyGroup<C, &C::stopEase>,
    CopyGroup<C, &C::flows>,
    nullptr,  // time
    nullptr,  // lives
    nullptr,  // music
};

void CopyDefinitionGroup(int group, const cCharaDef& from, cCharaDef& to) {
  // The table's functions take the destination first, the other way round from this function. A
  // null entry copies nothing, so callers may pass any group number of the table.
  if (kCarryDefGroups[group] != nullptr) kCarryDefGroups[group](to, from);
}

// The carry-over groups handled apart from the plain definition members.
enum CarryGroup : int {
  kCarryLook = 0,    // graphic type, dedicated-bitmap number and picture
  kCarryEffect = 4,  // stored from the hero's running effect, restored as a member group
  kCarryHP = 11,
  kCarrySP = 12,
  kCarryTime = 22,
  kCarryLives = 23,
  kCarryBgm = 24,
};

bool GroupEnabled(int group) { return SystemData.CarryMask[group] != 0; }

// Whether a miss or giving up takes the common variables back to the
// checkpoint.
bool RetryRestoresVars(int playMode, bool testPlay) {
  // A test play has its own switch, which decides before the play mode is looked at.
  if (testPlay) return SystemData.bTestRetryResetsVars != 0;
  switch (playMode) {
    case kPlayStory: return SystemData.bStoryRetryResetsVars != 0;
    case kPlayChallenge: return SystemData.bChallengeRetryResetsVars != 0;
    case kPlayFree: return SystemData.bFreeRetryResetsVars != 0;
    case kPlayReplay: return true;
    default: return false;
  }
}

// A stage result is found by its key.
std::string_view KeyOf(const cStageResult& result) { return result.ResultKey; }

// A cell outside the grid, on either side, becomes the start cell.
void PutInsideMap(int32_t& x, int32_t& y) {
  // Each axis is tested by itself: on a map 10 cells wide, x = 10 is already outside and becomes
  // StartX, while a y within the height stays as it is.
  if (x < 0 || x >= WorldMap.Width) x = WorldMap.StartX;
  if (y < 0 || y >= WorldMap.Height) y = WorldMap.StartY;
}

}  // namespace

// ---- Element records -------------------------------------------------------

void cCarryChara::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  r.Field(CarryHP);
  r.Field(CarrySP);
  r.Field(CarryTime);
  r.Field(CarryLives);
  r.Field(CarryBgm);
}

// Covers the definition image that Load reads after the record's own fields, so it has to follow
// any change to what Load and Save append.
size_t cCarryChara::MinAppendedBytes(uint32_t version) { return MinImageBytes<cCharaDef>(version); }

void cCarryChara::Load(DataReader& in) {
  cRecord::Load(in);
  CarryDef.Load(in);
}

void cCarryChara::Save(DataWriter& out) {
  cRecord::Save(out);
  CarryDef.Save(out);
}

void cStageResult::RegisterFields(FieldRegistrar& r, uint32_t version) {
  // Files before version 759 hold only nBest and ResultName; Load makes up the key for them.
  if (version >= 759) {
    r.Field(bResultPreset);
    r.Field(ResultPresetIndex);
    r.Field(ResultPresetValue);
  }
  r.Field(nBest);
  r.String(ResultName);
  if (version >= 759) r.String(ResultKey);
}

void cStageResult::Load(DataReader& in) {
  cRecord::Load(in);
  if (in.version() < 759) {
    // Results are looked up by key alone, so an older result takes its name as its key. Without
    // this, RecordStageResult would not find it and would add a second entry for the same stage.
    ResultKey = ResultName;
    bResultPreset = 0;
  }
}

void cSaveIntPair::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  r.Field(bPairCleared);
  r.Field(nPairBest);
}

// ---- The progress record ---------------------------------------------------

cSaveData::cSaveData() { Reset(); }

void cSaveData::RegisterFields(FieldRegistrar& r, uint32_t version) {
  // Registers a field only for versions that hold it. A file of version 185, for example, has
  // nSumHP (from 182) but not bGaveUp (from 190), which Upgrade then sets to 0. A new field needs
  // its own first version here, or older files would be read out of step.
  const auto from = [&](uint32_t first, int32_t& field) {
    if (version >= first) r.Field(field);
  };
  from(0, bCarried);
  from(0, MapX);
  from(0, MapY);
  from(0, MapStageWord);
  from(0, nRound);
  from(758, bVarPreset);
  from(758, VarPresetIndex);
  from(758, VarPresetValue);
  from(0, nStageNo);
  from(0, nPartNo);
  from(0, nStartLives);
  from(0, nLives);
  from(0, nScore);
  from(0, nRunScore);
  from(0, nTotalBest);
  from(0, nSumTime);
  from(0, nSumClearTime);
  from(182, nSumHP);
  from(182, nSumSP);
  from(0, bMultiPart);
  from(0, nBgm);
  from(166, nBgmLoop);
  from(194, nWalkDir);
  from(190, bGaveUp);
  from(191, PrevMapX);
  from(191, PrevMapY);
  from(0, nChallengesOpen);
  from(0, nSlot);
  from(169, bAutoSave);
  from(0, bShowRanking);
  from(0, nRankingKind);
  from(678, bStartPos);
  from(678, StartX);
  from(678, StartY);
  from(679, StartDir);
  r.String(StageBase);
  if (version >= 724) r.String(StageKey);
  r.String(RankingName);
}

void cSaveData::Load(DataReader& in) {
  cRecord::Load(in);
  ReadSystemTime(in, SavedTime);
  // Files up to version 500 have no such list, so nothing may be read for them here; Upgrade fills
  // the flags in instead.
  if (in.version() > 500) ReadValueList(in, CarryFlags);
  ReadRecordList(in, CarryCharas);
  ReadRecordList(in, StageResults);
  ReadRecordList(in, ChallengeResults);
  ReadValueList(in, ClearFlags);
  ReadValueList(in, CommonVars);
  // Upgrade has to come before Normalize: it may leave CommonVars at the old, smaller count, and
  // Normalize then pads the list to the size the game indexes.
  if (in.version() < CurDataVersion) Upgrade(in.version());
  Normalize();
}

// Normalizes the live record and not a copy, so saving can change the progress in play. The lists
// must go out in the order Load reads them. The checkpoint members are neither registered nor
// written, so a file does not bring them back.
void cSaveData::Save(DataWriter& out) {
  Normalize();
  cRecord::Save(out);
  WriteSystemTime(out, SavedTime);
  WriteValueList(out, CarryFlags);
  WriteRecordList(out, CarryCharas);
  WriteRecordList(out, StageResults);
  WriteRecordList(out, ChallengeResults);
  WriteValueList(out, ClearFlags);
  WriteValueList(out, CommonVars);
}

// Members older files lack get the values those versions behaved with.
void cSaveData::Upgrade(uint32_t version) {
  if (version < 166) nBgmLoop = 1;
  if (version < 169) bAutoSave = 0;
  if (version < 182) nSumHP = nSumSP = 0;
  if (version < 190) bGaveUp = 0;
  if (version <= 190) PrevMapX = PrevMapY = 0;
  if (version < 194) nWalkDir = 0;
  if (version <= 500) CarryFlags.assign(kCarryGroupCount, 1);  // every group of the stored heroes is valid
  // Resizing also cuts: variables beyond the old count are dropped and not kept from the file.
  // CheckpointVars gets no padding in Normalize; RestoreCheckpoint pads after copying it.
  if (version < 754) {
    CommonVars.resize(kOldCommonVarCount);
    CheckpointVars.resize(kOldCommonVarCount);
  }
}

void cSaveData::Reset() {
  // Runs before the assignments below, so the starting values they set are the ones that stand.
  Clear();
  pMapStage = nullptr;
  CarryFlags.assign(kCarryGroupCount, 0);
  ResetCarryCharaList(1);
  ClearFlags.assign(kClearFlagCount, 0);
  ClearFlags[0] = 1;
  CommonVars.assign(kCommonVarCount, 0);
  StageResults.clear();
  ChallengeResults.clear();
  nChallengesOpen = 1;
  nSlot = -1;
  RankingName = "aaa";
}

// Replaces the whole list, so state stored for earlier heroes is lost even when the count stays
// the same.
void cSaveData::ResetCarryCharaList(size_t count) { CarryCharas.assign(count, cCarryChara{}); }

// Besides fitting the progress to the map and the project, this keeps
// damaged or older files from carrying lists shorter than the indexes the
// game uses (a store into an empty hero list, a common variable beyond the
// list) and a ranking kind outside the five tables.
void cSaveData::Normalize() {
  PutInsideMap(MapX, MapY);
  PutInsideMap(PrevMapX, PrevMapY);
  // A negative count becomes 0 here, because the cast to size_t below would turn it into a huge
  // size.
  const int32_t challenges = std::max(SystemData.nChallengeStages, 0);
  ChallengeResults.resize(static_cast<size_t>(challenges));
  // A reset progress opens the first challenge.
  nChallengesOpen = std::clamp(nChallengesOpen, std::min(1, challenges), challenges);

  // These lists only grow: entries beyond the expected size are kept and saved again, unlike
  // ChallengeResults, which is cut to the project's count.
  PadTo(CarryFlags, kCarryGroupCount);
  PadTo(CarryCharas, 1);
  PadTo(ClearFlags, kClearFlagCount);
  PadTo(CommonVars, kCommonVarCount);
  nRankingKind = std::clamp(nRankingKind, 0, kRankingKindCount - 1);
}

void cSaveData::SetStageName(const char* name, int32_t presetFlag, int32_t presetIndex, int32_t presetValue) {
  // Taken as a copy first, so name may point into StageBase, which is overwritten below. Null
  // counts as an empty path.
  const std::string path = name != nullptr ? name : "";
  bVarPreset = presetFlag;
  VarPresetIndex = presetIndex;
  VarPresetValue = presetValue;
  // The last "-1" in the path marks a stage of several parts, and everything from it on gives way
  // to a dot: "forest-1.abc" becomes "forest.". Without one, the path is kept up to and including
  // its last dot, so "forest.abc" also gives "forest.", and a path with no dot gives an empty
  // base.
  const size_t part = path.rfind("-1");
  bMultiPart = part != std::string::npos ? 1 : 0;
  if (bMultiPart != 0) {
    StageBase = path.substr(0, part) + ".";
  } else {
    const size_t dot = path.rfind('.');
    StageBase = dot != std::string::npos ? path.substr(0, dot + 1) : "";
  }
  // The key is the base plus the preset suffix, so the same stage played under different presets
  // has separate results.
  std::string key(StageBase);
  AppendVarPresetSuffix(key, presetFlag, presetIndex, presetValue);
  StageKey = key;
}

void AppendVarPresetSuffix(std::string& name, int32_t presetFlag, int32_t presetIndex, int32_t presetValue) {
  if (presetFlag == 0) return;
  // A final dot is taken off and put back after the suffix, so the name still ends where an
  // extension can follow: "forest." with value 5 becomes "forest_c", the formatted index, then
  // "_5.". DefaultReplayName relies on this when it sets the extension.
  const bool endsWithDot = !name.empty() && name.back() == '.';
  if (endsWithDot) name.pop_back();
  std::string index;
  FormatNumber(index, presetIndex, 3, 1, 0);
  name += "_c" + index + "_" + std::to_string(presetValue);
  if (endsWithDot) name += '.';
}

void cSaveData::RecordStageResult(std::string_view name, std::string_view key, int32_t presetFlag,
                                  int32_t presetIndex, int32_t presetValue, int32_t result) {
  // nTotalBest is kept in step without a new sum. A first result is added whole; after that only a
  // gain counts, so 450 over a stored 300 adds 150, and an equal or lower result changes nothing.
  const auto stored = std::ranges::find(StageResults, key, KeyOf);
  if (stored == StageResults.end()) {
    cStageResult& added = StageResults.emplace_back();
    added.ResultName = name;
    added.ResultKey = key;
    added.bResultPreset = presetFlag;
    added.ResultPresetIndex = presetIndex;
    added.ResultPresetValue = presetValue;
    added.nBest = result;
    nTotalBest += result;
  } else if (result > stored->nBest) {
    nTotalBest += result - stored->nBest;
    stored->nBest = result;
  }
}

int32_t cSaveData::GetStageResult(std::string_view key) const {
  const auto stored = std::ranges::find(StageResults, key, KeyOf);
  // A stage with no entry reads as 0, the same as one whose stored best is 0.
  return stored != StageResults.end() ? stored->nBest : 0;
}

void cSaveData::SumStageResults() {
  // Sums afresh and counts only stages that the current WorldMap has, so the total can differ from
  // the one RecordStageResult keeps, which counts every entry. Results of other stages stay in the
  // list.
  nTotalBest = 0;
  for (const cStageResult& result : StageResults)
    if (WorldMap.HasStage(result.ResultName, result.bResultPreset, result.ResultPresetIndex, result.ResultPresetValue))
      nTotalBest += result.nBest;
}

void cSaveData::SetCheckpoint() {
  CheckpointVars = CommonVars;
  CheckpointLives = nLives;
  CheckpointRunScore = nRunScore;
}

void cSaveData::RestoreCheckpoint(bool full, int playMode, bool testPlay) {
  // A full restore brings back variables, lives and score whatever the mode. Otherwise the
  // variables depend on the mode's switch, the lives stay as they are, and the score still goes
  // back.
  if (full || RetryRestoresVars(playMode, testPlay)) {
    CommonVars = CheckpointVars;
    // A checkpoint never taken is empty; the variables keep their number.
    PadTo(CommonVars, kCommonVarCount);
  }
  if (full) nLives = CheckpointLives;
  nRunScore = CheckpointRunScore;
}

// A hero slot beyond the list gets a default record, so that every hero of a
// stage can store its state.
cCarryChara& cSaveData::CarryRecord(int slot) {
  if (slot >= 0) PadTo(CarryCharas, static_cast<size_t>(slot) + 1);
  return CarryCharas[slot];
}

// Null when nothing was stored, or nothing for a hero slot beyond the list.
const cCarryChara* cSaveData::StoredRecord(int slot) const {
  if (bCarried == 0 || (slot >= 0 && static_cast<size_t>(slot) >= CarryCharas.size())) return nullptr;
  return &CarryCharas[slot];
}

// Both must hold: the project carries the group now, and a value was stored for it. Switching a
// group off in SystemData stops its restoring even while its flag is still set.
bool cSaveData::IsCarried(int group) const { return GroupEnabled(group) && CarryFlags[group] != 0; }

void cSaveData::StoreCharaState(int slot, const cCharaDef& def, int32_t hp, int32_t sp, int16_t effectNo,
                                int32_t effectMode, int8_t effectFlag, int32_t remainingTime, int32_t lives,
                                int32_t bgm) {
  bCarried = 1;
  cCarryChara& record = CarryRecord(slot);
  for (int group = 0; group < kCarryGroupCount; ++group) {
    // A group that is switched off keeps the flag and value it had from an earlier store.
    if (!GroupEnabled(group)) continue;
    // The flag belongs to the group and not to the hero: storing one slot marks the group as
    // carried for every slot in the list.
    CarryFlags[group] = 1;
    switch (group) {
      case kCarryEffect:
        record.CarryDef.startEffect = effectNo;
        record.CarryDef.startEffectMode = static_cast<int8_t>(effectMode);
        record.CarryDef.startEffectFlag = effectFlag;
        break;
      case kCarryHP: record.CarryHP = hp; break;
      case kCarrySP: record.CarrySP = sp; break;
      case kCarryTime: record.CarryTime = remainingTime; break;
      case kCarryLives: record.CarryLives = lives; break;
      case kCarryBgm: record.CarryBgm = bgm; break;
      default: CopyDefinitionGroup(group, def, record.CarryDef); break;
    }
  }
}

void cSaveData::RestoreCharaState(int slot, cCharaDef& def, int32_t& timeLimit, int32_t& stageBgm) {
  const cCarryChara* record = StoredRecord(slot);
  // With nothing stored, the definition, time limit, lives and music all keep the values they came
  // with.
  if (record == nullptr) return;
  for (int group = 0; group < kCarryGroupCount; ++group) {
    if (!IsCarried(group)) continue;
    switch (group) {
      case kCarryTime: timeLimit = record->CarryTime; break;
      case kCarryLives: nLives = record->CarryLives; break;
      case kCarryBgm: stageBgm = record->CarryBgm; break;
      // HP and SP also arrive here, where their null table entries copy nothing; GetCarriedValues
      // hands those two out.
      default: CopyDefinitionGroup(group, record->CarryDef, def); break;
    }
  }
  // A dedicated-bitmap number of 0 names no bitmap.
  if (IsCarried(kCarryLook) && def.graphicNo == 0) def.graphicNo = 1;
}

// hp and sp are written only when carried, so the caller sets them beforehand to the values that
// should hold otherwise.
void cSaveData::GetCarriedValues(int slot, int32_t& hp, int32_t& sp) const {
  const cCarryChara* record = StoredRecord(slot);
  if (record == nullptr) return;
  if (IsCarried(kCarryHP)) hp = record->CarryHP;
  if (IsCarried(kCarrySP)) sp = record->CarrySP;
}

void cSaveData::ForgetCarriedGroups() {
  // Clears the flags alone. The values stay in CarryCharas, but IsCarried refuses them until
  // StoreCharaState sets the flag again.
  for (int group = 0; group < static_cast<int>(SystemData.ForgetMask.size()); ++group)
    if (SystemData.ForgetMask[group] != 0) CarryFlags[group] = 0;
}

void cSaveData::StartNextRound() {
  ++nRound;
  ClearFlags.Fill(0);
  MapX = WorldMap.StartX;
  MapY = WorldMap.StartY;
}

// Only the five kinds count, however many switches System.dat holds.
void cSaveData::StepRankingKind(int playMode, int n) {
  const cCheckedVector<uint8_t>& switches = SystemData.RankingSets[playMode].RankingKinds;
  // The list of switches may be shorter than the number of kinds; a kind beyond its end counts as
  // off.
  const auto enabled = [&](int kind) { return static_cast<size_t>(kind) < switches.size() && switches[kind] != 0; };
  bool anyEnabled = false;
  for (int kind = 0; kind < kRankingKindCount; ++kind) anyEnabled = anyEnabled || enabled(kind);
  // With no kind switched on, moveToEnabled would never end.
  if (!anyEnabled) return;

  const int step = n < 0 ? -1 : 1;
  const auto move = [&] {
    nRankingKind += step;
    if (nRankingKind >= kRankingKindCount) nRankingKind = 0;
    if (nRankingKind < 0) nRankingKind = kRankingKindCount - 1;
  };
  const auto moveToEnabled = [&] {
    while (!enabled(nRankingKind)) move();
  };
  // A step of 0 keeps the current kind if it is on and otherwise goes forward to the next one that
  // is.
  if (n == 0) {
    moveToEnabled();
    return;
  }
  // Counts from 0 towards n in either direction, one enabled kind per turn. With kinds 0 and 3 of
  // five on, n = 2 from 0 goes to 3 and then past 4 back to 0, while n = -1 from 0 wraps to 4 and
  // stops at 3.
  for (int i = 0; i != n; i += step) {
    move();
    moveToEnabled();
  }
}
