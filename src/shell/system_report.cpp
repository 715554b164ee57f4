/*
 * Gathers facts about the machine and the display as text lines and writes each block to the
 * report log in one call. The system block needs no graphics objects, so it can be written before
 * a display is open. The display block reads the shared DirectDraw and Direct3D pointers and
 * leaves out the part whose pointers are null. The Add helpers append to the caller's list, so the
 * order of the calls is the order in the log. The Windows version that other rules ask for is
 * answered here as well.
 */
#include "shell/system_report.h"

#include <cstdarg>
#include <iterator>

#include "draw/dd_state.h"
#include "draw/video_memory.h"
#include "platform/system_info.h"
#include "platform/video/video_settings.h"
#include "support/report_log.h"
#include "support/text_format.h"

namespace {

// The cast comes before the division, so fractions of a megabyte survive for the formats that
// print decimals.
double Megabytes(uint64_t bytes) { return static_cast<double>(bytes) / kBytesPerMB; }

// Declared apart from its body to carry the format attribute: argument 1 is the format, and the
// values checked against it start at argument 2.
std::string Line(const char* format, ...) KORVANE_PRINTF(1, 2);
std::string Line(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatLimited(kFormatBufferSize, format, args);
  va_end(args);
  return text;
}

// The caller has made sure that lpDD is not null. The three figures start at 0, so a query that
// does not fill them in shows as 0 in the report.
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
  // The separator goes in front of a line once the block has text, so two lines a and b give
  // "a\r\nb", with no line break at the end of the block.
  for (const std::string& line : lines) block += (block.empty() ? "" : "\r\n") + line;
  // The block is passed as a value and not as the format, because a percent sign in a driver or
  // processor name would otherwise be read as a conversion.
  return ReportPrintf("%s", block.c_str()) != 0;
}

// "Driver : " with the adapter's driver and the four 16-bit parts of its
// version, the high word of the high half first.
std::string DriverLine(const D3DADAPTER_IDENTIFIER9& id) {
  // HighPart is signed; as an unsigned value its shift brings in zeros. A high half of 0x0009000F
  // and a low half of 0x000A03E8 print as 9.15.0010.1000.
  const auto high = static_cast<uint32_t>(id.DriverVersion.HighPart), low = id.DriverVersion.LowPart;
  return Line("Driver : %s %1d.%02d.%04d.%04d", id.Driver, static_cast<int>(high >> 16),
              static_cast<int>(high & 0xFFFF), static_cast<int>(low >> 16), static_cast<int>(low & 0xFFFF));
}

// The caps record's values in record order as the dump prints them: all but
// the pixel-shader caps' instruction slots.
std::vector<std::string> CapsValues(const D3DCAPS9& c) {
  // These four fix the notation of a value: flags and most limits are in hexadecimal, so a texture
  // width of 4096 reads 00001000, while adapter group numbers, shader depths and register counts
  // are decimal and floats have six decimals.
  const auto hex = [](DWORD v) { return Line("%08x", v); };
  const auto count = [](UINT v) { return Line("%u", v); };
  const auto depth = [](int32_t v) { return Line("%d", v); };
  const auto real = [](float v) { return Line("%f", static_cast<double>(v)); };
  // AddCapsDump deals these values out by position alone, so a value added, removed or moved here
  // needs the same change in its line counts.
  return {hex(c.DeviceType), hex(c.AdapterOrdinal), hex(c.Caps), hex(c.Caps2), hex(c.Caps3),
          hex(c.PresentationIntervals), hex(c.CursorCaps), hex(c.DevCaps), hex(c.PrimitiveMiscCaps),
          hex(c.RasterCaps), hex(c.ZCmpCaps), hex(c.SrcBlendCaps), hex(c.DestBlendCaps), hex(c.AlphaCmpCaps),
          hex(c.ShadeCaps), hex(c.TextureCaps), hex(c.TextureFilterCaps), hex(c.CubeTextureFilterCaps),
          hex(c.VolumeTextureFilterCaps), hex(c.TextureAddressCaps), hex(c.VolumeTextureAddressCaps),
          hex(c.LineCaps), hex(c.MaxTextureWidth), hex(c.MaxTextureHeight), hex(c.MaxVolumeExtent),
          hex(c.MaxTextureRepeat), hex(c.MaxTextureAspectRatio), hex(c.MaxAnisotropy), real(c.MaxVertexW),
          real(c.GuardBandLeft), real(c.GuardBandTop), real(c.GuardBandRight), real(c.GuardBandBottom),
          real(c.ExtentsAdjust), hex(c.StencilCaps), hex(c.FVFCaps), hex(c.TextureOpCaps),
          hex(c.MaxTextureBlendStages), hex(c.MaxSimultaneousTextures), hex(c.VertexProcessingCaps),
          hex(c.MaxActiveLights), hex(c.MaxUserClipPlanes), hex(c.MaxVertexBlendMatrices),
          hex(c.MaxVertexBlendMatrixIndex), real(c.MaxPointSize), hex(c.MaxPrimitiveCount), hex(c.MaxVertexIndex),
          hex(c.MaxStreams), hex(c.MaxStreamStride), hex(c.VertexShaderVersion), hex(c.MaxVertexShaderConst),
          hex(c.PixelShaderVersion), real(c.PixelShader1xMaxValue), hex(c.DevCaps2),
          real(c.MaxNpatchTessellationLevel), hex(c.Reserved5), count(c.MasterAdapterOrdinal),
          count(c.AdapterOrdinalInGroup), count(c.NumberOfAdaptersInGroup), hex(c.DeclTypes),
          hex(c.NumSimultaneousRTs), hex(c.StretchRectFilterCaps), hex(c.VS20Caps.Caps),
          depth(c.VS20Caps.DynamicFlowControlDepth), depth(c.VS20Caps.NumTemps),
          depth(c.VS20Caps.StaticFlowControlDepth), hex(c.PS20Caps.Caps), depth(c.PS20Caps.DynamicFlowControlDepth),
          depth(c.PS20Caps.NumTemps), depth(c.PS20Caps.StaticFlowControlDepth), hex(c.VertexTextureFilterCaps),
          hex(c.MaxVShaderInstructionsExecuted), hex(c.MaxPShaderInstructionsExecuted),
          hex(c.MaxVertexShader30InstructionSlots), hex(c.MaxPixelShader30InstructionSlots)};
}

