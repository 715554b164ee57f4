#pragma once
// The key configuration: which key or joystick input stands for each of the
// game's twelve inputs (left, right, up, down, buttons 1..8), from the
// player's file user_data\KeyConfig.dat. The file is only ever read.
//
// KeyConfig.dat, 108 bytes, little-endian, no header and no version:
//   12 entries of 8 bytes, one per input in the order above:
//     int32 device  8 the keyboard; 0, 1, ... a joystick id
//     int16 code    keyboard: a virtual-key code; joystick: an axis code
//                   (below) or a mask of joystick buttons
//     int16         reserved, not read
//   int32 nCount    entries in use: 4 directions + the number of buttons
//   int32 nJoyNum   joysticks read in the configured mode: ids 0..nJoyNum - 1
//   int32 nMode     0: the built-in keys; any other value: these entries

#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t kKeyConfigBytes = 108;
constexpr int kKeyConfigEntries = 12;
// The four directions; the buttons follow them.
constexpr int kMinConfigEntries = 4;
constexpr int kKeyboardDevice = 8;
// The most joysticks the configured mode reads.
constexpr int kMaxConfigJoysticks = 16;

// Joystick axis codes: the axis at or beyond 10000 from its end.
constexpr uint16_t kJoyAxisLeft = 0x100;   // X <= 10000
constexpr uint16_t kJoyAxisRight = 0x200;  // X >= 55535
constexpr uint16_t kJoyAxisUp = 0x400;     // Y <= 10000
constexpr uint16_t kJoyAxisDown = 0x800;   // Y >= 55535

struct KEYCONFIGDATA {
  struct Entry {
    int32_t nDevice;
    int16_t wCode;
    int16_t wReserved;
    bool operator==(const Entry&) const = default;
  };
  std::array<Entry, kKeyConfigEntries> Entries;
  int32_t nCount;
  int32_t nJoyNum;
  int32_t nMode;
  bool operator==(const KEYCONFIGDATA&) const = default;
};

// Reads the first 108 bytes of the file at the stored path `path` into
// `config`. 1 when the file was read; 0, with `config` untouched, when it
// cannot be read or cannot be used: shorter than 108 bytes, or, in the
// configured mode, with a count beyond its range (nCount 4..12, nJoyNum
// 0..16) or an entry in use that names neither the keyboard nor one of the
// joysticks read. A file that is there but is not used is said on standard
// error and in the report log; the caller then takes the built-in keys.
int LoadKeyConfig(const char* path, KEYCONFIGDATA* config);

// The built-in keys: arrows for the directions, Z X C V A S D F for buttons
// 1..8, all on the keyboard; nCount 12, nJoyNum 1, nMode 0. The reserved
// halves are left as they are.
void SetDefaultKeyConfig(KEYCONFIGDATA* config);

// The key configuration of the run: loaded at start-up, then unchanged.
extern KEYCONFIGDATA KeyConfig;
