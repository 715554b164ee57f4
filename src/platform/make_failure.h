#pragma once
// What the program could not make, for lack of memory or because the system
// would start no further thread, is said through one routine that the
// program installs at start-up (the box, the report log line and the close
// live in layers above this one). Work on a thread of its own runs so that
// such a failure is said and ends that work, never the process.

#include <functional>
#include <new>
#include <stop_token>
#include <system_error>
#include <thread>

enum class MakeFailure { kMemory, kThread };

// Says that `what` (Shift-JIS) could not be made. Called on the thread that
// failed; it must neither throw nor wait for another thread.
using MakeFailureRoutine = void (*)(MakeFailure failure, const char* what);
void SetMakeFailureRoutine(MakeFailureRoutine routine);

// Says the failure through the installed routine; without one (tools,
// tests), as one line on standard error.
void ReportMakeFailure(MakeFailure failure, const char* what) noexcept;

// The failures a test asks a run to meet. Only the copy of the program made
// for the tests installs them, before its main (tests/seams); the program
// itself never does, and without them every question is answered false.
struct cFailureSeams {
  bool (*threadStartFails)(const char* what);  // `what` names the thread (Shift-JIS)
  bool (*memoryFailsIn)(const char* what);     // as the work of RunSayingMakeFailures starts
  bool (*pixelMemoryFails)(size_t bytes);
};
void InstallFailureSeams(const cFailureSeams* seams);
bool TestFailsThreadStart(const char* what);
bool TestFailsMemoryIn(const char* what);
bool TestFailsPixelMemory(size_t bytes);

// Runs `work`; running out of memory in it, or failing to start a thread
// from it, is said as the failure to make `what` and ends the work (other
// exceptions pass). True when the work ran to its end.
template <typename Work>
bool RunSayingMakeFailures(const char* what, Work&& work) {
  try {
    if (TestFailsMemoryIn(what)) throw std::bad_alloc();
    std::forward<Work>(work)();
    return true;
  } catch (const std::bad_alloc&) {
    ReportMakeFailure(MakeFailure::kMemory, what);
  } catch (const std::system_error&) {
    ReportMakeFailure(MakeFailure::kThread, what);
  }
  return false;
}

// Starts `work` on a thread of its own that runs it as RunSayingMakeFailures
// does. A thread that cannot be started is said as such and gives a thread
// that is not joinable.
std::jthread StartHelperThread(const char* what, std::function<void(std::stop_token)> work);
