// The machine and display description of the report log: its lines, the
// free-space cap, the display block of each back end, and nothing written
// without a report log.

#include "shell/system_report.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "draw/draw_test_util.h"
#include "draw/dd_state.h"
#include "platform/system_info.h"
#include "platform/video/video_settings.h"

namespace {

// Splits the log at each newline and drops one trailing carriage return, so CRLF ends stay out of
// the comparisons: "a\r\nb\r\n" gives {"a", "b"}. The final newline adds no empty entry, while a
// blank line inside the text is kept as "".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The empty check comes first because back() on an empty string is undefined.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class SystemReportTest : public testutil::DrawTest {
 protected:
  // The display block from its first line on, read back from the log.
  std::vector<std::string> DisplayBlock(int detailed) {
    // EXPECT rather than ASSERT: an ASSERT macro returns without a value, which a function
    // returning a vector cannot do.
    EXPECT_TRUE(WriteDisplayReport(detailed));
    const std::vector<std::string> lines = Lines(ReportText());
    // The search runs from the end of the log, so when a test writes several blocks the caller
    // gets the one written last.
    const auto mode = std::find_if(lines.rbegin(), lines.rend(),
                                   [](const std::string& line) { return line.rfind("Mode : ", 0) == 0; });
    if (mode == lines.rend()) return {};
    return {std::prev(mode.base()), lines.end()};
  }
};

TEST_F(SystemReportTest, TheStartUpBlockDescribesTheMachineInItsOrder) {
  ASSERT_TRUE(WriteSystemReport());
  const std::vector<std::string> lines = Lines(ReportText());
  // The exact count also shows that the log held no line before this call, and it keeps the loop
  // below within the seven entries of starts.
  ASSERT_EQ(lines.size(), 7u);
  const char* const starts[] = {"OS : ", "CPU : ", "Mem Total : ", "Mem Free : ", "Vir Total : ", "Vir Free : ", "HD Free : "};
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(starts[i], 0), 0u) << lines[i];
  EXPECT_NE(lines[0].find(OperatingSystemName()), std::string::npos);
  cCpuInfo cpu;
  GetCpuInfo(&cpu);
  // The clock is scaled by a millionth and cut, not rounded: 2999900000 is reported as 2999.
  EXPECT_EQ(lines[1], "CPU : " + cpu.vendor + " " + cpu.brand + " " + std::to_string(static_cast<int>(cpu.dClock * 1e-6)));
}

TEST_F(SystemReportTest, TheProcessorClockIsReadNotMeasured) {
  // A measurement over a busy wait differs from one call to the next; the
  // kernel's figure does not.
  const double clock = MeasureCpuClock();
  // Exact equality of two doubles is intended: a figure timed afresh on each call would hardly
  // repeat to the last bit.
  EXPECT_EQ(MeasureCpuClock(), clock);
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_GT(clock, 1e8);
  cCpuInfo cpu;
  GetCpuInfo(&cpu);
  // CPUID returns the vendor as twelve bytes in three registers, so a name of another length means
  // they were put together wrongly.
  EXPECT_EQ(cpu.vendor.size(), 12u);
  EXPECT_EQ(cpu.bSSE2, 1);  // every x86-64 processor has it
#endif
}

TEST_F(SystemReportTest, FreeSpaceOver2GBIsReportedAs2048MB) {
  struct statvfs info {};
  ASSERT_EQ(statvfs(".", &info), 0);
  // Widened to 64 bits before multiplying, so that the product cannot wrap where the block count
  // is a 32-bit type. With free space at or under the cap, the capped figure could not be told
  // from a true one.
  if (static_cast<uint64_t>(info.f_bavail) * info.f_frsize <= 0x7fffffffu) GTEST_SKIP() << "less than 2 GB free here";
  EXPECT_EQ(GetDiskFreeBytes("."), 0x7fffffffu);
  ASSERT_TRUE(WriteSystemReport());
  // The cap is one byte short of 2048 MB, so cutting to whole megabytes would print 2047; the
  // expected line needs the figure rounded.
  EXPECT_EQ(Lines(ReportText()).back(), "HD Free : 2048MB");
}

