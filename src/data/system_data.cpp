#include "data/system_data.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <utility>

#include "data/data_file.h"
#include "data/load_context.h"
#include "support/text_format.h"

namespace {

// Reads one entry of a list: a record by its Load; a text as it is stored
// (the string lists keep their carriage returns: only record strings lose
// them).
template <typename T>
void LoadEntry(DataReader& in, T& record) {
  record.Load(in);
}
void LoadEntry(DataReader& in, std::string& text) { in.ReadString(text); }

template <typename T>
size_t MinEntryBytes(uint32_t version) {
  if constexpr (std::same_as<T, std::string>)
    return kMinStringBytes;
  else
    return MinImageBytes<T>(version);
}

// Every list of the file is cut to its fixed length once loaded
// (FitListsToLength), so a list keeps at most `kept` entries as it is read:
// the entries beyond are read past, one at a time, rather than held. A long
// list of small entries would otherwise hold several times its bytes in
// memory (an empty text takes 4 bytes of the file and 32 of memory).
template <typename T>
void ReadKeptList(DataReader& in, cCheckedVector<T>& list, size_t kept) {
  const size_t count = in.ReadCount(MinEntryBytes<T>(in.version()));
  list = cCheckedVector<T>(std::min(count, kept));
  T surplus;
  for (size_t i = 0; i < count && in.ok(); ++i) LoadEntry(in, i < list.size() ? list.data()[i] : surplus);
}

// A text is saved up to its first NUL, and cut there in memory too, so the
// list holds what the file holds.
void WriteStringList(DataWriter& out, cCheckedVector<std::string>& list) {
  out.WriteCount(list.size());
  for (std::string& text : list) {
    StrCutAtNul(text);
    out.WriteString(text);
  }
}

// ---- Upgrading older files -----------------------------------------------------

// Resizes `list` to `length` entries: new ones are empty or default elements.
template <typename T>
void SizeTo(cCheckedVector<T>& list, size_t length) {
  list.resize(length);
}

// Inserts `value` at `index` of a list whose length stays fixed: the entries
// from `index` on move up by one place and the last one is lost.
template <typename T>
void InsertAtFixedLength(cCheckedVector<T>& list, size_t index, T value) {
  if (index >= list.size()) return;
  list.pop_back();
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
}

cCmd EnabledItem(const char* label) {
  cCmd item;
  item.label = label;
  return item;
}

cOptionEntry NumberEntry(const char* key, int32_t value) {
  cOptionEntry entry;
  entry.SetNumber(key, value);
  return entry;
}

// An upgrade step that gives one field a fixed value.
template <auto Field, int32_t Value>
void Set(cSystemData& s, uint32_t /*version*/) {
  s.*Field = Value;
}

// One upgrade step: it runs on files older than `olderThan`.
struct Migration {
  uint32_t olderThan;
  void (*apply)(cSystemData& s, uint32_t version);
};

// The steps in the order they run; each one builds on the ones before it.
constexpr Migration kMigrations[] = {
    {113, Set<&cSystemData::bKeepTestPlayFlows, 0>},
    {157, Set<&cSystemData::bTitleMenuPicture, 0>},
    {167,
     [](cSystemData& s, uint32_t) {
       s.bMapShowsScore = s.bSlotsShowTotal = s.bChallengeShowsScore = s.bChallengeShowsTotal = 1;
     }},
    {168,
     [](cSystemData& s, uint32_t) {
       SizeTo(s.CarryMask, kCarryGroupCount);
       InsertAtFixedLength<uint8_t>(s.CarryMask, 16, 1);
     }},
    {169,
     [](cSystemData& s, uint32_t) {
       SizeTo(s.SaveMenu, kSaveMenuCount);
       InsertAtFixedLength(s.SaveMenu, 1, EnabledItem("オートセーブ"));
       SizeTo(s.SystemTexts, kSystemTextCount);
       InsertAtFixedLength<std::string>(s.SystemTexts, 12, "保存先が不明です！一度は「セーブ」して下さい！");
       InsertAtFixedLength<std::string>(s.SystemTexts, 12, "オートセーブＯＦＦ");
       InsertAtFixedLength<std::string>(s.SystemTexts, 12, "オートセーブＯＮ");
     }},
    {170, Set<&cSystemData::bCentreGlyphs, 0>},
    {181,
     [](cSystemData& s, uint32_t) {
       for (cRankingSet& set : s.RankingSets) {
         SizeTo(set.RankingKinds, kRankingKindCount);
         set.RankingKinds[3] = set.RankingKinds[4] = 0;
       }
       SizeTo(s.SystemTexts, kSystemTextCount);
       InsertAtFixedLength<std::string>(s.SystemTexts, 8, "残りHP");
       InsertAtFixedLength<std::string>(s.SystemTexts, 9, "残りSP");
     }},
    {184, Set<&cSystemData::bReplay, 1>},
    {185, Set<&cSystemData::bScoreExtraLife, 1>},
    {187,
     [](cSystemData& s, uint32_t) {
       s.nColourMode = 0;
       s.TransRed = 0;
       s.TransGreen = 177;
       s.TransBlue = 0;
     }},
    {188,
     [](cSystemData& s, uint32_t) {
       s.bStoryRetryResetsVars = s.bChallengeRetryResetsVars = s.bFreeRetryResetsVars = 1;
     }},
    {191,
     [](cSystemData& s, uint32_t) {
       s.UnlimitedLives = {0, 0, 0, 1};
       s.bStoryRetryPrompt = 0;
       s.bMapShowsLives = 0;
     }},
    {192, Set<&cSystemData::bTestRetryResetsVars, 1>},
    {193,
     [](cSystemData& s, uint32_t) {
       SizeTo(s.SystemTexts, kSystemTextCount);
       InsertAtFixedLength<std::string>(s.SystemTexts, 22, "リトライ");
       InsertAtFixedLength<std::string>(s.SystemTexts, 23, "マップへ戻る");
     }},
    {201,
     [](cSystemData& s, uint32_t) {
       SizeTo(s.CarryMask, kCarryGroupCount);
       InsertAtFixedLength<uint8_t>(s.CarryMask, 14, 0);
     }},
    {202, [](cSystemData& s, uint32_t) { s.ScreenBgmLoop = {1, 1, 1, 1}; }},
    {205, Set<&cSystemData::nFontFace, kDefaultFontFace>},
    {210,
     [](cSystemData& s, uint32_t) {
       SizeTo(s.CarryMask, kCarryGroupCount);
       InsertAtFixedLength<uint8_t>(s.CarryMask, 9, 0);
     }},
    {214, Set<&cSystemData::Compat214, 1>},
    {224, [](cSystemData& s, uint32_t) { s.bStoryPauseRetry = s.bChallengePauseRetry = 0; }},
    {261, Set<&cSystemData::Compat261, 1>},
    {272, Set<&cSystemData::bKeepDefeated, 0>},
    {286,
     [](cSystemData& s, uint32_t) {
       SizeTo(s.IniEntries, kIniEntryCount);
       InsertAtFixedLength(s.IniEntries, kIniDirect3D, NumberEntry("Direct3D", 1));
       if (s.IniEntries[kIniVSync].nIniValue >= 3) s.IniEntries[kIniVSync].nIniValue = 2;
     }},
    {287, Set<&cSystemData::bInvincibleTint, 0>},
    {289, [](cSystemData& s, uint32_t) { s.bColourCycle = s.nColourMode == 0 ? 1 : 0; }},
    {501, [](cSystemData& s, uint32_t) { s.ForgetMask.assign(kCarryGroupCount, 0); }},
    {515, Set<&cSystemData::nColourCycleStep, 16>},
    {525, Set<&cSystemData::Compat525, 1>},
    {555, Set<&cSystemData::Compat555, 1>},
    {567,
     [](cSystemData& s, uint32_t) {
       SizeTo(s.IniEntries, kIniEntryCount);
       InsertAtFixedLength(s.IniEntries, 4, NumberEntry("DD_VideoStretch", 0));
     }},
    {568,
     [](cSystemData& s, uint32_t) {
       SizeTo(s.IniEntries, kIniEntryCount);
       InsertAtFixedLength(s.IniEntries, kIniD3DFontCache, NumberEntry("D3D_FontCache", 0));
       InsertAtFixedLength(s.IniEntries, kIniDDFontCache, NumberEntry("DD_FontCache", 1));
     }},
    {587,
     [](cSystemData& s, uint32_t) {
       SizeTo(s.StatusItems, kStatusItemCount);
       for (int gauge : {kStatusHP, kStatusSP}) {
         s.StatusItems[gauge].nWarnLevel = 33;
         s.StatusItems[gauge].bWarnPercent = 1;
       }
     }},
    {637, [](cSystemData& s, uint32_t version) { s.Compat637 = version <= 616 ? 1 : 0; }},
    {669, Set<&cSystemData::Compat669, 1>},
    {670,
     [](cSystemData& s, uint32_t) {
       s.nD3DDepth = 0;
       s.nDDDepth = 2;
     }},
    {672,
     [](cSystemData& s, uint32_t) {
       SizeTo(s.IniEntries, kIniEntryCount);
       s.IniEntries[kIniEnglish].SetNumber("English", 0);
     }},
    {677, Set<&cSystemData::Compat677, 1>},
    {695, Set<&cSystemData::Compat695, 1>},
    {696, Set<&cSystemData::Compat696, 1>},
    {697, Set<&cSystemData::Compat697, 1>},
    {721, Set<&cSystemData::Compat721, 1>},
    {728, Set<&cSystemData::Compat728, 1>},
    {733, Set<&cSystemData::Compat733, 1>},
    {744, Set<&cSystemData::Compat744, 1>},
    {749, Set<&cSystemData::Compat749, 1>},
    {752, Set<&cSystemData::Compat752, 1>},
    {756,
     [](cSystemData& s, uint32_t) {
       SizeTo(s.SystemTexts, kSystemTextCount);
       InsertAtFixedLength<std::string>(s.SystemTexts, kTextPauseToMap, "マップへ戻る");
     }},
    {757, Set<&cSystemData::bStoryPauseToMap, 0>},
    {763, [](cSystemData& s, uint32_t) { s.Compat763A = s.Compat763B = 1; }},
    {768, Set<&cSystemData::Compat768, 1>},
    {773, Set<&cSystemData::Compat773, 1>},
    {781, Set<&cSystemData::Compat781, 1>},
    {782, Set<&cSystemData::Compat782, 1>},
    {783, Set<&cSystemData::Compat783, 1>},
};

void Upgrade(cSystemData& s, uint32_t version) {
  for (const Migration& step : kMigrations)
    if (version < step.olderThan) step.apply(s, version);
}

// ---- Fixed lengths ---------------------------------------------------------------

// Makes `list` as long as `defaults`: a short list takes the defaults of its
// missing entries, a long one loses its surplus.
template <typename T>
void FitTo(cCheckedVector<T>& list, const cCheckedVector<T>& defaults) {
  if (list.size() >= defaults.size()) {
    list.resize(defaults.size());
    return;
  }
  list.insert(list.end(), std::next(defaults.begin(), static_cast<std::ptrdiff_t>(list.size())), defaults.end());
}

// Every reader indexes these lists by fixed numbers (texts, menu rows, play
// modes, hero-state groups, screens, sounds 0 to 16 ahead of the database's
// sounds): a short list would meet the bounds guard and close the program,
// a long one would offer rows and sounds that mean nothing.
void FitListsToLength(cSystemData& s, const cSystemData& defaults) {
  FitTo(s.CarryMask, defaults.CarryMask);
  FitTo(s.ForgetMask, defaults.ForgetMask);
  FitTo(s.StatusItems, defaults.StatusItems);
  FitTo(s.StartLives, defaults.StartLives);
  FitTo(s.UnlimitedLives, defaults.UnlimitedLives);
  FitTo(s.RankingSets, defaults.RankingSets);
  for (int mode = 0; mode < kPlayModeCount; ++mode)
    FitTo(s.RankingSets[mode].RankingKinds, defaults.RankingSets[mode].RankingKinds);
  FitTo(s.SystemTexts, defaults.SystemTexts);
  FitTo(s.SystemSounds, defaults.SystemSounds);
  FitTo(s.ScreenBgm, defaults.ScreenBgm);
  FitTo(s.ScreenBgmLoop, defaults.ScreenBgmLoop);
  FitTo(s.TitleMenu, defaults.TitleMenu);
  FitTo(s.SaveMenu, defaults.SaveMenu);
  FitTo(s.OptionMenu, defaults.OptionMenu);
  FitTo(s.RegisterModes, defaults.RegisterModes);
  FitTo(s.IniEntries, defaults.IniEntries);
}

}  // namespace

