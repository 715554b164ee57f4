#include "flow/key_match.h"

#include <array>

#include "data/system_data.h"
#include "flow/flow_local.h"
#include "flow/flow_run.h"
#include "world/game_obj.h"

namespace {

// A point in time on one key's list: the run it falls in, and how many
// frames of that run lie at or before it (how long the key had been in
// that state then).
struct KeyCursor {
  int32_t run = 0;
  int64_t frames = 0;
};
using KeyCursors = std::array<KeyCursor, kKeyCondKeys>;

const KeyStateList& KeyList(const cInputState& input, size_t key) {
  return key < kDirKeyLists ? input.m_DirEdge[static_cast<int>(key)]
                            : input.m_ButtonEdge[static_cast<int>(key - kDirKeyLists)];
}

KeyCursors CursorsAtNow(const cInputState& input) {
  KeyCursors cursors;
  for (size_t key = 0; key < kKeyCondKeys; ++key) cursors[key] = {0, KeyList(input, key)[0].frames};
  return cursors;
}

// The keys a sequence reads, one bit each: only their cursors need to move.
using KeyMask = uint32_t;

// Moves the cursors of `keys` `delta` frames, back in time for delta <= 0.
// A cursor stops at the oldest run of its list and at the newest; a cursor
// just before the start of a run moves onto the end of the run before it.
void ShiftKeyCursors(KeyCursors& cursors, KeyMask keys, const cInputState& input, int64_t delta) {
  for (size_t key = 0; key < kKeyCondKeys; ++key) {
    if ((keys >> key & 1) == 0) continue;
    const KeyStateList& list = KeyList(input, key);
    const int32_t oldest = static_cast<int32_t>(list.size()) - 1;
    KeyCursor& cursor = cursors[key];
    cursor.frames += delta;
    if (delta <= 0) {
      while (cursor.frames < 0 && cursor.run < oldest) cursor.frames += list[++cursor.run].frames;
      if (cursor.frames == 0 && cursor.run < oldest) cursor.frames = list[++cursor.run].frames;
    } else {
      while (cursor.frames > list[cursor.run].frames) {
        cursor.frames -= list[cursor.run].frames;
        if (cursor.run == 0) break;
        --cursor.run;
      }
    }
  }
}

// Pressed ("押"): the run is on and has lasted within the condition's hold
// range (or any time); released ("離"): the run is off.
bool MatchKeyState(const KeyStateRun& run, int64_t frames, const cKeyCond& keyCond, int8_t state) {
  switch (state) {
    case 1:
      if (run.state == 0) return false;
      return keyCond.anyHold != 0 ? frames >= 1 : frames >= keyCond.holdMin && frames <= keyCond.holdMax;
    case 2:
      return run.state == 0 && frames >= 1;
    default:
      return false;
  }
}

// Mode 0 every tested key, 1 one or more, 2 exactly one; any other mode
// always holds.
bool KeyModeHolds(int8_t mode, int32_t matches, int32_t misses) {
  switch (mode) {
    case 0:
      return misses == 0;
    case 1:
      return matches >= 1;
    case 2:
      return matches == 1;
    default:
      return true;
  }
}

// Left and right trade places for a facing-relative condition of an object
// facing left.
constexpr std::array<uint8_t, kKeyCondKeys> kMirroredKey = {0, 2, 1, 3, 4, 7, 8, 5, 6, 9,
                                                             10, 11, 12, 13, 14, 15, 16, 17, 18};

bool IsMirrored(const cKeyCond& keyCond, int32_t facing) { return keyCond.facingRelative == 1 && facing == 0; }

KeyMask KeysRead(const cFlowRun& run, int32_t facing) {
  KeyMask keys = 0;
  for (const cKeyCond* keyCond : run.m_KeyConds) {
    const bool mirrored = IsMirrored(*keyCond, facing);
    for (size_t k = 0; k < kKeyCondKeys; ++k)
      if (keyCond->keys[k] != 0) keys |= KeyMask{1} << (mirrored ? kMirroredKey[k] : k);
  }
  return keys;
}

// Whether `keyCond` holds at the cursors. `length` gets how long the
// matched runs had lasted there (mode 0 the shortest, mode 1 the longest,
// otherwise the last key's), 0 when no key matched.
bool MatchKeyStep(const cKeyCond& keyCond, const KeyCursors& cursors, const cInputState& input, int32_t facing,
                  int64_t& length) {
  length = 0;
  int32_t matches = 0;
  int32_t misses = 0;
  const bool mirrored = IsMirrored(keyCond, facing);
  for (size_t k = 0; k < kKeyCondKeys; ++k) {
    const int8_t state = keyCond.keys[k];
    if (state == 0) continue;
    const size_t key = mirrored ? kMirroredKey[k] : k;
    const KeyCursor& cursor = cursors[key];
    if (!MatchKeyState(KeyList(input, key)[cursor.run], cursor.frames, keyCond, state)) {
      ++misses;
      continue;
    }
    ++matches;
    const bool keep = length == 0 || (keyCond.keyMode == 0   ? cursor.frames < length
                                      : keyCond.keyMode == 1 ? cursor.frames > length
                                                             : true);
    if (keep) length = cursor.frames;
  }
  return KeyModeHolds(keyCond.keyMode, matches, misses);
}

// Condition `n` failed where the cursors stand: look for it up to `window`
// frames further back. Failing that, it must hold one frame after where
// the search began (the first frame of the later condition's runs), and
// unless Compat669 loosens the rule the later condition must still hold
// there too.
bool SearchKeyStep(const cFlowRun& run, size_t n, KeyCursors& cursors, KeyMask keys, const cInputState& input,
                   int32_t facing, int64_t& length) {
  const cKeyCond& keyCond = *run.m_KeyConds[static_cast<int>(n)];
  const int32_t window = run.m_pFlow->keyGap;
  int32_t searched = 0;
  while (searched < window) {
    ShiftKeyCursors(cursors, keys, input, -1);
    ++searched;
    if (MatchKeyStep(keyCond, cursors, input, facing, length)) return true;
  }
  if (searched > 0) ShiftKeyCursors(cursors, keys, input, searched);
  ShiftKeyCursors(cursors, keys, input, 1);
  if (!MatchKeyStep(keyCond, cursors, input, facing, length)) return false;
  int64_t laterLength = 0;
  return SystemData.Compat669 != 0 ||
         MatchKeyStep(*run.m_KeyConds[static_cast<int>(n + 1)], cursors, input, facing, laterLength);
}

}  // namespace

