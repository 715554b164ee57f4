#include "shell/system_report.h"

#include "draw/dd_state.h"
#include "platform/system_info.h"
#include "support/report_log.h"

bool WriteSystemReport() { return ReportPrintf("OS : %s", OperatingSystemName().c_str()) != 0; }

bool WriteDisplayReport(int /*detailed*/) {
  return ReportPrintf("Mode : %s", DDWindowMode != 0 ? "Window" : "Fullscreen") != 0 &&
         ReportPrintf("Bpp : %d", DDColorBits) != 0;
}

// The rules that ask (vertical sync, file dialogs) tell the systems with
// desktop composition (6.0 and later) from older ones: this system counts
// as 6.1.
bool IsOsAtLeast(int major, int minor) {
  constexpr int kMajor = 6, kMinor = 1;
  return major < kMajor || (major == kMajor && minor <= kMinor);
}