void cSystemData::Reset() { *this = cSystemData(); }

// File order. The version a field first appears in does not grow along the
// order: fields were added wherever they fitted.
void cSystemData::RegisterFields(FieldRegistrar& r, uint32_t version) {
  const auto from = [&](uint32_t first, auto& field) {
    if (version >= first) r.Field(field);
  };
  from(185, bScoreExtraLife);
  from(0, nExtraLifeScore);
  from(0, bPauseHidesStage);
  from(0, bFontOutline);
  from(205, nFontFace);
  from(170, bCentreGlyphs);
  from(113, bKeepTestPlayFlows);
  from(184, bReplay);
  from(157, bTitleMenuPicture);
  from(0, bLivesCarryOver);
  from(191, bStoryRetryPrompt);
  from(191, bMapShowsLives);
  from(0, nChallengeStages);
  from(0, bAllChallengesOpen);
  from(167, bMapShowsScore);
  from(167, bSlotsShowTotal);
  from(188, bStoryRetryResetsVars);
  from(224, bStoryPauseRetry);
  from(167, bChallengeShowsScore);
  from(167, bChallengeShowsTotal);
  from(188, bChallengeRetryResetsVars);
  from(224, bChallengePauseRetry);
  from(188, bFreeRetryResetsVars);
  from(192, bTestRetryResetsVars);
  from(187, nColourMode);
  from(187, TransRed);
  from(187, TransGreen);
  from(187, TransBlue);
  from(214, Compat214);
  if (version >= 221 && version < 260) r.DroppedInt32();
  from(261, Compat261);
  from(272, bKeepDefeated);
  from(287, bInvincibleTint);
  from(515, nColourCycleStep);
  from(289, bColourCycle);
  from(757, bStoryPauseToMap);
  from(525, Compat525);
  from(555, Compat555);
  from(637, Compat637);
  from(669, Compat669);
  from(677, Compat677);
  from(695, Compat695);
  from(696, Compat696);
  from(697, Compat697);
  from(721, Compat721);
  from(728, Compat728);
  from(733, Compat733);
  from(744, Compat744);
  from(749, Compat749);
  from(752, Compat752);
  from(763, Compat763A);
  from(763, Compat763B);
  from(768, Compat768);
  from(773, Compat773);
  from(781, Compat781);
  from(782, Compat782);
  from(783, Compat783);
  from(670, nD3DDepth);
  from(670, nDDDepth);
  r.String(GameTitle);
}

