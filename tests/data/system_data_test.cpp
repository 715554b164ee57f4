/*
 * Checks how the System.dat record loads, upgrades, saves and rejects damage, using a second
 * description of the format that is written out here. A table of raw fields drives both sides:
 * SystemDatImage writes the bytes of a file of a chosen version from it, and ExpectedField derives
 * from it what the record must hold afterwards. Most loads start from a poisoned record, so that a
 * value Load fails to set is noticed. The upgrade tests run a table of steps, each on a file one
 * version older than the step. The last tests feed cut, oversized or too new data and check that
 * it is refused.
 */
#include "data/system_data.h"

#include <string>
#include <vector>

#include "data/byte_builder.h"
#include "data/data_file.h"
#include "test_util.h"

namespace {

using testutil::ByteBuilder;

// ---- The file format, written out independently of the code under test ----

// What Load gives a field that the file does not carry, where that is not one
// fixed number.
constexpr int32_t kOnWhenPaletteMode = -100;  // 1 when nColourMode is 0, else 0
// Both marks are negative, so they cannot be mistaken for a plain value in the older column, where
// the values run from 0 to 177. ExpectedField turns them into 0 or 1.
constexpr int32_t kOnUpTo616 = -200;          // 1 for files up to version 616, else 0

// One raw field of System.dat: the version that first carries it, the value
// older files load with, and the member it lands in (none for the int32 that
// files of versions 221 to 259 carry and that is thrown away).
struct FieldRow {
  // Serves as the key for RowOf and as the label in failure messages, so it has to be unique
  // within the table.
  const char* name;
  uint32_t from;
  int32_t older;
  // A row sets number or byte, not both. Which one is set also decides whether the image writes
  // four bytes or one.
  int32_t cSystemData::*number = nullptr;
  uint8_t cSystemData::*byte = nullptr;
  uint32_t until = UINT32_MAX;  // first version without the field

  // The range is half open: the dropped int32 has from 221 and until 260, so version 259 still
  // carries it and version 260 does not.
  bool CarriedAt(uint32_t version) const { return version >= from && version < until; }
  // Such a row still takes up four bytes and counts as a field in the file, but there is no member
  // to compare.
  bool dropped() const { return number == nullptr && byte == nullptr; }
};

// File order.
const FieldRow kFields[] = {
    {"bScoreExtraLife", 185, 1, &cSystemData::bScoreExtraLife},
    {"nExtraLifeScore", 0, 0, &cSystemData::nExtraLifeScore},
    {"bPauseHidesStage", 0, 0, &cSystemData::bPauseHidesStage},
    {"bFontOutline", 0, 0, &cSystemData::bFontOutline},
    {"nFontFace", 205, 60, &cSystemData::nFontFace},
    {"bCentreGlyphs", 170, 0, &cSystemData::bCentreGlyphs},
    {"bKeepTestPlayFlows", 113, 0, &cSystemData::bKeepTestPlayFlows},
    {"bReplay", 184, 1, &cSystemData::bReplay},
    {"bTitleMenuPicture", 157, 0, &cSystemData::bTitleMenuPicture},
    {"bLivesCarryOver", 0, 0, &cSystemData::bLivesCarryOver},
    {"bStoryRetryPrompt", 191, 0, &cSystemData::bStoryRetryPrompt},
    {"bMapShowsLives", 191, 0, &cSystemData::bMapShowsLives},
    {"nChallengeStages", 0, 0, &cSystemData::nChallengeStages},
    {"bAllChallengesOpen", 0, 0, &cSystemData::bAllChallengesOpen},
    {"bMapShowsScore", 167, 1, &cSystemData::bMapShowsScore},
    {"bSlotsShowTotal", 167, 1, &cSystemData::bSlotsShowTotal},
    {"bStoryRetryResetsVars", 188, 1, &cSystemData::bStoryRetryResetsVars},
    {"bStoryPauseRetry", 224, 0, &cSystemData::bStoryPauseRetry},
    {"bChallengeShowsScore", 167, 1, &cSystemData::bChallengeShowsScore},
    {"bChallengeShowsTotal", 167, 1, &cSystemData::bChallengeShowsTotal},
    {"bChallengeRetryResetsVars", 188, 1, &cSystemData::bChallengeRetryResetsVars},
    {"bChallengePauseRetry", 224, 0, &cSystemData::bChallengePauseRetry},
    {"bFreeRetryResetsVars", 188, 1, &cSystemData::bFreeRetryResetsVars},
    {"bTestRetryResetsVars", 192, 1, &cSystemData::bTestRetryResetsVars},
    {"nColourMode", 187, 0, &cSystemData::nColourMode},
    {"TransRed", 187, 0, nullptr, &cSystemData::TransRed},
    {"TransGreen", 187, 177, nullptr, &cSystemData::TransGreen},
    {"TransBlue", 187, 0, nullptr, &cSystemData::TransBlue},
    {"Compat214", 214, 1, &cSystemData::Compat214},
    {"(dropped)", 221, 0, nullptr, nullptr, 260},
    {"Compat261", 261, 1, &cSystemData::Compat261},
    {"bKeepDefeated", 272, 0, &cSystemData::bKeepDefeated},
    {"bInvincibleTint", 287, 0, &cSystemData::bInvincibleTint},
    {"nColourCycleStep", 515, 16, &cSystemData::nColourCycleStep},
    {"bColourCycle", 289, kOnWhenPaletteMode, &cSystemData::bColourCycle},
    {"bStoryPauseToMap", 757, 0, &cSystemData::bStoryPauseToMap},
    {"Compat525", 525, 1, &cSystemData::Compat525},
    {"Compat555", 555, 1, &cSystemData::Compat555},
    {"Compat637", 637, kOnUpTo616, &cSystemData::Compat637},
    {"Compat669", 669, 1, &cSystemData::Compat669},
    {"Compat677", 677, 1, &cSystemData::Compat677},
    {"Compat695", 695, 1, &cSystemData::Compat695},
    {"Compat696", 696, 1, &cSystemData::Compat696},
    {"Compat697", 697, 1, &cSystemData::Compat697},
    {"Compat721", 721, 1, &cSystemData::Compat721},
    {"Compat728", 728, 1, &cSystemData::Compat728},
    {"Compat733", 733, 1, &cSystemData::Compat733},
    {"Compat744", 744, 1, &cSystemData::Compat744},
    {"Compat749", 749, 1, &cSystemData::Compat749},
    {"Compat752", 752, 1, &cSystemData::Compat752},
    {"Compat763A", 763, 1, &cSystemData::Compat763A},
    {"Compat763B", 763, 1, &cSystemData::Compat763B},
    {"Compat768", 768, 1, &cSystemData::Compat768},
    {"Compat773", 773, 1, &cSystemData::Compat773},
    {"Compat781", 781, 1, &cSystemData::Compat781},
    {"Compat782", 782, 1, &cSystemData::Compat782},
    {"Compat783", 783, 1, &cSystemData::Compat783},
    {"nD3DDepth", 670, 0, &cSystemData::nD3DDepth},
    {"nDDDepth", 670, 2, &cSystemData::nDDDepth},
};
// The rows follow the file order, which is not the order of the versions: nColourCycleStep from
// 515 stands before bColourCycle from 289. Sorting the rows by version would therefore build wrong
// images.
constexpr size_t kFieldRows = std::size(kFields);

// An unknown name records a failure that does not stop the test, and the caller then goes on with
// row 0. The result is thus always a valid index.
size_t RowOf(const std::string& name) {
  for (size_t i = 0; i < kFieldRows; ++i)
    if (name == kFields[i].name) return i;
  ADD_FAILURE() << "no field " << name;
  return 0;
}

// A value no default and no upgrade step gives, so that a field that Load
// leaves alone shows.
constexpr int32_t kPoison = -7;
// The byte members need a poison of their own, because -7 does not fit in a uint8_t.
constexpr uint8_t kPoisonByte = 0xEE;

// Each row gets its own number, so that two swapped fields show up. Byte rows count from 100 to
// stay within a byte: TransRed in row 25 gets 125, while nColourMode in row 24 gets 1024.
int32_t Marker(size_t row) { return kFields[row].byte != nullptr ? static_cast<int32_t>(100 + row) : static_cast<int32_t>(1000 + row); }

// These four structs hold list elements as plain values. They leave out the inner counts, which
// Body and PutStatusItem write around them.
struct CmdImage {
  int32_t enabled;
  std::string label;
};
// Holds all six numbers whatever the version is; PutStatusItem decides how many of them reach the
// file.
struct StatusImage {
  int32_t shown, icon, digits, gaugeNumber, warnLevel, warnPercent;
  std::string label;
};
// The kinds are a list inside a list element, so each set writes its own count before its bytes.
struct RankingImage {
  int32_t on;
  std::vector<uint8_t> kinds;
};
struct IniImage {
  int32_t kind, value;
  std::string key, text;
};

// Writes an int32 count, then calls each with every index in order; the callback writes the
// element itself. An empty list comes out as just the count 0.
template <typename Each>
void PutList(ByteBuilder& b, size_t count, Each each) {
  b.I32(static_cast<int32_t>(count));
  for (size_t i = 0; i < count; ++i) each(i);
}

// Numbers from 0, so Numbered("t", 29) gives t0 to t28. The number in a text is its position in
// the file, which makes shifts by inserted entries readable in the expected lists.
std::vector<std::string> Numbered(const char* prefix, int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) texts.push_back(testutil::NameWithNumber(prefix, i));
  return texts;
}

