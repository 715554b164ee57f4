#pragma once
// Sounds and music are played on the window thread: the game, pause and
// ranking threads ask the main window for them (WM_USER+5 with the
// sound-table entry, WM_USER+6 for music) and go on once it has started
// them.

#include <cstdint>

// The system sounds every menu plays.
constexpr int32_t kSoundCursor = 0;
constexpr int32_t kSoundDecide = 1;
constexpr int32_t kSoundCancel = 2;
constexpr int32_t kSoundRefuse = 3;

// System sound n: sound-table entry n (0..16 are the project's system
// sounds: 0 cursor, 1 decide, 2 cancel, 3 refuse, 4 pause, ...).
void PlaySystemSound(int32_t n);
// Sound n of the sound database (entry n + 16); only the low 16 bits of n
// count, as a signed number, and 0 plays nothing.
void PlaySoundEffect(int32_t n);
// Stage music: Bgm.dat entry `number` (0 stops the music), looping when
// `loop` is set. The loop flag waits in the save data for the window
// thread, which notes the number there.
void PlayBgm(int32_t number, int32_t loop);
