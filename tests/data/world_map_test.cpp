/*
 * Exercises the world map: its cell grid, chips, points and the stage entries each point offers,
 * both in memory and as WorldMap.dat. Cells lie in rows of Pitch entries, where Pitch is a power
 * of two not below Width, so a cell is found at x + (y << PitchShift) and a row may have unused
 * cells at its end. WorldMapFile builds an image by hand, and other tests patch or cut it to see
 * which damage is repaired and which is refused. A refused load must leave the map as it was. Two
 * point lists exist, and several tests show that the second is kept apart from trimming, stage
 * search and point search.
 */
#include "data/world_map.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <tuple>
#include <vector>

#include "alloc_peak.h"
#include "data/byte_builder.h"
#include "data/data_file.h"
#include "test_util.h"

namespace {

using testutil::ByteBuilder;

// One stage entry as a file of `version` stores it: raw fields 1 to 10, the
// eleventh from 209, the twelfth to fourteenth from 758; field i holds
// `first` + i - 1.
void AddStageEntry(ByteBuilder& file, uint32_t version, int32_t first, const std::string& stageFile) {
  // The field count is written ahead of the fields, and the strings follow them. A reader that
  // takes the wrong number of fields would therefore misread the file name as well.
  const int32_t fields = version >= 758 ? 14 : version >= 209 ? 11 : 10;
  file.I32(fields);
  for (int32_t i = 0; i < fields; ++i) file.I32(first + i);
  file.I32(2).Str("entry").Str(stageFile);
}

struct MapImage {
  ByteBuilder file;
  // Six offsets are collected, in file order: chips, cells, points, stages of the first point,
  // second point list and the stages of its point.
  std::vector<size_t> countOffsets;  // where each list count lies
};

// A 3 x 2 map (pitch 4) with two chips, cells 0..7, a point at (2, 1) with
// two stage entries and one point in the second list.
MapImage WorldMapFile(uint32_t version) {
  MapImage image;
  ByteBuilder& file = image.file;
  auto count = [&image](int32_t n) {
    // The offset is taken before the count is written, so it points at the count itself.
    image.countOffsets.push_back(image.file.bytes().size());
    image.file.I32(n);
  };
  // After the version and the count 8 come width 3, height 2, pitch 4, shift 2, start cell (1, 1),
  // back colour 5 and the picture switch.
  file.U32(version).I32(8).I32(3).I32(2).I32(4).I32(2).I32(1).I32(1).I32(5).I32(1);
  file.I32(2).Str("World").Str("back.bmp");
  count(2);
  file.I32(3).I32(7).I32(1).I32(0).I32(2).Str("text0").Str("wall");
  file.I32(3).I32(9).I32(0).I32(6).I32(2).Str("").Str("road");
  // Pitch 4 x height 2 gives 8 cells. Cells 3 and 7 lie beyond the width of 3 but are stored all
  // the same.
  count(8);
  for (int32_t cell = 0; cell < 8; ++cell) file.I32(cell);
  count(1);
  file.I32(2).I32(2).I32(1).I32(1).Str("town");
  count(2);
  AddStageEntry(file, version, 100, "data\\stg4\\forest-1.stg4");
  AddStageEntry(file, version, 200, "data\\stg4\\cave.stg4");
  count(1);
  // This point at (9, 9) is outside the 3 x 2 grid on purpose, to show that loading keeps such
  // points in the second list.
  file.I32(2).I32(9).I32(9).I32(1).Str("far");
  count(0);
  return image;
}

class WorldMapTest : public testutil::LoggedTest {
 protected:
  std::string Write(const ByteBuilder& file) const {
    testutil::WriteFileBytes(scratch_ / "WorldMap.dat", file.text());
    return PathOf("WorldMap.dat");
  }
  std::string PathOf(const std::string& name) const { return (scratch_ / name).string(); }
};

void ExpectGrid(const cWorldMap& map, int32_t width, int32_t height, int32_t pitch, int32_t shift) {
  EXPECT_EQ(map.Width, width);
  EXPECT_EQ(map.Height, height);
  EXPECT_EQ(map.Pitch, pitch);
  EXPECT_EQ(map.PitchShift, shift);
  // The array is sized by pitch, not width: the default 20 x 15 grid has 15 x 32 = 480 cells.
  EXPECT_EQ(map.Cells.size(), static_cast<size_t>(height * pitch));
}

TEST_F(WorldMapTest, NewMapHoldsTheDefaults) {
  const cWorldMap map;
  ExpectGrid(map, 20, 15, 32, 5);
  EXPECT_TRUE(std::ranges::all_of(map.Cells, [](int32_t cell) { return cell == 0; }));
  ASSERT_EQ(map.Chips.size(), 10u);
  // Chips 0 to 4 block the way and 5 to 9 are passable; the names say the same.
  for (int32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(map.Chips[i].ChipPicture, i);
    EXPECT_EQ(map.Chips[i].Blocked, i < 5 ? 1 : 0);
    EXPECT_EQ(map.Chips[i].ChipName, i < 5 ? "通行不可" : "通行可");
  }
  ASSERT_EQ(map.Points.size(), 1u);
  EXPECT_EQ(map.Points[0].PointX, 0);
  EXPECT_EQ(map.Points[0].PointName, "デフォルト");
  EXPECT_TRUE(map.Points2.empty());
  EXPECT_EQ(map.StartX, 9);
  EXPECT_EQ(map.StartY, 7);
  EXPECT_EQ(map.BackColor, 16);
  EXPECT_EQ(map.ShowBackPicture, 0);
  EXPECT_EQ(map.WorldName, "ワールド");
}

TEST_F(WorldMapTest, PitchIsTheSmallestPowerOfTwoNotBelowTheWidth) {
  struct Case {
    int32_t n, pitch, shift;
  };
  // A width that is already a power of two is its own pitch, while 33 has to go up to 64. Width 1
  // gives pitch 1 and shift 0.
  for (const Case& c : {Case{1, 1, 0}, Case{2, 2, 1}, Case{20, 32, 5}, Case{32, 32, 5}, Case{33, 64, 6},
                        Case{4096, 4096, 12}}) {
    const cWorldMap::GridPitch grid = cWorldMap::CalcPitch(c.n);
    EXPECT_EQ(grid.pitch, c.pitch) << c.n;
    EXPECT_EQ(grid.shift, c.shift) << c.n;
  }
}

// Every cell of the default grid gets a value naming its position.
cWorldMap NumberedMap() {
  cWorldMap map;
  for (int32_t y = 0; y < map.Height; ++y)
    for (int32_t x = 0; x < map.Width; ++x) map.Cells[x + (y << map.PitchShift)] = y * 100 + x + 1;
  return map;
}

TEST_F(WorldMapTest, ResizingKeepsTheCellsBothSizesShare) {
  // The three sizes keep the pitch, double it and shrink it. With pitch 8, cell (4, 3) moves from
  // index 3 x 32 + 4 = 100 to 3 x 8 + 4 = 28, so copying the array straight across would scramble
  // the rows.
  for (auto [width, height, pitch] : {std::tuple{30, 10, 32}, std::tuple{40, 15, 64}, std::tuple{5, 20, 8}}) {
    cWorldMap map = NumberedMap();
    ASSERT_TRUE(map.SetSize(width, height));
    // For a power of two, the count of trailing zero bits is the shift: 32 gives 5.
    ExpectGrid(map, width, height, pitch, std::countr_zero(static_cast<uint32_t>(pitch)));
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const int32_t kept = x < 20 && y < 15 ? y * 100 + x + 1 : 0;
        // Fatal, so that a wrong layout reports its first bad cell and not hundreds.
        ASSERT_EQ(map.Cells[x + y * pitch], kept) << width << "x" << height << " at " << x << "," << y;
      }
  }
}