// Counting(100, 25) gives 100 to 124, so each byte tells the index it came from. The cast wraps
// past 255, which would make the values ambiguous.
std::vector<uint8_t> Counting(int first, int count) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(first + i));
  return bytes;
}

// The enabled flags alternate 0, 1, 0, 1, so a flag that ends up with the wrong neighbour is seen.
std::vector<CmdImage> Menu(const char* prefix, int count) {
  std::vector<CmdImage> menu;
  for (int i = 0; i < count; ++i) menu.push_back({i % 2, testutil::NameWithNumber(prefix, i)});
  return menu;
}

// Entry i has the value 10 + i and the kind i % 2, so IniKeys(10) ends with key k9, value 19 and
// text x9.
std::vector<IniImage> IniKeys(int count) {
  std::vector<IniImage> entries;
  for (int i = 0; i < count; ++i) entries.push_back({i % 2, 10 + i, testutil::NameWithNumber("k", i), testutil::NameWithNumber("x", i)});
  return entries;
}

// The image of a System.dat of any version. Its content starts with every
// list at its fixed length and no value equal to its default.
struct SystemDatImage {
  // Decides only which parts Body writes. The members below are filled in the same way for every
  // version, so content a version lacks is silently left out.
  uint32_t version;
  // Has one value for each row of kFields, including rows this version does not carry, so that the
  // same index works for both. Byte fields are held widened to int32.
  std::vector<int32_t> raw;
  std::string title = "Title";
  std::vector<uint8_t> carryMask = Counting(100, 25);
  std::vector<uint8_t> forgetMask = Counting(50, 25);
  // The warning levels 20 to 24 differ from the 33 of the upgrade step, so a level read from the
  // file is not confused with one that was filled in.
  std::vector<StatusImage> statusItems = {
      {0, 0, 10, 1, 20, 0, "s0"}, {1, 0, 11, 1, 21, 1, "s1"}, {0, 0, 12, 1, 22, 0, "s2"},
      {1, 0, 13, 1, 23, 1, "s3"}, {0, 0, 14, 1, 24, 0, "s4"}};
  std::vector<int32_t> startLives = {3, 4, 6, 7};
  std::vector<int32_t> unlimitedLives = {0, 1, 0, 1};
  // The first kind of each set is the set's own index, which tells the sets apart.
  std::vector<RankingImage> rankingSets = {{0, {0, 1, 0, 1, 2}}, {1, {1, 1, 0, 1, 2}}, {0, {2, 1, 0, 1, 2}}, {1, {3, 1, 0, 1, 2}}};
  std::vector<std::string> texts = Numbered("t", 29);
  std::vector<std::string> sounds = Numbered("se", 17);
  std::vector<int32_t> screenBgm = {1, 2, 3, 4};
  std::vector<uint8_t> screenBgmLoop = {0, 1, 0, 1};
  std::vector<CmdImage> titleMenu = Menu("m", 7);
  std::vector<CmdImage> saveMenu = Menu("s", 4);
  std::vector<CmdImage> optionMenu = Menu("o", 6);
  std::vector<std::string> registerModes = Numbered("r", 4);
  std::vector<IniImage> ini = IniKeys(10);

  explicit SystemDatImage(uint32_t fileVersion) : version(fileVersion) {
    for (size_t row = 0; row < kFieldRows; ++row) raw.push_back(Marker(row));
  }

  // Lets a test replace a marker before the image is written. The rows for version 289 need this,
  // since the marker 1024 of nColourMode is neither 0 nor 1. For a row the version does not carry,
  // a change has no effect on the bytes.
  int32_t& Raw(const std::string& name) { return raw[RowOf(name)]; }

