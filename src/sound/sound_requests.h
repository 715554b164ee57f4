#pragma once
// Sounds and music are played on the window thread: the game, pause and
// ranking threads ask the main window for them (WM_USER+5 with the
// sound-table entry, WM_USER+6 for music) and go on once it has started
// them.

#include <cstdint>

// The system sounds: sound-table entries 0..16, the project's own files.
constexpr int32_t kSoundCursor = 0;
constexpr int32_t kSoundDecide = 1;
constexpr int32_t kSoundCancel = 2;
constexpr int32_t kSoundRefuse = 3;
constexpr int32_t kSoundPause = 4;
constexpr int32_t kSoundSaved = 5;
constexpr int32_t kSoundRankingPanel = 6;  // the ranking panel opened, closed or switched
constexpr int32_t kSoundHit = 7;
constexpr int32_t kSoundHeroDefeated = 8;
constexpr int32_t kSoundCharaDefeated = 9;
constexpr int32_t kSoundSpring = 10;
constexpr int32_t kSoundMessageOpen = 11;   // a message that waits for the key opens
constexpr int32_t kSoundMessageClose = 12;  // the key closes it
constexpr int32_t kSoundTimeWarning = 13;
constexpr int32_t kSoundStageEnd = 14;
constexpr int32_t kSoundExtraLife = 15;
constexpr int32_t kSoundRankingEntered = 16;

// System sound n (kSound...): sound-table entry n.
void PlaySystemSound(int32_t n);
// Sound n of the sound database (entry n + 16); only the low 16 bits of n
// count, as a signed number, and 0 plays nothing.
void PlaySoundEffect(int32_t n);
// The music request names a slot: 0..3 the menu screens' music, this one
// the stage's.
inline constexpr int32_t kStageMusicSlot = 4;

// Stage music: Bgm.dat entry `number` (0 stops the music), looping when
// `loop` is set. The loop flag waits in the save data for the window
// thread, which notes the number there.
void PlayBgm(int32_t number, int32_t loop);