TEST_F(SystemReportTest, ADiskThatCannotBeAskedHasNoFreeSpace) {
  EXPECT_EQ(GetDiskFreeBytes("no/such/folder"), 0u);
}

TEST_F(SystemReportTest, WithoutAReportLogNothingIsWritten) {
  std::filesystem::remove(ReportPath());
  EXPECT_FALSE(WriteSystemReport());
  EXPECT_FALSE(WriteDisplayReport(1));
  EXPECT_FALSE(std::filesystem::exists(ReportPath()));
}

TEST_F(SystemReportTest, TheSystemCountsAsWindows61) {
  struct Case {
    int major, minor;
    bool atLeast;
  };
  // 6.2 and 7.0 bracket the answer from above: 7.0 must fail although its minor number is below 1,
  // so the major number has to decide first.
  for (const Case& c : {Case{5, 1, true}, Case{6, 0, true}, Case{6, 1, true}, Case{6, 2, false}, Case{7, 0, false}})
    EXPECT_EQ(IsOsAtLeast(c.major, c.minor), c.atLeast) << c.major << "." << c.minor;
  int32_t major = 0, minor = 0;
  GetOsName(nullptr, &major, &minor);
  EXPECT_EQ(major, 6);
  EXPECT_EQ(minor, 1);
}

TEST_F(SystemReportTest, DirectDrawsDisplayBlockEndsWithTheRefreshRate) {
  ASSERT_TRUE(Start(testutil::FindBackend("DD16Full")));
  ASSERT_TRUE(WriteDisplayReport(1));
  const std::vector<std::string> lines = Lines(ReportText());
  // Guards the iterator arithmetic below, which needs five lines to step back over.
  ASSERT_GE(lines.size(), 5u);
  const std::vector<std::string> block(lines.end() - 5, lines.end());
  // The free amount may vary, so block[3] is compared with itself here and only its beginning is
  // checked below; 255.000 of the 256 would pass.
  EXPECT_EQ(block, (std::vector<std::string>{"Mode : Fullscreen", "Bpp : 16", "VRAM Total : 256.000MB",
                                             block[3], "RR : 60"}));
  EXPECT_EQ(block[3].rfind("VRAM Free : 25", 0), 0u) << block[3];
}

// Every line of the Direct3D display block, the caps record's values in
// their order and the format marks included, as the software device
// answers on a capable machine.
TEST_F(SystemReportTest, Direct3DsDisplayBlockDescribesTheDevice) {
  ASSERT_TRUE(Start(testutil::FindBackend("D3D32Window")));
  // Asked of the running device, hence after Start; the shift turns bytes into whole megabytes, as
  // 268435456 >> 20 is 256.
  const int textureMB = static_cast<int>(lpDevice->GetAvailableTextureMem() >> 20);
  const std::vector<std::string> expected = {
      "Mode : Window",
      "Bpp : 32",
      "TextureMem : " + std::to_string(textureMB) + "MB",
      "---デバイス0",
      "VRAM : 256.0 MB",
      "Driver : korvane4 software renderer 1.00.0000.0000",
      "DDI : 99999",
      "TextureMaxSize : (8192,8192)",
      "TextureMaxBlend : (1,1)",
      "00000001 00000000 00000000 20000000 00000020 80000001 00000000 000106c0",
      "\t00000070 00000000 00000000 00000037 00000037 00000000 00004008 00000004",
      "\t01000100 00000000 00000000 00000001 00000000 00000000 00002000 00002000",
      "\t00000000 80000000 00002000 00000000 0.000000 -1048576.000000 -1048576.000000 1048576.000000 "
      "1048576.000000",
      "\t0.000000 00000000 00000001 0000224f 00000001 00000001 00000000 00000000",
      "\t00000000 00000000 00000000 0.000000 7ffffffd 00000000 00000001 0000001c",
      "\t00000000 00000000 00000000 0.000000 00000001 0.000000 00000000 0",
      "\t0 1 00000000 00000001 00000000",
      "\t00000000 0 0 0 ",
      "\t00000000 0 0 0 ",
      "\t00000000 00000000 00000000 00000000 00000000",
      "D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD",
      "D3DCAPS2_DYNAMICTEXTURES",
      "AU-SU× AU-TE× ",
      "DE-SU× DE-TE× ",
      "DM-SU× DM-TE× ",
      "DO-SU？ DO-TE？ ",
      "DY-SU× DY-TE× ",
      "NP-SU？ NP-TE？ ",
      "PO-SU？ PO-TE？ ",
      "RE-SU？ RE-TE？ ",
      "RT-SU× RT-TE× ",
      "SO-SU？ SO-TE？ ",
      "WR-SU？ WR-TE？ ",
      "DirectDraw : ○",
      "Direct3D : ○",
      "AGP : ×",
  };
  // Whole vectors are compared, so a missing, extra or reordered line fails as much as a wrong
  // value.
  EXPECT_EQ(DisplayBlock(1), expected);
}