  // Everything after the version word.
  std::vector<uint8_t> Body() const {
    ByteBuilder b;
    // The count comes before the fields, so the rows are walked once to count and once to write.
    // Both walks must use the same test, or the count would not match the data. Version 0 gives 6
    // fields.
    size_t carried = 0;
    for (const FieldRow& field : kFields) carried += field.CarriedAt(version) ? 1 : 0;
    b.I32(static_cast<int32_t>(carried));
    for (size_t row = 0; row < kFieldRows; ++row) {
      // A skipped field leaves no gap; the next carried one follows directly.
      if (!kFields[row].CarriedAt(version)) continue;
      if (kFields[row].byte != nullptr)
        b.I8(static_cast<int8_t>(raw[row]));
      else
        b.I32(raw[row]);
    }
    // The title closes the leading record as its only string, so a string count of 1 stands before
    // it.
    b.I32(1).Str(title);

    // From here on the lists follow in file order. A list is written without any tag, so one that
    // a version should lack would be read as the next list.
    PutList(b, carryMask.size(), [&](size_t i) { b.Bytes({carryMask[i]}); });
    if (version >= 501) PutList(b, forgetMask.size(), [&](size_t i) { b.Bytes({forgetMask[i]}); });
    PutList(b, statusItems.size(), [&](size_t i) { PutStatusItem(b, statusItems[i]); });
    PutList(b, startLives.size(), [&](size_t i) { b.I32(startLives[i]); });
    if (version >= 191) PutList(b, unlimitedLives.size(), [&](size_t i) { b.I32(unlimitedLives[i]); });
    if (version >= 186)
      PutList(b, rankingSets.size(), [&](size_t i) {
        // A set is a small record of one number and no strings, followed by its own list of kinds.
        b.I32(1).I32(rankingSets[i].on).I32(0).I32(static_cast<int32_t>(rankingSets[i].kinds.size()));
        b.Bytes(rankingSets[i].kinds);
      });
    PutList(b, texts.size(), [&](size_t i) { b.Str(texts[i]); });
    PutList(b, sounds.size(), [&](size_t i) { b.Str(sounds[i]); });
    PutList(b, screenBgm.size(), [&](size_t i) { b.I32(screenBgm[i]); });
    if (version >= 202) PutList(b, screenBgmLoop.size(), [&](size_t i) { b.Bytes({screenBgmLoop[i]}); });
    // The three menus share one layout and must be written in this order, since nothing in the
    // bytes names them.
    for (const std::vector<CmdImage>* menu : {&titleMenu, &saveMenu, &optionMenu})
      PutList(b, menu->size(), [&](size_t i) { b.I32(1).I32((*menu)[i].enabled).I32(1).Str((*menu)[i].label); });
    if (version >= 674) PutList(b, registerModes.size(), [&](size_t i) { b.Str(registerModes[i]); });
    // Each entry has two counted groups: two numbers, then two strings.
    PutList(b, ini.size(), [&](size_t i) { b.I32(2).I32(ini[i].kind).I32(ini[i].value).I32(2).Str(ini[i].key).Str(ini[i].text); });
    return b.bytes();
  }

  // Puts the version word in front, as LoadSystemData expects from a file on disk. LoadImage uses
  // Body instead and hands the version to the reader separately.
  std::string File() const {
    ByteBuilder b;
    b.U32(version).Bytes(Body());
    return b.text();
  }

 private:
  void PutStatusItem(ByteBuilder& b, const StatusImage& item) const {
    // The item grows with the version: 3 numbers before 204, 4 up to 586 and 6 from 587 on. The
    // number of fields is written first, and the lines below have to match it.
    const int32_t fields = version >= 587 ? 6 : version >= 204 ? 4 : 3;
    b.I32(fields).I32(item.shown).I32(item.icon).I32(item.digits);
    if (fields >= 4) b.I32(item.gaugeNumber);
    if (fields == 6) b.I32(item.warnLevel).I32(item.warnPercent);
    b.I32(1).Str(item.label);
  }
};

// A record whose raw fields hold kPoison, and whose lists that older files
// lack hold content no default and no upgrade step has.
cSystemData Poisoned() {
  cSystemData s;
  // The pointer to member picks the target of each row; the dropped row has neither and changes
  // nothing.
  for (const FieldRow& field : kFields) {
    if (field.number != nullptr) s.*field.number = kPoison;
    if (field.byte != nullptr) s.*field.byte = kPoisonByte;
  }
  // Three bytes are too few on purpose: a version before 501 must replace them with 25 zeros, not
  // extend them.
  s.ForgetMask = {9, 9, 9};
  s.UnlimitedLives = {7, 7, 7, 7};
  // Three kinds are fewer than the five Load fills up to, so the tail shows what ran. The step for
  // 181 gives 0, 0, while plain filling gives 1, 1 in the first three sets and 0, 0 in the last.
  for (cRankingSet& set : s.RankingSets) set.RankingKinds = {9, 9, 9};
  s.ScreenBgmLoop = {9, 9};
  // One entry of four, so the upgrade row for 674 can show that it is kept and only the missing
  // three are added.
  s.RegisterModes = {"old"};
  return s;
}

// Carries the reader's verdict along with the record, because the reader itself ends with
// LoadImage.
struct Loaded {
  cSystemData data;
  bool ok;
};

// The start record is taken by value, so the caller's object stays as it was, and the default
// builds a fresh poisoned record for each call.
Loaded LoadImage(const SystemDatImage& image, cSystemData start = Poisoned()) {
  DataReader in(image.Body(), image.version, "System.dat");
  start.Load(in);
  return {start, in.ok()};
}

// Gives the saved bytes without the version word, which is why they compare directly with Body.
// Comparing two records this way covers what Save writes and nothing else.
std::vector<uint8_t> ImageOf(cSystemData& s) {
  DataWriter out;
  s.Save(out);
  return out.bytes();
}

// Copies just the labels into a plain vector, so one EXPECT_EQ checks both order and length. Keys
// and Values do the same for the ini entries.
std::vector<std::string> Labels(const cCheckedVector<cCmd>& menu) {
  std::vector<std::string> labels;
  for (const cCmd& item : menu) labels.emplace_back(item.label);
  return labels;
}

std::vector<std::string> Keys(const cCheckedVector<cOptionEntry>& entries) {
  std::vector<std::string> keys;
  for (const cOptionEntry& entry : entries) keys.emplace_back(entry.IniKey);
  return keys;
}

std::vector<int32_t> Values(const cCheckedVector<cOptionEntry>& entries) {
  std::vector<int32_t> values;
  for (const cOptionEntry& entry : entries) values.push_back(entry.nIniValue);
  return values;
}

// What the loaded field of `row` must hold.
int32_t ExpectedField(const SystemDatImage& image, size_t row) {
  const FieldRow& field = kFields[row];
  // A carried field must equal what the image holds; the older value counts only for a version
  // outside the row's range.
  if (field.CarriedAt(image.version)) return image.raw[row];
  switch (field.older) {
    case kOnWhenPaletteMode: {
      // A version before 187 does not carry the mode either, and it then counts as 0, so
      // bColourCycle is 1. From 187 to 288 the image's own mode decides: the marker 1024 gives 0.
      const size_t mode = RowOf("nColourMode");
      return (kFields[mode].CarriedAt(image.version) ? image.raw[mode] : 0) == 0 ? 1 : 0;
    }
    case kOnUpTo616:
      // Matters for versions below 637, since later files carry the field: 616 gives 1, while 617
      // to 636 give 0.
      return image.version <= 616 ? 1 : 0;
    default:
      return field.older;
  }
}

void ExpectRawFields(const cSystemData& s, const SystemDatImage& image) {
  for (size_t row = 0; row < kFieldRows; ++row) {
    const FieldRow& field = kFields[row];
    // The dropped int32 is still tested indirectly: if Load did not consume its four bytes, the
    // fields after it would be shifted and miss their markers.
    if (field.dropped()) continue;
    // The byte is widened without a sign, so one comparison serves both kinds of field.
    const int32_t actual = field.byte != nullptr ? s.*field.byte : s.*field.number;
    EXPECT_EQ(actual, ExpectedField(image, row)) << field.name << " at version " << image.version;
  }
}

// ---- Layout and round trips ---------------------------------------------------