int32_t MatchKeySequence(const cFlowRun& run, const cInputState& input, int32_t facing) {
  const size_t count = run.m_KeyConds.size();
  if (count == 0) return 1;
  KeyCursors cursors = CursorsAtNow(input);
  int64_t length = 0;
  if (!MatchKeyStep(*run.m_KeyConds[static_cast<int>(count - 1)], cursors, input, facing, length)) return 0;
  if (run.m_pFlow->keyRepeat != 0 && run.m_bKeyHeld != 0) return 1;
  const KeyMask keys = KeysRead(run, facing);
  for (size_t n = count - 1; n-- > 0;) {
    // Each earlier condition is tested just before the shortest run the
    // later one matched began.
    ShiftKeyCursors(cursors, keys, input, -length);
    if (MatchKeyStep(*run.m_KeyConds[static_cast<int>(n)], cursors, input, facing, length)) continue;
    if (run.m_pFlow->keyGap == 0 || !SearchKeyStep(run, n, cursors, keys, input, facing, length)) return 0;
  }
  return 1;
}

int32_t CheckKeyCond(const cInputState& input, const cKeyCond& keyCond) {
  int32_t matches = 0;
  int32_t misses = 0;
  for (size_t key = 0; key < kKeyCondKeys; ++key) {
    const int8_t state = keyCond.keys[key];
    if (state == 0) continue;
    const bool on = KeyList(input, key)[0].state != 0;
    if (!((state == 1 && on) || (state == 2 && !on))) {
      ++misses;
      continue;
    }
    ++matches;
    if (keyCond.keyMode == 1) break;
  }
  return KeyModeHolds(keyCond.keyMode, matches, misses) ? 1 : 0;
}

int32_t GetInputDirection(const cInputState& input) {
  for (int32_t list = 0; list < kDirKeyLists; ++list)
    if (input.m_DirEdge[list][0].state != 0) return list;
  return 0;
}

int32_t cGameObj::CheckFlowKeyConds(cFlowRun& run) {
  if (run.m_KeyConds.empty()) return 1;
  const cFlow& flow = *run.m_pFlow;
  const cInputState& input = PadInput[0];
  if (flow.keyRepeat != 0) {
    run.m_bKeyHeld = MatchKeySequence(run, input, m_nFacing);
    return run.m_bKeyHeld;
  }
  run.m_bKeyHeld = 0;
  if (MatchKeySequence(run, input, m_nFacing) == 0) {
    run.m_bKeyWasMatched = 0;
    return 0;
  }
  // Keys still held from the last match do not count again; an always-flow
  // keeps its exclusive id taken for the rest of this pass, so the flows
  // of that id after it stay blocked.
  const int32_t result = run.m_bKeyWasMatched != 0 ? 0 : 1;
  const int32_t id = ExclusiveId(flow);
  if (result == 0 && flow.trigger == kTriggerAlways && id != 0) {
    m_RunningIds[id] = 1;
    m_EndedIds[id] = 1;
    m_bIdsEnded = 1;
  }
  run.m_bKeyWasMatched = 1;
  return result;
}
