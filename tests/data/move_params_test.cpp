/*
 * Checks the movement record against numbered images, in which each stored field holds its own
 * position in the file. A field that is read out of order, skipped or read though its version
 * lacks it therefore shows up as a wrong number. The layout table says how many fields each
 * version has, and the load tests show which ones the older versions leave out.
 */
#include "data/move_params.h"

#include "data/flow_images.h"

namespace {

using testutil::EveryFieldNumbered;
using testutil::LoadImage;
using testutil::RawRecord;
using testutil::SaveImage;
using testutil::kMoveLayout;

class MoveParamsTest : public testutil::LoggedTest {};

// The first number of a layout is the field count, 33 in the current version. Together with the
// old-file test the steps can be named: 158 adds angleMirror, 159 distanceUnit, 162 both
// keepFacing and ownAnime, 767 targetSlot.
TEST_F(MoveParamsTest, LayoutPerVersion) {
  cEdMove move;
  const std::pair<uint32_t, RecordLayout> cases[] = {
      {157, {28, 48, 0}}, {158, {29, 49, 0}}, {159, {30, 50, 0}}, {161, {30, 50, 0}},
      {162, {32, 52, 0}}, {766, {32, 52, 0}}, {767, {33, 53, 0}}, {CurDataVersion, {33, 53, 0}},
  };
  for (const auto& [version, layout] : cases) EXPECT_EQ(LayoutOf(move, version), layout) << version;
}

TEST_F(MoveParamsTest, DefaultsOfANewRecord) {
  const cEdMove move;
  EXPECT_EQ(move.angleMirror, 1);
  EXPECT_EQ(move.useX, 1);
  EXPECT_EQ(move.useY, 1);
  EXPECT_EQ(move.stopAtTarget, 1);
  EXPECT_EQ(move.mirrorX, 1);
  EXPECT_EQ(move.followFacing, 1);
  EXPECT_EQ(move.speed, 10);
  EXPECT_EQ(move.brakeFactor, 1.0);
  EXPECT_EQ(move.targetSlot, 0);
}

TEST_F(MoveParamsTest, CurrentImageFillsEveryFieldInFileOrder) {
  const std::vector<uint8_t> image = RawRecord(kMoveLayout, CurDataVersion, EveryFieldNumbered(kMoveLayout)).bytes();
  cEdMove m;
  ASSERT_TRUE(LoadImage(m, image));
  // The order of this list is the file order, so the member at index i must hold i + 1. A new
  // field belongs at its place in the file, which shifts the numbers after it. The fractional
  // brakeFactor is cast so that it fits the integer array.
  const int64_t members[] = {m.destMode,     m.direction,     m.angle,           m.anglePerClone, m.angleMirror,
                             m.useX,         m.useY,          m.targetXBlocks,   m.targetYBlocks, m.targetXDots,
                             m.targetYDots,  m.pointMode,     m.stopAtTarget,    m.lockX,         m.lockY,
                             m.mirrorX,      m.mirrorY,       m.followFacing,    m.stopWhenReached, m.keepFacing,
                             m.timingMode,   m.speed,         m.speedPerClone,   m.distance,      m.distancePerClone,
                             m.distanceUnit, m.homingLag,     m.homingLagPerClone, m.accelOn,     m.accel,
                             static_cast<int64_t>(m.brakeFactor), m.ownAnime, m.targetSlot};
  for (size_t i = 0; i < std::size(members); ++i) EXPECT_EQ(members[i], static_cast<int64_t>(i + 1)) << "field " << i + 1;
  // Saving must give the same bytes, which also catches a save order that differs from the load
  // order.
  EXPECT_EQ(SaveImage(m), image);
}

TEST_F(MoveParamsTest, OldFilesLoadWithTheLaterSwitchesOff) {
  struct Case {
    uint32_t version;
    int8_t angleMirror, keepFacing, distanceUnit, ownAnime;
  };
  // Stored values are the field numbers: angleMirror 5, keepFacing 20,
  // distanceUnit 26, ownAnime 32.
  const Case cases[] = {
      {157, 0, 0, 0, 0}, {158, 5, 0, 0, 0}, {161, 5, 0, 26, 0}, {162, 5, 20, 26, 32}, {766, 5, 20, 26, 32},
  };
  for (const Case& c : cases) {
    cEdMove move;
    // Set to 1 so that the expected zeros prove that the load clears these fields. angleMirror
    // needs no such line, since a new record already has it at 1.
    move.keepFacing = move.distanceUnit = move.ownAnime = 1;
    move.targetSlot = 0;
    ASSERT_TRUE(LoadImage(move, RawRecord(kMoveLayout, c.version, EveryFieldNumbered(kMoveLayout)).bytes(), c.version)) << c.version;
    EXPECT_EQ(move.angleMirror, c.angleMirror) << c.version;
    EXPECT_EQ(move.keepFacing, c.keepFacing) << c.version;
    EXPECT_EQ(move.distanceUnit, c.distanceUnit) << c.version;
    EXPECT_EQ(move.ownAnime, c.ownAnime) << c.version;
    EXPECT_EQ(move.targetSlot, 0) << c.version;
    // Fields keep their current numbers in old images, so brakeFactor holds 31 even where earlier
    // fields are absent. Reading an absent field would take the next one's bytes and move
    // everything behind it.
    EXPECT_EQ(move.brakeFactor, 31.0) << "later fields stay aligned at " << c.version;
    EXPECT_EQ(move.speed, 22) << c.version;
  }
}

TEST_F(MoveParamsTest, TruncatedImageFailsCleanly) {
  const std::vector<uint8_t> image = RawRecord(kMoveLayout, CurDataVersion, EveryFieldNumbered(kMoveLayout)).bytes();
  // The cuts fall before the first full word, inside the record, and within its last bytes, so a
  // missing end is noticed as surely as a missing start.
  for (size_t length : {size_t{0}, size_t{3}, size_t{20}, image.size() - 5, image.size() - 1}) {
    cEdMove move;
    EXPECT_FALSE(LoadImage(move, {image.begin(), image.begin() + static_cast<ptrdiff_t>(length)})) << length;
  }
}

}  // namespace
