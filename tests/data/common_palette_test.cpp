/*
 * Loads whole common palettes from built bodies and checks the steps that bring them into final
 * form: entries are read and inherit in order, short lists are filled up to two entries, entry 0
 * is reset, and references are checked against the final list sizes. Load works on a local
 * palette, whereas LoadCommonPalette reads a file and replaces the shared CommonPalette together
 * with the sizes in LoadContext. Bodies lack the version number, which WriteFile puts in front.
 */
#include "data/common_palette.h"

#include "data/data_file.h"
#include "data/def_images.h"

namespace {

using testutil::ByteBuilder;
using testutil::CmdImage;
using testutil::DefImage;
using testutil::Image;
using testutil::kBlockDefaults;
using testutil::kCharaDefaults;
using testutil::kItemDefaults;
using testutil::LoadImage;
using testutil::SaveImage;

// The record image of a palette: no fields, no strings, then the three
// lists.
ByteBuilder PaletteBody(const std::vector<DefImage>& blocks, const std::vector<DefImage>& charas,
                        const std::vector<DefImage>& items) {
  ByteBuilder body;
  body.I32(0).I32(0);
  // Blocks, characters, items: the lists carry no mark of their kind, so the order alone tells
  // them apart.
  for (const std::vector<DefImage>* list : {&blocks, &charas, &items}) {
    body.U32(static_cast<uint32_t>(list->size()));
    for (const DefImage& def : *list) body.Bytes(def.Build().bytes());
  }
  return body;
}


class CommonPaletteTest : public testutil::LoadContextTest {
 protected:
  // Loading consults these shared sizes, so the tests start from an empty common palette and a
  // stage palette whose lists hold entry 0 only.
  CommonPaletteTest() {
    LoadContext.commonPalette = {};
    LoadContext.stagePalette = {1, 1, 1};
  }

  static bool Load(cCommonPalette& palette, const ByteBuilder& body) { return LoadImage(palette, body.bytes()); }

  std::string WriteFile(const ByteBuilder& body, uint32_t version = CurDataVersion) const {
    const std::string path = (scratch_ / "CommonPalette.cplt4").string();
    // The path is the same for each call, so a test has one such file at a time.
    testutil::WriteFileBytes(path, ByteBuilder().U32(version).Bytes(body.bytes()).text());
    return path;
  }

