/*
 * Draws a ranking table or the result panel with the text font, on a grid of kTextCell steps.
 * DrawRankingTable picks the table of a kind and leaves the rest to DrawRanking; DrawResultPanel
 * goes through the kinds twice, first to measure its window and then to fill it. Both write
 * results through DrawValue, which turns clear times into text with FormatTime. Settings, stage
 * and progress are read from globals, so those must be filled before a call.
 */
#include "scenes/ranking.h"

#include <algorithm>

#include "data/ranking.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "data/system_ini.h"
#include "draw/font.h"
#include "scenes/menu.h"
#include "scenes/scene_manager.h"
#include "support/process_state.h"
#include "support/text_format.h"

namespace {

constexpr int32_t kTableWidth = 270;
constexpr int32_t kTableHeight = 350;
// A clear time takes "mm:ss.hh".
constexpr int32_t kTimeChars = 8;

cFont& PanelFont() { return GameFont[kTextFont]; }

// Relies on the captions lying one after another in SystemTexts, in the order of the kinds.
const std::string& KindCaption(int32_t kind) { return SystemData.SystemTexts[kTextRankingKind + kind]; }

// Draws with the font's own letters: a project may draw letters from its
// symbol sheet, which holds no names.
class PlainLetters {
 public:
  // Works through its lifetime: it must be a named local, as a temporary would put the old setting
  // back before anything is drawn.
  explicit PlainLetters(cFont& font) : font_(font), symbol_(font.m_bSymbol) { font_.m_bSymbol = 0; }
  ~PlainLetters() { font_.m_bSymbol = symbol_; }
  // A copy would write the remembered setting back a second time, at its own end of life.
  PlainLetters(const PlainLetters&) = delete;
  PlainLetters& operator=(const PlainLetters&) = delete;

 private:
  cFont& font_;
  int32_t symbol_;
};

void DrawValue(DDSURFACEDATA* surface, int32_t x, int32_t y, int32_t kind, int32_t value) {
  if (kind == kRankClearTime) {
    std::string time;
    FormatTime(time, value);
    PanelFont().Draw(surface, x, y, time.c_str());
  } else {
    PanelFont().DrawF(surface, x, y, "%d", value);
  }
}

// Only the English heading switches to plain letters, and the switch also covers the caption; the
// other heading uses the font as it is set.
void DrawHeading(DDSURFACEDATA* surface, int32_t x, int32_t y, int32_t kind) {
  if (SystemIni.English != 0) {
    PlainLetters plain(PanelFont());
    PanelFont().DrawF(surface, x, y, "Ranking     %s", KindCaption(kind).c_str());
  } else {
    PanelFont().DrawF(surface, x, y, "ランキング    %s", KindCaption(kind).c_str());
  }
}

// The kinds the result panel shows.
bool ShowsKind(int32_t kind) {
  const bool stageRanks = Stage.RankingSwitches[kind] != 0;
  // Returns before the play mode is used as an index.
  if (bTestPlay != 0) return stageRanks;
  return stageRanks && SystemData.RankingSets[SceneManager.m_nPlayMode].RankingKinds[kind] != 0;
}

}  // namespace

// Minutes are not carried into hours: 366543 gives 61 minutes, 3665 % 60 = 5 seconds and 43
// hundredths, "61:05.43".
void FormatTime(std::string& out, int32_t hundredths) {
  std::string minutes, seconds, fraction;
  FormatNumber(minutes, hundredths / 6000, 2, 1, 0);
  FormatNumber(seconds, hundredths / 100 % 60, 2, 1, 0);
  FormatNumber(fraction, hundredths % 100, 2, 1, 0);
  out = minutes + ":" + seconds + "." + fraction;
}

