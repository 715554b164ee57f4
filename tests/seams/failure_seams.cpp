// Linked into the program's test copy only: installs, before its main, the
// failures that the run's environment asks for (failure_seams.h).

#include "seams/failure_seams.h"

#include <cstdlib>
#include <cstring>

#include "platform/make_failure.h"

namespace {

bool Named(const char* variable, const char* what) {
  const char* named = std::getenv(variable);
  return named != nullptr && std::strcmp(named, what) == 0;
}

bool ThreadStartFails(const char* what) { return Named(kFailThreadVariable, what); }
bool MemoryFailsIn(const char* what) { return Named(kFailMemoryInVariable, what); }

bool PixelMemoryFails(size_t bytes) {
  const char* above = std::getenv(kFailPixelsAboveVariable);
  return above != nullptr && bytes > std::strtoull(above, nullptr, 10);
}

constexpr cFailureSeams kSeams{ThreadStartFails, MemoryFailsIn, PixelMemoryFails};

[[gnu::constructor]] void InstallSeams() { InstallFailureSeams(&kSeams); }

}  // namespace
