#pragma once
// Drawing the rankings: a ranking table in its window (the world map, the
// challenge select and the ranking display during a result) and the result
// panel of the result screen, which marks the results that enter a table.

#include <cstdint>
#include <string>

#include "data/ranking.h"
#include "draw/dd_surface_data.h"
#include "support/checked_vector.h"

// A clear time of `hundredths` as "mm:ss.hh": each part with at least two
// digits (the minutes with more when needed), a negative part with "-".
// 6543 gives "01:05.43".
void FormatTime(std::string& out, int32_t hundredths);

// The table of ranking kind `kind` in a 270 x 350 window at (x, y): the
// heading with the kind's caption, then one line per used entry (place,
// name, value); the hint how to switch kinds when the play mode ranks more
// than one; the new-record icon before line `recordRow` unless it is -1.
void DrawRanking(const cRankTable& table, DDSURFACEDATA* surface, int32_t x, int32_t y, int32_t kind,
                 int32_t recordRow);
// DrawRanking of the ranking's table of `kind`.
void DrawRankingTable(const cRanking& ranking, DDSURFACEDATA* surface, int32_t x, int32_t y, int32_t kind,
                      int32_t recordRow);

// The result screen's panel at (x, y): one line per ranking kind the stage
// shows (in test play the stage's switches alone decide, otherwise the play
// mode's too) with its caption and the progress's result, and the
// new-record icon beside each kind whose `rankPos` is not -1. Nothing when
// no kind is shown.
void DrawResultPanel(DDSURFACEDATA* surface, int32_t x, int32_t y, const cCheckedVector<int32_t>& rankPos);
