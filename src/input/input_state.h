#pragma once
// One player's input: the keyboard and the joysticks turned into two 16-bit
// words a frame, and the short history of those words that the game reads.
//
// - The direction word: bits 1 left, 2 right, 4 up, 8 down (several may be
//   set). The button word: bit 1 << (k - 1) is button k, k = 1..8.
// - The run rings (m_Run): for each word the last 32 runs {word, frames},
//   from which GetRunBack finds the word of an earlier frame.
// - The key-state lists: ten for directions (m_DirEdge) and nine for
//   buttons (m_ButtonEdge), each exactly 32 entries {state, frames}, newest
//   first; an entry of 0 frames was never recorded. Direction list 0 is on
//   while no direction is held, lists 1..8 while exactly left, right, up,
//   down, up-left, down-left, up-right or down-right is held, list 9 while
//   any direction is held; button list 0 while no button is held, list k
//   while button k is held. The flows' key conditions read them.
// - Two filters for menus: key repeat for directions (ApplyRepeat) and one
//   report per press for buttons (ApplyTrigger).
//
// The frame step polls PadInput element 0 once a frame on the game thread;
// the pause thread works on its own copy.

#include <array>
#include <cstdint>

#include "support/checked_vector.h"

struct JOYINFOEX;

// One run of a ring: a word and the frames in a row it lasted.
struct InputRun {
  int16_t word = 0;
  int32_t frames = 0;
};

// One entry of a key-state list: on (1) or off (0), and the frames in a row
// it stayed so.
struct KeyStateRun {
  int32_t state = 0;
  int32_t frames = 0;
  bool operator==(const KeyStateRun&) const = default;
};

using KeyStateList = cCheckedVector<KeyStateRun>;

// Bits of the direction word, and the buttons every menu reads.
constexpr int16_t kDirLeft = 1;
constexpr int16_t kDirRight = 2;
constexpr int16_t kDirUp = 4;
constexpr int16_t kDirDown = 8;
constexpr int16_t kButtonDecide = 1;  // button 1
constexpr int16_t kButtonCancel = 2;  // button 2

constexpr int kInputRuns = 32;
constexpr int kKeyStateRuns = 32;
constexpr int kDirKeyLists = 10;
constexpr int kButtonKeyLists = 9;

// The direction word as a digit of a keypad whose top row is 1 2 3: 5 at
// rest, 4 left, 6 right, 2 up, 8 down, 1 3 7 9 the diagonals. Left wins
// over right and up over down.
int DirToNumpad(int16_t wDir);

class cInputState {
 public:
  static constexpr int kDirChannel = 0;
  static constexpr int kButtonChannel = 1;

  cInputState();

  int16_t m_wDir = 0;
  int16_t m_wButton = 0;
  // The raw direction words of the last frames, 4 bits each, newest in
  // bits 0..3; kept by ApplyRepeat.
  int16_t m_wDirHistory = 0;
  std::array<std::array<InputRun, kInputRuns>, 2> m_Run{};  // [channel][run]
  std::array<int32_t, 2> m_nRunIndex{};                     // newest run of each ring
  cCheckedVector<KeyStateList> m_DirEdge;
  cCheckedVector<KeyStateList> m_ButtonEdge;
  int32_t m_nNumpad = 0;  // the direction as DirToNumpad gives it
  // Frames the horizontal and the vertical part of the direction have
  // stayed the same.
  int32_t m_nRepeatCountH = 0;
  int32_t m_nRepeatCountV = 0;
  int32_t m_nRepeatDelay = 0;  // both compared unsigned
  int32_t m_nRepeatInterval = 0;
  int32_t m_bTriggerHeld = 0;  // a button ApplyTrigger filters is held
  // Game button k is pressed, in the built-in mode, by the joystick buttons
  // of entry k - 1.
  std::array<int16_t, 8> m_wJoyButtonMask{};
  int32_t m_bJoyOk = 0;    // the last joystick read succeeded
  int32_t m_nJoySkip = 0;  // polls left before a failed joystick is read again

  // ---- Start-up
  // Key repeat after `nDelay` frames, then every `nInterval` (not 0) frames.
  void SetRepeat(int nDelay, int nInterval);
  // Joystick button k is game button k.
  void InitJoyButtons();

  // ---- Polling, once a frame. nFrames is the frame rate: a joystick whose
  // read fails rests for 2 x nFrames polls, and the rest is shared by all
  // joysticks of this state.
  // The built-in keys, unless KeyConfig selects the configured ones (0 then,
  // without polling; 1 otherwise). nFlags bit 1 reads joystick nJoyId, bit
  // 2 the keyboard. The joystick's direction hides the arrow keys, and its
  // buttons the letter keys, each word on its own.
  int PollFixed(int nJoyId, int nFlags, int nFrames);
  // The configured keys of KeyConfig, when it selects them (1; 0 otherwise,
  // without polling). Left wins over right and up over down. The
  // configuration holds one player: nPlayers is taken as the callers pass
  // it.
  int PollConfig(int nPlayers, int nFrames);
  void ClearDir();  // direction word 0, keypad 5
  void ClearButtons();

  // ---- History
  // Adds this frame's two words to the rings.
  void PushRun();
  // The word of `nChannel` as it was `nFramesBack` frames ago (0: this
  // frame). A walk beyond the 32 runs stops after 32 steps where it is, and
  // runs never recorded are passed over: right after ClearRuns and one
  // push, every frame back gives that push's word.
  int16_t GetRunBack(int nChannel, int nFramesBack) const;
  // Adds this frame to the 19 key-state lists.
  void RecordEdges();
  // One list: on is (wWord AND wValue) != 0 with bAnyBit, wWord == wValue
  // without. A change inserts {on, 1} at the front and drops the oldest
  // entry; otherwise the newest entry's frames grow.
  static void UpdateEdgeList(KeyStateList& list, int16_t wWord, int16_t wValue, bool bAnyBit);
  void ClearRuns();
  void ResetEdgeLists();

  // ---- Menu filters
  // Hides the horizontal and the vertical part of the direction word except
  // on the frame it changes and every interval from the delay on.
  void ApplyRepeat();
  // The buttons of wMask (0: all eight) show on the first frame any of them
  // is down, then stay hidden until a frame with none of them down.
  void ApplyTrigger(int16_t wMask);

  // The axis test of a configured joystick code: kJoyAxisLeft etc.; false
  // for any other code.
  static bool TestAxis(const JOYINFOEX* info, int16_t wCode);
};

// The input of each player; element 0 is player 1. Holds one.
extern cCheckedVector<cInputState> PadInput;
