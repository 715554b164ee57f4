#pragma once
// The start-up and exit sequences. AppInit runs on the window thread after
// the game window exists and before the game thread starts; it sets up
// everything the first frame needs: folders, the project's data, the
// settings, the drawing back end, palette, pictures, fonts, input, music,
// sound, the world map, the common palette and a stage to test-play. A
// failure ends the program: AppExit then releases whatever was set up.

#include "data/system_ini.h"

// The start-up sequence. `lpCmdLine` is the command line (Shift-JIS);
// `nCmdShow` the show command the program was started with. True when the
// game can run.
bool AppInit(const char* lpCmdLine, int nCmdShow);
// The release sequence: copes with any part that was never set up, and may
// run more than once.
void AppExit();

// A command line that is not empty replaces FreeStage, as it stands (quotes
// and blanks included), cut to its first kMaxFreeStage bytes. The user named
// it, so its folder may lie outside the project folder.
void TakeCommandLine(const char* lpCmdLine, cSystemIni& ini);
