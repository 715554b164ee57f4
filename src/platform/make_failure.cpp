/*
 * Routes failures to get memory or a thread to one installed routine, or to standard error without
 * one. Helper threads report through it both when starting and while working. Test hooks, read
 * through an atomic pointer, can force either failure.
 */
#include "platform/make_failure.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<MakeFailureRoutine> makeFailureRoutine{nullptr};
std::atomic<const cFailureSeams*> failureSeams{nullptr};
}  // namespace

void SetMakeFailureRoutine(MakeFailureRoutine routine) { makeFailureRoutine.store(routine); }

void ReportMakeFailure(MakeFailure failure, const char* what) noexcept {
  if (const MakeFailureRoutine routine = makeFailureRoutine.load()) {
    routine(failure, what);
    return;
  }
  std::fprintf(stderr, "korvane4: cannot make %s (%s)\n", what,
               failure == MakeFailure::kMemory ? "out of memory" : "no thread can be started");
}

std::jthread StartHelperThread(const char* what, std::function<void(std::stop_token)> work) {
  try {
    // Thrown inside the try, so a forced failure takes the same path as a real one.
    if (TestFailsThreadStart(what))
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    // The lambda captures what as a bare pointer, so its text must outlive the thread.
    return std::jthread([what, work = std::move(work)](std::stop_token stop) {
      RunSayingMakeFailures(what, [&] { work(stop); });
    });
  } catch (const std::bad_alloc&) {
    ReportMakeFailure(MakeFailure::kMemory, what);
  } catch (const std::system_error&) {
    ReportMakeFailure(MakeFailure::kThread, what);
  }
  return {};
}

// Only the pointer is kept, so the seams must stay alive while installed.
void InstallFailureSeams(const cFailureSeams* seams) { failureSeams.store(seams); }

bool TestFailsThreadStart(const char* what) {
  const cFailureSeams* seams = failureSeams.load();
  return seams != nullptr && seams->threadStartFails(what);
}

bool TestFailsMemoryIn(const char* what) {
  const cFailureSeams* seams = failureSeams.load();
  return seams != nullptr && seams->memoryFailsIn(what);
}

bool TestFailsPixelMemory(size_t bytes) {
  const cFailureSeams* seams = failureSeams.load();
  return seams != nullptr && seams->pixelMemoryFails(bytes);
}