TEST_F(WorldMapTest, ResizingToNoCellsOrTooManyChangesNothing) {
  // Zero, negative and one above the largest side are each refused, even when the other side is
  // fine.
  for (auto [width, height] : {std::pair{0, 15}, std::pair{20, 0}, std::pair{-1, 15}, std::pair{20, -4},
                               std::pair{cWorldMap::kMaxGridSide + 1, 1}}) {
    cWorldMap map = NumberedMap();
    EXPECT_FALSE(map.SetSize(width, height)) << width << "x" << height;
    ExpectGrid(map, 20, 15, 32, 5);
    EXPECT_EQ(map.Cells, NumberedMap().Cells);
  }
}

TEST_F(WorldMapTest, NormalizeLowersStartCellsBeyondTheGridOnly) {
  struct Case {
    int32_t x, y, wantX, wantY;
  };
  // Valid cells run to (19, 14), so 20 and 15 are lowered to those. Each axis is handled alone, as
  // (99, 3) shows, and negatives stay as they are.
  for (const Case& c : {Case{20, 15, 19, 14}, Case{99, 3, 19, 3}, Case{-5, -1, -5, -1}, Case{19, 14, 19, 14}}) {
    cWorldMap map;
    map.StartX = c.x;
    map.StartY = c.y;
    map.Normalize();
    EXPECT_EQ(map.StartX, c.wantX) << c.x;
    EXPECT_EQ(map.StartY, c.wantY) << c.y;
  }
}

