#include "data/def_reference.h"

#include <set>

#include "data/common_palette.h"
#include "data/def_images.h"

namespace {

using testutil::DefImage;
using testutil::KeptFlow;
using testutil::LoadImage;
using testutil::SaveImage;
using testutil::StoredField;
using testutil::StoredValues;

// The members each property group copies, as field numbers of the stored
// layouts; 100 stands for the name, 101 for the conditions and 102 for the
// flows or commands.
const std::vector<std::set<int>> kBlockGroupFields = {
    {100}, {101, 3, 4}, {6, 5, 7}, {8}, {9}, {10, 11}, {12}, {13}, {14, 15}, {16, 17}, {18},
};
const std::vector<std::set<int>> kItemGroupFields = {
    {100}, {101, 3, 4}, {5}, {6}, {8, 7, 9}, {10}, {11}, {12, 13}, {16}, {15}, {14}, {17}, {102},
};
const std::vector<std::set<int>> kCharaGroupFields = {
    {100},        {26, 27},     {28},     {29},     {101, 3, 4}, {5},      {6},      {7, 8, 11},
    {9, 10, 12},  {14, 13, 15}, {16},     {17},     {18},        {19, 20, 21}, {22, 23}, {24, 25},
    {31},         {30},         {32, 33}, {34},     {35},        {36},     {37, 38}, {39},
    {40},         {42},         {43},     {44},     {45},        {46},     {47},     {41},
    {52, 53},     {51, 50},     {48},     {49},     {102},
};

// What a definition holds, by field number: its stored fields, and the
// lengths of its name and lists.
template <typename Def>
std::map<int, int64_t> Values(const std::vector<StoredField>& layout, Def def) {
  std::map<int, int64_t> values = StoredValues(layout, SaveImage(def));
  values[100] = static_cast<int64_t>(def.name.size());
  values[101] = static_cast<int64_t>(def.conditions.size());
  if constexpr (std::is_same_v<Def, cCharaDef>) values[102] = static_cast<int64_t>(def.flows.size());
  if constexpr (std::is_same_v<Def, cItemDef>) values[102] = static_cast<int64_t>(def.commands.size());
  return values;
}

// A definition whose every field holds its number + `offset`, with a name
// and lists of `listLength` entries, no parent and no inherit flag.
DefImage Distinct(DefImage image, int64_t offset, size_t listLength) {
  image.fields = testutil::EveryFieldNumbered(*image.layout);
  for (auto& [field, value] : image.fields) value += offset;
  image.fields[1] = 0;
  image.fields[2] = 0;
  image.name = std::string(listLength, 'n');
  image.conditions.assign(listLength, testutil::RawRecord(testutil::kCondLayout, CurDataVersion, {}));
  if (image.lastList) {
    const bool flows = image.layout == &testutil::kCharaLayout;
    image.lastList->assign(listLength, flows ? KeptFlow(1) : testutil::CmdImage{}.Build(CurDataVersion));
  }
  return image;
}

class DefReferenceTest : public testutil::PaletteTest {
 protected:
  // For each group alone: a child whose parent is entry 7 of the common
  // palette takes exactly that group's members from it and keeps the rest.
  template <typename Def>
  void ExpectGroupsCopy(const DefImage& blank, cCheckedVector<Def>& commonList,
                        const std::vector<std::set<int>>& groups) {
    const std::vector<StoredField>& layout = *blank.layout;
    ASSERT_TRUE(LoadImage(commonList[7], Distinct(blank, 0, 2).Build().bytes()));
    Def child;
    ASSERT_TRUE(LoadImage(child, Distinct(blank, 50, 1).Build().bytes()));
    child.inheritSource = kRefCommon;
    child.inheritIndex = 7;
    const std::map<int, int64_t> parentValues = Values(layout, commonList[7]);
    const std::map<int, int64_t> childValues = Values(layout, child);

    for (size_t group = 0; group < groups.size(); ++group) {
      Def inheriting = child;
      inheriting.inheritFlags[group] = 1;
      inheriting.Inherit();
      const std::map<int, int64_t> values = Values(layout, inheriting);
      for (const auto& [field, value] : values) {
        if (field == 1 || field == 2) continue;  // the reference itself
        const bool copied = groups[group].contains(field);
        EXPECT_EQ(value, (copied ? parentValues : childValues).at(field)) << "group " << group << ", field " << field;
      }
      EXPECT_EQ(inheriting.inheritSource, kRefCommon);
      EXPECT_EQ(inheriting.inheritIndex, 7);
    }
  }
};

TEST_F(DefReferenceTest, BlockGroupsCopyTheirMembers) {
  ExpectGroupsCopy(testutil::BlockImage(), common_.BlockDefs, kBlockGroupFields);
}

TEST_F(DefReferenceTest, ItemGroupsCopyTheirMembers) {
  ExpectGroupsCopy(testutil::ItemImage(), common_.ItemDefs, kItemGroupFields);
}

TEST_F(DefReferenceTest, CharaGroupsCopyTheirMembers) {
  ExpectGroupsCopy(testutil::CharaImage(), common_.CharaDefs, kCharaGroupFields);
}

// The position, the carried item and the flags are never inherited; a
// source 2 parent is found in the stage palette.
TEST_F(DefReferenceTest, StageParentAndWhatIsNeverInherited) {
  cCharaDef& parent = stage_.CharaDefs[3];
  parent.maxHP = 77;
  parent.posX = 9;
  parent.carriedItem = 2;
  cCharaDef child;
  child.inheritSource = kRefStage;
  child.inheritIndex = 3;
  child.inheritFlags.assign(37, 1);
  child.carriedItem = -1;
  child.Inherit();
  EXPECT_EQ(child.maxHP, 77);
  EXPECT_EQ(child.posX, 0);
  EXPECT_EQ(child.carriedItem, -1);
  EXPECT_EQ(testutil::FlagsOf(child.inheritFlags), std::vector<int8_t>(37, 1));
}

TEST_F(DefReferenceTest, ReferencesThatNameNoParent) {
  struct Case {
    const char* what;
    int8_t source;
    int16_t index;
    int8_t sourceAfter;
  };
  const Case cases[] = {
      {"stage entry 0", kRefStage, 0, kRefStage},
      {"common entry 0", kRefCommon, 0, kRefCommon},
      {"no source", kRefNone, 5, kRefNone},
      {"unknown source", 3, 5, 3},
      {"negative source", -1, 5, -1},
      {"beyond the list", kRefCommon, 50, kRefNone},
      {"negative index", kRefStage, -1, kRefNone},
  };
  for (const Case& c : cases) {
    for (cDefPalette* palette : {&common_, &stage_}) palette->BlockDefs[0].hidden = palette->BlockDefs[5].hidden = 1;
    cBlockDef block;
    block.inheritSource = c.source;
    block.inheritIndex = c.index;
    block.inheritFlags.assign(11, 1);
    block.Inherit();
    EXPECT_EQ(block.hidden, 0) << c.what;
    EXPECT_EQ(block.hitType, 1) << c.what;
    EXPECT_EQ(block.inheritSource, c.sourceAfter) << c.what;
    EXPECT_EQ(block.inheritIndex, c.index) << c.what << ": the index stays";
  }
}

TEST_F(DefReferenceTest, FlagListsOfAnyLength) {
  cItemDef& parent = common_.ItemDefs[2];
  parent.name = "p";
  parent.spare94 = 4;
  parent.sound = 9;
  cItemDef item;
  item.inheritSource = kRefCommon;
  item.inheritIndex = 2;
  item.inheritFlags = {1, 0, 1};
  item.Inherit();
  EXPECT_EQ(item.name, "p");
  EXPECT_EQ(item.spare94, 4);
  EXPECT_EQ(item.sound, 0);
  item.inheritFlags.assign(200, 1);
  item.Inherit();
  EXPECT_EQ(item.sound, 9);
}

// Loading inherits before validating: a parent's flows come along, and a
// parent without flows leaves none; an old parent reference whose index
// is beyond the palette is dropped and the index kept.
TEST_F(DefReferenceTest, LoadInheritsThenValidates) {
  common_.CharaDefs[4].flows.resize(2);
  common_.CharaDefs[4].flows[1].flowId = 6;
  DefImage image = testutil::CharaImage();
  image.fields = {{1, kRefCommon}, {2, 4}, {35, 1}};
  image.flags[36] = 1;
  image.lastList = {KeptFlow(1)};
  cCharaDef def;
  ASSERT_TRUE(LoadImage(def, image.Build().bytes()));
  ASSERT_EQ(def.flows.size(), 1u) << "the parent's empty flow goes";
  EXPECT_EQ(def.flows[0].flowId, 6);

  image.fields[2] = 5;  // a parent without flows
  ASSERT_TRUE(LoadImage(def, image.Build().bytes()));
  EXPECT_TRUE(def.flows.empty());

  image.fields[2] = 60;
  ASSERT_TRUE(LoadImage(def, image.Build().bytes()));
  EXPECT_EQ(def.inheritSource, kRefNone);
  EXPECT_EQ(def.inheritIndex, 60);
  EXPECT_EQ(def.flows.size(), 1u);
}

TEST_F(DefReferenceTest, GetItemDefLooksInThePaletteItNames) {
  EXPECT_EQ(GetItemDef(kRefCommon, 3), &common_.ItemDefs[3]);
  EXPECT_EQ(GetItemDef(kRefStage, 49), &stage_.ItemDefs[49]);
  EXPECT_EQ(GetItemDef(kRefStage, 0), &stage_.ItemDefs[0]);
  EXPECT_EQ(GetItemDef(kRefStage, 50), nullptr);
  EXPECT_EQ(GetItemDef(kRefCommon, -1), nullptr);
  EXPECT_EQ(GetItemDef(kRefNone, 1), nullptr);
  EXPECT_EQ(GetItemDef(3, 1), nullptr);
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(DefReferenceTest, ScopesNest) {
  cDefPalette inner;
  inner.ItemDefs.resize(1);
  {
    const PaletteScope scope({&inner, nullptr});
    EXPECT_EQ(GetItemDef(kRefCommon, 0), &inner.ItemDefs[0]);
    EXPECT_EQ(GetItemDef(kRefStage, 0), nullptr) << "a missing palette holds nothing";
  }
  EXPECT_EQ(GetItemDef(kRefCommon, 0), &common_.ItemDefs[0]);
}

// Outside every scope, references name the common palette and the stage
// palette of play.
TEST(PlayPalettesTest, NameTheCommonPaletteAndThePlayStage) {
  // A stage an earlier test of this process set up is no longer in play.
  PlayStagePalette = nullptr;
  EXPECT_EQ(GetItemDef(kRefCommon, 0), &CommonPalette.ItemDefs[0]);
  EXPECT_EQ(GetItemDef(kRefStage, 0), nullptr);
  cDefPalette stage;
  stage.ItemDefs.resize(2);
  PlayStagePalette = &stage;
  EXPECT_EQ(GetItemDef(kRefStage, 1), &stage.ItemDefs[1]);
  PlayStagePalette = nullptr;
}

TEST_F(DefReferenceTest, DropRefBeyondUsesThePaletteSizes) {
  LoadContext.commonPalette.items = 3;
  LoadContext.stagePalette.items = 1;
  struct Case {
    int8_t source;
    int16_t index;
    int8_t sourceAfter;
    int16_t indexAfter;
  };
  const Case cases[] = {
      {1, 2, 1, 2}, {1, 3, 0, 0}, {2, 0, 2, 0}, {2, 1, 0, 0}, {2, -3, 0, 0}, {0, 99, 0, 99}, {4, 99, 4, 99},
  };
  for (const Case& c : cases) {
    int8_t source = c.source;
    int16_t index = c.index;
    DropRefBeyond(source, index, &PaletteSizes::items);
    EXPECT_EQ(source, c.sourceAfter) << int{c.source} << " " << c.index;
    EXPECT_EQ(index, c.indexAfter) << int{c.source} << " " << c.index;
  }
}

}  // namespace
