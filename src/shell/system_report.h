#pragma once
// The machine and display description in the report log, for support:
// written once at process start and once when the drawing library is up.
// Each block goes in at once, and only into a report log that exists.

#include <cstdint>
#include <string>
#include <vector>

// The start-up block: operating system, processor, memory and the free
// space of the project folder's disk. False when the report log cannot be
// written.
bool WriteSystemReport();
// The display block: window or full screen, the colour depth, video memory
// and refresh rate under DirectDraw, the device under Direct3D.
bool WriteDisplayReport(int detailed);
// The Direct3D part of the display block, added to `lines`: free texture
// memory, then the display device: its memory, driver, interface version,
// texture limits and capability flags (when detailed, also the whole caps
// record and which usages of the display format the device can make), and
// whether DirectDraw, Direct3D and AGP are there. Nothing without the
// Direct3D back end.
bool WriteDxDiagReport(std::vector<std::string>& lines, int detailed);

// The operating system's description, and the Windows version it counts as
// for the rules that depend on one (either pointer may be null).
void GetOsName(std::string* name, int32_t* major, int32_t* minor);
// Whether the operating system counts as Windows version major.minor or
// later: this system counts as 6.1, which has desktop composition.
bool IsOsAtLeast(int major, int minor);
