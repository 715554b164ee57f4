#pragma once
// The kinds of flow commands. A command belongs to the character set (set
// byte 0) or the item set (any other set byte); its kind byte indexes that
// set's table. Each kind has its editor name and the number of int32
// parameters a command of that kind carries.

#include <array>
#include <cstdint>

struct CmdKindInfo {
  const char* name;  // Shift-JIS
  int32_t paramCount;
};

extern const std::array<CmdKindInfo, 40> CharaCmdKinds;
// Kinds 2 to 24 are the character kinds 17 to 39; kind 1 is the item set's own.
extern const std::array<CmdKindInfo, 25> ItemCmdKinds;

// The entry of `kind` in the table of `set`; null when the kind lies outside
// that table (no file of the editing tool holds one).
const CmdKindInfo* FindCmdKind(int set, int kind);