// A list that the file's version does not carry keeps its content; the
// upgrade steps then adjust it.
void cSystemData::Load(DataReader& in) {
  cRecord::Load(in);
  const uint32_t version = in.version();
  const cSystemData fixed;  // the length of every list
  ReadValueList(in, CarryMask);
  if (version >= 501) ReadValueList(in, ForgetMask);
  ReadKeptList(in, StatusItems, fixed.StatusItems.size());
  ReadValueList(in, StartLives);
  if (version >= 191) ReadValueList(in, UnlimitedLives);
  if (version >= 186) ReadKeptList(in, RankingSets, fixed.RankingSets.size());
  ReadKeptList(in, SystemTexts, fixed.SystemTexts.size());
  ReadKeptList(in, SystemSounds, fixed.SystemSounds.size());
  ReadValueList(in, ScreenBgm);
  if (version >= 202) ReadValueList(in, ScreenBgmLoop);
  ReadKeptList(in, TitleMenu, fixed.TitleMenu.size());
  ReadKeptList(in, SaveMenu, fixed.SaveMenu.size());
  ReadKeptList(in, OptionMenu, fixed.OptionMenu.size());
  if (version >= 674) ReadKeptList(in, RegisterModes, fixed.RegisterModes.size());
  ReadKeptList(in, IniEntries, fixed.IniEntries.size());
  Upgrade(*this, version);
  FitListsToLength(*this, fixed);
}

