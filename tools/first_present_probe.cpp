// Loaded into a program with LD_PRELOAD, it ends the program at its first
// SDL_RenderPresent, the moment the first frame is shown, and writes on
// standard error how long that took from the program's exec and the page
// faults the process had taken by then:
//   first_present_us <microseconds> minor_faults <n> major_faults <n>
// The exec time is KORVANE4_PROBE_EXEC_US, the wall clock in whole
// microseconds just before the exec (bash's EPOCHREALTIME without its dot). The start-up
// measure runs the game and the minimal SDL loop under it alike.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern "C" void SDL_RenderPresent(void* /*renderer*/) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const char* exec = std::getenv("KORVANE4_PROBE_EXEC_US");
  const double execUs = exec != nullptr ? std::strtod(exec, nullptr) : 0;
  const double nowUs = static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
  std::fprintf(stderr, "first_present_us %.0f minor_faults %ld major_faults %ld\n", nowUs - execUs, usage.ru_minflt,
               usage.ru_majflt);
  std::fflush(stderr);
  _exit(0);
}
