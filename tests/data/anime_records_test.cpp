/*
 * Builds animation records and animation sets byte by byte in the layouts of several file
 * versions, loads them, and compares the members with the values put in. AppendFrames writes a
 * frame list, AppendAnime wraps one into an animation, and AnimeSetImage strings animations into a
 * set. The images carry no version of their own, so the version given to the builder and the one
 * given to LoadImage have to agree.
 */
#include "data/anime_records.h"

#include <string>
#include <vector>

#include "data/record_image.h"
#include "test_util.h"

namespace {

using testutil::ByteBuilder;
using testutil::LoadImage;
using testutil::SaveImage;

struct Frame {
  int32_t picture, time, holdStart;
};

// A frame is a record of its own: the field count 3, the three numbers, then the string count 0.
// An empty list is just the length 0.
ByteBuilder& AppendFrames(ByteBuilder& image, const std::vector<Frame>& frames) {
  image.U32(static_cast<uint32_t>(frames.size()));
  for (const Frame& f : frames) image.I32(3).I32(f.picture).I32(f.time).I32(f.holdStart).I32(0);
  return image;
}

// An animation as a file of `version` stores it; from 55 with values 7, 8, 9.
ByteBuilder& AppendAnime(ByteBuilder& image, uint32_t version, const std::string& name, const std::vector<Frame>& frames) {
  // A record begins with its field count, so before 55 that count is 0 and the strings follow at
  // once.
  if (version >= 55)
    image.I32(3).I16(7).I8(8).I16(9);
  else
    image.I32(0);
  image.I32(1).Str(name);
  return AppendFrames(image, frames);
}

// An animation set with offsets 1, 2 (and 3 from 119) and `slotCount` slots
// named "s0", "s1"... of one frame {slot, 2, 0}.
ByteBuilder AnimeSetImage(uint32_t version, int slotCount) {
  ByteBuilder image;
  if (version >= 119)
    image.I32(3).I32(1).I32(2).I32(3);
  else
    image.I32(2).I32(1).I32(2);
  image.I32(1).Str("set").U32(static_cast<uint32_t>(slotCount));
  // The picture equals the slot number, which lets a test tell whose frames a slot ended up with.
  for (int slot = 0; slot < slotCount; ++slot) AppendAnime(image, version, testutil::NameWithNumber("s", slot), {{slot, 2, 0}});
  return image;
}

class AnimeRecordsTest : public testutil::LoggedTest {};

TEST_F(AnimeRecordsTest, SetsBefore128HaveExactlyTheFourStandardSlots) {
  struct Case {
    uint32_t version;
    int slotsInFile;
    std::vector<std::string> names;
  };
  // Two slots in a version-100 file are filled up to four; six in a version-120 file are cut to
  // four, and s2 and s3 take the standard names. From 128 on the stored number and names stand.
  const Case cases[] = {
      {100, 2, {"s0", "s1", "飛行", "飛行移動"}},
      {120, 6, {"s0", "s1", "飛行", "飛行移動"}},
      {127, 3, {"s0", "s1", "飛行", "飛行移動"}},
      {128, 6, {"s0", "s1", "s2", "s3", "s4", "s5"}},
      {785, 1, {"s0"}},
  };
  for (const Case& c : cases) {
    cAnimeSetDef set;
    set.flyingOffset = 77;
    ASSERT_TRUE(LoadImage(set, AnimeSetImage(c.version, c.slotsInFile), c.version)) << c.version;
    ASSERT_EQ(set.slots.size(), c.names.size()) << c.version;
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(set.slots[static_cast<int>(i)].name, c.names[i]) << c.version;
    EXPECT_EQ(set.invincibleOffset, 1);
    EXPECT_EQ(set.blockCharaOffset, 2);
    EXPECT_EQ(set.flyingOffset, c.version >= 119 ? 3 : 77) << "an older file keeps the value in memory";
  }
}

TEST_F(AnimeRecordsTest, SlotsAddedToOldSetsAreDefaultAnimations) {
  cAnimeSetDef set;
  ASSERT_TRUE(LoadImage(set, AnimeSetImage(100, 2), 100));
  EXPECT_EQ(set.slots[1].frames.size(), 1u);
  EXPECT_EQ(set.slots[1].frames[0].picture, 1) << "slots from the file keep their frames";
  // The file holds slots 0 and 1 only, so 2 and 3 come from the upgrade, with one frame {0, 1, 0}.
  for (int slot : {2, 3}) {
    ASSERT_EQ(set.slots[slot].frames.size(), 1u);
    EXPECT_EQ(set.slots[slot].frames[0].picture, 0);
    EXPECT_EQ(set.slots[slot].frames[0].time, 1);
    EXPECT_EQ(set.slots[slot].frames[0].holdStart, 0);
  }
  cAnimeSetDef renamed;
  ASSERT_TRUE(LoadImage(renamed, AnimeSetImage(120, 6), 120));
  EXPECT_EQ(renamed.slots[3].frames[0].picture, 3) << "renamed slots keep their frames";
}

TEST_F(AnimeRecordsTest, AnimationsBefore55CarryOnlyNameAndFrames) {
  // 54 and 55 lie on the two sides of the layout change.
  for (uint32_t version : {50u, 54u, 55u}) {
    cAnimeDef anime;
    ByteBuilder image;
    AppendAnime(image, version, "walk", {{4, 3, 1}, {5, 6, 0}});
    ASSERT_TRUE(LoadImage(anime, image, version)) << version;
    EXPECT_EQ(anime.name, "walk");
    EXPECT_EQ(anime.valueA, version >= 55 ? 7 : 0);
    EXPECT_EQ(anime.valueB, version >= 55 ? 8 : 1);
    EXPECT_EQ(anime.valueC, version >= 55 ? 9 : 0);
    ASSERT_EQ(anime.frames.size(), 2u);
    EXPECT_EQ(anime.frames[0].holdStart, 1);
    EXPECT_EQ(anime.frames[1].time, 6);
  }
}

TEST_F(AnimeRecordsTest, ZeroFramesStayEmptyWhileANewAnimationHasOne) {
  EXPECT_EQ(cAnimeDef().frames.size(), 1u);
  cAnimeDef anime;
  ByteBuilder image;
  // The list starts with one default frame, so the load has to empty it, not merely add nothing.
  AppendAnime(image, 785, "none", {});
  ASSERT_TRUE(LoadImage(anime, image));
  EXPECT_TRUE(anime.frames.empty());
}

TEST_F(AnimeRecordsTest, SavesTheCurrentLayoutAndLoadsItBack) {
  cAnimeSetDef set;
  set.name = "hero";
  set.invincibleOffset = 1;
  set.blockCharaOffset = 2;
  set.flyingOffset = 3;
  set.slots.resize(2);
  for (int slot = 0; slot < 2; ++slot) {
    set.slots[slot].name = testutil::NameWithNumber("s", slot);
    set.slots[slot].valueA = 7;
    set.slots[slot].valueB = 8;
    set.slots[slot].valueC = 9;
    // frames[0] can be written without adding a frame because a new animation already holds one.
    set.slots[slot].frames[0].picture = slot;
    set.slots[slot].frames[0].time = 2;
  }
  ByteBuilder expected;
  expected.I32(3).I32(1).I32(2).I32(3).I32(1).Str("hero").U32(2);
  AppendAnime(expected, 785, "s0", {{0, 2, 0}});
  AppendAnime(expected, 785, "s1", {{1, 2, 0}});
  EXPECT_EQ(SaveImage(set), expected.bytes());
  testutil::ExpectRoundTrip<cAnimeSetDef>(expected);
}

TEST_F(AnimeRecordsTest, FrameCountBeyondTheFileFailsTheLoad) {
  cAnimeDef anime;
  ByteBuilder image;
  // The record is well formed up to the name, so the failure comes from the count: 2,147,483,647
  // frames announced and no byte after it.
  image.I32(3).I16(0).I8(1).I16(0).I32(1).Str("x").U32(0x7FFFFFFF);
  EXPECT_FALSE(LoadImage(anime, image));
  EXPECT_NE(ReportText().find("データが壊れています"), std::string::npos);
}

}  // namespace
