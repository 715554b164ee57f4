#include "data/cmd.h"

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
  EXPECT_EQ(SavedBytes(cmd), ByteBuilder().I32(1).I32(1).I32(1).I32(1).bytes());
}

TEST(CmdTest, RoundTripsWithTheSameLayoutInEveryVersion) {
  cCmd cmd;
  cmd.enabled = 0;
  cmd.label = "ab";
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

}  // namespace
