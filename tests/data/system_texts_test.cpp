/*
 * Checks the built-in texts, menus and play-mode lists, then the records that load, measure and
 * print status bar items and store ranking sets. Default texts are compared by bytes, because
 * equal-looking literals say nothing about their encoding. Status items are followed from their
 * versioned file image through the low-gauge test and the value text to their pixel width, and the
 * widths together give the gap of the bar. Several tests start from the default lists and change
 * single fields, so they also depend on the order and values of those defaults.
 */
#include "data/system_texts.h"

#include <limits>

#include "data/byte_builder.h"
#include "data/sjis_fingerprint.h"
#include "test_util.h"

namespace {

using testutil::ByteBuilder;
using testutil::Hex;

// Also checks that each item is enabled, so the menu comparisons below cover both the labels and
// that flag. The check is non-fatal, and the full list is still returned for comparison.
std::vector<std::string> LabelsOf(const cCheckedVector<cCmd>& menu) {
  std::vector<std::string> labels;
  for (const cCmd& item : menu) {
    EXPECT_EQ(item.enabled, 1) << item.label;
    labels.emplace_back(item.label);
  }
  return labels;
}

TEST(SystemTextsTest, DefaultTextsAreByteExactShiftJis) {
  const cCheckedVector<std::string> texts = DefaultSystemTexts();
  ASSERT_EQ(texts.size(), static_cast<size_t>(kSystemTextCount));
  testutil::SjisFingerprint fingerprint;
  for (const std::string& text : texts) fingerprint.Add(text);
  EXPECT_EQ(fingerprint.value(), 0x354a2fcdu);
  EXPECT_EQ(Hex(texts[kTextNoSaveSlot]),
            "95db91b690e682aa957396be82c582b7814988ea937882cd8175835a815b8375817682b582c489ba82b382a28149");
  // kTextRankingKind is the first index of a run of texts, and the kind is added to it; this is
  // the text of kind 3.
  EXPECT_EQ(Hex(texts[kTextRankingKind + 3]), "8e6382e84850");  // 残りHP
  EXPECT_EQ(texts[kTextPauseToMap], "");
  EXPECT_EQ(Hex(texts[kTextRetryPromptToMap]), "837d8362837682d696df82e9");  // マップへ戻る
  EXPECT_EQ(texts[kTextRegisterHint], "F3キーでランキングへ登録");
}

TEST(SystemTextsTest, DefaultMenusAndRegisterModes) {
  using Labels = std::vector<std::string>;
  EXPECT_EQ(LabelsOf(DefaultTitleMenu()),
            (Labels{"はじめから", "つづきから", "チャレンジ", "フリー", "リプレイ", "オプション", "しゅうりょう"}));
  EXPECT_EQ(LabelsOf(DefaultSaveMenu()), (Labels{"セーブ", "オートセーブ", "もどる", "タイトルへ"}));
  EXPECT_EQ(Hex(DefaultSaveMenu()[1].label), "8349815b8367835a815b8375");
  // The last item has an empty label but is still an enabled item, so the list has six entries,
  // not five.
  EXPECT_EQ(LabelsOf(DefaultOptionMenu()), (Labels{"BGM", "SE", "ランキング登録", "ランキング登録名", "もどる", ""}));
  const cCheckedVector<std::string> modes = DefaultRegisterModes();
  ASSERT_EQ(modes.size(), 4u);
  EXPECT_EQ(Hex(modes[0]), "8ee893ae936f985e8169936f985e96bc93fc97cd816a");  // 手動登録（登録名入力）
  EXPECT_EQ(modes[3], "自動登録（登録名固定）");
}

TEST(SystemTextsTest, DefaultPlayModeListsAndMasks) {
  const cCheckedVector<cStatusItem> items = DefaultStatusItems();
  // Guards the indexing below, which runs up to kStatusItemCount.
  ASSERT_EQ(items.size(), 5u);
  const int32_t digits[] = {4, 3, 0, 0, 2};
  const char* labels[] = {"スコア", "スコア", "HP", "SP", "人"};
  for (int i = 0; i < kStatusItemCount; ++i) {
    EXPECT_EQ(items[i].bItemShown, 1);
    EXPECT_EQ(items[i].bItemIcon, 1);
    EXPECT_EQ(items[i].nItemDigits, digits[i]);
    EXPECT_EQ(items[i].bGaugeNumber, 0);
    EXPECT_EQ(items[i].ItemLabel, labels[i]);
  }
  EXPECT_EQ(Hex(items[kStatusLives].ItemLabel), "906c");

  const cCheckedVector<cRankingSet> sets = DefaultRankingSets();
  ASSERT_EQ(sets.size(), 4u);
  for (int mode = 0; mode < 4; ++mode) {
    const uint8_t on = mode < 3 ? 1 : 0;
    EXPECT_EQ(sets[mode].bRankingOn, on);
    // Parentheses give five copies of the switch value; braces would make a two-element list. The
    // fourth mode has its ranking off and its kinds cleared as well.
    EXPECT_EQ(sets[mode].RankingKinds, cCheckedVector<uint8_t>(5, on));
  }
  EXPECT_EQ(DefaultStartLives(), (cCheckedVector<int32_t>{5, 5, 5, 99}));
  EXPECT_EQ(DefaultUnlimitedLives(), (cCheckedVector<int32_t>{1, 1, 1, 1}));
  // Both masks have 25 entries. The forget mask sets indexes 11 and 12, where this one holds 0, so
  // no entry is both carried and forgotten.
  EXPECT_EQ(DefaultCarryMask(), (cCheckedVector<uint8_t>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                          1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(DefaultForgetMask(), (cCheckedVector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1,
                                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(DefaultScreenBgm(), (cCheckedVector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(DefaultScreenBgmLoop(), (cCheckedVector<uint8_t>{1, 1, 1, 1}));
  EXPECT_EQ(DefaultSystemSounds(), cCheckedVector<std::string>(17));
}

TEST(StatusItemTest, FieldsComeWithTheirVersions) {
  cStatusItem item;
  // The layout is the count of numbers, their size in bytes and the count of strings: 3 x 4 = 12,
  // then 4 x 4 = 16 from 204 and 6 x 4 = 24 from 587. Each change is tested on both sides of its
  // version.
  EXPECT_EQ(LayoutOf(item, 203), (RecordLayout{3, 12, 1}));
  EXPECT_EQ(LayoutOf(item, 204), (RecordLayout{4, 16, 1}));
  EXPECT_EQ(LayoutOf(item, 586), (RecordLayout{4, 16, 1}));
  EXPECT_EQ(LayoutOf(item, 587), (RecordLayout{6, 24, 1}));
}

TEST(StatusItemTest, FilesBefore204PrintTheGaugeValue) {
  struct Row {
    uint32_t version;
    std::vector<uint8_t> image;
    int32_t gaugeNumber;
  };
  // The numbers are shown, icon, digits and, from 204, the gauge number. The 203 image has no
  // fourth number, so the expected 1 is supplied by loading; the 204 image stores 0 and must keep
  // it.
  const Row kRows[] = {
      {203, ByteBuilder().I32(3).I32(1).I32(0).I32(5).I32(1).Str("HP").bytes(), 1},
      {204, ByteBuilder().I32(4).I32(1).I32(0).I32(5).I32(0).I32(1).Str("HP").bytes(), 0},
  };
  for (const Row& row : kRows) {
    cStatusItem item;
    DataReader in(row.image, row.version);
    item.Load(in);
    ASSERT_TRUE(in.ok());
    EXPECT_EQ(item.bGaugeNumber, row.gaugeNumber) << row.version;
    EXPECT_EQ(item.bItemIcon, 0);
    EXPECT_EQ(item.nItemDigits, 5);
    EXPECT_EQ(item.ItemLabel, "HP");
  }
}

TEST(StatusItemTest, GaugeLowTest) {
  struct Row {
    int32_t warnLevel, percent, value, maximum;
    bool low;
  };
  // With a percentage the test is value x 100 / maximum <= level, so 30 of 200 gives 15 <= 25 and
  // is low. A maximum of 0 has to be answered before that division.
  const Row kRows[] = {
      {33, 1, 33, 100, true},   // 33 x 100 / 100 = 33 <= 33
      {33, 1, 34, 100, false},
      {25, 1, 30, 200, true},   // 15 percent
      {10, 0, 10, 500, true},   // an absolute threshold ignores the maximum
      {10, 0, 11, 0, false},
      {33, 1, 0, 0, false},     // a percentage of nothing is never low
      {33, 1, 5, 0, false},
  };
  for (const Row& row : kRows) {
    cStatusItem item;
    item.nWarnLevel = row.warnLevel;
    item.bWarnPercent = row.percent;
    EXPECT_EQ(item.IsGaugeLow(row.value, row.maximum), row.low)
        << row.warnLevel << " " << row.percent << " " << row.value << "/" << row.maximum;
  }
}

TEST(StatusItemTest, ValueTextShowsLabelOrIconAndUnlimitedLives) {
  // The default item shows an icon, so the text is the number alone. Once bItemIcon is 0, the
  // label goes in front.
  cStatusItem lives = DefaultStatusItems()[kStatusLives];
  EXPECT_EQ(lives.ValueText(3, false), "3");
  EXPECT_EQ(lives.ValueText(kUnlimitedLives, true), "-");
  lives.bItemIcon = 0;
  EXPECT_EQ(lives.ValueText(3, false), "人3");
  EXPECT_EQ(lives.ValueText(kUnlimitedLives, true), "人-");
}

TEST(StatusItemTest, StatusBarSpacesShownItemsEvenly) {
  cCheckedVector<cStatusItem> items = DefaultStatusItems();
  // Icons: 16 + 4 x 16, 16 + 3 x 16, 16 + 50 twice, 16 + 2 x 16.
  const int32_t widths[] = {80, 64, 66, 66, 48};
  for (int i = 0; i < kStatusItemCount; ++i) EXPECT_EQ(StatusItemWidth(items[i], i), widths[i]) << i;
  // Five shown items have six gaps, counting both ends: 638 - 324 = 314, and 314 / 6 = 52 rounded
  // down.
  EXPECT_EQ(StatusBarGap(items), (638 - 324) / 6);

  // A hidden item loses both its width and its gap, so the divisor falls to 5: 638 - 276 = 362,
  // giving 72. Label width goes by characters, not bytes: "HP" and "人" both take two bytes in
  // Shift-JIS but measure 32 and 16.
  items[kStatusScore].bItemShown = 0;
  items[kStatusHP].bItemIcon = 0;                 // "HP": two characters
  items[kStatusLives].bItemIcon = 0;              // "人": one double-byte character
  EXPECT_EQ(StatusItemWidth(items[kStatusScore], kStatusScore), 0);
  EXPECT_EQ(StatusItemWidth(items[kStatusHP], kStatusHP), 32 + 50);
  EXPECT_EQ(StatusItemWidth(items[kStatusLives], kStatusLives), 16 + 32);
  EXPECT_EQ(StatusBarGap(items), (638 - (80 + 82 + 66 + 48)) / 5);
}

// Digit counts come from System.dat unchecked: extreme ones must neither
// overflow nor wrap the gap to the other sign.
TEST(StatusItemTest, StatusBarTakesExtremeDigitCounts) {
  cCheckedVector<cStatusItem> items = DefaultStatusItems();
  items[kStatusScore].nItemDigits = std::numeric_limits<int32_t>::max();
  items[kStatusLives].nItemDigits = std::numeric_limits<int32_t>::max();
  // The result is 2^35, which needs 64 bits. The int64_t factor keeps the expected value itself
  // from overflowing int.
  EXPECT_EQ(StatusItemWidth(items[kStatusScore], kStatusScore), 16 + int64_t{16} * std::numeric_limits<int32_t>::max());
  // Two such widths put the true gap near -11.45 thousand million, so it is clamped to the lowest
  // int32. The smallest digit counts give negative widths and clamp at the other end.
  EXPECT_EQ(StatusBarGap(items), std::numeric_limits<int32_t>::min());
  items[kStatusScore].nItemDigits = std::numeric_limits<int32_t>::min();
  items[kStatusLives].nItemDigits = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(StatusBarGap(items), std::numeric_limits<int32_t>::max());
}

TEST(RankingSetTest, ImageIsSwitchThenKindBytes) {
  cRankingSet set = DefaultRankingSets()[0];
  DataWriter out;
  set.Save(out);
  // One number (the switch), no strings, then the length of the kind list and one byte for each
  // kind.
  EXPECT_EQ(out.bytes(), ByteBuilder().I32(1).I32(1).I32(0).I32(5).Bytes({1, 1, 1, 1, 1}).bytes());

  cRankingSet loaded;
  // Three kinds instead of five: the length comes from the file, not from the defaults.
  DataReader in(ByteBuilder().I32(1).I32(1).I32(0).I32(3).Bytes({1, 0, 1}).bytes(), 500);
  loaded.Load(in);
  ASSERT_TRUE(in.ok());
  EXPECT_EQ(loaded.bRankingOn, 1);
  EXPECT_EQ(loaded.RankingKinds, (cCheckedVector<uint8_t>{1, 0, 1}));
}

}  // namespace
