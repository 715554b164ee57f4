/*
 * Pins two vocabulary tables whose order or size carries meaning. Trigger labels must keep their
 * exact sequence, and each StatusOp2Labels entry must point to the expected label table and have
 * one label for every value from its minimum to its maximum.
 */
#include "data/vocabulary.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Copies the views, not the text, so that tables of different lengths can be compared as vectors
// and printed on failure.
std::vector<std::string_view> Labels(std::span<const std::string_view> table) { return {table.begin(), table.end()}; }

// The trigger kinds are numbered by their place in this table.
TEST(VocabularyTest, TriggerLabelsNameTheTriggerKindsInOrder) {
  // Inserting or moving a label would renumber the kinds after it.
  const std::vector<std::string_view> expected = {
      "常時", "ダメージを受けた時", "衝撃を受けた時", "死亡した時", "キャラに当たった時",
      "ブロックキャラに当たった時", "ブロックキャラに乗っている時", "ショットに当たった時", "アイテムに当たった時",
      "ブロックに当たった時", "自分の左右にブロックが当たった時", "自分の左にブロックが当たった時",
      "自分の右にブロックが当たった時", "自分の上下にブロックが当たった時", "自分の上にブロックが当たった時",
      "自分の下にブロックが当たった時", "主人公に乗られている時", "キャラに乗られている時",
      "アタックでダメージを与えた時", "アタックで衝撃を与えた時", "アタックを当てた時", "ステージ開始前",
      "なし（フローの操作コマンドで実行）"};
  EXPECT_EQ(Labels(TriggerLabels), expected);
}

TEST(VocabularyTest, StatusOperation2SwitchesLabelEveryValueOfTheirRange) {
  const std::vector<std::vector<std::string_view>> sources = {Labels(OnLabel),       Labels(OnOffLabels2),
                                                              Labels(OnOffLabels),   Labels(FlyModeLabels),
                                                              Labels(InvincibleLabels), Labels(GiantLabels),
                                                              Labels(OnOffLabels)};
  // Fatal, because the loop uses the index of sources on StatusOp2Labels too.
  ASSERT_EQ(StatusOp2Labels.size(), sources.size());
  for (size_t i = 0; i < sources.size(); ++i) {
    const StatusOp2Label& entry = StatusOp2Labels[i];
    EXPECT_EQ(Labels(entry.valueLabels), sources[i]) << entry.name;
    EXPECT_LE(entry.min, entry.defaultValue) << entry.name;
    EXPECT_LE(entry.defaultValue, entry.max) << entry.name;
    // Both ends count, so a range of 0 to 1 needs two labels.
    EXPECT_EQ(static_cast<size_t>(entry.max - entry.min + 1), entry.valueLabels.size()) << entry.name;
  }
}

}  // namespace
