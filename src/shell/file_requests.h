#pragma once
// The file requests the game's threads send to the main window: open a
// stage file and play it, open a replay, save a replay. Each shows its file
// dialog over the display's dialog mode, then sets ReqResult and ReqDone.

#include <string>

#include "platform/win_types.h"

class cSaveData;

void RunOpenStageRequest();
void RunOpenReplayRequest();
// `which`: 0 the current play, 1 the previous one.
void RunSaveReplayRequest(WPARAM which);

// Asks where to save a replay of the play that started from `progress`,
// proposing its default name in the replay folder: true with the chosen
// path in `path`.
bool AskReplaySaveName(std::string& path, const cSaveData& progress);
