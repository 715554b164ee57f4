// The report log's description of the machine and the display, written
// once at start-up, against writing the same number of plain report lines:
// what asking the machine adds to the log's own cost. Start-up waits for
// it, so it must stay in the range of a few log lines, never a second.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "draw/dd_backend.h"
#include "draw/dd_state.h"
#include "shell/system_report.h"
#include "support/report_log.h"
#include "temp_project.h"

namespace {

// The two blocks: seven lines, and the display block of DirectDraw in a
// window (five lines).
constexpr int kReportLines = 12;

void StartReport() {
  EnterTemporaryProjectFolder();
  ReportInit("Report_Bench.txt");
}

void SystemAndDisplayReports(benchmark::State& state) {
  StartReport();
  DDSURFACEDATA pictures[1];
  PICTUREDATA table[1];
  DDInit(0, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, pictures, table, 0, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(WriteSystemReport());
    benchmark::DoNotOptimize(WriteDisplayReport(1));
    state.PauseTiming();
    ReportInit("Report_Bench.txt");
    state.ResumeTiming();
  }
  DDRelease();
}
BENCHMARK(SystemAndDisplayReports);

void PlainReportLines(benchmark::State& state) {
  StartReport();
  for (auto _ : state) {
    for (int i = 0; i < kReportLines; ++i) benchmark::DoNotOptimize(ReportPrintf("Line : %d", i));
    state.PauseTiming();
    ReportInit("Report_Bench.txt");
    state.ResumeTiming();
  }
}
BENCHMARK(PlainReportLines);

}  // namespace
