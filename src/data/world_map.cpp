#include "data/world_map.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "support/message_box.h"
#include "support/paths.h"
#include "support/report_log.h"

namespace {

constexpr int32_t kDefaultChips = 10;
constexpr int32_t kFirstOpenChip = 5;  // chips below it block the cursor

bool IsGridSide(int32_t n) { return n >= 1 && n <= cWorldMap::kMaxGridSide; }

// Reads a list of chips or points from the next `budget` bytes of the file
// at most (they share cWorldMap::kMaxListBytes), nested stage entries
// included: the list is read from a copy of those bytes, so no count in it
// can claim more. The file's cap leaves room for the cells of the largest
// grid, which these lists would otherwise hold at up to four times their
// bytes in memory. A list that does not fit fails the load.
template <typename T>
void ReadListWithin(DataReader& in, cCheckedVector<T>& list, uint64_t& budget) {
  if (!in.ok()) return;
  const auto begin = in.bytes().begin() + static_cast<std::ptrdiff_t>(in.offset());
  const auto size = static_cast<std::ptrdiff_t>(std::min<uint64_t>(in.remaining(), budget));
  DataReader part(cFileBytes(begin, begin + size), in.version(), "チップと地点の一覧");
  ReadRecordList(part, list);
  if (!part.ok()) {
    std::string reason;
    FormatString(reason, "チップと地点の一覧が読めません（合わせて %llu バイトまで）",
                 static_cast<unsigned long long>(cWorldMap::kMaxListBytes));
    in.Fail(reason.c_str());
    return;
  }
  in.Skip(part.offset());
  budget -= part.offset();
}

// The name under which the results of a stage are kept: the stage file
// without its extension, cut before its last "-1" (the first part of a
// multi-part stage names the whole stage), ending in ".". Both "forest-1.stg4"
// and "forest.stg4" give "forest.".
std::string StageNamingBase(std::string_view storedFile) {
  std::string stageFile(storedFile);
  StripExtension(stageFile);
  const size_t part = stageFile.rfind("-1");
  if (part != std::string::npos) stageFile.erase(part);
  return stageFile + ".";
}

bool OffersStage(const cWorldMapStage& entry, std::string_view name, int32_t presetOn, int32_t presetIndex,
                 int32_t presetValue) {
  if (entry.EntryKind != cWorldMapStage::kStage || StageNamingBase(entry.StageFile) != name) return false;
  if (presetOn == 0) return entry.VarPresetOn == 0;
  return entry.VarPresetOn != 0 && entry.VarPresetIndex == presetIndex && entry.VarPresetValue == presetValue;
}

}  // namespace

void cWorldMapChip::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  r.Field(ChipValue);
  r.Field(Blocked);
  r.Field(ChipPicture);
  r.String(ChipText);
  r.String(ChipName);
}

void cWorldMapStage::RegisterFields(FieldRegistrar& r, uint32_t version) {
  r.Field(EntryKind);
  r.Field(EventPicture);
  r.Field(ClearFlag);
  r.Field(AlwaysOpen);
  r.Field(Replayable);
  r.Field(AfterClear);
  r.Field(NeedFlag);
  r.Field(CondVar);
  r.Field(CondValue);
  r.Field(CondOp);
  if (version >= 209) r.Field(NeedTotal);
  if (version >= 758) {
    r.Field(VarPresetOn);
    r.Field(VarPresetIndex);
    r.Field(VarPresetValue);
  }
  r.String(EntryName);
  r.String(StageFile);
}

void cWorldMapStage::Load(DataReader& in) {
  cRecord::Load(in);
  if (in.version() < 209) NeedTotal = 0;
}

void cWorldMapPoint::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  r.Field(PointX);
  r.Field(PointY);
  r.String(PointName);
}

void cWorldMapPoint::Load(DataReader& in) {
  cRecord::Load(in);
  ReadRecordList(in, Stages);
}

void cWorldMapPoint::Save(DataWriter& out) {
  cRecord::Save(out);
  WriteRecordList(out, Stages);
}

cWorldMap::cWorldMap() { Reset(); }

void cWorldMap::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  r.Field(Width);
  r.Field(Height);
  r.Field(Pitch);
  r.Field(PitchShift);
  r.Field(StartX);
  r.Field(StartY);
  r.Field(BackColor);
  r.Field(ShowBackPicture);
  r.String(WorldName);
  r.String(BackPicture);
}

// The grid is made only from a file that holds it: a damaged file is
// thrown away before its sizes are used, and a grid larger than the cells
// stored is damage, so the memory a map takes follows the file's length.
void cWorldMap::Load(DataReader& in) {
  cRecord::Load(in);
  uint64_t listBytes = kMaxListBytes;
  ReadListWithin(in, Chips, listBytes);
  ReadValueList(in, Cells);
  ReadListWithin(in, Points, listBytes);
  ReadListWithin(in, Points2, listBytes);
  if (!in.ok()) return;
  if (IsGridSide(Width) && IsGridSide(Height) &&
      Cells.size() < static_cast<size_t>(Height) * static_cast<size_t>(CalcPitch(Width).pitch)) {
    std::string reason;
    FormatString(reason, "%d x %d のマップに足りるセルがありません", Width, Height);
    in.Fail(reason.c_str());
    return;
  }
  Normalize();
}

