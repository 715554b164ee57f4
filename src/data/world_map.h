#pragma once
// The world map of story mode: a grid of map chips with map points on it,
// each point offering stage entries. Loaded once at start-up from
// data\WorldMap.dat and read-only afterwards; the world-map scene walks it
// and the save data asks it whether a stage is still on the map.
//
// File layout after the version word: the map's own fields and strings, then
// Chips, Cells (int32 count and values), Points and Points2 (each point with
// its stage entries), every list with an int32 count.

#include <cstdint>
#include <string>

#include "data/data_file.h"
#include "data/record.h"
#include "support/checked_vector.h"

// A kind of map cell.
class cWorldMapChip : public cRecord {
 public:
  int32_t ChipValue = 0;    // not read by the game
  int32_t Blocked = 0;      // 1: the cursor may not enter a cell of this chip
  int32_t ChipPicture = 0;  // picture number in the chip picture, 0 draws nothing
  RecordText ChipText;     // not read by the game
  RecordText ChipName;

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
};

// One entry that a map point offers: a stage, a road or a wall.
class cWorldMapStage : public cRecord {
 public:
  enum Kind : int32_t { kStage = 0, kRoad = 1, kWall = 2 };

  int32_t EntryKind = kStage;
  int32_t EventPicture = 0;  // icon row in the world-event picture
  int32_t ClearFlag = 0;     // stage-clear flag the stage sets when cleared
  int32_t AlwaysOpen = 0;    // 1: the cursor may pass the point uncleared
  int32_t Replayable = 0;    // 1: a cleared stage may be started again
  int32_t AfterClear = 0;    // 1 start the next round, 2 back to the title
  int32_t NeedFlag = 0;      // above 0: offered only while that clear flag is set
  int32_t CondVar = 0;       // not 0: offered only while common variable CondVar
  int32_t CondValue = 0;     //   compared with CondValue
  int32_t CondOp = 0;        //   by CondOp holds
  int32_t NeedTotal = 0;     // offered only from this result total on
  int32_t VarPresetOn = 0;   // 1: the stage start sets a common variable
  int32_t VarPresetIndex = 1;
  int32_t VarPresetValue = 0;
  RecordText EntryName;  // caption
  RecordText StageFile;  // stage file; the first part of a multi-part stage ends in -1

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  void Load(DataReader& in) override;
};

// A place on the map the cursor can stand on.
class cWorldMapPoint : public cRecord {
 public:
  int32_t PointX = 0;
  int32_t PointY = 0;
  RecordText PointName;
  cCheckedVector<cWorldMapStage> Stages;  // offered in list order

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  void Load(DataReader& in) override;
  // The fewest bytes Load reads after the record image: the stages' count.
  static size_t MinAppendedBytes(uint32_t /*version*/) { return 4; }
  void Save(DataWriter& out) override;
};

// A cell of the grid.
struct MapCell {
  int32_t x;
  int32_t y;
};

class cWorldMap : public cRecord {
 public:
  static constexpr int32_t kDefaultWidth = 20;
  static constexpr int32_t kDefaultHeight = 15;
  // The widest and tallest grid. No map comes near it; a file claiming more
  // is damaged.
  static constexpr int32_t kMaxGridSide = 4096;
  // The most bytes the chips and points of a file may take together: they
  // take a few KiB in any map, and up to four times their bytes in memory.
  static constexpr uint64_t kMaxListBytes = uint64_t{1} << 20;
  // The largest WorldMap.dat read: the cells of the largest grid (64 MiB,
  // held once more in memory as the grid), and the chips and points.
  static constexpr uint64_t kMaxFileBytes =
      uint64_t{kMaxGridSide} * kMaxGridSide * sizeof(int32_t) + kMaxListBytes;

  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Pitch = 0;       // row stride: the smallest power of two not below Width
  int32_t PitchShift = 0;  // log2 of Pitch
  cCheckedVector<cWorldMapChip> Chips;
  cCheckedVector<int32_t> Cells;  // chip of cell (x, y) at x + (y << PitchShift)
  cCheckedVector<cWorldMapPoint> Points;
  cCheckedVector<cWorldMapPoint> Points2;  // kept in the file, never searched
  int32_t StartX = 0;  // start cell of a new story and of every new round
  int32_t StartY = 0;
  int32_t BackColor = 0;        // palette number filling the screen behind the map
  int32_t ShowBackPicture = 0;  // 1: the background picture is drawn
  RecordText WorldName;        // not read by the game
  RecordText BackPicture;      // file of the background picture

  cWorldMap();

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  // Ends with Normalize, as Save begins with it.
  void Load(DataReader& in) override;
  void Save(DataWriter& out) override;

  // The default map: 20 x 15 cells of chip 0, ten chips (0..4 blocked,
  // 5..9 open), one point at (0, 0), start cell (9, 7).
  void Reset();
  // Makes the grid consistent with Width and Height (a size outside
  // 1..kMaxGridSide becomes the default; the pitch and the cell array follow
  // the width and height), lowers a start cell beyond the grid to its last
  // row or column and removes the points beyond the grid. Negative cells are
  // left alone.
  void Normalize();

  // Resizes the grid to w x h cells, keeping the cells both sizes share.
  // False, with nothing changed, for a size outside 1..kMaxGridSide.
  bool SetSize(int32_t w, int32_t h);

  struct GridPitch {
    int32_t pitch;
    int32_t shift;
  };
  // The smallest power of two not below n (n from 1 to 2^30) and its log2.
  static GridPitch CalcPitch(int32_t n);

  bool IsInGrid(int32_t x, int32_t y) const;
  // The chip of cell (x, y), with x and y first brought into the grid.
  int32_t CellAt(int32_t x, int32_t y) const;

  // The first point of Points on cell (x, y), or null.
  const cWorldMapPoint* FindPoint(int32_t x, int32_t y) const;
  const cWorldMapPoint* FindPointAt(MapCell cell) const { return FindPoint(cell.x, cell.y); }

  // Whether a stage entry of Points still offers the stage whose results are
  // kept under `name` (a stage's naming base, such as "data\stg4\forest."),
  // with the same variable preset: with presetOn 0 an entry without a
  // preset, otherwise one with that preset variable and value.
  bool HasStage(std::string_view name, int32_t presetOn, int32_t presetIndex, int32_t presetValue) const;

 private:
  void FitGridToSize();
  void SetPitchForWidth();
};

// The project's world map, loaded at start-up.
extern cWorldMap WorldMap;