void cSystemData::Save(DataWriter& out) {
  cRecord::Save(out);
  WriteValueList(out, CarryMask);
  WriteValueList(out, ForgetMask);
  WriteRecordList(out, StatusItems);
  WriteValueList(out, StartLives);
  WriteValueList(out, UnlimitedLives);
  WriteRecordList(out, RankingSets);
  WriteStringList(out, SystemTexts);
  WriteStringList(out, SystemSounds);
  WriteValueList(out, ScreenBgm);
  WriteValueList(out, ScreenBgmLoop);
  WriteRecordList(out, TitleMenu);
  WriteRecordList(out, SaveMenu);
  WriteRecordList(out, OptionMenu);
  WriteStringList(out, RegisterModes);
  WriteRecordList(out, IniEntries);
}

void cSystemData::Normalize(uint32_t bgmCount) {
  for (int32_t& music : ScreenBgm) ResetBeyond(music, bgmCount);
}

int32_t cSystemData::StartLivesFor(int playMode) const {
  return UnlimitedLives[playMode] != 0 ? kUnlimitedLives : StartLives[playMode];
}

bool LoadSystemData(cSystemData& system, const char* path, uint32_t bgmCount) {
  if (!LoadFile(system, path)) return false;
  system.Normalize(bgmCount);
  return true;
}
