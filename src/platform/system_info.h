#pragma once
// What the machine tells about itself, for the report log and the checks
// of memory: the operating system, the processor, memory and free disk
// space.

#include <cstdint>
#include <filesystem>
#include <string>

// The kernel's name and release ("Linux 6.1.0-18-amd64").
std::string OperatingSystemName();
// The distribution's name from os-release ("Debian GNU/Linux 12
// (bookworm)"); empty when there is none.
std::string DistributionName();

// The processor as CPUID describes it. Strings are empty and flags 0 where
// the processor has no CPUID (or is not an x86).
struct cCpuInfo {
  std::string brand;    // up to 48 characters, spaces kept
  std::string vendor;   // 12 characters
  int32_t bMMX = 0;
  int32_t bSSE = 0;
  int32_t bSSE2 = 0;
  int32_t b3DNow = 0;
  int32_t b3DNowExt = 0;
  double dClock = 0;    // cycles per second (MeasureCpuClock)
};
void GetCpuInfo(cCpuInfo* info);
// The processor's clock in cycles per second as the kernel reports it (its
// base or highest frequency, else the current one); 0 when it does not.
// Nothing is timed, so the answer comes at once.
double MeasureCpuClock();

// Physical memory and the process's virtual address space, in bytes.
struct cMemoryStatus {
  uint64_t totalPhys = 0;
  uint64_t availPhys = 0;
  uint64_t totalVirtual = 0;
  uint64_t availVirtual = 0;
};
cMemoryStatus GetMemoryStatus();
// The memory this process may still take, in bytes: the least of the
// machine's available memory and the room left under the process's control
// group limit and under its address-space and data-size limits. A figure
// the system does not give bounds nothing. The one account of it: the
// pictures' memory limit and the MIDI synthesiser's check both read it.
uint64_t MemoryAvailableToProcess();

// The free bytes of the disk holding `path` that this process may use,
// 0x7fffffff when more; 0 when it cannot be told.
uint32_t GetDiskFreeBytes(const std::filesystem::path& path);