TEST(SystemDataTest, EveryVersionCarriesItsFieldsInFileOrder) {
  // Runs through every number up to and including the current version, not just the ones with a
  // step, so both sides of each from and until are met.
  for (uint32_t version = 0; version <= CurDataVersion; ++version) {
    const SystemDatImage image(version);
    Loaded loaded = LoadImage(image);
    // Fatal on purpose: after a failed load the comparisons below would only add noise. It ends
    // the whole loop, not just this version.
    ASSERT_TRUE(loaded.ok) << version;
    ExpectRawFields(loaded.data, image);
    EXPECT_EQ(loaded.data.GameTitle, "Title");

    // Starts with no fields, no bytes and a 1 that stays the same for every version, as the title
    // does. Version 0 ends with 6 fields and 24 bytes.
    RecordLayout expected{0, 0, 1};
    for (const FieldRow& field : kFields) {
      // The dropped int32 passes this check from 221 to 259, so the layout has to count it as one
      // field of four bytes.
      if (!field.CarriedAt(version)) continue;
      ++expected.fields;
      expected.bytes += field.byte != nullptr ? 1 : 4;
    }
    EXPECT_EQ(LayoutOf(loaded.data, version), expected) << version;
  }
}

TEST(SystemDataTest, CurrentFileRoundTripsByteForByte) {
  const SystemDatImage image(CurDataVersion);
  Loaded loaded = LoadImage(image);
  ASSERT_TRUE(loaded.ok);
  // Holds only because each list in the image already has its fixed length; a list that Load
  // padded or cut would save differently.
  EXPECT_EQ(ImageOf(loaded.data), image.Body());

  const cSystemData& s = loaded.data;
  // Equal bytes alone would not reveal a Load and a Save that mix up two members in the same way,
  // so values are also checked by name. Here 100 + 24 gives 124.
  EXPECT_EQ(s.CarryMask[24], 124);
  EXPECT_EQ(s.ForgetMask[0], 50);
  EXPECT_EQ(s.StatusItems[3].nWarnLevel, 23);
  EXPECT_EQ(s.StatusItems[4].ItemLabel, "s4");
  EXPECT_EQ(s.UnlimitedLives[1], 1);
  EXPECT_EQ(s.RankingSets[3].RankingKinds[0], 3);
  EXPECT_EQ(s.SystemTexts[28], "t28");
  EXPECT_EQ(s.SystemSounds[16], "se16");
  EXPECT_EQ(s.ScreenBgm[3], 4);
  EXPECT_EQ(s.TitleMenu[6].label, "m6");
  EXPECT_EQ(s.SaveMenu[1].enabled, 1);
  EXPECT_EQ(s.RegisterModes[3], "r3");
  EXPECT_EQ(s.IniEntries[9].IniText, "x9");
}

TEST(SystemDataTest, DefaultRecordHoldsANewProjectAndSavesThroughAFile) {
  testutil::ScratchDir dir;
  // Declared after dir, so it is destroyed first, while the directory object still exists.
  const testutil::CurrentDirectoryScope inProject(dir.path());
  cSystemData defaults;
  EXPECT_EQ(defaults.nFontFace, 60);
  EXPECT_EQ(defaults.nExtraLifeScore, 100);
  EXPECT_EQ(defaults.nChallengeStages, 40);
  EXPECT_EQ(defaults.nColourCycleStep, 16);
  EXPECT_EQ(defaults.nDDDepth, 2);
  // These three defaults differ from what the upgrade gives: a file before 157 loads the picture
  // flag as 0, one before 192 loads the test-play flag as 1, and one before 783 loads Compat783 as
  // 1. Defaults and upgrade values must not be merged.
  EXPECT_EQ(defaults.bTitleMenuPicture, 1);
  EXPECT_EQ(defaults.bTestRetryResetsVars, 0);
  EXPECT_EQ(defaults.Compat783, 0);
  EXPECT_EQ(defaults.SystemTexts.size(), 29u);
  EXPECT_EQ(defaults.IniEntries[kIniDirect3D].nIniValue, 2);

  const std::string path = (dir / "System.dat").string();
  ASSERT_TRUE(SaveFile(defaults, path.c_str()));
  // Starting from poison shows that the values come from the file and not from the constructor.
  cSystemData loaded = Poisoned();
  // With a music count of 1 only the number 0 passes, so the comparison below also needs the
  // default music numbers to be 0.
  ASSERT_TRUE(LoadSystemData(loaded, path.c_str(), 1));
  EXPECT_EQ(ImageOf(loaded), ImageOf(defaults));

  // Changes a string, a list and a number, so that Reset has one of each kind to restore.
  loaded.GameTitle = "changed";
  loaded.SystemTexts.clear();
  loaded.Compat525 = 1;
  loaded.Reset();
  EXPECT_EQ(ImageOf(loaded), ImageOf(defaults));
}

TEST(SystemDataTest, StringListsKeepCarriageReturnsAndRecordStringsLoseThem) {
  SystemDatImage image(CurDataVersion);
  // The title and the menu label are strings inside a counted record, and Load takes the carriage
  // returns out of them. The texts are a bare list of strings and must keep theirs, although the
  // same call loads them all.
  image.title = "A\r\nB";
  image.texts[0] = "C\r\nD";
  image.titleMenu[0].label = "E\rF";
  Loaded loaded = LoadImage(image);
  ASSERT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.data.GameTitle, "A\nB");
  EXPECT_EQ(loaded.data.SystemTexts[0], "C\r\nD");
  EXPECT_EQ(loaded.data.TitleMenu[0].label, "EF");
}

// ---- Upgrading older files ---------------------------------------------------------

// One upgrade step: a file of the version just below the step, changed as the
// row needs, and what the record holds after the load. The steps after the
// row's own also run, so each row also shows that the steps before it did not.
struct MigrationRow {
  // The image gets version olderThan - 1, the newest one the step still applies to.
  uint32_t olderThan;
  const char* what;
  // Plain function pointers, so the lambdas in the table must not capture anything.
  void (*shape)(SystemDatImage& image);
  void (*check)(const cSystemData& s);
};

// For steps that need nothing special in the file; the standard image then goes in with just its
// version lowered.
void AsIs(SystemDatImage&) {}

// Field and value are template arguments, so each use is an ordinary function that fits the check
// pointer of a row.
template <auto Field, int32_t Value>
void Is(const cSystemData& s) {
  EXPECT_EQ(s.*Field, Value);
}