 private:
};

TEST_F(CommonPaletteTest, NewPaletteHoldsOneDefaultEntryPerList) {
  const cCommonPalette palette;
  EXPECT_EQ(palette.Sizes().blocks, 1u);
  EXPECT_EQ(palette.Sizes().charas, 1u);
  EXPECT_EQ(palette.Sizes().items, 1u);
  cCommonPalette layout;
  EXPECT_EQ(LayoutOf(layout, CurDataVersion), (RecordLayout{0, 0, 0}));
}

// The smallest file: 24 bytes.
TEST_F(CommonPaletteTest, EmptyListsGetTwoDefaultEntries) {
  const ByteBuilder body = PaletteBody({}, {}, {});
  // Five counts of 4 bytes, for fields, strings and the three lists, make 20; the version number
  // adds 4.
  ASSERT_EQ(body.bytes().size() + kDataHeaderBytes, 24u);
  cCommonPalette palette;
  ASSERT_TRUE(Load(palette, body));
  ASSERT_EQ(palette.BlockDefs.size(), 2u);
  ASSERT_EQ(palette.CharaDefs.size(), 2u);
  ASSERT_EQ(palette.ItemDefs.size(), 2u);
  // Entries added as filling carry the values of a new definition.
  EXPECT_EQ(palette.BlockDefs[1].passGroup, -1);
  EXPECT_EQ(palette.CharaDefs[1].maxHP, 10);
  EXPECT_EQ(palette.ItemDefs[1].graphicType, 2);
  EXPECT_EQ(LoadContext.commonPalette.blocks, 0u) << "a palette names itself only while it loads";
}

TEST_F(CommonPaletteTest, RoundTripsANormalisedFile) {
  // For the bytes to come back unchanged, loading must find nothing to correct: two entries per
  // list, defaults in entry 0, no parents, and an item reference within range.
  DefImage block = Image(testutil::BlockImage(), testutil::EveryFieldNumbered(testutil::kBlockLayout));
  block.fields[1] = 0;
  block.fields[16] = 1;  // the item of entry 1
  block.fields[17] = 1;
  block.name = "床";
  DefImage chara = Image(testutil::CharaImage(), testutil::EveryFieldNumbered(testutil::kCharaLayout));
  chara.fields[1] = 0;
  chara.lastList = {testutil::KeptFlow(3)};
  DefImage item = Image(testutil::ItemImage(), testutil::EveryFieldNumbered(testutil::kItemLayout));
  item.fields[1] = 0;
  const ByteBuilder body = PaletteBody({Image(testutil::BlockImage(), kBlockDefaults), block},
                                       {Image(testutil::CharaImage(), kCharaDefaults), chara},
                                       {Image(testutil::ItemImage(), kItemDefaults), item});
  cCommonPalette palette;
  ASSERT_TRUE(Load(palette, body));
  EXPECT_EQ(SaveImage(palette), body.bytes());
}

TEST_F(CommonPaletteTest, EntryZeroIsResetAndKeepsItsLists) {
  // These entry 0 values differ from the defaults, so a reset that did not happen would show; the
  // position, conditions, flows and commands are there to be kept.
  DefImage block = Image(testutil::BlockImage(), {{5, 8}, {12, 2}, {13, 3}, {15, 40}});
  block.name = "x";
  block.posX = 6;
  block.conditions = {testutil::RawRecord(testutil::kCondLayout, CurDataVersion, {})};
  DefImage chara = Image(testutil::CharaImage(), {{39, 500}, {26, 0}, {35, 4}});
  chara.carriedItem = 5;
  chara.lastList = {testutil::KeptFlow(2)};
  DefImage item = Image(testutil::ItemImage(), {{8, 0}, {10, 1}, {14, 0}, {16, 3}});
  CmdImage command;
  item.lastList = {command.Build(CurDataVersion)};

  cCommonPalette palette;
  ASSERT_TRUE(Load(palette, PaletteBody({block}, {chara}, {item})));
  const cBlockDef& block0 = palette.BlockDefs[0];
  EXPECT_EQ(block0.graphicNo, 0);
  // A reset alone would give 1. The picture rule turns it into 0, so that rule has to run after
  // the reset.
  EXPECT_EQ(block0.hitType, 0) << "a block without a picture is passable";
  EXPECT_EQ(block0.passGroup, -1);
  EXPECT_EQ(block0.footValue, 0);
  EXPECT_EQ(block0.name, "");
  EXPECT_EQ(block0.posX, 6);
  EXPECT_EQ(block0.conditions.size(), 1u);
  const cCharaDef& chara0 = palette.CharaDefs[0];
  EXPECT_EQ(chara0.maxHP, 10);
  EXPECT_EQ(chara0.controller, 1);
  EXPECT_EQ(chara0.giantFactor, 1);
  EXPECT_EQ(chara0.carriedItem, 0);
  EXPECT_EQ(chara0.flows.size(), 1u);
  const cItemDef& item0 = palette.ItemDefs[0];
  EXPECT_EQ(item0.graphicType, 2);
  EXPECT_EQ(item0.spare104, 6);
  EXPECT_EQ(item0.showMessage, 1);
  EXPECT_EQ(item0.giantFactor, 1);
  EXPECT_EQ(item0.commands.size(), 1u);
}

// Entries inherit while they are read: from an earlier entry its loaded
// values, from a later one a new definition's values. No flag is left.
TEST_F(CommonPaletteTest, EntriesInheritInReadingOrderAndKeepNoFlags) {
  std::vector<int8_t> hpFlag(37, 0);
  // Flag 23 is the one that makes an entry take over maxHP, field 39.
  hpFlag[23] = 1;
  DefImage plain = Image(testutil::CharaImage(), {{39, 300}, {35, 1}});
  DefImage fromEarlier = Image(testutil::CharaImage(), {{1, kRefCommon}, {2, 1}, {35, 1}});
  fromEarlier.flags = hpFlag;
  DefImage fromLater = Image(testutil::CharaImage(), {{1, kRefCommon}, {2, 4}, {35, 1}, {39, 20}});
  fromLater.flags = hpFlag;
  DefImage later = Image(testutil::CharaImage(), {{39, 500}, {35, 1}});
  DefImage fromStage = Image(testutil::CharaImage(), {{1, kRefStage}, {2, 1}, {35, 1}, {39, 40}});
  fromStage.flags = hpFlag;

  cCommonPalette palette;
  // Places in this list are the numbers the references use. Entry 2 takes 300 from entry 1. Entry
  // 3 names entry 4, which is not read yet, so it gets the default 10 and neither its own 20 nor
  // the later 500. Entry 5 keeps its own 40.
  const std::vector<DefImage> charas = {testutil::CharaImage(), plain, fromEarlier, fromLater, later, fromStage};
  ASSERT_TRUE(Load(palette, PaletteBody({}, charas, {})));
  ASSERT_EQ(palette.CharaDefs.size(), 6u);
  EXPECT_EQ(palette.CharaDefs[2].maxHP, 300);
  EXPECT_EQ(palette.CharaDefs[3].maxHP, 10);
  EXPECT_EQ(palette.CharaDefs[4].maxHP, 500);
  EXPECT_EQ(palette.CharaDefs[5].maxHP, 40);
  EXPECT_EQ(palette.CharaDefs[5].inheritSource, kRefNone) << "no stage palette at start-up";
  // The link to the parent stays; the flags alone are cleared once the values are taken over.
  EXPECT_EQ(palette.CharaDefs[2].inheritSource, kRefCommon);
  for (const cCharaDef& chara : palette.CharaDefs) EXPECT_EQ(testutil::FlagsOf(chara.inheritFlags), std::vector<int8_t>(37, 0));
}

// References are checked against the lists as they end up, padding
// included.
TEST_F(CommonPaletteTest, ReferencesAreCheckedAgainstTheFinalLists) {
  // The file has one item, but the list is filled up to two, so index 1 is valid and index 2 is
  // not. The stage lists hold one entry, which rules out index 1 there.
  DefImage toPadded = Image(testutil::BlockImage(), {{5, 1}, {16, kRefCommon}, {17, 1}});
  DefImage beyond = Image(testutil::BlockImage(), {{5, 1}, {16, kRefCommon}, {17, 2}});
  DefImage toStage = Image(testutil::BlockImage(), {{5, 1}, {16, kRefStage}, {17, 1}});
  cCommonPalette palette;
  const std::vector<DefImage> blocks = {testutil::BlockImage(), toPadded, beyond, toStage};
  ASSERT_TRUE(Load(palette, PaletteBody(blocks, {}, {testutil::ItemImage()})));
  EXPECT_EQ(palette.BlockDefs[1].itemIndex, 1);
  EXPECT_EQ(palette.BlockDefs[2].itemSource, kRefNone);
  EXPECT_EQ(palette.BlockDefs[3].itemSource, kRefNone);
}

TEST_F(CommonPaletteTest, SaveNormalisesFirst) {
  cCommonPalette palette;
  palette.BlockDefs[0].itemSource = kRefCommon;
  // Far outside the item list, so saving has to clear the reference.
  palette.BlockDefs[0].itemIndex = 5;
  const std::vector<uint8_t> saved = SaveImage(palette);
  // Saving fills up the palette in memory too, not just the written copy.
  EXPECT_EQ(palette.Sizes().charas, 2u);
  EXPECT_EQ(palette.BlockDefs[0].itemSource, kRefNone);
  cCommonPalette reloaded;
  EXPECT_TRUE(LoadImage(reloaded, saved));
  EXPECT_EQ(reloaded.Sizes().items, 2u);
}

TEST_F(CommonPaletteTest, LoadCommonPaletteSetsThePaletteAndItsSizes) {
  // Three characters stay three, while the empty block and item lists grow to two, so the recorded
  // sizes are 2, 3 and 2.
  const std::string path = WriteFile(PaletteBody({}, std::vector<DefImage>(3, testutil::CharaImage()), {}));
  ASSERT_TRUE(LoadCommonPalette(path.c_str()));
  EXPECT_EQ(CommonPalette.CharaDefs.size(), 3u);
  EXPECT_EQ(LoadContext.commonPalette.blocks, 2u);
  EXPECT_EQ(LoadContext.commonPalette.charas, 3u);
  EXPECT_EQ(LoadContext.commonPalette.items, 2u);
}

// A file that declares raw fields, a damaged file or a newer one fails the
// load: the palette and the sizes validation reads stay as they were.
TEST_F(CommonPaletteTest, BadFilesChangeNothing) {
  // Four characters and the sizes 7, 8, 9 are marks that the good body, with two entries per list
  // after filling, would not leave behind.
  CommonPalette.CharaDefs.resize(4);
  LoadContext.commonPalette = {7, 8, 9};
  const ByteBuilder good = PaletteBody({testutil::BlockImage()}, {testutil::CharaImage()}, {testutil::ItemImage()});
  // In order: a declared field, a declared string, an impossible block count, an impossible
  // character count.
  std::vector<std::string> bodies = {
      ByteBuilder().I32(1).I32(0).I32(0).I32(0).I32(0).text(),
      ByteBuilder().I32(0).I32(1).Str("x").I32(0).I32(0).I32(0).text(),
      ByteBuilder().I32(0).I32(0).U32(0xffffffff).text(),
      ByteBuilder().I32(0).I32(0).I32(0).U32(0x10000000).text(),
  };
  // Adds the good body cut at each length from 0 up to one byte short of whole.
  for (size_t length = 0; length < good.bytes().size(); ++length) bodies.push_back(good.text().substr(0, length));
  for (const std::string& body : bodies) {
    const std::string path = (scratch_ / "bad.cplt4").string();
    testutil::WriteFileBytes(path, ByteBuilder().U32(CurDataVersion).text() + body);
    EXPECT_FALSE(LoadCommonPalette(path.c_str())) << body.size();
  }
  EXPECT_FALSE(LoadCommonPalette(WriteFile(good, CurDataVersion + 1).c_str()));
  EXPECT_EQ(CommonPalette.CharaDefs.size(), 4u);
  EXPECT_EQ(LoadContext.commonPalette.charas, 8u);
  // The same body loads under the current version, so the version number alone caused the refusal
  // above. It comes last because it replaces the palette the checks before it look at.
  EXPECT_TRUE(LoadCommonPalette(WriteFile(good).c_str()));
}

}  // namespace
