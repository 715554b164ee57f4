/*
 * Polls the keyboard and joysticks into a direction word, a keypad digit and a button word, which
 * are then recorded or filtered. PollFixed and PollConfig test KeyConfig.nMode in opposite ways,
 * so only one of them acts for a given configuration. PushRun and RecordEdges take the current
 * words into the history, while ApplyRepeat and ApplyTrigger change the words in place; a
 * recording made after a filter therefore holds the filtered words.
 */
#include "input/input_state.h"

#include <algorithm>
#include <array>
#include <climits>

#include "input/key_config.h"
#include "platform/input/joystick.h"
#include "platform/input/keyboard.h"

namespace {

constexpr int16_t kHorizontal = kDirLeft | kDirRight, kVertical = kDirUp | kDirDown;
constexpr int kButtons = 8;

// The letter keys of buttons 1..8 in the built-in mode.
constexpr std::array<int, kButtons> kButtonKeys = {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};

bool KeyDown(int vKey) { return (GetAsyncKeyState(vKey) & 0x8000) != 0; }

// joyGetPosEx with X, Y and the buttons; true on success.
bool ReadJoystick(int nJoyId, JOYINFOEX& info) {
  info = JOYINFOEX{};
  info.dwSize = sizeof(JOYINFOEX);
  info.dwFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS;
  return joyGetPosEx(static_cast<UINT>(nJoyId), &info) == JOYERR_NOERROR;
}

// Reads joystick nJoyId unless the input state's joystick rests; a failed
// read starts a rest of 2 x nFrames polls. True when `info` holds a reading.
bool ReadJoystickUnlessResting(cInputState& input, int nJoyId, int nFrames, JOYINFOEX& info) {
  // The count drops once per call, not per frame: with nFrames 60 a failure sets 120, which
  // PollConfig with two joysticks uses up in about 60 polls.
  if (input.m_bJoyOk == 0 && input.m_nJoySkip > 0) {
    --input.m_nJoySkip;
    return false;
  }
  input.m_bJoyOk = ReadJoystick(nJoyId, info) ? 1 : 0;
  if (input.m_bJoyOk == 0) input.m_nJoySkip = 2 * nFrames;
  return input.m_bJoyOk != 0;
}

void GrowRun(int32_t& frames) {
  if (frames != INT_MAX) ++frames;
}

// The list has its full length from the start, because UpdateEdgeList reads entry 0 and only
// shifts within the existing size.
KeyStateList EmptyKeyStateList() { return KeyStateList(kKeyStateRuns); }

// Adds a direction to the word and moves the keypad digit with it (left -1,
// right +1, up -3, down +3).
void AddDirection(cInputState& input, int16_t bit, int numpadStep) {
  // The steps assume a digit that started at the 5 of ClearDir: up and left give 5 - 3 - 1 = 1.
  input.m_wDir |= bit;
  input.m_nNumpad += numpadStep;
}

// The built-in direction and buttons of a joystick reading.
void TakeJoystickWords(cInputState& input, const JOYINFOEX& info) {
  input.ClearDir();
  if (cInputState::TestAxis(&info, kJoyAxisLeft)) {
    AddDirection(input, kDirLeft, -1);
  } else if (cInputState::TestAxis(&info, kJoyAxisRight)) {
    AddDirection(input, kDirRight, +1);
  }
  if (cInputState::TestAxis(&info, kJoyAxisUp)) {
    AddDirection(input, kDirUp, -3);
  } else if (cInputState::TestAxis(&info, kJoyAxisDown)) {
    AddDirection(input, kDirDown, +3);
  }
  input.ClearButtons();
  for (int k = 0; k < kButtons; ++k)
    if (info.dwButtons & static_cast<uint16_t>(input.m_wJoyButtonMask[k]))
      input.m_wButton |= static_cast<int16_t>(1 << k);
}

// The arrow keys; opposite keys may be down together.
void TakeArrowKeys(cInputState& input) {
  // With left and right both down the word is 3, while the two steps cancel and the digit is 5
  // again.
  input.ClearDir();
  if (KeyDown(VK_LEFT)) AddDirection(input, kDirLeft, -1);
  if (KeyDown(VK_RIGHT)) AddDirection(input, kDirRight, +1);
  if (KeyDown(VK_UP)) AddDirection(input, kDirUp, -3);
  if (KeyDown(VK_DOWN)) AddDirection(input, kDirDown, +3);
}

void TakeLetterKeys(cInputState& input) {
  input.ClearButtons();
  for (int k = 0; k < kButtons; ++k)
    if (KeyDown(kButtonKeys[k])) input.m_wButton |= static_cast<int16_t>(1 << k);
}

}  // namespace

int DirToNumpad(int16_t wDir) {
  int numpad = 5;
  if (wDir & kDirLeft) numpad = 4;
  else if (wDir & kDirRight) numpad = 6;
  if (wDir & kDirUp) numpad -= 3;
  else if (wDir & kDirDown) numpad += 3;
  return numpad;
}

