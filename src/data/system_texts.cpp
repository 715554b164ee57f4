/*
 * Builds the default menus, texts, masks and switches of a new project, and loads, saves and
 * measures the status-bar items. Most lists have no keys: an element's position is its meaning,
 * matching the enums and play modes in the header. For the status bar, StatusItemWidth measures
 * one item and StatusBarGap sums those widths to find the even spacing.
 */
#include "data/system_texts.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

#include "support/text_format.h"

namespace {

// Width of the status bar's strip that the items share.
constexpr int32_t kStatusBarWidth = 638;
constexpr int32_t kStatusCharWidth = 16;

cCheckedVector<cCmd> MenuOf(std::initializer_list<const char*> labels) {
  cCheckedVector<cCmd> menu;
  for (const char* label : labels) menu.emplace_back().label = label;
  return menu;
}

// One byte per carry group, 1 for those listed and 0 for the rest; a group must lie in 0 to 24.
cCheckedVector<uint8_t> MaskOf(std::initializer_list<int> setGroups) {
  cCheckedVector<uint8_t> mask(kCarryGroupCount, 0);
  for (int group : setGroups) mask[group] = 1;
  return mask;
}

bool IsGauge(int index) { return index == kStatusHP || index == kStatusSP; }

}  // namespace

// ---- Status items ----------------------------------------------------------

void cStatusItem::RegisterFields(FieldRegistrar& r, uint32_t version) {
  r.Field(bItemShown);
  r.Field(bItemIcon);
  r.Field(nItemDigits);
  if (version >= 204) r.Field(bGaugeNumber);
  // Each test must match the version that introduced the field. A version 300 record has the gauge
  // switch but no warning fields, so its label follows directly.
  if (version >= 587) {
    r.Field(nWarnLevel);
    r.Field(bWarnPercent);
  }
  r.String(ItemLabel);
}

void cStatusItem::Load(DataReader& in) {
  cRecord::Load(in);
  // Gauges printed their value before the switch existed.
  if (in.version() < 204) bGaugeNumber = 1;
}

// A value equal to the threshold already counts as low.
bool cStatusItem::IsGaugeLow(int32_t value, int32_t maximum) const {
  if (bWarnPercent == 0) return nWarnLevel >= value;
  if (maximum == 0) return false;
  // The 100.0 keeps the product out of int32 and the fraction in the result: 1 of 3 is 33.3
  // percent, so a threshold of 33 is not yet reached.
  return nWarnLevel >= value * 100.0 / maximum;
}

// The digit count is not applied here: 12345 in a 3-digit item comes back with all five digits.
std::string cStatusItem::ValueText(int32_t value, bool unlimited) const {
  std::string text(bItemIcon != 0 ? std::string_view() : ItemLabel.view());
  return text + (unlimited ? "-" : std::to_string(value));
}

int64_t StatusItemWidth(const cStatusItem& item, int index) {
  if (item.bItemShown == 0) return 0;
  const int64_t head =
      item.bItemIcon != 0 ? kStatusCharWidth : int64_t{CountChars(item.ItemLabel.c_str())} * kStatusCharWidth;
  // A gauge ignores its digit count. An item with an icon and 4 digits takes 16 + 64 = 80 pixels.
  return head + (IsGauge(index) ? kGaugeWidth : int64_t{item.nItemDigits} * kStatusCharWidth);
}

