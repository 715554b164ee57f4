#pragma once
// Keys held by a script, for a run with no one at the keyboard (a test of
// the whole program, a demonstration). The script is the environment
// variable KORVANE4_KEY_SCRIPT: timed key changes separated by blanks,
// "<time>:+<key>" holds a key down and "<time>:-<key>" lets it go. A time
// is milliseconds from the start of the script ("500:+Z"), or, with an f
// after it, the number of the frame the game reads its keys in ("30f:+Z";
// frame 1 is the first), so a long road takes the same path on a slow or
// busy machine; one script counts in one of the two. A key is a letter or
// digit, one of LEFT RIGHT UP DOWN SPACE RETURN SHIFT CONTROL, or a
// virtual-key code (decimal, or hexadecimal with 0x). "<time>:end" ends the
// run the script plays: a run that has not ended by then has strayed from
// its road, and the game says where it stands and closes. The keyboard and
// the joysticks still count besides the script.

#include <atomic>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/input/input_source.h"

constexpr const char* kKeyScriptVariable = "KORVANE4_KEY_SCRIPT";

class cKeyScript final : public cInputSource {
 public:
  enum class Clock { kMilliseconds, kFrames };
  struct Change {
    DWORD at;  // in the script's clock
    int vKey;
    bool down;
    bool operator==(const Change&) const = default;
  };
  struct Script {
    Clock clock = Clock::kMilliseconds;
    std::vector<Change> changes;  // in time order
    std::optional<DWORD> end;     // the run's end, in the script's clock
    bool operator==(const Script&) const = default;
  };

  // A script's clock, changes and end; nullopt when a word cannot be read,
  // the words count in both clocks or there are two ends.
  static std::optional<Script> Parse(std::string_view script);

  // Runs `script` from now on (a script in frames from frame 0, before the
  // first).
  explicit cKeyScript(Script script);

  // Whether the script holds `vKey` at `at`, in its own clock.
  bool HeldAt(int vKey, DWORD at) const;
  // One frame more for a script counted in frames.
  void NextFrame() { ++frame_; }
  // True once: the first time it is asked at or after the script's end.
  bool TakeEnd();

  bool IsKeyDown(int vKey) override;
  std::optional<JoyReading> ReadJoystick(UINT id) override;
  std::optional<POINT> CursorPos() override;

 private:
  // The time now in the script's clock.
  DWORD Now() const;

  Script script_;
  DWORD start_;
  std::atomic<DWORD> frame_ = 0;
  std::atomic<bool> endTaken_ = false;
};

// Installs the script of KORVANE4_KEY_SCRIPT as the key source when the
// variable is set; a script that cannot be read is reported on standard
// error and not run. StopKeyScript removes it.
void StartKeyScript();
void StopKeyScript();

// Called by the game once per frame, just before it reads its keys: the
// running script, if it counts in frames, moves on to the next frame. True
// once, in the first frame at or after the running script's end.
bool KeyScriptNextFrame();
