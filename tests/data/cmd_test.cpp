/*
 * Checks the bytes a menu item is saved as and how menu rows map to items. A row counts the
 * enabled items only, so row numbers and list indexes part ways after the first disabled one.
 */
#include "data/cmd.h"

#include <initializer_list>

#include "data/byte_builder.h"
#include "test_util.h"

namespace {

using testutil::ByteBuilder;

std::vector<uint8_t> SavedBytes(cCmd& cmd) {
  DataWriter out;
  cmd.Save(out);
  return out.bytes();
}

TEST(CmdTest, DefaultItemIsEnabledWithAnEmptyLabel) {
  cCmd cmd;
  // Field count, enabled, string count, then the empty label, stored as length 1 with no bytes.
  EXPECT_EQ(SavedBytes(cmd), ByteBuilder().I32(1).I32(1).I32(1).I32(1).bytes());
}

TEST(CmdTest, RoundTripsWithTheSameLayoutInEveryVersion) {
  cCmd cmd;
  cmd.enabled = 0;
  cmd.label = "ab";
  // The stored length 3 counts the closing NUL.
  const std::vector<uint8_t> image = ByteBuilder().I32(1).I32(0).I32(1).I32(3).I8('a').I8('b').I8(0).bytes();
  EXPECT_EQ(SavedBytes(cmd), image);
  for (uint32_t version : {0u, 100u, CurDataVersion}) {
    EXPECT_EQ(LayoutOf(cmd, version), (RecordLayout{1, 4, 1}));
    cCmd loaded;
    DataReader in(image, version);
    loaded.Load(in);
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(loaded.enabled, 0);
    EXPECT_EQ(loaded.label, "ab");
  }
}

cCheckedVector<cCmd> Menu(std::initializer_list<int32_t> enabled) {
  cCheckedVector<cCmd> list;
  for (int32_t on : enabled) {
    list.emplace_back();
    list.back().enabled = on;
  }
  return list;
}

TEST(CmdTest, MenuRowsAreTheEnabledItems) {
  // Item 1 is off, so rows 0, 1 and 2 are items 0, 2 and 3.
  const cCheckedVector<cCmd> list = Menu({1, 0, 1, 1});
  EXPECT_EQ(CountEnabledCmds(list), 3);
  EXPECT_EQ(GetCmdNum(0, list), 0u);
  EXPECT_EQ(GetCmdNum(1, list), 2u);
  EXPECT_EQ(GetCmdNum(2, list), 3u);
  EXPECT_EQ(GetCmdNum(3, list), 0u) << "a row past the enabled items falls back to the first item";
  EXPECT_EQ(GetCmdNum(-1, list), 0u);
  // With nothing enabled the answer is 0 too, the same as for a real first row; CountEnabledCmds
  // tells the two apart.
  EXPECT_EQ(GetCmdNum(0, Menu({0, 0})), 0u);
}

}  // namespace
