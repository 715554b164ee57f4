/*
 * Checks how flows and their key conditions are read, upgraded, validated, copied and saved. Many
 * tests fill a FlowImage, let the fixture's Load turn it into a cFlow at a chosen version, and
 * compare members. Load reports a failed read through EXPECT_TRUE and returns the flow either way.
 * Tests that expect a failed read call LoadImage or LoadFile directly.
 */
#include "data/flow.h"

#include "data/data_file.h"
#include "data/flow_images.h"

namespace {

using testutil::ByteBuilder;
using testutil::CmdImage;
using testutil::FlowImage;
using testutil::KeyCondImage;
using testutil::kCondLayout;
using testutil::LoadImage;
using testutil::RawRecord;
using testutil::SaveImage;

class FlowTest : public testutil::LoadContextTest {
 protected:
  static cFlow Load(const FlowImage& image, uint32_t version = CurDataVersion) {
    cFlow flow;
    EXPECT_TRUE(LoadImage(flow, image.Build(version).bytes(), version)) << version;
    return flow;
  }
};

TEST_F(FlowTest, LayoutPerVersion) {
  cFlow flow;
  // Each layout gives field count, field bytes and string count: version 675 has 8 one-byte fields
  // and no name, 676 adds the name, and 762 and 767 add one field each.
  const std::pair<uint32_t, RecordLayout> cases[] = {
      {675, {8, 8, 0}}, {676, {8, 8, 1}}, {761, {8, 8, 1}}, {762, {9, 9, 1}},
      {766, {9, 9, 1}}, {767, {10, 10, 1}}, {CurDataVersion, {10, 10, 1}},
  };
  for (const auto& [version, layout] : cases) EXPECT_EQ(LayoutOf(flow, version), layout) << version;
  cKeyCond key;
  EXPECT_EQ(LayoutOf(key, 0), (RecordLayout{5, 7, 0}));
}

TEST_F(FlowTest, RoundTripsWithItsListsAndAnEmptyName) {
  FlowImage image;
  image.flowId = 3;
  image.group = 2;
  image.testPlayOnly = 1;
  image.condMode = 1;
  image.condOnce = 1;
  image.trigger = 21;
  image.hitTarget = 1;
  image.hitTargetSlot = 3;
  image.keyGap = 5;
  image.keyRepeat = 1;
  // Field 2 is the condition's value, which is why 10 is expected below.
  image.conditions = {RawRecord(kCondLayout, CurDataVersion, {{1, 1}, {2, 10}})};
  // Nineteen keys is the size a key condition has after loading, so saving can give back the same
  // bytes.
  image.keyConditions = {KeyCondImage(1, 2, 30, 0, 2, std::vector<int8_t>(19, 1))};
  CmdImage wait;
  wait.kind = 1;
  wait.duration = 15;
  image.commands = {wait.Build(CurDataVersion)};
  const std::vector<uint8_t> bytes = image.Build(CurDataVersion).bytes();

  cFlow flow;
  ASSERT_TRUE(LoadImage(flow, bytes));
  EXPECT_EQ(flow.trigger, 21);
  EXPECT_EQ(flow.hitTargetSlot, 3);
  EXPECT_EQ(flow.keyRepeat, 1);
  ASSERT_EQ(flow.conditions.size(), 1u);
  EXPECT_EQ(flow.conditions[0].value, 10);
  ASSERT_EQ(flow.keyConditions.size(), 1u);
  EXPECT_EQ(flow.keyConditions[0].holdMax, 30);
  EXPECT_EQ(flow.keyConditions[0].keys[18], 1);
  ASSERT_EQ(flow.commands.size(), 1u);
  EXPECT_EQ(flow.commands[0].duration, 15);
  // The bytes match because the image's name is empty; a stored name would be lost on loading.
  EXPECT_EQ(SaveImage(flow), bytes);

  // The name is never kept, also when the file holds one.
  image.name = "歩く";
  EXPECT_EQ(Load(image).name, "");
}

TEST_F(FlowTest, NewFlowDefaults) {
  const cFlow flow;
  EXPECT_EQ(flow.keyGap, 3);
  EXPECT_EQ(flow.trigger, 0);
  EXPECT_TRUE(flow.commands.empty());
  const cKeyCond key;
  EXPECT_EQ(key.keys, (std::array<int8_t, kKeyCondKeys>{}));
}

TEST_F(FlowTest, OlderLayouts) {
  FlowImage image;
  image.trigger = 1;
  image.hitTarget = 1;
  image.hitTargetSlot = 2;
  image.keyGap = 7;
  image.name = "x";
  // Version 761 stores neither hit field, so both stay 0 although the image sets them. keyGap is
  // stored after their place, so 7 shows that reading stayed aligned.
  cFlow flow = Load(image, 761);
  EXPECT_EQ(flow.hitTarget, 0);
  EXPECT_EQ(flow.hitTargetSlot, 0);
  EXPECT_EQ(flow.keyGap, 7);
  flow = Load(image, 766);
  EXPECT_EQ(flow.hitTarget, 1);
  EXPECT_EQ(flow.hitTargetSlot, 0);
  EXPECT_EQ(flow.keyGap, 7);
  EXPECT_EQ(Load(image, 675).keyGap, 7) << "no name before 676";
}

TEST_F(FlowTest, UpgradesTriggersStepByStep) {
  struct Case {
    uint32_t version;
    int8_t trigger, group;
    int8_t triggerAfter, groupAfter;
  };
  // The cases sit on both sides of a version change. Trigger 11 becomes 14 from version 131 but 13
  // from 132, so an extra renumbering applies to the older file. Trigger 1 in group 2 loses its
  // group in 162 and keeps it in 163, while trigger 0 keeps it even in 162. Trigger 18 becomes 21
  // from version 761 and stays 18 from 762.
  const Case cases[] = {
      {131, 11, 0, 14, 0}, {131, 10, 0, 12, 0}, {131, 4, 0, 4, 0},   {132, 11, 0, 13, 0},
      {163, 16, 0, 21, 0}, {163, 4, 1, 4, 1},   {162, 1, 2, 1, 0},   {162, 0, 2, 0, 2},
      {163, 1, 2, 1, 2},   {761, 18, 0, 21, 0}, {761, 17, 0, 17, 0}, {762, 18, 0, 18, 0},
      {CurDataVersion, 22, 1, 22, 1},
  };
  for (const Case& c : cases) {
    FlowImage image;
    image.trigger = c.trigger;
    image.group = c.group;
    const cFlow flow = Load(image, c.version);
    EXPECT_EQ(flow.trigger, c.triggerAfter) << c.version << " trigger " << int{c.trigger};
    EXPECT_EQ(flow.group, c.groupAfter) << c.version << " trigger " << int{c.trigger};
  }
}

TEST_F(FlowTest, KeyConditionsAlwaysHoldNineteenKeys) {
  // Five stored keys: the rest read as 0. Twenty-one: the surplus is skipped,
  // and the next key condition still lines up.
  FlowImage image;
  image.keyConditions = {KeyCondImage(0, 0, 0, 1, 0, {1, 2, 1, 2, 1}),
                         KeyCondImage(1, 4, 8, 0, 1, std::vector<int8_t>(21, 2)),
                         KeyCondImage(0, 0, 0, 0, 2, {})};
  const cFlow flow = Load(image);
  ASSERT_EQ(flow.keyConditions.size(), 3u);
  EXPECT_EQ(flow.keyConditions[0].keys[4], 1);
  EXPECT_EQ(flow.keyConditions[0].keys[5], 0);
  EXPECT_EQ(flow.keyConditions[0].keys[18], 0);
  EXPECT_EQ(flow.keyConditions[1].keys[18], 2);
  EXPECT_EQ(flow.keyConditions[1].holdMax, 8);
  // Reading 2 here shows that the two surplus keys of the record before were passed over.
  EXPECT_EQ(flow.keyConditions[2].keyMode, 2);

  cKeyCond saved = flow.keyConditions[0];
  // Saving writes the full nineteen keys: the five stored ones and fourteen zeros.
  EXPECT_EQ(SaveImage(saved), KeyCondImage(0, 0, 0, 1, 0, {1, 2, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).bytes());
}

TEST_F(FlowTest, LoadValidatesItsCommands) {
  FlowImage image;
  CmdImage message;
  message.kind = 19;
  message.params = {1, 2, 3};
  image.commands = {message.Build(CurDataVersion)};
  // Loading sizes the list by the command's kind: the three stored parameters become the 18 of
  // kind 19.
  EXPECT_EQ(Load(image).commands[0].parameters.size(), 18u);

  cFlow flow;
  flow.commands.resize(1);
  flow.commands[0].kind = 25;  // "アイテムの取得"
  flow.commands[0].parameters = {0, 999};
  flow.ValidateRefs();
  EXPECT_EQ(flow.commands[0].parameters[1], 1);
}

TEST_F(FlowTest, ExclusiveIdsBeyondTheTableReadAsNone) {
  // 200 as an int8_t is -56, so the range check has to catch negative ids as well as 27, while the
  // report still shows the byte as 200.
  const std::pair<int8_t, int8_t> cases[] = {{26, 26}, {27, 0}, {static_cast<int8_t>(200), 0}};
  for (const auto& [stored, loaded] : cases) {
    FlowImage image;
    image.group = stored;
    EXPECT_EQ(Load(image).group, loaded) << int{stored};
  }
  EXPECT_NE(ReportText().find("フローの排他IDが範囲外です（200）"), std::string::npos);
}

TEST_F(FlowTest, DropTestPlayFlowsKeepsTheOthersInOrder) {
  std::vector<cFlow> flows(5);
  for (int8_t i = 0; i < 5; ++i) {
    flows[static_cast<size_t>(i)].flowId = i;
    flows[static_cast<size_t>(i)].testPlayOnly = static_cast<int8_t>(i % 2);
  }
  DropTestPlayFlows(flows);
  ASSERT_EQ(flows.size(), 3u);
  EXPECT_EQ(flows[0].flowId, 0);
  EXPECT_EQ(flows[1].flowId, 2);
  EXPECT_EQ(flows[2].flowId, 4);
  // -1 counts as set, just like 1, and dropping every flow leaves an empty vector.
  for (cFlow& flow : flows) flow.testPlayOnly = -1;
  DropTestPlayFlows(flows);
  EXPECT_TRUE(flows.empty());
}

TEST_F(FlowTest, CopiesAreDeep) {
  cFlow original;
  original.commands.resize(2);
  // shot is a shared_ptr, so a plain memberwise copy would leave both flows editing one record;
  // copying has to clone it.
  original.commands[1].shot = std::make_shared<cEdShot>();
  cFlow copy = original;
  copy.commands[1].shot->power = 5;
  EXPECT_EQ(original.commands[1].shot->power, 0);
  EXPECT_NE(copy.commands[1].shot, original.commands[1].shot);
}

TEST_F(FlowTest, DamagedImagesFailCleanly) {
  FlowImage image;
  image.name = "n";
  image.conditions = {RawRecord(kCondLayout, CurDataVersion, {})};
  image.keyConditions = {KeyCondImage(0, 0, 0, 0, 0, std::vector<int8_t>(19, 0))};
  image.commands = {CmdImage{}.Build(CurDataVersion)};
  const std::vector<uint8_t> bytes = image.Build(CurDataVersion).bytes();
  // Every cut must fail, from 0 bytes to one byte short of the whole, so no trailing part of the
  // image is optional.
  for (size_t length = 0; length < bytes.size(); ++length) {
    cFlow flow;
    EXPECT_FALSE(LoadImage(flow, {bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length)})) << length;
  }
  // A key list longer than the bytes left.
  FlowImage keys;
  // Only the four bytes of the empty command list's count follow this key count, far fewer than it
  // claims.
  keys.keyConditions = {ByteBuilder().I32(5).I8(0).I16(0).I16(0).I8(0).I8(0).I32(0).I32(0x7fffffff)};
  cFlow flow;
  EXPECT_FALSE(LoadImage(flow, keys.Build(CurDataVersion).bytes()));
  // Huge list counts.
  const ByteBuilder head = ByteBuilder().I32(10).I8(0).I8(0).I8(0).I8(0).I8(0).I8(0).I8(0).I8(0).I8(3).I8(0).I32(1).Str("");
  // head holds a current flow up to its empty name. The three loads put the huge count in the
  // conditions, the key conditions and the commands in turn, with a count of 0 for each list
  // before it.
  EXPECT_FALSE(LoadImage(flow, ByteBuilder(head).U32(0xffffffff).bytes()));
  EXPECT_FALSE(LoadImage(flow, ByteBuilder(head).U32(0).U32(0x10000000).bytes()));
  EXPECT_FALSE(LoadImage(flow, ByteBuilder(head).U32(0).U32(0).U32(0x7fffffff).bytes()));
  // A failed load shows in the return value alone and makes no close request.
  EXPECT_EQ(CloseRequestCount(), 0);
}

// As the top record of a data file, a flow loads whole or not at all.
TEST_F(FlowTest, DataFileLoadsWholeOrLeavesTheFlowAlone) {
  cFlow saved;
  saved.flowId = 7;
  saved.commands.resize(3);
  const std::string path = (scratch_ / "flow.dat").string();
  DataWriter out = CreateDataFile();
  saved.Save(out);
  ASSERT_TRUE(CommitDataFile(path.c_str(), out));

  cFlow loaded;
  ASSERT_TRUE(LoadFile(loaded, path.c_str()));
  EXPECT_EQ(loaded.flowId, 7);
  EXPECT_EQ(loaded.commands.size(), 3u);

  std::string bytes = testutil::ReadFileBytes(path);
  // The file loses only its last three bytes. flowId 9 and the empty list below show that nothing
  // read before the break reached the target.
  bytes.resize(bytes.size() - 3);
  testutil::WriteFileBytes(path, bytes);
  cFlow untouched;
  untouched.flowId = 9;
  EXPECT_FALSE(LoadFile(untouched, path.c_str()));
  EXPECT_EQ(untouched.flowId, 9);
  EXPECT_TRUE(untouched.commands.empty());
}

}  // namespace