int32_t StatusBarGap(const cCheckedVector<cStatusItem>& items) {
  int64_t shown = 0;
  int64_t widths = 0;
  int index = 0;
  for (const cStatusItem& item : items) {
    if (item.bItemShown != 0) ++shown;
    // The index advances for hidden items too, because IsGauge recognises a gauge by its position.
    widths += StatusItemWidth(item, index++);
  }
  // One more gap than shown items, so the divisor is at least 1. The default items take 80 + 64 +
  // 66 + 66 + 48 = 324 pixels, leaving 314 / 6 = 52 per gap.
  const int64_t gap = (kStatusBarWidth - widths) / (shown + 1);
  return static_cast<int32_t>(
      std::clamp<int64_t>(gap, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// ---- Ranking switches ------------------------------------------------------

void cRankingSet::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) { r.Field(bRankingOn); }

void cRankingSet::Load(DataReader& in) {
  cRecord::Load(in);
  ReadValueList(in, RankingKinds);
}

// The kinds follow the record image, in the order Load reads them.
void cRankingSet::Save(DataWriter& out) {
  cRecord::Save(out);
  WriteValueList(out, RankingKinds);
}

// ---- Defaults ----------------------------------------------------------------

cCheckedVector<std::string> DefaultSystemTexts() {
  // The order is that of SystemTextIndex; a text added or moved here needs the same change there.
  return {
      "ワールド",
      "ステージ",
      "スコア",
      "ハイスコア",
      "トータルスコア",
      "スコア",
      "残り時間",
      "クリア時間",
      "残りHP",
      "残りSP",
      "ステージに挑む",
      "やっぱりやめる",
      "セーブする",
      "やっぱりやめる",
      "オートセーブＯＮ",
      "オートセーブＯＦＦ",
      "保存先が不明です！一度は「セーブ」して下さい！",
      "タイトルへ戻る",
      "やっぱりやめる",
      "しゅうりょう",
      "つづける",
      "リトライ",
      "",
      "リトライ",
      "マップへ戻る",
      "Vキーでジャンルの切り替え",
      "スペースキーでタイトルへ戻る",
      "スペースキーで終了",
      "F3キーでランキングへ登録",
  };
}

cCheckedVector<cCmd> DefaultTitleMenu() {
  return MenuOf({"はじめから", "つづきから", "チャレンジ", "フリー", "リプレイ", "オプション", "しゅうりょう"});
}

cCheckedVector<cCmd> DefaultSaveMenu() { return MenuOf({"セーブ", "オートセーブ", "もどる", "タイトルへ"}); }

cCheckedVector<cCmd> DefaultOptionMenu() {
  return MenuOf({"BGM", "SE", "ランキング登録", "ランキング登録名", "もどる", ""});
}

cCheckedVector<std::string> DefaultRegisterModes() {
  // Same order as the values 0 to 3 of cUserOption's RankingEntryMode.
  return {"手動登録（登録名入力）", "手動登録（登録名固定）", "自動登録（登録名入力）", "自動登録（登録名固定）"};
}

cCheckedVector<cStatusItem> DefaultStatusItems() {
  struct Default {
    int32_t digits;
    const char* label;
  };
  // The gauges need no digits. Icons are on by default, so these labels appear only once an item's
  // icon is switched off.
  static constexpr Default kDefaults[kStatusItemCount] = {{4, "スコア"}, {3, "スコア"}, {0, "HP"}, {0, "SP"}, {2, "人"}};
  cCheckedVector<cStatusItem> items;
  for (const Default& preset : kDefaults) {
    cStatusItem& item = items.emplace_back();
    item.nItemDigits = preset.digits;
    item.ItemLabel = preset.label;
  }
  return items;
}

cCheckedVector<cRankingSet> DefaultRankingSets() {
  cCheckedVector<cRankingSet> sets(kPlayModeCount);
  // Every play mode but the replay records all five kinds.
  for (int mode = 0; mode < kPlayModeCount - 1; ++mode) {
    sets[mode].bRankingOn = 1;
    sets[mode].RankingKinds.Fill(1);
  }
  return sets;
}

cCheckedVector<int32_t> DefaultStartLives() { return {5, 5, 5, 99}; }
cCheckedVector<int32_t> DefaultUnlimitedLives() { return {1, 1, 1, 1}; }
cCheckedVector<uint8_t> DefaultCarryMask() { return MaskOf({0, 1, 13, 14, 16, 17, 19, 20, 21}); }
// Shares no group with the default carry mask.
cCheckedVector<uint8_t> DefaultForgetMask() { return MaskOf({11, 12}); }
// Parentheses give a count and a value; braces would make a list of two elements.
cCheckedVector<int32_t> DefaultScreenBgm() { return cCheckedVector<int32_t>(kMenuScreenCount, 0); }
cCheckedVector<uint8_t> DefaultScreenBgmLoop() { return cCheckedVector<uint8_t>(kMenuScreenCount, 1); }
cCheckedVector<std::string> DefaultSystemSounds() { return cCheckedVector<std::string>(kSystemSoundCount); }