void cWorldMap::Save(DataWriter& out) {
  Normalize();
  cRecord::Save(out);
  WriteRecordList(out, Chips);
  WriteValueList(out, Cells);
  WriteRecordList(out, Points);
  WriteRecordList(out, Points2);
}

void cWorldMap::Reset() {
  Clear();
  WorldName = "ワールド";
  StartX = 9;
  StartY = 7;
  BackColor = 16;
  ShowBackPicture = 0;
  Chips.assign(kDefaultChips, cWorldMapChip{});
  for (int32_t i = 0; i < kDefaultChips; ++i) {
    const bool blocked = i < kFirstOpenChip;
    Chips[i].ChipPicture = i;
    Chips[i].Blocked = blocked ? 1 : 0;
    Chips[i].ChipName = blocked ? "通行不可" : "通行可";
  }
  SetSize(kDefaultWidth, kDefaultHeight);
  Points.assign(1, cWorldMapPoint{});
  Points[0].PointName = "デフォルト";
  Points2.clear();
}

void cWorldMap::Normalize() {
  FitGridToSize();
  if (StartX >= Width) StartX = Width - 1;
  if (StartY >= Height) StartY = Height - 1;
  std::erase_if(Points, [this](const cWorldMapPoint& point) { return point.PointX >= Width || point.PointY >= Height; });
}

// The stored pitch and cell count are only copies of what the width and
// height imply; a damaged file must not make a cell lookup leave the array.
// The grid is sized only by two valid sides: with either side damaged the
// map takes the default size, so the one valid side (4096 rows, say) never
// sizes a grid that the file's cells were not checked against.
void cWorldMap::FitGridToSize() {
  if (!IsGridSide(Width) || !IsGridSide(Height)) {
    Width = kDefaultWidth;
    Height = kDefaultHeight;
  }
  SetPitchForWidth();
  Cells.resize(static_cast<size_t>(Height) * static_cast<size_t>(Pitch));
}

void cWorldMap::SetPitchForWidth() {
  const GridPitch grid = CalcPitch(Width);
  Pitch = grid.pitch;
  PitchShift = grid.shift;
}

bool cWorldMap::SetSize(int32_t w, int32_t h) {
  if (w == 0 || h == 0) {
    ErrorBoxPrintfEC("SetSize()で 0 を指定しました！");
    return false;
  }
  if (!IsGridSide(w) || !IsGridSide(h)) return false;
  cCheckedVector<int32_t> oldCells;
  oldCells.swap(Cells);
  const int32_t oldWidth = Width;
  const int32_t oldHeight = Height;
  const int32_t oldShift = PitchShift;
  if (!oldCells.empty())
    ErrorBoxPrintfEC("nBeforeWidth = %d,nBeforePitch = %d,nBeforePitch_Shift = %d", Width, Pitch, PitchShift);
  Width = w;
  Height = h;
  SetPitchForWidth();
  Cells.assign(static_cast<size_t>(h) * static_cast<size_t>(Pitch), 0);
  if (oldCells.empty()) return true;
  for (int32_t y = 0; y < std::min(oldHeight, h); ++y)
    for (int32_t x = 0; x < std::min(oldWidth, w); ++x) Cells[x + (y << PitchShift)] = oldCells[x + (y << oldShift)];
  return true;
}

cWorldMap::GridPitch cWorldMap::CalcPitch(int32_t n) {
  int32_t shift = 0;
  for (int32_t rest = n - 1; rest > 0; rest /= 2) ++shift;
  return {int32_t{1} << shift, shift};
}

bool cWorldMap::IsInGrid(int32_t x, int32_t y) const { return x >= 0 && x < Width && y >= 0 && y < Height; }

int32_t cWorldMap::CellAt(int32_t x, int32_t y) const {
  const int32_t column = std::clamp(x, 0, Width - 1);
  const int32_t row = std::clamp(y, 0, Height - 1);
  return Cells[column + (row << PitchShift)];
}

const cWorldMapPoint* cWorldMap::FindPoint(int32_t x, int32_t y) const {
  for (const cWorldMapPoint& point : Points)
    if (point.PointX == x && point.PointY == y) return &point;
  return nullptr;
}

bool cWorldMap::HasStage(std::string_view name, int32_t presetOn, int32_t presetIndex, int32_t presetValue) const {
  for (const cWorldMapPoint& point : Points)
    for (const cWorldMapStage& entry : point.Stages)
      if (OffersStage(entry, name, presetOn, presetIndex, presetValue)) return true;
  return false;
}