cInputState::cInputState()
    : m_DirEdge(kDirKeyLists, EmptyKeyStateList()), m_ButtonEdge(kButtonKeyLists, EmptyKeyStateList()) {}

void cInputState::SetRepeat(int nDelay, int nInterval) {
  m_nRepeatDelay = nDelay;
  m_nRepeatInterval = nInterval;
}

// The masks start at 0, so no joystick button counts in the built-in mode until this has run.
void cInputState::InitJoyButtons() {
  for (int k = 0; k < kButtons; ++k) m_wJoyButtonMask[k] = static_cast<int16_t>(1 << k);
}

int cInputState::PollFixed(int nJoyId, int nFlags, int nFrames) {
  if (KeyConfig.nMode != 0) return 0;
  bool joyGaveDir = false, joyGaveButtons = false;
  JOYINFOEX info;
  // The read stands first in the condition, so the joystick is polled, or its rest counted down,
  // even without flag 1; the flag only decides whether the reading is used.
  if (ReadJoystickUnlessResting(*this, nJoyId, nFrames, info) && (nFlags & 1)) {
    TakeJoystickWords(*this, info);
    joyGaveDir = m_nNumpad != 5;
    joyGaveButtons = m_wButton != 0;
  }
  if (!(nFlags & 2)) return 1;
  // Each Take function clears just its own word, so a centred joystick gives way to the arrow keys
  // while its pressed buttons are kept.
  if (!joyGaveDir) TakeArrowKeys(*this);
  if (!joyGaveButtons) TakeLetterKeys(*this);
  return 1;
}

int cInputState::PollConfig(int /*nPlayers*/, int nFrames) {
  if (KeyConfig.nMode == 0) return 0;
  // The loader refuses a file that asks for more joysticks or entries than
  // there are; a record set otherwise is read only as far as they go.
  const int joysticks = std::clamp(KeyConfig.nJoyNum, 0, kMaxConfigJoysticks);
  const int entries = std::clamp(KeyConfig.nCount, kMinConfigEntries, kKeyConfigEntries);
  std::array<JOYINFOEX, kMaxConfigJoysticks> readings;
  std::array<bool, kMaxConfigJoysticks> read{};
  for (int j = 0; j < joysticks; ++j) read[j] = ReadJoystickUnlessResting(*this, j, nFrames, readings[j]);
  // An entry of an unknown device, or of a joystick not read, is never on.
  const auto on = [&](int i) {
    const KEYCONFIGDATA::Entry& entry = KeyConfig.Entries[i];
    // Tested before the joystick ids: 8 means the keyboard even when nJoyNum is above 8.
    if (entry.nDevice == kKeyboardDevice) return KeyDown(entry.wCode);
    if (entry.nDevice < 0 || entry.nDevice >= joysticks || !read[entry.nDevice]) return false;
    const JOYINFOEX& info = readings[entry.nDevice];
    // One code serves both tests, so 0x100 is on with the X axis at its left end and also with
    // joystick button 9, which has the same mask.
    return TestAxis(&info, entry.wCode) || (info.dwButtons & static_cast<uint16_t>(entry.wCode)) != 0;
  };
  ClearDir();
  ClearButtons();
  if (on(0)) {
    AddDirection(*this, kDirLeft, -1);
  } else if (on(1)) {
    AddDirection(*this, kDirRight, +1);
  }
  if (on(2)) {
    AddDirection(*this, kDirUp, -3);
  } else if (on(3)) {
    AddDirection(*this, kDirDown, +3);
  }
  for (int i = 0; kMinConfigEntries + i < entries; ++i)
    if (on(kMinConfigEntries + i)) m_wButton |= static_cast<int16_t>(1 << i);
  return 1;
}

void cInputState::ClearDir() {
  m_wDir = 0;
  m_nNumpad = 5;
}

void cInputState::ClearButtons() { m_wButton = 0; }

void cInputState::PushRun() {
  for (int channel : {kDirChannel, kButtonChannel}) {
    const int16_t word = channel == kDirChannel ? m_wDir : m_wButton;
    int32_t& index = m_nRunIndex[channel];
    InputRun& newest = m_Run[channel][index];
    // In a cleared ring the newest run is {0, 0}: a first word of 0 grows it in place, any other
    // opens the next slot. After slot 31 the index returns to 0 and the oldest run is overwritten.
    if (word == newest.word) {
      GrowRun(newest.frames);
    } else {
      index = (index + 1) % kInputRuns;
      m_Run[channel][index] = InputRun{word, 1};
    }
  }
}

