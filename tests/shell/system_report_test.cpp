// The machine and display description of the report log: its lines, the
// free-space cap, the display block of each back end, and nothing written
// without a report log.

#include "shell/system_report.h"

#include <sys/statvfs.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "draw/draw_test_util.h"
#include "platform/system_info.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class SystemReportTest : public testutil::DrawTest {};

TEST_F(SystemReportTest, TheStartUpBlockDescribesTheMachineInItsOrder) {
  ASSERT_TRUE(WriteSystemReport());
  const std::vector<std::string> lines = Lines(ReportText());
  ASSERT_EQ(lines.size(), 7u);
  const char* const starts[] = {"OS : ", "CPU : ", "Mem Total : ", "Mem Free : ", "Vir Total : ", "Vir Free : ", "HD Free : "};
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(starts[i], 0), 0u) << lines[i];
  EXPECT_NE(lines[0].find(OperatingSystemName()), std::string::npos);
  cCpuInfo cpu;
  GetCpuInfo(&cpu);
  EXPECT_EQ(lines[1], "CPU : " + cpu.vendor + " " + cpu.brand + " " + std::to_string(static_cast<int>(cpu.dClock * 1e-6)));
}

TEST_F(SystemReportTest, TheProcessorClockIsReadNotMeasured) {
  // A measurement over a busy wait differs from one call to the next; the
  // kernel's figure does not.
  const double clock = MeasureCpuClock();
  EXPECT_EQ(MeasureCpuClock(), clock);
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_GT(clock, 1e8);
  cCpuInfo cpu;
  GetCpuInfo(&cpu);
  EXPECT_EQ(cpu.vendor.size(), 12u);
  EXPECT_EQ(cpu.bSSE2, 1);  // every x86-64 processor has it
#endif
}

TEST_F(SystemReportTest, FreeSpaceOver2GBIsReportedAs2048MB) {
  struct statvfs info {};
  ASSERT_EQ(statvfs(".", &info), 0);
  if (static_cast<uint64_t>(info.f_bavail) * info.f_frsize <= 0x7fffffffu) GTEST_SKIP() << "less than 2 GB free here";
  EXPECT_EQ(GetDiskFreeBytes("."), 0x7fffffffu);
  ASSERT_TRUE(WriteSystemReport());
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
  ASSERT_GE(lines.size(), 5u);
  const std::vector<std::string> block(lines.end() - 5, lines.end());
  EXPECT_EQ(block, (std::vector<std::string>{"Mode : Fullscreen", "Bpp : 16", "VRAM Total : 256.000MB",
                                             block[3], "RR : 60"}));
  EXPECT_EQ(block[3].rfind("VRAM Free : 25", 0), 0u) << block[3];
}

TEST_F(SystemReportTest, Direct3DsDisplayBlockDescribesTheDevice) {
  ASSERT_TRUE(Start(testutil::FindBackend("D3D32Window")));
  ASSERT_TRUE(WriteDisplayReport(1));
  const std::string report = ReportText();
  for (const char* line : {"Mode : Window\r\n", "Bpp : 32\r\n", "Desktop : 1920x1080 32bpp 60Hz\r\n", "DDI : 99999\r\n",
                           "TextureMaxSize : (8192,8192)\r\n",
                           "D3DCAPS2_DYNAMICTEXTURES\r\n"})
    EXPECT_NE(report.find(line), std::string::npos) << line;
  EXPECT_EQ(report.find("VRAM Total"), std::string::npos);
  EXPECT_LT(report.find("Mode : Window"), report.find("Bpp : 32"));
}

}  // namespace