// The brief block is not spelled out but derived from the detailed one of the same device, so a
// change to the shared lines needs no edit here.
TEST_F(SystemReportTest, WithoutDetailTheCapsRecordAndTheFormatTableAreLeftOut) {
  ASSERT_TRUE(Start(testutil::FindBackend("D3D32Window")));
  const std::vector<std::string> detailed = DisplayBlock(1);
  const std::vector<std::string> brief = DisplayBlock(0);
  std::vector<std::string> expected;
  for (const std::string& line : detailed) {
    // The caps record opens with the one line starting "00000001 " and goes on in lines that start
    // with a tab. The named D3DCAPS lines match neither test, so they must stay in the brief
    // block.
    const bool capsValue = line.rfind("\t", 0) == 0 || line.rfind("00000001 ", 0) == 0;
    const bool formatMarks = line.find("-SU") != std::string::npos;
    if (!capsValue && !formatMarks) expected.push_back(line);
  }
  EXPECT_EQ(brief, expected);
}

// What the block says follows the device and the machine: the display
// format decides which usages can be made, the caps flags and DirectDraw
// line what the machine has.
TEST_F(SystemReportTest, TheDisplayBlockFollowsTheDeviceAndTheMachine) {
  struct Case {
    const char* backend;
    // A plain function pointer, so the lambdas in the table must capture nothing.
    void (*machine)(cVideoSettings&);
    std::vector<std::string> present, absent;
  };
  const std::vector<Case> cases = {
      {"D3D16Window", [](cVideoSettings&) {}, {"DY-SU× DY-TE○ ", "RT-SU× RT-TE○ ", "Bpp : 16"}, {}},
      {"D3D16Full", [](cVideoSettings&) {}, {"DY-SU× DY-TE× ", "RT-SU× RT-TE× ", "Mode : Fullscreen"}, {}},
      {"D3D32Window",
       [](cVideoSettings& m) {
         m.texturesPow2 = m.texturesSquareOnly = true;
         m.dynamicTextures = m.alphaFullScreenFlipOrDiscard = m.directDrawAvailable = false;
         // 64u << 20 is 67108864 bytes, which the block must show as "VRAM : 64.0 MB".
         m.videoMemoryBytes = 64u << 20;
       },
       {"D3DPTEXTURECAPS_POW2", "D3DPTEXTURECAPS_SQUAREONLY", "DirectDraw : ×", "VRAM : 64.0 MB"},
       {"D3DCAPS2_DYNAMICTEXTURES", "D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backend);
    // The order matters: the reset drops what the previous case changed, the case then makes its
    // own changes, and only then does the device start on that machine.
    ResetVideoSettings();
    c.machine(VideoSettings());
    ASSERT_TRUE(Start(testutil::FindBackend(c.backend)));
    const std::vector<std::string> block = DisplayBlock(1);
    // Entries must equal a whole line, trailing space included. Only the latest block is searched,
    // so lines reported for an earlier case cannot satisfy or spoil this one.
    for (const std::string& line : c.present) EXPECT_NE(std::find(block.begin(), block.end(), line), block.end()) << line;
    for (const std::string& line : c.absent) EXPECT_EQ(std::find(block.begin(), block.end(), line), block.end()) << line;
    // Each case starts its own back end, so this one is released before the next begins.
    DDRelease();
  }
}

}  // namespace