// The caps values on eleven lines, every line after the first indented by a
// tab; the two shader-caps lines end in a space.
void AddCapsDump(std::vector<std::string>& lines, const D3DCAPS9& caps) {
  // The counts add up to 75, the number of values CapsValues returns. A larger sum would read past
  // the end of the list, and a smaller one would drop the last values.
  constexpr size_t kValuesPerLine[] = {8, 8, 8, 9, 8, 8, 8, 5, 4, 4, 5};
  constexpr size_t kShaderCapsLines[] = {8, 9};
  const std::vector<std::string> values = CapsValues(caps);
  auto next = values.begin();
  for (size_t i = 0; i < std::size(kValuesPerLine); ++i) {
    std::string line = i == 0 ? "" : "\t";
    for (size_t k = 0; k < kValuesPerLine[i]; ++k) line += (k == 0 ? "" : " ") + *next++;
    if (i == kShaderCapsLines[0] || i == kShaderCapsLines[1]) line += ' ';
    lines.push_back(line);
  }
}

// A name is added when its bit is set, and each bit is tested in the caps word it belongs to; a
// device with none of them adds no line.
void AddCapsFlags(std::vector<std::string>& lines, const D3DCAPS9& caps) {
  if (caps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD) lines.push_back("D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD");
  if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) lines.push_back("D3DPTEXTURECAPS_POW2");
  if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) lines.push_back("D3DPTEXTURECAPS_SQUAREONLY");
  if (caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) lines.push_back("D3DCAPS2_DYNAMICTEXTURES");
}

// A circle stands for any success code, including ones other than D3D_OK such as D3DOK_NOAUTOGEN.
// A cross is a format that is not available, a question mark a call refused as invalid, and a dash
// any other failure. The space at the end separates the mark from what follows it.
const char* SupportMark(HRESULT result) {
  if (SUCCEEDED(result)) return "○ ";
  if (result == D3DERR_NOTAVAILABLE) return "× ";
  if (result == D3DERR_INVALIDCALL) return "？ ";
  return "－ ";
}

// Whether the display format itself can be made with each usage, as a
// surface ("-SU") and as a texture ("-TE"), one usage a line.
void AddFormatSupport(std::vector<std::string>& lines, UINT adapter) {
  struct Usage {
    const char* label;
    DWORD usage;
  };
  constexpr Usage kUsages[] = {
      {"AU", D3DUSAGE_AUTOGENMIPMAP}, {"DE", D3DUSAGE_DEPTHSTENCIL},      {"DM", D3DUSAGE_DMAP},
      {"DO", D3DUSAGE_DONOTCLIP},     {"DY", D3DUSAGE_DYNAMIC},           {"NP", D3DUSAGE_NPATCHES},
      {"PO", D3DUSAGE_POINTS},        {"RE", D3DUSAGE_RTPATCHES},         {"RT", D3DUSAGE_RENDERTARGET},
      {"SO", D3DUSAGE_SOFTWAREPROCESSING}, {"WR", D3DUSAGE_WRITEONLY},
  };
  const D3DFORMAT display = lpDTCon->DisplayFormat;
  const auto mark = [&](DWORD usage, D3DRESOURCETYPE type) {
    // The display format is passed twice, first as the format of the adapter's mode and last as
    // the format being checked.
    return SupportMark(lpD3D->CheckDeviceFormat(adapter, lpDTCon->DeviceType, display, usage, type, display));
  };
  // A usage that works for surfaces but not for textures gives "AU-SU○ AU-TE× "; the gap in the
  // middle comes from the mark itself.
  for (const Usage& u : kUsages)
    lines.push_back(Line("%s-SU%s%s-TE%s", u.label, mark(u.usage, D3DRTYPE_SURFACE), u.label,
                         mark(u.usage, D3DRTYPE_TEXTURE)));
}

