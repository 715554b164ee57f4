#include "shell/system_report.h"

#include <cstdarg>

#include "draw/dd_state.h"
#include "draw/video_memory.h"
#include "platform/game_window.h"
#include "platform/system_info.h"
#include "platform/video/video_output.h"
#include "platform/video/video_settings.h"
#include "support/report_log.h"
#include "support/text_format.h"

namespace {

double Megabytes(uint64_t bytes) { return static_cast<double>(bytes) / kBytesPerMB; }

std::string Line(const char* format, ...) KORVANE_PRINTF(1, 2);
std::string Line(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatLimited(kFormatBufferSize, format, args);
  va_end(args);
  return text;
}

void AddDirectDrawLines(std::vector<std::string>& lines) {
  DDSCAPS2 caps;
  caps.dwCaps = DDSCAPS_VIDEOMEMORY;
  DWORD total = 0, free = 0, refreshRate = 0;
  lpDD->GetAvailableVidMem(&caps, &total, &free);
  lpDD->GetMonitorFrequency(&refreshRate);
  lines.push_back(Line("VRAM Total : %.3fMB", Megabytes(total)));
  lines.push_back(Line("VRAM Free : %.3fMB", Megabytes(free)));
  lines.push_back(Line("RR : %u", refreshRate));
}

// The lines go in as one piece, so no other thread's line comes between
// them; nothing is written when the report log is gone.
bool WriteLines(const std::vector<std::string>& lines) {
  std::string block;
  for (const std::string& line : lines) block += (block.empty() ? "" : "\r\n") + line;
  return ReportPrintf("%s", block.c_str()) != 0;
}

}  // namespace

bool WriteSystemReport() {
  std::string os;
  GetOsName(&os, nullptr, nullptr);
  cCpuInfo cpu;
  GetCpuInfo(&cpu);
  const cMemoryStatus memory = GetMemoryStatus();
  const std::vector<std::string> lines = {
      Line("OS : %s", os.c_str()),
      Line("CPU : %s %s %d", cpu.vendor.c_str(), cpu.brand.c_str(), static_cast<int>(cpu.dClock * 1e-06)),
      Line("Mem Total : %.3fMB", Megabytes(memory.totalPhys)),
      Line("Mem Free : %3.fMB", Megabytes(memory.availPhys)),
      Line("Vir Total : %.3fMB", Megabytes(memory.totalVirtual)),
      Line("Vir Free : %3.fMB", Megabytes(memory.availVirtual)),
      Line("HD Free : %3.fMB", Megabytes(GetDiskFreeBytes("."))),
  };
  return WriteLines(lines);
}

bool WriteDisplayReport(int detailed) {
  std::vector<std::string> lines = {Line("Mode : %s", DDWindowMode != 0 ? "Window" : "Fullscreen"),
                                    Line("Bpp : %d", DDColorBits)};
  if (lpDD != nullptr) AddDirectDrawLines(lines);
  WriteDxDiagReport(lines, detailed);
  return WriteLines(lines);
}

bool WriteDxDiagReport(std::vector<std::string>& lines, int /*detailed*/) {
  if (lpDTCon == nullptr || lpDevice == nullptr) return false;
  const DisplayMode desktop = VideoOutput().DesktopMode();
  const D3DCAPS9& caps = lpDTCon->Caps;
  lines.push_back(Line("Display : %s", DisplayDriverName().c_str()));
  lines.push_back(Line("Desktop : %dx%d %dbpp %dHz", desktop.width, desktop.height, desktop.bitsPerPixel,
                       desktop.refreshRate));
  lines.push_back(Line("TextureMem : %dMB", static_cast<int>(lpDevice->GetAvailableTextureMem() >> 20)));
  lines.push_back(Line("---デバイス%d", 0));
  lines.push_back(Line("DDI : %d", GetDDIVersion()));
  lines.push_back(Line("TextureMaxSize : (%d,%d)", static_cast<int>(caps.MaxTextureWidth),
                       static_cast<int>(caps.MaxTextureHeight)));
  if (caps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD) lines.push_back("D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD");
  if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) lines.push_back("D3DPTEXTURECAPS_POW2");
  if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) lines.push_back("D3DPTEXTURECAPS_SQUAREONLY");
  if (caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) lines.push_back("D3DCAPS2_DYNAMICTEXTURES");
  return true;
}

void GetOsName(std::string* name, int32_t* major, int32_t* minor) {
  constexpr int32_t kMajor = 6, kMinor = 1;
  if (name != nullptr) {
    const std::string distribution = DistributionName();
    *name = distribution.empty() ? OperatingSystemName() : distribution + " " + OperatingSystemName();
  }
  if (major != nullptr) *major = kMajor;
  if (minor != nullptr) *minor = kMinor;
}

bool IsOsAtLeast(int major, int minor) {
  int32_t osMajor = 0, osMinor = 0;
  GetOsName(nullptr, &osMajor, &osMinor);
  return osMajor > major || (osMajor == major && osMinor >= minor);
}
