#pragma once
// The link to the editor that starts the program for test play. There is
// no editor window to find here: the editor says it started the program
// through the environment, and listens for the program's notices on a Unix
// datagram socket that it names in another variable.
//
// A notice is one datagram of 16 bytes, little-endian: uint32 dwData,
// int32 value, uint64 the sender's window id (0 when it has none).

#include <cstdint>

// Set to anything but "" or "0": the editor started the program.
constexpr const char* kFromEditorVariable = "KORVANE4_FROM_EDITOR";
// The path of the editor's datagram socket.
constexpr const char* kEditorSocketVariable = "KORVANE4_EDITOR_SOCKET";

bool StartedByEditor();

// Sends a notice to the editor's socket; without the variable, or without
// a listener, it goes nowhere. True when it was sent.
bool SendEditorNotice(uint32_t dwData, int32_t value, uint64_t window);
