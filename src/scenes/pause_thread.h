#pragma once
// The loops that keep frames coming while the game thread waits: the pause
// loop of the commands that hold the game (thPause) and the ranking display
// after a result is registered (thRanking). Each draws the frozen stage
// through the play scene's Render until its job ends; the game thread
// starts it and waits for it.

// Thread routines; the argument is the play scene. The pause loop runs the
// scene's m_Job on a private copy of the input, so the flows' key
// conditions never see the presses it consumes: 1 when it ended, 0 when
// play was being aborted already. It ends on WM_QUIT, and by itself 2
// seconds after it first saw the abort flag, with a report-log line.
unsigned PauseThreadProc(void* scene);
// The ranking table of the shown kind over the frozen stage until the
// decide button; button 4 shows the next kind. 1. It ends on WM_QUIT, and
// like the pause loop draws nothing once play is being aborted.
unsigned RankingThreadProc(void* scene);
