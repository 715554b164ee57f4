/*
 * Checks the list of ini options and the font and label tables used beside it. An option entry
 * holds a key, a kind, a number and a text, and its stored image must load back to the same
 * values. Its place in the list decides which setting it stands for, while the key is the name to
 * search for, so the tests compare defaults by index and then rename keys. Table texts are pinned
 * as hex or by fingerprint where their exact Shift-JIS bytes matter.
 */
#include "data/system_ini_entries.h"

#include <climits>

#include "data/byte_builder.h"
#include "data/sjis_fingerprint.h"
#include "test_util.h"

namespace {

using testutil::ByteBuilder;
using testutil::Hex;

// One entry is reused so that each setter meets the other's leftovers: SetNumber must leave
// "stage" in IniText, and SetText must leave 16 in nIniValue.
TEST(OptionEntryTest, SetNumberAndSetTextKeepTheOtherDefault) {
  cOptionEntry entry;
  entry.SetText("FreeStage", "stage");
  entry.SetNumber("Bpp", 16);
  EXPECT_EQ(entry.IniKey, "Bpp");
  EXPECT_EQ(entry.nIniKind, kIniKindNumber);
  EXPECT_EQ(entry.nIniValue, 16);
  EXPECT_EQ(entry.IniText, "stage");

  entry.SetText("Stage", "other");
  EXPECT_EQ(entry.IniKey, "Stage");
  EXPECT_EQ(entry.nIniKind, kIniKindText);
  EXPECT_EQ(entry.nIniValue, 16);
  EXPECT_EQ(entry.IniText, "other");
}

TEST(OptionEntryTest, ImageIsKindValueKeyText) {
  cOptionEntry entry;
  entry.SetNumber("VSync", 2);
  entry.IniText = "t";
  DataWriter out;
  entry.Save(out);
  // Each group follows its count: two numbers (kind 0, value 2), then two strings. The image holds
  // no version, which is why the reader is given 100 separately.
  const auto image = ByteBuilder().I32(2).I32(0).I32(2).I32(2).Str("VSync").Str("t").bytes();
  EXPECT_EQ(out.bytes(), image);

  cOptionEntry loaded;
  DataReader in(image, 100);
  loaded.Load(in);
  ASSERT_TRUE(in.ok());
  EXPECT_EQ(loaded.IniKey, "VSync");
  EXPECT_EQ(loaded.nIniValue, 2);
  EXPECT_EQ(loaded.IniText, "t");
}

TEST(IniEntriesTest, DefaultsNameEverySetting) {
  struct Row {
    const char* key;
    int kind;
    int32_t value;
  };
  const Row kRows[kIniEntryCount] = {
      {"Direct3D", 0, 2},     {"WindowMode", 0, 0}, {"Bpp", 0, 0},     {"VSync", 0, 2},     {"D3D_FontCache", 0, 0},
      {"DD_FontCache", 0, 1}, {"DD_VideoStretch", 0, 0}, {"ShowFps", 0, 1}, {"FreeStage", 1, 0}, {"English", 0, 0},
  };
  const cCheckedVector<cOptionEntry> entries = DefaultIniEntries();
  // Fatal on purpose, because the loop indexes entries up to kIniEntryCount.
  ASSERT_EQ(entries.size(), static_cast<size_t>(kIniEntryCount));
  for (int i = 0; i < kIniEntryCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].IniKey, kRows[i].key);
    EXPECT_EQ(entries[i].nIniKind, kRows[i].kind);
    EXPECT_EQ(entries[i].nIniValue, kRows[i].value);
    EXPECT_EQ(entries[i].IniText, "");
  }
}

TEST(IniEntriesTest, KeyIsMatchedByNameAndTheIndexDecides) {
  cCheckedVector<cOptionEntry> entries = DefaultIniEntries();
  EXPECT_EQ(FindIniEntry(entries, "FreeStage"), kIniFreeStage);
  EXPECT_EQ(FindIniEntry(entries, "vsync"), -1);  // case-sensitive
  EXPECT_EQ(FindIniEntry(entries, ""), -1);

  // A project that renames entry 0 moves the back-end setting to its name.
  entries[kIniDirect3D].IniKey = "Renderer";
  EXPECT_EQ(FindIniEntry(entries, "Renderer"), kIniDirect3D);
  EXPECT_EQ(FindIniEntry(entries, "Direct3D"), -1);

  // Two entries of one name: the first decides.
  entries[kIniEnglish].IniKey = "Bpp";
  EXPECT_EQ(FindIniEntry(entries, "Bpp"), kIniBpp);
}

TEST(FontNameTableTest, EveryFaceIsByteExactShiftJis) {
  testutil::SjisFingerprint fingerprint;
  for (const char* name : FontNameTable) fingerprint.Add(name);
  // The fingerprint covers the whole table in one number; the hex lines below show which bytes are
  // expected for a few faces.
  EXPECT_EQ(fingerprint.value(), 0xd5685f96u);
  EXPECT_EQ(Hex(FontNameTable[60]), "826c827220826f835383568362834e");  // ＭＳ Ｐゴシック
  EXPECT_EQ(Hex(FontNameTable[100]), "83818343838a8349");                // メイリオ
  EXPECT_EQ(Hex(FontNameTable[93]), "4847916e89708a70cedfafccdf91cc");  // HG創英角ﾎﾟｯﾌﾟ体
  EXPECT_STREQ(FontNameTable[0], "System");
}

TEST(FontNameTableTest, FaceOutsideTheTableIsTheDefaultFace) {
  struct Row {
    int32_t face;
    const char* name;
  };
  // Face 122 still counts as inside the table and gives its empty name. From 123 up, and for
  // negative numbers down to INT_MIN, the answer is entry 60.
  const Row kRows[] = {
      {0, "System"}, {60, FontNameTable[60]}, {121, "Sydnie"}, {122, ""},
      {123, FontNameTable[60]}, {-1, FontNameTable[60]}, {INT_MIN, FontNameTable[60]},
  };
  for (const Row& row : kRows) EXPECT_STREQ(FontNameOf(row.face), row.name) << row.face;
}

TEST(DisplayLabelsTest, TablesAreIndexedByValueAndEndEmpty) {
  // The hex pins the real bytes, whereas comparing with a literal only shows that both sides agree
  // under the charset of the build.
  EXPECT_EQ(Hex(ColourModeLabels[0]), "323536904628386269742920834a8389815b8370838c8362836782a082e8");
  EXPECT_STREQ(ColourModeLabels[2], "");
  EXPECT_STREQ(DDDepthLabels[2], "8bit(256色)");
  EXPECT_STREQ(DDDepthLabels[3], "");
  EXPECT_STREQ(D3DDepthLabels[1], "16bit(32768色)");
  EXPECT_STREQ(D3DDepthLabels[2], "");
}

}  // namespace
