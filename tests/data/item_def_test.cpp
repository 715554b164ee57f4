/*
 * Checks that an item definition loads from a stored image, is upgraded and validated on the way,
 * resets, and saves again. The tests that load start from ItemImage and may override fields by
 * their number in kItemLayout. Results are read from the members or, through SaveImage and
 * StoredValues, as stored values by field number. The command list goes in as lastList and comes
 * out as commands.
 */
#include "data/item_def.h"

#include "data/command_kinds.h"
#include "data/def_images.h"

namespace {

using testutil::ByteBuilder;
using testutil::CmdImage;
using testutil::DefImage;
using testutil::EveryFieldNumbered;
using testutil::ItemImage;
using testutil::kItemLayout;
using testutil::LoadImage;
using testutil::SaveImage;

using ItemDefTest = testutil::PaletteTest;

cItemDef Load(const DefImage& image, uint32_t version = CurDataVersion) {
  return testutil::LoadDef<cItemDef>(image, version);
}

TEST_F(ItemDefTest, OneLayoutForEveryVersion) {
  cItemDef def;
  for (uint32_t version : {0u, 218u, CurDataVersion}) EXPECT_EQ(LayoutOf(def, version), (RecordLayout{17, 24, 1}));
}

TEST_F(ItemDefTest, RoundTripsEveryFieldInFileOrder) {
  CmdImage heal;
  heal.set = 1;
  heal.kind = 1;
  // The list gets the exact length that kind 1 takes, since loading sizes parameters by kind and
  // the saved bytes would otherwise differ.
  heal.params.assign(static_cast<size_t>(ItemCmdKinds[1].paramCount), 0);
  DefImage image = ItemImage();
  image.fields = EveryFieldNumbered(kItemLayout);
  image.fields[1] = 0;  // no parent
  image.name = "コイン";
  image.posX = 2;
  image.posY = 3;
  image.conditions = {testutil::RawRecord(testutil::kCondLayout, CurDataVersion, {})};
  image.lastList = {heal.Build(CurDataVersion)};
  const std::vector<uint8_t> bytes = image.Build().bytes();

  cItemDef def;
  ASSERT_TRUE(LoadImage(def, bytes));
  EXPECT_EQ(SaveImage(def), bytes);
  // The expected values are field numbers: showMessage is field 14 and spare104 is field 10, so a
  // swapped pair would fail.
  EXPECT_EQ(def.showMessage, 14);
  EXPECT_EQ(def.takeMode, 15);
  EXPECT_EQ(def.giantFactor, 16);
  EXPECT_EQ(def.sound, 17);
  EXPECT_EQ(def.spare104, 10);
  ASSERT_EQ(def.commands.size(), 1u);
}

TEST_F(ItemDefTest, NewAndResetDefinitions) {
  CmdImage command;
  command.set = 1;
  DefImage image = ItemImage();
  image.fields = EveryFieldNumbered(kItemLayout);
  image.fields[1] = 0;
  image.name = "x";
  image.posX = 9;
  // The image stores two flags of 1, whereas after Reset the list must hold 13 zeros.
  image.flags = std::vector<int8_t>(2, 1);
  image.conditions = {testutil::RawRecord(testutil::kCondLayout, CurDataVersion, {})};
  image.lastList = {command.Build(CurDataVersion)};
  cItemDef def = Load(image);
  def.Reset();
  const cItemDef fresh;
  // The cast gives both entries the same pointer type, which the loop's braced list needs to
  // deduce its element type.
  for (const cItemDef* item : {static_cast<const cItemDef*>(&def), &fresh}) {
    EXPECT_EQ(item->graphicType, 2);
    EXPECT_EQ(item->spare104, 6);
    EXPECT_EQ(item->showMessage, 1);
    EXPECT_EQ(item->giantFactor, 1);
    EXPECT_EQ(testutil::FlagsOf(item->inheritFlags), std::vector<int8_t>(13, 0));
  }
  cItemDef reference;
  // Only the numbered fields are compared, because the position, conditions and commands survive
  // Reset and would make the whole images differ.
  EXPECT_EQ(testutil::StoredValues(kItemLayout, SaveImage(def)),
            testutil::StoredValues(kItemLayout, SaveImage(reference)));
  EXPECT_EQ(def.name, "");
  EXPECT_EQ(def.posX, 9);
  EXPECT_EQ(def.conditions.size(), 1u);
  EXPECT_EQ(def.commands.size(), 1u);
}

TEST_F(ItemDefTest, LoadUpgradesAndValidates) {
  struct Case {
    const char* what;
    uint32_t version;
    std::map<int, int64_t> stored;
    std::map<int, int64_t> expected;
  };
  // Field 16 is the giant factor, where 0 and -1 load as 1. Field 17 is the sound, where 99 stays
  // but 100 and -1 become 0. With field 8 at 3, a 30 in field 7 becomes 31 in version 218 and
  // stays 30 from 219, while 119 stays even in 218.
  const Case cases[] = {
      {"giant factor 0", CurDataVersion, {{16, 0}}, {{16, 1}}},
      {"giant factor negative", CurDataVersion, {{16, -1}}, {{16, 1}}},
      {"sound beyond", CurDataVersion, {{16, 1}, {17, 100}}, {{17, 0}}},
      {"sound negative", CurDataVersion, {{16, 1}, {17, -1}}, {{17, 0}}},
      {"sound in range", CurDataVersion, {{16, 1}, {17, 99}}, {{17, 99}}},
      {"take mode not checked", CurDataVersion, {{16, 1}, {15, 7}}, {{15, 7}}},
      {"shot graphic before 219", 218, {{16, 1}, {8, 3}, {7, 30}}, {{7, 31}}},
      {"shot graphic 119 stays", 218, {{16, 1}, {8, 3}, {7, 119}}, {{7, 119}}},
      {"shot graphic from 219", 219, {{16, 1}, {8, 3}, {7, 30}}, {{7, 30}}},
  };
  for (const Case& c : cases) {
    DefImage image = ItemImage();
    image.fields = c.stored;
    cItemDef def = Load(image, c.version);
    testutil::ExpectFields(testutil::StoredValues(kItemLayout, SaveImage(def)), c.expected, c.what);
  }
}

// Commands take their parameter counts from the item set's kinds.
TEST_F(ItemDefTest, CommandsAreValidatedAsItemCommands) {
  DefImage image = ItemImage();
  for (int8_t kind : {int8_t{2}, int8_t{4}, int8_t{9}}) {
    CmdImage command;
    command.set = 1;
    command.kind = kind;
    // The arrow relies on ItemImage having given lastList a value already. No parameters are
    // stored, so the sizes checked below come from loading.
    image.lastList->push_back(command.Build(CurDataVersion));
  }
  const cItemDef def = Load(image);
  ASSERT_EQ(def.commands.size(), 3u);
  for (const cFlowCmd& command : def.commands) {
    const CmdKindInfo& kind = ItemCmdKinds[static_cast<size_t>(command.kind)];
    EXPECT_EQ(command.parameters.size(), static_cast<size_t>(kind.paramCount)) << int{command.kind};
  }
}

TEST_F(ItemDefTest, DamagedImagesFailCleanly) {
  DefImage image = ItemImage();
  image.name = "n";
  image.conditions = {testutil::RawRecord(testutil::kCondLayout, CurDataVersion, {})};
  image.lastList = {CmdImage{}.Build(CurDataVersion)};
  testutil::ExpectCutImagesFail<cItemDef>(image);
  // head stops just before the last list, so the count 0x7fffffff added to it has no records
  // behind it.
  const ByteBuilder head = testutil::RawRun(kItemLayout, CurDataVersion, {}).I32(1).Str("").I16(0).I16(0).I32(0).I32(0);
  cItemDef def;
  EXPECT_FALSE(LoadImage(def, ByteBuilder(head).U32(0x7fffffff).bytes()));
  EXPECT_EQ(CloseRequestCount(), 0);
}

}  // namespace