TEST_F(WorldMapTest, NormalizeRemovesPointsBeyondTheGridWithoutSkippingAny) {
  cWorldMap map;
  map.Points.resize(5);
  // The first two points both have to go, one for its x and one for its y. Being neighbours, they
  // catch a loop that steps on after an erase and so misses the point that moved into the gap.
  const std::pair<int32_t, int32_t> cells[] = {{20, 0}, {19, 15}, {3, 4}, {-1, -2}, {25, 25}};
  for (size_t i = 0; i < 5; ++i) {
    map.Points[static_cast<int>(i)].PointX = cells[i].first;
    map.Points[static_cast<int>(i)].PointY = cells[i].second;
  }
  // Copied before Normalize, so both lists start with the same five points and differ only in how
  // they are treated.
  map.Points2 = map.Points;
  map.Normalize();
  ASSERT_EQ(map.Points.size(), 2u);
  EXPECT_EQ(map.Points[0].PointX, 3);
  EXPECT_EQ(map.Points[1].PointX, -1) << "a negative cell is kept";
  EXPECT_EQ(map.Points2.size(), 5u) << "the second list is never cut";
}

TEST_F(WorldMapTest, LoadsTheFileAndSavesTheSameBytes) {
  const MapImage image = WorldMapFile(785);
  cWorldMap map;
  ASSERT_TRUE(LoadFile(map, Write(image.file).c_str()));
  ExpectGrid(map, 3, 2, 4, 2);
  EXPECT_EQ(map.StartX, 1);
  EXPECT_EQ(map.StartY, 1);
  EXPECT_EQ(map.BackColor, 5);
  EXPECT_EQ(map.ShowBackPicture, 1);
  EXPECT_EQ(map.WorldName, "World");
  EXPECT_EQ(map.BackPicture, "back.bmp");
  ASSERT_EQ(map.Chips.size(), 2u);
  EXPECT_EQ(map.Chips[0].ChipValue, 7);
  EXPECT_EQ(map.Chips[0].Blocked, 1);
  EXPECT_EQ(map.Chips[0].ChipPicture, 0);
  EXPECT_EQ(map.Chips[0].ChipText, "text0");
  EXPECT_EQ(map.Chips[1].ChipName, "road");
  EXPECT_EQ(map.Cells, (cCheckedVector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  ASSERT_EQ(map.Points.size(), 1u);
  const cWorldMapPoint& town = map.Points[0];
  EXPECT_EQ(town.PointX, 2);
  EXPECT_EQ(town.PointY, 1);
  EXPECT_EQ(town.PointName, "town");
  ASSERT_EQ(town.Stages.size(), 2u);
  const cWorldMapStage& forest = town.Stages[0];
  // Listed in file order, so field i + 1 must hold 100 + i and two swapped fields would be
  // noticed.
  const int32_t fields[] = {forest.EntryKind, forest.EventPicture, forest.ClearFlag,    forest.AlwaysOpen,
                            forest.Replayable, forest.AfterClear,  forest.NeedFlag,     forest.CondVar,
                            forest.CondValue,  forest.CondOp,      forest.NeedTotal,    forest.VarPresetOn,
                            forest.VarPresetIndex, forest.VarPresetValue};
  for (int32_t i = 0; i < 14; ++i) EXPECT_EQ(fields[i], 100 + i) << "field " << i + 1;
  EXPECT_EQ(forest.EntryName, "entry");
  EXPECT_EQ(forest.StageFile, "data\\stg4\\forest-1.stg4");
  EXPECT_EQ(town.Stages[1].EntryKind, 200);
  ASSERT_EQ(map.Points2.size(), 1u);
  EXPECT_EQ(map.Points2[0].PointX, 9) << "the second list keeps points beyond the grid";

  const std::string saved = PathOf("saved.dat");
  ASSERT_TRUE(SaveFile(map, saved.c_str()));
  // Byte equality also covers what the checks above leave out, such as the stored pitch and the
  // second chip's value.
  EXPECT_EQ(testutil::ReadFileBytes(saved), image.file.text());
}

TEST_F(WorldMapTest, OlderStageEntriesUpgrade) {
  struct Case {
    uint32_t version;
    int32_t needTotal, presetOn, presetIndex, presetValue;
  };
  // Before 209 an entry has ten fields; before 758 eleven; the missing ones
  // take their defaults.
  for (const Case& c : {Case{208, 0, 0, 1, 0}, Case{209, 110, 0, 1, 0}, Case{757, 110, 0, 1, 0},
                        Case{758, 110, 111, 112, 113}}) {
    cWorldMap map;
    ASSERT_TRUE(LoadFile(map, Write(WorldMapFile(c.version).file).c_str())) << c.version;
    const cWorldMapStage& entry = map.Points[0].Stages[0];
    // The tenth field exists in every version, so it is 109 throughout.
    EXPECT_EQ(entry.CondOp, 109) << c.version;
    EXPECT_EQ(entry.NeedTotal, c.needTotal) << c.version;
    EXPECT_EQ(entry.VarPresetOn, c.presetOn) << c.version;
    EXPECT_EQ(entry.VarPresetIndex, c.presetIndex) << c.version;
    EXPECT_EQ(entry.VarPresetValue, c.presetValue) << c.version;
    // The file name comes after the numbers, so it reads correctly only if the right number of
    // fields was consumed.
    EXPECT_EQ(entry.StageFile, "data\\stg4\\forest-1.stg4") << c.version;
  }
}

// Writes `value` over the int32 at `offset` of the 785 image.
std::string Patched(size_t offset, int32_t value) {
  std::string bytes = WorldMapFile(785).file.text();
  // Uses memcpy because the offset need not be aligned in the string. The bytes go in host order,
  // which must match the order of the file.
  std::memcpy(bytes.data() + offset, &value, 4);
  return bytes;
}

// The version takes bytes 0 to 3 and the count of header numbers 4 to 7, so width comes first at
// 8.
constexpr size_t kWidthOffset = 8;
constexpr size_t kHeightOffset = 12;
constexpr size_t kPitchOffset = 16;
constexpr size_t kShiftOffset = 20;

// A damaged grid is made consistent with its width and height, so that no
// cell lookup leaves the cell array.
TEST_F(WorldMapTest, DamagedGridIsRebuiltFromWidthAndHeight) {
  struct Case {
    size_t offset;
    int32_t value;
    int32_t width, height, pitch, shift;
  };
  // A bad width or height discards both sides for the default 20 x 15. A bad pitch or shift is
  // simply worked out again from the width: 3 gives pitch 4 and shift 2.
  for (const Case& c : {Case{kWidthOffset, 0, 20, 15, 32, 5}, Case{kWidthOffset, -3, 20, 15, 32, 5},
                        Case{kWidthOffset, INT32_MAX, 20, 15, 32, 5}, Case{kHeightOffset, -1, 20, 15, 32, 5},
                        Case{kHeightOffset, cWorldMap::kMaxGridSide + 1, 20, 15, 32, 5},
                        Case{kPitchOffset, 1, 3, 2, 4, 2},
                        Case{kShiftOffset, 40, 3, 2, 4, 2}}) {
    testutil::WriteFileBytes(scratch_ / "WorldMap.dat", Patched(c.offset, c.value));
    cWorldMap map;
    ASSERT_TRUE(LoadFile(map, PathOf("WorldMap.dat").c_str())) << c.offset << " " << c.value;
    ExpectGrid(map, c.width, c.height, c.pitch, c.shift);
    EXPECT_EQ(map.Cells[0], 0) << "stored cells are kept where they fit";
    // A lookup beyond the grid gives the nearest cell. On the 3 x 2 map, (8, 7) becomes (2, 1),
    // which is index 2 + (1 << 2) = 6.
    EXPECT_EQ(map.CellAt(map.Width + 5, map.Height + 5), map.Cells[map.Width - 1 + ((map.Height - 1) << map.PitchShift)]);
  }
}

// One valid side never sizes the grid alone: a map of width 0 and the
// largest height takes the default size, not a grid of 4096 default-wide
// rows the file never held.
TEST_F(WorldMapTest, ADamagedSideLeavesTheOtherSideUnused) {
  std::string bytes = Patched(kWidthOffset, 0);
  const int32_t height = cWorldMap::kMaxGridSide;
  std::memcpy(bytes.data() + kHeightOffset, &height, 4);
  testutil::WriteFileBytes(scratch_ / "WorldMap.dat", bytes);
  cWorldMap map;
  // Created after the map and just before the load, so that it measures the load.
  const testutil::AllocationPeak peak;
  ASSERT_TRUE(LoadFile(map, PathOf("WorldMap.dat").c_str(), cWorldMap::kMaxFileBytes));
  // The peak may be unavailable, in which case the memory check is skipped and the other checks
  // still run.
  if (peak.Peak()) {
    // The default 480 cells take 1920 bytes, while 4096 rows of pitch 32 would take 512 KiB and
    // break this limit.
    EXPECT_LT(*peak.Peak(), 64 << 10);
  }
  ExpectGrid(map, 20, 15, 32, 5);
}

// A grid is made only from a file that holds its cells, so the memory a
// map takes follows the file's length: a 40-byte file declaring the
// largest grid costs next to nothing.
TEST_F(WorldMapTest, AGridLargerThanTheCellsStoredIsRefusedBeforeItIsMade) {
  constexpr int32_t kSide = cWorldMap::kMaxGridSide;
  // The first 40 bytes are the version, the count and the eight header numbers; shift 12 matches
  // 4096. The lists after them are empty, so a full grid would need 16,777,216 cells that the file
  // does not have.
  std::string complete = ByteBuilder().U32(785).I32(8).I32(kSide).I32(kSide).I32(kSide).I32(12).I32(0).I32(0).I32(16).I32(0)
                             .I32(2).Str("").Str("").I32(0).I32(0).I32(0).I32(0).text();
  struct Case {
    const char* what;
    std::string bytes;
    std::string reported;
  };
  // The first two cases run out of bytes while reading, at the end of the header and right after
  // the height. The last two read completely but hold too few cells: width 9 needs pitch 16, so 2
  // rows want 32 cells and the file has 8.
  const std::vector<Case> cases = {
      {"40 bytes of a 4096 x 4096 map", complete.substr(0, 40), "ファイルの終わりを越えて読み込もうとしました"},
      {"16 bytes of it", complete.substr(0, 16), "ファイルの終わりを越えて読み込もうとしました"},
      {"the whole map without cells", complete, "4096 x 4096 のマップに足りるセルがありません"},
      {"a 9-wide map holding the cells of a 3-wide one", Patched(kWidthOffset, 9), "9 x 2 のマップに足りるセルがありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testutil::WriteFileBytes(scratch_ / "WorldMap.dat", c.bytes);
    cWorldMap map;
    // Differs from the default 9, so finding it afterwards shows that the failed load did not
    // replace the map.
    map.StartX = 3;
    const testutil::AllocationPeak peak;
    EXPECT_FALSE(LoadFile(map, PathOf("WorldMap.dat").c_str(), cWorldMap::kMaxFileBytes));
    if (peak.Peak()) {
      EXPECT_LT(*peak.Peak(), 1 << 20);
    }
    EXPECT_EQ(map.StartX, 3);
    EXPECT_EQ(map.Cells.size(), 480u);
    // The report must name the reason, which tells a short file apart from one with too few cells.
    EXPECT_NE(ReportText().find(c.reported), std::string::npos) << ReportText();
  }
}

// The chips and points take a few KiB in any map but up to four times
// their bytes in memory: together, with their counts and the stage entries
// of the points, they may take kMaxListBytes of the file, and a list beyond
// that is refused before anything is made for what does not fit. So a file
// at its cap (kept for the cells of the largest grid) cannot hold 65 MiB
// of chips, which took 270 MiB.
TEST_F(WorldMapTest, ChipsAndPointsBeyondTheirShareOfTheFileAreRefused) {
  // The sizes are asked of the library and not written as numbers, so the limits below follow if a
  // record gains fields.
  const uint64_t smallestChip = MinImageBytes<cWorldMapChip>(CurDataVersion);
  const uint64_t smallestPoint = MinImageBytes<cWorldMapPoint>(CurDataVersion);
  const uint64_t smallestStage = MinImageBytes<cWorldMapStage>(CurDataVersion);
  const uint64_t share = cWorldMap::kMaxListBytes - 3 * sizeof(int32_t);  // less the three counts
  const uint64_t chipsInShare = share / smallestChip;
  // The division comes first, so this is half the chip count rounded down, times the chip size.
  // The points then fill what is left of the share.
  const uint64_t pointsAfterHalf = (share - chipsInShare / 2 * smallestChip) / smallestPoint;
  // One chip and one point are taken off first, since the stage entries need a point to belong to.
  const uint64_t stagesOfOnePoint = (share - smallestChip - smallestPoint) / smallestStage;
  struct Case {
    uint64_t chips;
    uint64_t points;
    uint64_t stagesOfFirstPoint;
    bool loads;
  };
  // Each limit is tested exactly full and with one record more: chips alone, chips with points,
  // and the stage entries of a single point.
  const Case cases[] = {
      {chipsInShare, 0, 0, true},
      {chipsInShare + 1, 0, 0, false},
      {chipsInShare / 2, pointsAfterHalf, 0, true},
      {chipsInShare / 2, pointsAfterHalf + 1, 0, false},
      {1, 1, stagesOfOnePoint, true},
      {1, 1, stagesOfOnePoint + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chips << " chips, " << c.points << " points, " << c.stagesOfFirstPoint
                                    << " stages");
    // A 1 x 1 map of the smallest chips, points and stage entries, then
    // 4 MiB of zeros: room enough for the counts whatever the share.
    ByteBuilder file;
    file.U32(CurDataVersion).I32(8).I32(1).I32(1).I32(1).I32(0).I32(0).I32(0).I32(16).I32(0);
    file.I32(2).Str("").Str("");
    file.I32(static_cast<int32_t>(c.chips));
    for (uint64_t i = 0; i < c.chips; ++i) file.I32(3).I32(0).I32(0).I32(0).I32(2).Str("").Str("");
    file.I32(1).I32(0);
    file.I32(static_cast<int32_t>(c.points));
    for (uint64_t i = 0; i < c.points; ++i) {
      file.I32(2).I32(0).I32(0).I32(1).Str("");
      // All stage entries go to the first point; the others write a count of 0.
      const uint64_t stages = i == 0 ? c.stagesOfFirstPoint : 0;
      file.I32(static_cast<int32_t>(stages));
      for (uint64_t k = 0; k < stages; ++k) {
        file.I32(14);
        for (int field = 0; field < 14; ++field) file.I32(0);
        file.I32(2).Str("").Str("");
      }
    }
    file.I32(0);
    std::string bytes = file.text();
    // The zeros lie after the last list, and the cases that fit still load with them there. They
    // keep a refusal from being a mere lack of bytes.
    bytes.resize(bytes.size() + (4 << 20));
    testutil::WriteFileBytes(scratch_ / "WorldMap.dat", bytes);
    cWorldMap map;
    EXPECT_EQ(LoadFile(map, PathOf("WorldMap.dat").c_str(), cWorldMap::kMaxFileBytes), c.loads);
    // After a refusal the map must still have the chips of a new map.
    EXPECT_EQ(map.Chips.size(), c.loads ? c.chips : cWorldMap().Chips.size());
  }
}

TEST_F(WorldMapTest, CellLookupsStayInTheGrid) {
  const cWorldMap map = NumberedMap();
  struct Case {
    int32_t x, y;
    bool inGrid;
    int32_t cell;
  };
  // Each coordinate is pulled to the nearest edge on its own: (-1, 3) reads (0, 3) = 301, (20, 3)
  // reads (19, 3) = 320, and (INT32_MIN, INT32_MAX) reads (0, 14) = 1401. IsInGrid still reports
  // the original position as outside.
  for (const Case& c : {Case{0, 0, true, 1}, Case{19, 14, true, 1420}, Case{5, 3, true, 306}, Case{-1, 3, false, 301},
                        Case{3, -1, false, 4}, Case{20, 3, false, 320}, Case{3, 15, false, 1404},
                        Case{INT32_MIN, INT32_MAX, false, 1401}}) {
    EXPECT_EQ(map.IsInGrid(c.x, c.y), c.inGrid) << c.x << "," << c.y;
    EXPECT_EQ(map.CellAt(c.x, c.y), c.cell) << c.x << "," << c.y;
  }
}

TEST_F(WorldMapTest, DamagedFilesFailAndKeepTheMap) {
  const MapImage image = WorldMapFile(785);
  auto expectRefused = [&](const std::string& bytes, const std::string& what) {
    testutil::WriteFileBytes(scratch_ / "WorldMap.dat", bytes);
    cWorldMap map;
    map.StartX = 3;
    EXPECT_FALSE(LoadFile(map, PathOf("WorldMap.dat").c_str())) << what;
    EXPECT_EQ(map.StartX, 3) << what;
    // A new map has one point, and so does the file; the start cell and the 480 cells tell the two
    // apart.
    EXPECT_EQ(map.Points.size(), 1u) << what;
    EXPECT_EQ(map.Cells.size(), 480u) << what;
  };
  const std::string whole = image.file.text();
  for (size_t length = 0; length < whole.size(); ++length)
    expectRefused(whole.substr(0, length), "cut at " + std::to_string(length));
  expectRefused(WorldMapFile(786).file.text(), "version 786");
  // Each list count is replaced by a huge, a negative and a moderately large number. 0x10000 is
  // the subtle one: a plausible count, but more entries than this small file can hold.
  for (size_t offset : image.countOffsets)
    for (int32_t huge : {INT32_MAX, -1, 0x10000})
      expectRefused(Patched(offset, huge), "count at " + std::to_string(offset) + " = " + std::to_string(huge));
}

// A map whose first point offers the given stage entries and whose second
// list offers one more.
cWorldMap MapOffering(std::vector<cWorldMapStage> entries) {
  cWorldMap map;
  // A new map already has one point, so index 0 exists without a resize.
  map.Points[0].Stages.assign(entries.begin(), entries.end());
  map.Points2.resize(1);
  map.Points2[0].Stages.resize(1);
  map.Points2[0].Stages[0].StageFile = "data\\stg4\\hidden.stg4";
  return map;
}

// The preset defaults match those a stage entry gets when its file is too old to store them: off,
// index 1, value 0.
cWorldMapStage Entry(const std::string& file, int32_t kind = cWorldMapStage::kStage, int32_t presetOn = 0,
                     int32_t presetIndex = 1, int32_t presetValue = 0) {
  cWorldMapStage entry;
  entry.StageFile = file;
  entry.EntryKind = kind;
  entry.VarPresetOn = presetOn;
  entry.VarPresetIndex = presetIndex;
  entry.VarPresetValue = presetValue;
  return entry;
}

TEST_F(WorldMapTest, HasStageMatchesTheNamingBaseAndThePreset) {
  // The base is the file name up to its last hyphen, or else up to the extension, followed by a
  // dot. So "forest-1.stg4" answers to "forest.", "a-1b-1c.stg4" to "a-1b." and "plain" to
  // "plain.".
  const cWorldMap map = MapOffering({Entry("forest-1.stg4"), Entry("data\\stg4\\cave.stg4"),
                                     Entry("data\\stg4\\sea.stg4", cWorldMapStage::kStage, 1, 7, 3),
                                     Entry("road.stg4", cWorldMapStage::kRoad), Entry("wall.stg4", cWorldMapStage::kWall),
                                     Entry("a-1b-1c.stg4"), Entry("plain")});
  struct Case {
    const char* name;
    int32_t presetOn, presetIndex, presetValue;
    bool found;
  };
  // The preset switch must agree, and when it is on, index and value must agree too. When it is
  // off they are ignored: the cave entry has index 1 and is found with 0. Road and wall entries
  // never match, and case matters.
  for (const Case& c : {Case{"forest.", 0, 0, 0, true}, Case{"forest-1.", 0, 0, 0, false},
                        Case{"data\\stg4\\cave.", 0, 0, 0, true}, Case{"data\\stg4\\CAVE.", 0, 0, 0, false},
                        Case{"data\\stg4\\cave.", 1, 1, 0, false}, Case{"data\\stg4\\sea.", 1, 7, 3, true},
                        Case{"data\\stg4\\sea.", 0, 7, 3, false}, Case{"data\\stg4\\sea.", 1, 7, 4, false},
                        Case{"data\\stg4\\sea.", 1, 8, 3, false}, Case{"road.", 0, 0, 0, false},
                        Case{"wall.", 0, 0, 0, false}, Case{"a-1b.", 0, 0, 0, true}, Case{"plain.", 0, 0, 0, true},
                        Case{"data\\stg4\\hidden.", 0, 0, 0, false}}) {
    EXPECT_EQ(map.HasStage(c.name, c.presetOn, c.presetIndex, c.presetValue), c.found)
        << c.name << " " << c.presetOn << " " << c.presetIndex << " " << c.presetValue;
  }
  EXPECT_TRUE(MapOffering({Entry("forest.stg4")}).HasStage("forest.", 0, 0, 0));
}

TEST_F(WorldMapTest, FindPointGivesTheFirstPointOnACellOfTheFirstList) {
  cWorldMap map;
  map.Points.resize(3);
  map.Points[1].PointX = 4;
  map.Points[1].PointY = 2;
  map.Points[1].PointName = "first";
  // A copy on the same cell, so the address returned shows which of the two was chosen.
  map.Points[2] = map.Points[1];
  map.Points[2].PointName = "second";
  map.Points2.resize(1);
  map.Points2[0].PointX = 7;
  // Compares addresses: the result points into the map's own list and is not a copy of the point.
  EXPECT_EQ(map.FindPoint(4, 2), &map.Points[1]);
  EXPECT_EQ(map.FindPointAt({4, 2}), &map.Points[1]);
  EXPECT_EQ(map.FindPoint(0, 0), &map.Points[0]);
  // The coordinates of the point swapped, which must not match.
  EXPECT_EQ(map.FindPoint(2, 4), nullptr);
  EXPECT_EQ(map.FindPoint(7, 0), nullptr) << "the second list is never searched";
}

}  // namespace
