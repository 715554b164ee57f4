#pragma once
// The terminate and interrupt signals (SIGTERM, SIGINT: a user's Ctrl+C, or
// a second copy of the game ending this one) close the program in order,
// as the window's close command does. The handler only notes the signal;
// the window thread's message pump takes the note and posts WM_CLOSE to
// the game window (platform/game_window.h); before the game window exists,
// the pump cancels the dialogs and message boxes shown and leaves the note.
//
// A signal does not end the window thread's wait for display events, so the
// handler also writes a byte to a pipe, and a watcher thread that reads it
// calls the wake installed by SetCloseSignalWake (the game window's wake of
// that wait); the window thread then takes the note at once.

// Installs the handlers alone, then lets through the two signals should
// the process have been started with them blocked. The program calls it
// from its very first initialiser, before any library's or static object's
// (see main.cpp), so a signal from then on is noted; a signal sent earlier
// to a process started with them blocked waits and is noted here.
void CatchCloseSignalsAtStart();
// Installs the handlers and starts the watcher; until then the signals end
// the process at once. Once caught, further calls change nothing.
void CatchCloseSignals();
// Puts the default handling back, stops and joins the watcher and forgets a
// note not yet taken. The signals may be caught again afterwards.
void ReleaseCloseSignals();
// Takes the note: the signal that arrived since the last call (SIGTERM or
// SIGINT; the last of several), 0 when none did. The routine set by
// SetCloseSignalReport is told of every signal taken.
int TakeCloseSignal();
// True while a note waits to be taken.
bool IsCloseSignalNoted();
// `report` (null: none) is called on the taking thread with the name of
// every signal taken ("SIGTERM", "SIGINT"): the program says in its log
// that the close was asked for.
void SetCloseSignalReport(void (*report)(const char* signalName));
// The watcher calls `wake` (on its own thread) after every signal noted;
// null: nothing. Once this returns, no call of the wake set before runs.
void SetCloseSignalWake(void (*wake)());
