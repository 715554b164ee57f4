#pragma once
// Keys held by a script, for a run with no one at the keyboard (a test of
// the whole program, a demonstration). The script is the environment
// variable KORVANE4_KEY_SCRIPT: timed key changes separated by blanks,
// "<ms>:+<key>" holds a key down and "<ms>:-<key>" lets it go, the time
// counted in milliseconds from the start of the script. A key is a letter
// or digit, one of LEFT RIGHT UP DOWN SPACE RETURN SHIFT CONTROL, or a
// virtual-key code (decimal, or hexadecimal with 0x). The keyboard and the
// joysticks still count besides the script.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/input/input_source.h"

constexpr const char* kKeyScriptVariable = "KORVANE4_KEY_SCRIPT";

class cKeyScript final : public cInputSource {
 public:
  struct Change {
    DWORD ms;
    int vKey;
    bool down;
    bool operator==(const Change&) const = default;
  };

  // The changes of a script, in time order; nullopt when a change cannot be
  // read.
  static std::optional<std::vector<Change>> Parse(std::string_view script);

  // Runs `changes` from now on.
  explicit cKeyScript(std::vector<Change> changes);

  // Whether the script holds `vKey` `ms` milliseconds after its start.
  bool HeldAt(int vKey, DWORD ms) const;

  bool IsKeyDown(int vKey) override;
  std::optional<JoyReading> ReadJoystick(UINT id) override;

 private:
  std::vector<Change> changes_;
  DWORD start_;
};

// Installs the script of KORVANE4_KEY_SCRIPT as the key source when the
// variable is set; a script that cannot be read is reported on standard
// error and not run. StopKeyScript removes it.
void StartKeyScript();
void StopKeyScript();