void DrawRanking(const cRankTable& table, DDSURFACEDATA* surface, int32_t x, int32_t y, int32_t kind,
                 int32_t recordRow) {
  PanelFont().DrawWindow(surface, x + 1, y + 1, kTableWidth, kTableHeight);
  DrawHeading(surface, x, y, kind);
  const int32_t rows = static_cast<int32_t>(table.Entries.size());
  // The row count is tested before entry 0 is read, so an empty table is not indexed. With a best
  // value of 1200 the width is 4: that value starts 8 cells in, while a value of 50 starts at 4 -
  // 2 + 8 = 10, and both end at the same cell.
  const int32_t width = kind == kRankClearTime ? kTimeChars : rows > 0 ? CountDigits(table.Entries[0].nValue) : 1;
  for (int32_t i = 0; i < rows; ++i) {
    const cRankEntry& entry = table.Entries[i];
    // Skips the line without closing the gap, so later entries keep their place number and row.
    if (entry.bUsed == 0) continue;
    const int32_t rowY = y + kTextCell * (i + 1);
    PanelFont().DrawF(surface, x + kTextCell, rowY, "%d", i + 1);
    {
      // The inner block ends the plain letters after the name; the value below is drawn with the
      // font's own setting again.
      PlainLetters plain(PanelFont());
      PanelFont().Draw(surface, x + 4 * kTextCell, rowY, entry.Name.c_str());
    }
    // Values are right-aligned on the width of the best one.
    const int32_t valueX = kind == kRankClearTime ? x + 9 * kTextCell
                                                  : x + (width - CountDigits(entry.nValue) + 8) * kTextCell;
    DrawValue(surface, valueX, rowY, kind, entry.nValue);
  }
  if (CountEnabledKinds(SystemData, SceneManager.m_nPlayMode) > 1) {
    const std::string& hint = SystemData.SystemTexts[kTextRankingHint];
    // Starts 8 pixels further left per character to centre the hint on x + 136: 10 characters
    // start at x + 56.
    PanelFont().Draw(surface, x + 136 - 8 * CountChars(hint.c_str()), y + kTextCell * rows + kTextCell, hint.c_str());
  }
  // recordRow counts from 0, and the extra cell steps over the heading.
  if (recordRow != -1) DrawAccessoryIcon(surface, kNewRecordIcon, x, y + kTextCell * recordRow + kTextCell);
}

void DrawRankingTable(const cRanking& ranking, DDSURFACEDATA* surface, int32_t x, int32_t y, int32_t kind,
                      int32_t recordRow) {
  DrawRanking(ranking.Tables[kind], surface, x, y, kind, recordRow);
}

void DrawResultPanel(DDSURFACEDATA* surface, int32_t x, int32_t y, const cCheckedVector<int32_t>& rankPos) {
  int32_t shown = 0;
  int32_t captionChars = 1;
  int32_t valueChars = 1;
  for (int32_t kind = 0; kind < kRankTableCount; ++kind) {
    if (!ShowsKind(kind)) continue;
    ++shown;
    captionChars = std::max(captionChars, CountChars(KindCaption(kind).c_str()));
    const int32_t chars = kind == kRankClearTime ? kTimeChars : CountDigits(RankedResult(SaveData, kind));
    valueChars = std::max(valueChars, chars);
  }
  if (shown == 0) return;
  // The 3 extra cells are the margin before the caption, the gap after it and the margin behind
  // the value. A 6-character caption with a clear time makes 8 + 6 + 3 = 17 cells.
  PanelFont().DrawWindow(surface, x, y, (valueChars + captionChars + 3) * kTextCell, kTextCell * shown);
  int32_t rowY = y;
  for (int32_t kind = 0; kind < kRankTableCount; ++kind) {
    if (!ShowsKind(kind)) continue;
    PanelFont().DrawF(surface, x + kTextCell, rowY, "%s", KindCaption(kind).c_str());
    DrawValue(surface, x + 2 * kTextCell + kTextCell * captionChars, rowY, kind, RankedResult(SaveData, kind));
    // rankPos is indexed by kind, not by panel line, so it needs an entry for each shown kind.
    if (rankPos[kind] != -1) DrawAccessoryIcon(surface, kNewRecordIcon, x, rowY);
    rowY += kTextCell;
  }
}