const char* AvailableMark(bool available) { return available ? "○" : "×"; }

// One display device: its memory, driver, interface version, texture limits
// and capabilities, and which of DirectDraw, Direct3D and AGP it has. The
// machine has no graphics chip to name apart from this renderer, so no
// "Destination" line is written.
void AddDisplayDevice(std::vector<std::string>& lines, UINT adapter, int detailed) {
  const cVideoSettings& machine = VideoSettings();
  lines.push_back(Line("---デバイス%d", static_cast<int>(adapter)));
  lines.push_back(Line("VRAM : %.1f MB", Megabytes(machine.videoMemoryBytes)));
  D3DADAPTER_IDENTIFIER9 id;
  // The record is read only after a successful query; on failure the driver line is left out and
  // the report goes on. The caps below are handled the same way.
  if (SUCCEEDED(lpD3D->GetAdapterIdentifier(adapter, 0, &id))) lines.push_back(DriverLine(id));
  lines.push_back(Line("DDI : %d", GetDDIVersion()));
  D3DCAPS9 caps;
  if (SUCCEEDED(lpD3D->GetDeviceCaps(adapter, lpDTCon->DeviceType, &caps))) {
    lines.push_back(Line("TextureMaxSize : (%d,%d)", static_cast<int>(caps.MaxTextureWidth),
                         static_cast<int>(caps.MaxTextureHeight)));
    lines.push_back(Line("TextureMaxBlend : (%d,%d)", static_cast<int>(caps.MaxTextureBlendStages),
                         static_cast<int>(caps.MaxSimultaneousTextures)));
    if (detailed) AddCapsDump(lines, caps);
    AddCapsFlags(lines, caps);
  }
  // Stands outside the caps test because it needs no caps record: it is written even when that
  // query failed.
  if (detailed) AddFormatSupport(lines, adapter);
  lines.push_back(Line("DirectDraw : %s", AvailableMark(machine.directDrawAvailable)));
  lines.push_back(Line("Direct3D : %s", AvailableMark(machine.direct3DAvailable)));
  // The software devices sit on no graphics bus: there is no AGP.
  lines.push_back(Line("AGP : %s", AvailableMark(false)));
}

}  // namespace

bool WriteSystemReport() {
  std::string os;
  // Only the description is wanted here; the null pointers skip the version numbers.
  GetOsName(&os, nullptr, nullptr);
  cCpuInfo cpu;
  GetCpuInfo(&cpu);
  const cMemoryStatus memory = GetMemoryStatus();
  // The processor's clock is scaled by a millionth and cut, not rounded, to a whole number:
  // 2999900000 prints as 2999. The disk figure is that of the current directory.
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
  // The result is not needed: false means that there is no Direct3D device to describe, and the
  // lines gathered so far are still written.
  WriteDxDiagReport(lines, detailed);
  return WriteLines(lines);
}

bool WriteDxDiagReport(std::vector<std::string>& lines, int detailed) {
  // Tested before anything is added, so a false result leaves the list as it was. All three
  // pointers are used below or in the helpers.
  if (lpDTCon == nullptr || lpD3D == nullptr || lpDevice == nullptr) return false;
  // The shift turns bytes into whole megabytes, 300000000 into 286. It comes before the cast, so a
  // figure above 2 GB does not turn negative.
  lines.push_back(Line("TextureMem : %dMB", static_cast<int>(lpDevice->GetAvailableTextureMem() >> 20)));
  AddDisplayDevice(lines, lpDTCon->nAdapter, detailed);
  return true;
}

void GetOsName(std::string* name, int32_t* major, int32_t* minor) {
  // Fixed numbers, not read from the system, so the rules that depend on a version decide the same
  // way on every machine.
  constexpr int32_t kMajor = 6, kMinor = 1;
  if (name != nullptr) {
    // With no distribution name the system's name stands alone, without a leading space.
    const std::string distribution = DistributionName();
    *name = distribution.empty() ? OperatingSystemName() : distribution + " " + OperatingSystemName();
  }
  if (major != nullptr) *major = kMajor;
  if (minor != nullptr) *minor = kMinor;
}

bool IsOsAtLeast(int major, int minor) {
  int32_t osMajor = 0, osMinor = 0;
  GetOsName(nullptr, &osMajor, &osMinor);
  // The minor number counts only when the major ones are equal: with 6.1, a question for 5.2 or
  // 6.0 is true and one for 6.2 or 10.0 is false.
  return osMajor > major || (osMajor == major && osMinor >= minor);
}
