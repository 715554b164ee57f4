/*
 * Pins the two command tables, 40 character kinds and 25 item kinds, and the lookup that chooses
 * between them by set number. The parameter counts are written out here, so a changed table entry
 * has to be changed in both places.
 */
#include "data/command_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CommandKindsTest, CharacterKindsCarryTheirParameterCounts) {
  const int counts[40] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 5, 0, 0, 0, 0, 0, 4, 9, 1, 18,
                          0, 16, 18, 3, 3, 2, 3, 1, 1, 8, 3, 3, 15, 8, 2, 1, 2, 0, 5, 2};
  for (int kind = 0; kind < 40; ++kind) EXPECT_EQ(CharaCmdKinds[kind].paramCount, counts[kind]) << kind;
  EXPECT_STREQ(CharaCmdKinds[0].name, "");
  EXPECT_STREQ(CharaCmdKinds[19].name, "メッセージ");
  EXPECT_STREQ(CharaCmdKinds[39].name, "ループ");
}

TEST(CommandKindsTest, ItemKindsFromTwoAreTheLaterCharacterKinds) {
  EXPECT_STREQ(ItemCmdKinds[0].name, "");
  EXPECT_EQ(ItemCmdKinds[0].paramCount, 0);
  EXPECT_STREQ(ItemCmdKinds[1].name, "フローの変更");
  EXPECT_EQ(ItemCmdKinds[1].paramCount, 2);
  // The tables run 15 apart: item kind 2 is character kind 17, and item kind 24 is 39, the last.
  for (int kind = 2; kind < 25; ++kind) {
    EXPECT_EQ(std::string(ItemCmdKinds[kind].name), CharaCmdKinds[kind + 15].name) << kind;
    EXPECT_EQ(ItemCmdKinds[kind].paramCount, CharaCmdKinds[kind + 15].paramCount) << kind;
  }
  EXPECT_STREQ(ItemCmdKinds[2].name, "ステージクリア");
  EXPECT_EQ(ItemCmdKinds[2].paramCount, 9);
}

TEST(CommandKindsTest, FindsKindsOnlyInsideTheTableOfTheirSet) {
  struct Case {
    int set;
    int kind;
    const CmdKindInfo* expected;
  };
  // Set 0 reads the character table; sets 1, 2 and -1 read the item table. Kind 30 in set 1 gives
  // null although the character table has such a kind.
  const Case cases[] = {
      {0, 19, &CharaCmdKinds[19]}, {0, 39, &CharaCmdKinds[39]}, {0, 40, nullptr},  {0, -1, nullptr},
      {0, -128, nullptr},          {1, 24, &ItemCmdKinds[24]},  {1, 25, nullptr},  {1, 30, nullptr},
      {2, 1, &ItemCmdKinds[1]},    {-1, 0, &ItemCmdKinds[0]},   {1, 127, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(FindCmdKind(c.set, c.kind), c.expected) << c.set << " " << c.kind;
}

}  // namespace