int16_t cInputState::GetRunBack(int nChannel, int nFramesBack) const {
  const auto& ring = m_Run[nChannel];
  // Counts the current frame too, in 64 bits so that the + 1 cannot overflow. With newest run {4,
  // 3} and {0, 10} before it, 2 frames back needs 3 frames and gives 4; 3 back needs 4, takes off
  // 3 and gives 0.
  int64_t framesLeft = int64_t{nFramesBack} + 1;
  int run = m_nRunIndex[nChannel];
  for (int step = 0; step < kInputRuns && framesLeft > ring[run].frames; ++step) {
    framesLeft -= ring[run].frames;
    // Adding kInputRuns - 1 avoids a negative remainder: slot 0 leads to 31. After 32 steps the
    // walk is back on the newest run.
    run = (run + kInputRuns - 1) % kInputRuns;
  }
  return ring[run].word;
}

void cInputState::RecordEdges() {
  // A word with opposite keys down, such as 3, equals none of the values of lists 0..8 and turns
  // on list 9 alone.
  constexpr std::array<int16_t, kDirKeyLists> kDirValues = {0, 1, 2, 4, 8, 5, 9, 6, 10, 15};
  for (int i = 0; i < kDirKeyLists; ++i) UpdateEdgeList(m_DirEdge[i], m_wDir, kDirValues[i], i == kDirKeyLists - 1);
  UpdateEdgeList(m_ButtonEdge[0], m_wButton, 0, false);
  for (int k = 1; k < kButtonKeyLists; ++k)
    UpdateEdgeList(m_ButtonEdge[k], m_wButton, static_cast<int16_t>(1 << (k - 1)), true);
}

void cInputState::UpdateEdgeList(KeyStateList& list, int16_t wWord, int16_t wValue, bool bAnyBit) {
  const bool on = bAnyBit ? (wWord & wValue) != 0 : wWord == wValue;
  KeyStateRun& newest = list[0];
  if (on == (newest.state != 0)) {
    GrowRun(newest.frames);
    return;
  }
  std::shift_right(list.begin(), list.end(), 1);
  list[0] = KeyStateRun{on ? 1 : 0, 1};
}

void cInputState::ClearRuns() {
  m_Run = {};
  m_nRunIndex = {};
}

void cInputState::ResetEdgeLists() {
  for (KeyStateList& list : m_DirEdge) list = EmptyKeyStateList();
  for (KeyStateList& list : m_ButtonEdge) list = EmptyKeyStateList();
}

void cInputState::ApplyRepeat() {
  const int16_t raw = m_wDir;
  // Stores the word before any bit is hidden below; otherwise a hidden frame would look like a
  // release and the next one like a new press.
  m_wDirHistory = static_cast<int16_t>((m_wDirHistory << 4) | raw);
  const int previous = m_wDirHistory >> 4;
  const auto repeat = [&](int16_t bits, int32_t& count) {
    if ((raw & bits) != (previous & bits)) {
      count = 0;
      return;
    }
    ++count;
    const uint32_t held = static_cast<uint32_t>(count);
    // An interval never set (0) repeats every frame instead of dividing by zero.
    const uint32_t interval = std::max(static_cast<uint32_t>(m_nRepeatInterval), 1u);
    // With delay 20 and interval 5 a held direction shows at counts 20, 25 and 30; with delay 18
    // the first is still 20, the next multiple of 5.
    if (held < static_cast<uint32_t>(m_nRepeatDelay) || held % interval != 0)
      m_wDir = static_cast<int16_t>(m_wDir & ~bits);
  };
  repeat(kHorizontal, m_nRepeatCountH);
  repeat(kVertical, m_nRepeatCountV);
}

void cInputState::ApplyTrigger(int16_t wMask) {
  const int16_t mask = wMask == 0 ? int16_t{0xFF} : wMask;
  // The loop clears bits of m_wButton, so the release test at the end needs the word as it came
  // in.
  const int16_t onEntry = m_wButton;
  for (int k = 0; k < kButtons; ++k) {
    const int16_t bit = static_cast<int16_t>(1 << k);
    if (!(mask & bit)) continue;
    if (m_bTriggerHeld && (m_wButton & bit)) m_wButton = static_cast<int16_t>(m_wButton & ~bit);
    if ((m_wButton & bit) && !m_bTriggerHeld) {
      m_bTriggerHeld = 1;
      // Leaves the whole word for this frame: buttons 1 and 2 pressed together both show, and both
      // are hidden from the next frame on.
      return;
    }
  }
  if (!(onEntry & mask)) m_bTriggerHeld = 0;
  else m_wButton = static_cast<int16_t>(m_wButton & ~mask);
}

bool cInputState::TestAxis(const JOYINFOEX* info, int16_t wCode) {
  switch (static_cast<uint16_t>(wCode)) {
    case kJoyAxisLeft:
      return info->dwXpos <= 10000;
    case kJoyAxisRight:
      return info->dwXpos >= 55535;
    case kJoyAxisUp:
      return info->dwYpos <= 10000;
    case kJoyAxisDown:
      return info->dwYpos >= 55535;
    default:
      return false;
  }
}