// The expected lists are end results, after all later steps and the final cut to the fixed length.
// A new step that inserts into a list therefore changes the expected values of older rows too.
// Steps that depend on content have one row per case, as 289 does.
const MigrationRow kMigrationRows[] = {
    {113, "test-play flows", AsIs, Is<&cSystemData::bKeepTestPlayFlows, 0>},
    {157, "title picture", AsIs, Is<&cSystemData::bTitleMenuPicture, 0>},
    {167, "score displays", AsIs,
     [](const cSystemData& s) {
       EXPECT_EQ(s.bMapShowsScore, 1);
       EXPECT_EQ(s.bSlotsShowTotal, 1);
       EXPECT_EQ(s.bChallengeShowsScore, 1);
       EXPECT_EQ(s.bChallengeShowsTotal, 1);
     }},
    {168, "carry mask gains group 16", AsIs,
     [](const cSystemData& s) {
       // 168 puts 1 at 16, 201 a 0 at 14, 210 a 0 at 9; each loses the last byte.
       EXPECT_EQ(s.CarryMask, (cCheckedVector<uint8_t>{100, 101, 102, 103, 104, 105, 106, 107, 108, 0, 109, 110, 111,
                                                       112, 113, 0, 114, 115, 1, 116, 117, 118, 119, 120, 121}));
     }},
    {169, "save menu and texts gain the autosave",
     [](SystemDatImage& image) {
       // The disabled B is the entry right after the insertion point, so a flag that does not move
       // with its label is noticed.
       image.saveMenu = {{1, "A"}, {0, "B"}, {1, "C"}};
       image.texts = Numbered("t", 21);
     },
     [](const cSystemData& s) {
       // The new item goes in at index 1 and is enabled; B moves to index 2 and keeps its 0.
       EXPECT_EQ(Labels(s.SaveMenu), (std::vector<std::string>{"A", "オートセーブ", "B", "C"}));
       EXPECT_EQ(s.SaveMenu[1].enabled, 1);
       EXPECT_EQ(s.SaveMenu[2].enabled, 0);
       // Four steps add to the 21 texts: 169 adds 3, 181 adds 2, 193 adds 2 and 756 adds 1. That
       // makes exactly 29, so nothing is cut.
       EXPECT_EQ(s.SystemTexts,
                 (cCheckedVector<std::string>{"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "残りHP", "残りSP",
                                              "t8", "t9", "t10", "t11", "オートセーブＯＮ", "オートセーブＯＦＦ",
                                              "保存先が不明です！一度は「セーブ」して下さい！", "t12", "t13", "t14",
                                              "t15", "t16", "マップへ戻る", "リトライ", "マップへ戻る", "t17", "t18",
                                              "t19", "t20"}));
     }},
    {170, "centred glyphs", AsIs, Is<&cSystemData::bCentreGlyphs, 0>},
    {181, "two more ranking kinds and their names", [](SystemDatImage& image) { image.texts = Numbered("t", 25); },
     [](const cSystemData& s) {
       // The sets come from before the load; the file has none.
       for (const cRankingSet& set : s.RankingSets) EXPECT_EQ(set.RankingKinds, (cCheckedVector<uint8_t>{9, 9, 9, 0, 0}));
       // Here 25 texts gain 2, 2 and 1, which makes 30. The list is cut to 29, so t24 is gone.
       EXPECT_EQ(s.SystemTexts,
                 (cCheckedVector<std::string>{"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "残りHP", "残りSP",
                                              "t8", "t9", "t10", "t11", "t12", "t13", "t14", "t15", "t16", "t17",
                                              "t18", "t19", "マップへ戻る", "リトライ", "マップへ戻る", "t20", "t21",
                                              "t22", "t23"}));
     }},
    {184, "replays", AsIs, Is<&cSystemData::bReplay, 1>},
    {185, "extra lives for score", AsIs, Is<&cSystemData::bScoreExtraLife, 1>},
    {186, "ranking sets before the file carries them", AsIs,
     [](const cSystemData& s) {
       // Kept from before the load, then filled up to five kinds.
       for (int mode = 0; mode < 4; ++mode)
         EXPECT_EQ(s.RankingSets[mode].RankingKinds, (cCheckedVector<uint8_t>{9, 9, 9, uint8_t(mode < 3), uint8_t(mode < 3)}));
     }},
    {187, "palette mode and transparent colour", AsIs,
     [](const cSystemData& s) {
       // The image has other markers in these rows, but version 186 does not write them, so the
       // values must come from the step.
       EXPECT_EQ(s.nColourMode, 0);
       EXPECT_EQ(s.TransRed, 0);
       EXPECT_EQ(s.TransGreen, 177);
       EXPECT_EQ(s.TransBlue, 0);
     }},
    {188, "retries reset variables", AsIs,
     [](const cSystemData& s) {
       EXPECT_EQ(s.bStoryRetryResetsVars, 1);
       EXPECT_EQ(s.bChallengeRetryResetsVars, 1);
       EXPECT_EQ(s.bFreeRetryResetsVars, 1);
     }},
    {191, "unlimited lives and the retry prompt", AsIs,
     [](const cSystemData& s) {
       // Replaces the four 7s of the poisoned record completely; the fourth mode alone starts as
       // unlimited.
       EXPECT_EQ(s.UnlimitedLives, (cCheckedVector<int32_t>{0, 0, 0, 1}));
       EXPECT_EQ(s.bStoryRetryPrompt, 0);
       EXPECT_EQ(s.bMapShowsLives, 0);
     }},
    {192, "test-play retry", AsIs, Is<&cSystemData::bTestRetryResetsVars, 1>},
    {193, "retry prompt texts", AsIs,
     [](const cSystemData& s) {
       // The step inserts two texts at index 22. The one for 756 then goes in front of them at the
       // same index, so three new texts stand together and t26 to t28 are cut.
       EXPECT_EQ(s.SystemTexts,
                 (cCheckedVector<std::string>{"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9", "t10",
                                              "t11", "t12", "t13", "t14", "t15", "t16", "t17", "t18", "t19", "t20",
                                              "t21", "マップへ戻る", "リトライ", "マップへ戻る", "t22", "t23", "t24",
                                              "t25"}));
     }},
    {201, "carry mask gains group 14", AsIs,
     [](const cSystemData& s) {
       // The 0 this step puts at 14 ends up at 15, because the step for 210 then inserts another 0
       // at 9. Two bytes drop off the end, so the last one is 122 and not 124.
       EXPECT_EQ(s.CarryMask, (cCheckedVector<uint8_t>{100, 101, 102, 103, 104, 105, 106, 107, 108, 0, 109, 110, 111,
                                                       112, 113, 0, 114, 115, 116, 117, 118, 119, 120, 121, 122}));
     }},
    {202, "menu music loops", AsIs, [](const cSystemData& s) { EXPECT_EQ(s.ScreenBgmLoop, (cCheckedVector<uint8_t>{1, 1, 1, 1})); }},
    {205, "font face", AsIs, Is<&cSystemData::nFontFace, 60>},
    {210, "carry mask gains group 9", AsIs,
     [](const cSystemData& s) {
       // Only one insertion is left to run, so just the last byte, 124, is lost.
       EXPECT_EQ(s.CarryMask, (cCheckedVector<uint8_t>{100, 101, 102, 103, 104, 105, 106, 107, 108, 0, 109, 110, 111,
                                                       112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123}));
     }},
    {214, "Compat214", AsIs, Is<&cSystemData::Compat214, 1>},
    {224, "pause retry items", AsIs,
     [](const cSystemData& s) {
       EXPECT_EQ(s.bStoryPauseRetry, 0);
       EXPECT_EQ(s.bChallengePauseRetry, 0);
     }},
    {261, "Compat261", AsIs, Is<&cSystemData::Compat261, 1>},
    {272, "defeated characters", AsIs, Is<&cSystemData::bKeepDefeated, 0>},
    {286, "System.ini gains Direct3D; VSync 4 becomes 2",
     [](SystemDatImage& image) {
       // Nine keys plus those of the steps for 286, 567, 568 and 672 exceed the ten places, so k5
       // to k8 are missing from the result.
       image.ini = IniKeys(9);
       image.ini[2].value = 4;  // VSync, third before Direct3D came first
     },
     [](const cSystemData& s) {
       EXPECT_EQ(Keys(s.IniEntries), (std::vector<std::string>{"Direct3D", "k0", "k1", "k2", "D3D_FontCache",
                                                               "DD_FontCache", "DD_VideoStretch", "k3", "k4", "English"}));
       // Without the change the fourth value would be the 4 set above. The others keep 10 + i,
       // which shows that the step touches no other key.
       EXPECT_EQ(Values(s.IniEntries), (std::vector<int32_t>{1, 10, 11, 2, 0, 1, 0, 13, 14, 0}));
       EXPECT_EQ(s.IniEntries[0].nIniKind, kIniKindNumber);
     }},
    {286, "VSync 3 becomes 2, 2 stays",
     [](SystemDatImage& image) {
       // Five keys plus the five added ones make exactly ten, so nothing is cut in this case.
       image.ini = IniKeys(5);
       image.ini[1].value = 2;
       image.ini[2].value = 3;
     },
     [](const cSystemData& s) {
       // Direct3D goes in front, so what the image holds at 1 and 2 is found at 2 and 3.
       EXPECT_EQ(s.IniEntries[2].nIniValue, 2);
       EXPECT_EQ(s.IniEntries[3].nIniValue, 2);
     }},
    {287, "invincible tint", AsIs, Is<&cSystemData::bInvincibleTint, 0>},
    {289, "palette cycling in palette mode", [](SystemDatImage& image) { image.Raw("nColourMode") = 0; },
     Is<&cSystemData::bColourCycle, 1>},
    {289, "no palette cycling in 24-bit mode", [](SystemDatImage& image) { image.Raw("nColourMode") = 1; },
     Is<&cSystemData::bColourCycle, 0>},
    {501, "forget mask", AsIs, [](const cSystemData& s) { EXPECT_EQ(s.ForgetMask, cCheckedVector<uint8_t>(25, 0)); }},
    {515, "colour cycle step", AsIs, Is<&cSystemData::nColourCycleStep, 16>},
    {525, "Compat525", AsIs, Is<&cSystemData::Compat525, 1>},
    {555, "Compat555", AsIs, Is<&cSystemData::Compat555, 1>},
    {567, "System.ini gains DD_VideoStretch", [](SystemDatImage& image) { image.ini = IniKeys(6); },
     [](const cSystemData& s) {
       // DD_VideoStretch is inserted at index 4. The two font caches of the next step go in at the
       // same index, so they end up before it.
       EXPECT_EQ(Keys(s.IniEntries), (std::vector<std::string>{"k0", "k1", "k2", "k3", "D3D_FontCache", "DD_FontCache",
                                                               "DD_VideoStretch", "k4", "k5", "English"}));
       EXPECT_EQ(Values(s.IniEntries), (std::vector<int32_t>{10, 11, 12, 13, 0, 1, 0, 14, 15, 0}));
     }},
    {568, "System.ini gains the font caches", [](SystemDatImage& image) { image.ini = IniKeys(7); },
     [](const cSystemData& s) {
       // The file is of version 567, so DD_VideoStretch is not added again, and k4 follows the
       // font caches directly.
       EXPECT_EQ(Keys(s.IniEntries), (std::vector<std::string>{"k0", "k1", "k2", "k3", "D3D_FontCache", "DD_FontCache",
                                                               "k4", "k5", "k6", "English"}));
     }},
    {587, "gauge warnings", AsIs,
     [](const cSystemData& s) {
       // Items 2 and 3 get a level of 33 in percent. The image's own levels 20 to 24 do not
       // matter, because a file of version 586 writes only four numbers for each item.
       const int32_t warn[] = {0, 0, 33, 33, 0};
       for (int i = 0; i < 5; ++i) {
         EXPECT_EQ(s.StatusItems[i].nWarnLevel, warn[i]) << i;
         EXPECT_EQ(s.StatusItems[i].bWarnPercent, warn[i] != 0 ? 1 : 0) << i;
         // The digits come from the file, so the step must add the warning without replacing the
         // item.
         EXPECT_EQ(s.StatusItems[i].nItemDigits, 10 + i) << i;
       }
     }},
    {587, "a short status list grows to five", [](SystemDatImage& image) { image.statusItems.resize(3); },
     [](const cSystemData& s) {
       // Fatal, because the lines below index items 3 and 4, which the file did not hold. It
       // leaves only this check function; the loop over the rows goes on.
       ASSERT_EQ(s.StatusItems.size(), 5u);
       EXPECT_EQ(s.StatusItems[2].ItemLabel, "s2");
       EXPECT_EQ(s.StatusItems[3].nWarnLevel, 33);
       EXPECT_EQ(s.StatusItems[3].bWarnPercent, 1);
       EXPECT_EQ(s.StatusItems[4].nWarnLevel, 0);
     }},
    {617, "Compat637 on up to 616", AsIs, Is<&cSystemData::Compat637, 1>},
    {621, "Compat637 off from 617", AsIs, Is<&cSystemData::Compat637, 0>},
    {669, "Compat669", AsIs, Is<&cSystemData::Compat669, 1>},
    {670, "colour depths", AsIs,
     [](const cSystemData& s) {
       EXPECT_EQ(s.nD3DDepth, 0);
       EXPECT_EQ(s.nDDDepth, 2);
     }},
    {672, "System.ini gains English", [](SystemDatImage& image) { image.ini = IniKeys(9); },
     [](const cSystemData& s) {
       // With nine keys in the file the new one becomes the tenth and last, so the length is right
       // without a cut.
       EXPECT_EQ(Keys(s.IniEntries), (std::vector<std::string>{"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "English"}));
       EXPECT_EQ(s.IniEntries[kIniEnglish].nIniKind, kIniKindNumber);
       EXPECT_EQ(s.IniEntries[kIniEnglish].nIniValue, 0);
     }},
    {674, "registration modes before the file carries them", AsIs,
     [](const cSystemData& s) {
       // The entry from before the load stays at index 0, and the defaults fill only the places
       // after it.
       EXPECT_EQ(s.RegisterModes, (cCheckedVector<std::string>{"old", "手動登録（登録名固定）", "自動登録（登録名入力）",
                                                               "自動登録（登録名固定）"}));
     }},
    {677, "Compat677", AsIs, Is<&cSystemData::Compat677, 1>},
    {695, "Compat695", AsIs, Is<&cSystemData::Compat695, 1>},
    {696, "Compat696", AsIs, Is<&cSystemData::Compat696, 1>},
    {697, "Compat697", AsIs, Is<&cSystemData::Compat697, 1>},
    {721, "Compat721", AsIs, Is<&cSystemData::Compat721, 1>},
    {728, "Compat728", AsIs, Is<&cSystemData::Compat728, 1>},
    {733, "Compat733", AsIs, Is<&cSystemData::Compat733, 1>},
    {744, "Compat744", AsIs, Is<&cSystemData::Compat744, 1>},
    {749, "Compat749", AsIs, Is<&cSystemData::Compat749, 1>},
    {752, "Compat752", AsIs, Is<&cSystemData::Compat752, 1>},
    {756, "pause menu back-to-map text", AsIs,
     [](const cSystemData& s) {
       // Looks on both sides of the insertion at 22: t21 stays, t22 moves to 23, and the last
       // place holds t27 because t28 is cut.
       EXPECT_EQ(s.SystemTexts[21], "t21");
       EXPECT_EQ(s.SystemTexts[22], "マップへ戻る");
       EXPECT_EQ(s.SystemTexts[23], "t22");
       EXPECT_EQ(s.SystemTexts[28], "t27");
     }},
    {757, "pause back-to-map item", AsIs, Is<&cSystemData::bStoryPauseToMap, 0>},
    {763, "Compat763A and B", AsIs,
     [](const cSystemData& s) {
       EXPECT_EQ(s.Compat763A, 1);
       EXPECT_EQ(s.Compat763B, 1);
     }},
    {768, "Compat768", AsIs, Is<&cSystemData::Compat768, 1>},
    {773, "Compat773", AsIs, Is<&cSystemData::Compat773, 1>},
    {781, "Compat781", AsIs, Is<&cSystemData::Compat781, 1>},
    {782, "Compat782", AsIs, Is<&cSystemData::Compat782, 1>},
    {783, "Compat783", AsIs, Is<&cSystemData::Compat783, 1>},
};

TEST(SystemDataTest, EachUpgradeStepChangesTheFilesBeforeIt) {
  for (const MigrationRow& row : kMigrationRows) {
    // Several rows share a version, so the trace names the step as well.
    SCOPED_TRACE(std::to_string(row.olderThan) + ": " + row.what);
    SystemDatImage image(row.olderThan - 1);
    // Has to run before the load, since Body reads the image's members only when LoadImage asks
    // for the bytes.
    row.shape(image);
    Loaded loaded = LoadImage(image);
    // A fatal failure here ends the test, so the rows after the failing one are not tried.
    ASSERT_TRUE(loaded.ok);
    row.check(loaded.data);
  }
}

TEST(SystemDataTest, Version100FileUpgradesToTheCurrentLists) {
  SystemDatImage image(100);
  // What such a file holds: the texts, keys and menu items of its time.
  image.texts = {"ワールド", "ステージ", "スコア", "ハイスコア", "トータルスコア", "スコア", "残り時間",
                 "クリア時間", "ステージに挑む", "やっぱりやめる", "セーブする", "やっぱりやめる",
                 "タイトルへ戻る", "やっぱりやめる", "しゅうりょう", "つづける", "リトライ",
                 "Vキーでジャンルの切り替え", "スペースキーでタイトルへ戻る", "スペースキーで終了",
                 "F3キーでランキングへ登録"};
  // Three menu items, since this version lies before the autosave step; that step brings the list
  // to four.
  image.saveMenu = {{1, "セーブ"}, {1, "もどる"}, {1, "タイトルへ"}};
  // Five keys of their time. The later steps add five more, which gives the ten of the current
  // list.
  image.ini = {{0, 1, "WindowMode", ""}, {0, 16, "Bpp", ""}, {0, 5, "VSync", ""}, {0, 0, "ShowFps", ""},
               {1, 0, "FreeStage", "stage"}};
  // 22 bytes plus the three inserted groups make 25, so this mask loses nothing and ends with 121.
  image.carryMask = Counting(100, 22);
  // Starts from a default record instead of a poisoned one, because lists missing from the file
  // keep what was there before and are then compared with real content.
  Loaded loaded = LoadImage(image, cSystemData());
  ASSERT_TRUE(loaded.ok);
  const cSystemData& s = loaded.data;
  ExpectRawFields(s, image);

  cCheckedVector<std::string> texts = DefaultSystemTexts();
  // The one text that is set apart from the defaults: the upgrade puts in its own wording here.
  // The other 28 must equal those of a new project.
  texts[kTextPauseToMap] = "マップへ戻る";
  EXPECT_EQ(s.SystemTexts, texts);
  EXPECT_EQ(Labels(s.SaveMenu), Labels(DefaultSaveMenu()));
  EXPECT_EQ(Keys(s.IniEntries), Keys(DefaultIniEntries()));
  // VSync goes from 5 to 2, while WindowMode and Bpp keep 1 and 16 although they move up by one
  // place.
  EXPECT_EQ(Values(s.IniEntries), (std::vector<int32_t>{1, 1, 16, 2, 0, 1, 0, 0, 0, 0}));
  // FreeStage moves from index 4 to its place in the current list and must take its kind and text
  // along.
  EXPECT_EQ(s.IniEntries[kIniFreeStage].nIniKind, kIniKindText);
  EXPECT_EQ(s.IniEntries[kIniFreeStage].IniText, "stage");
  EXPECT_EQ(s.CarryMask, (cCheckedVector<uint8_t>{100, 101, 102, 103, 104, 105, 106, 107, 108, 0, 109, 110, 111, 112,
                                                  113, 0, 114, 115, 1, 116, 117, 118, 119, 120, 121}));
  EXPECT_EQ(s.ForgetMask, cCheckedVector<uint8_t>(25, 0));
  EXPECT_EQ(s.UnlimitedLives, (cCheckedVector<int32_t>{0, 0, 0, 1}));
  EXPECT_EQ(s.ScreenBgmLoop, (cCheckedVector<uint8_t>{1, 1, 1, 1}));
  for (int mode = 0; mode < 4; ++mode)
    EXPECT_EQ(s.RankingSets[mode].RankingKinds, (cCheckedVector<uint8_t>{uint8_t(mode < 3), uint8_t(mode < 3),
                                                                          uint8_t(mode < 3), 0, 0}));
  for (int i = 0; i < kStatusItemCount; ++i) {
    // A file this old writes three numbers for each item, so this 1 is not read from it.
    EXPECT_EQ(s.StatusItems[i].bGaugeNumber, 1);
    EXPECT_EQ(s.StatusItems[i].nWarnLevel, i == kStatusHP || i == kStatusSP ? 33 : 0);
  }
}

// ---- Lists of the wrong length and music numbers --------------------------------

TEST(SystemDataTest, FixedListsArePaddedWithDefaultsOrCut) {
  // The current version, so no upgrade step runs and only the fitting of lengths is tested. The
  // lists below are made too short, too long or empty.
  SystemDatImage image(CurDataVersion);
  image.texts = Numbered("t", 20);
  image.sounds = Numbered("se", 18);
  image.carryMask = Counting(100, 3);
  image.forgetMask = Counting(50, 30);
  image.statusItems.resize(2);
  image.startLives = {8};
  image.unlimitedLives = {};
  // Wrong on both levels: two sets instead of four, with one and six kinds instead of five.
  image.rankingSets = {{1, {7}}, {1, {7, 7, 7, 7, 7, 7}}};
  image.screenBgm = {1};
  image.screenBgmLoop = {0, 0, 0, 0, 0};
  image.titleMenu = Menu("m", 9);
  image.saveMenu = {};
  image.optionMenu = Menu("o", 2);
  image.registerModes = {"r0"};
  image.ini = IniKeys(3);
  Loaded loaded = LoadImage(image);
  ASSERT_TRUE(loaded.ok);
  const cSystemData& s = loaded.data;
  // The reference for padding. The load starts from a poisoned record, so the filled places must
  // come from the defaults and not from the old content.
  const cSystemData d;

  ASSERT_EQ(s.SystemTexts.size(), 29u);
  EXPECT_EQ(s.SystemTexts[19], "t19");
  // Padding goes by position: after 20 texts from the file, index 20 holds default text 20, not
  // the first default.
  EXPECT_EQ(s.SystemTexts[20], d.SystemTexts[20]);
  EXPECT_EQ(s.SystemTexts[28], d.SystemTexts[28]);
  EXPECT_EQ(std::vector<std::string>(s.SystemSounds), Numbered("se", 17));
  EXPECT_EQ(s.CarryMask.size(), 25u);
  EXPECT_EQ(s.CarryMask[2], 102);
  EXPECT_EQ(s.CarryMask[13], d.CarryMask[13]);
  EXPECT_EQ(std::vector<uint8_t>(s.ForgetMask), Counting(50, 25));
  ASSERT_EQ(s.StatusItems.size(), 5u);
  EXPECT_EQ(s.StatusItems[1].ItemLabel, "s1");
  EXPECT_EQ(s.StatusItems[4].ItemLabel, "人");
  // The file gives only the first mode its lives; the other three numbers are the defaults of
  // modes 1 to 3.
  EXPECT_EQ(s.StartLives, (cCheckedVector<int32_t>{8, 5, 5, 99}));
  // The file's list is empty and the record held 7s before, so the whole list has to be the
  // default.
  EXPECT_EQ(s.UnlimitedLives, d.UnlimitedLives);
  ASSERT_EQ(s.RankingSets.size(), 4u);
  // The one kind from the file stays and four 1s follow; the set with six kinds is cut to five.
  EXPECT_EQ(s.RankingSets[0].RankingKinds, (cCheckedVector<uint8_t>{7, 1, 1, 1, 1}));
  EXPECT_EQ(s.RankingSets[1].RankingKinds, (cCheckedVector<uint8_t>{7, 7, 7, 7, 7}));
  EXPECT_EQ(s.RankingSets[3].bRankingOn, 0);
  EXPECT_EQ(s.ScreenBgm, (cCheckedVector<int32_t>{1, 0, 0, 0}));
  EXPECT_EQ(s.ScreenBgmLoop, (cCheckedVector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(Labels(s.TitleMenu), (std::vector<std::string>{"m0", "m1", "m2", "m3", "m4", "m5", "m6"}));
  EXPECT_EQ(Labels(s.SaveMenu), Labels(d.SaveMenu));
  EXPECT_EQ(Labels(s.OptionMenu), (std::vector<std::string>{"o0", "o1", "ランキング登録", "ランキング登録名", "もどる", ""}));
  EXPECT_EQ(s.RegisterModes[0], "r0");
  EXPECT_EQ(s.RegisterModes[3], d.RegisterModes[3]);
  // The default keys from index 3 on complete the list. Direct3D, WindowMode and Bpp do not
  // appear, because the file's three keys take their places.
  EXPECT_EQ(Keys(s.IniEntries), (std::vector<std::string>{"k0", "k1", "k2", "VSync", "D3D_FontCache", "DD_FontCache",
                                                          "DD_VideoStretch", "ShowFps", "FreeStage", "English"}));
}

TEST(SystemDataTest, MusicNumbersOutsideTheDatabaseBecomeNone) {
  testutil::ScratchDir dir;
  const testutil::CurrentDirectoryScope inProject(dir.path());
  SystemDatImage image(CurDataVersion);
  // With a count of 5 the numbers 0 to 4 are valid. 7, -1 and also 5, which equals the count,
  // become 0, while 4 is the highest that stays.
  image.screenBgm = {7, 4, -1, 5};
  const std::string path = (dir / "System.dat").string();
  testutil::WriteFileBytes(path, image.File());
  cSystemData s;
  ASSERT_TRUE(LoadSystemData(s, path.c_str(), 5));
  EXPECT_EQ(s.ScreenBgm, (cCheckedVector<int32_t>{0, 4, 0, 0}));
}

TEST(SystemDataTest, StartLivesOfAnUnlimitedModeAreUnlimited) {
  cSystemData s;
  s.StartLives = {3, 4, 6, 7};
  s.UnlimitedLives = {0, 1, 0, 0};
  EXPECT_EQ(s.StartLivesFor(0), 3);
  // The flag wins over the stored number: mode 1 has 4 lives in the list, but they are not used.
  EXPECT_EQ(s.StartLivesFor(1), kUnlimitedLives);
  EXPECT_EQ(s.StartLivesFor(2), 6);
}

// ---- Damaged files ----------------------------------------------------------------

class SystemDataDamageTest : public testutil::LoggedTest {};

TEST_F(SystemDataDamageTest, EveryTruncationFails) {
  const std::vector<uint8_t> body = SystemDatImage(CurDataVersion).Body();
  // Starts with no bytes at all and stops one short of the full body, which would load.
  for (size_t length = 0; length < body.size(); ++length) {
    cSystemData s;
    DataReader in(std::vector<uint8_t>(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(length)),
                  CurDataVersion, "System.dat");
    s.Load(in);
    ASSERT_FALSE(in.ok()) << length;
  }
  // A file that just ends early must fail through the reader alone. The request to close is for
  // the wrong field count in the last test.
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(SystemDataDamageTest, DamagedFileLeavesTheSettingsUntouched) {
  struct Row {
    const char* what;
    std::string file;
    // The value FileTooNew must have after the load, true only for the file of a later version.
    bool tooNew = false;
  };
  SystemDatImage hugeCount(CurDataVersion);
  // With no texts, the count 0 is followed directly by the sound count 17. These eight bytes mark
  // the place of the text count.
  hugeCount.texts.clear();
  std::string huge = hugeCount.File();
  const std::string countOfNoTexts = ByteBuilder().I32(0).I32(17).text();  // texts: 0, then sounds: 17
  // Replaces just the first four bytes, the text count, and leaves the 17. The search must hit the
  // text count first; an earlier match would damage another field, and no match would make replace
  // throw.
  huge.replace(huge.find(countOfNoTexts), 4, ByteBuilder().I32(INT32_MAX).text());
  const std::string whole = SystemDatImage(CurDataVersion).File();
  SystemDatImage tooNew(CurDataVersion + 1);
  const Row kRows[] = {
      {"truncated", whole.substr(0, whole.size() - 1)},
      {"header only", whole.substr(0, 4)},
      {"shorter than its header", whole.substr(0, 3)},
      {"too new", tooNew.File(), true},
      {"huge text count", huge},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    const std::string path = (scratch_ / "System.dat").string();
    testutil::WriteFileBytes(path, row.file);
    cSystemData s;
    s.GameTitle = "kept";
    // 9 is outside the music count of 3 given below, so it would become 0 if a failed load still
    // adjusted the numbers of the kept record.
    s.ScreenBgm[0] = 9;
    EXPECT_FALSE(LoadSystemData(s, path.c_str(), 3));
    EXPECT_EQ(s.GameTitle, "kept");
    EXPECT_EQ(s.ScreenBgm[0], 9);
    // The row after the too new file expects false again, so a flag left over from the previous
    // load is noticed.
    EXPECT_EQ(FileTooNew, row.tooNew);
    // A refused file must stay on disk byte for byte as it was.
    EXPECT_EQ(testutil::ReadFileBytes(path), row.file);
  }
}

TEST_F(SystemDataDamageTest, MoreFieldsThanTheVersionHasMeetTheGuard) {
  SystemDatImage image(CurDataVersion);
  std::vector<uint8_t> body = image.Body();
  // Raises the count from 58 to 59 without adding data. The low byte of the count comes first, so
  // changing this one byte is enough.
  body[0] = static_cast<uint8_t>(body[0] + 1);  // one field more than version 785 has
  cSystemData s;
  DataReader in(body, CurDataVersion, "System.dat");
  s.Load(in);
  EXPECT_FALSE(in.ok());
  // Unlike a truncated body, a wrong field count must also ask the program to close, and must do
  // so once.
  EXPECT_EQ(CloseRequestCount(), 1);
}

}  // namespace
