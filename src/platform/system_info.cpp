#include "platform/system_info.h"

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/whole_file.h"

namespace {

// The small text files of the kernel and of /etc are read only this far.
constexpr size_t kMaxInfoFileBytes = 64 * 1024;

std::string ReadInfoFile(const char* path) {
  const auto bytes = ReadFileStart(path, kMaxInfoFileBytes);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The first line of `text`, taken off it.
std::string_view TakeLine(std::string_view& text) {
  const size_t end = std::min(text.find('\n'), text.size());
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(std::min(end + 1, text.size()));
  return line;
}

// The value of the first line "key<separator>value" of a text, trimmed.
std::string_view FindValue(std::string_view text, std::string_view key, char separator) {
  while (!text.empty()) {
    std::string_view line = TakeLine(text);
    if (!line.starts_with(key)) continue;
    line.remove_prefix(key.size());
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] != separator) continue;
    line.remove_prefix(start + 1);
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
  }
  return {};
}

double ParseNumber(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() ? value : 0;
}

// A kernel file holding one frequency in kHz.
double KilohertzFile(const char* path) { return ParseNumber(ReadInfoFile(path)) * 1e3; }

uint64_t KilobytesOf(std::string_view meminfo, std::string_view key) {
  return static_cast<uint64_t>(ParseNumber(FindValue(meminfo, key, ':'))) * 1024;
}

#if defined(__x86_64__) || defined(__i386__)
void ReadCpuId(cCpuInfo& info) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(0, &a, &b, &c, &d) == 0 || a == 0) return;
  std::array<char, 12> vendor{};
  std::memcpy(vendor.data(), &b, 4);
  std::memcpy(vendor.data() + 4, &d, 4);
  std::memcpy(vendor.data() + 8, &c, 4);
  info.vendor.assign(vendor.data(), vendor.size());
  if (__get_cpuid(1, &a, &b, &c, &d) != 0) {
    info.bMMX = (d >> 23) & 1;
    info.bSSE = (d >> 25) & 1;
    info.bSSE2 = (d >> 26) & 1;
  }
  const unsigned extended = __get_cpuid_max(0x80000000, nullptr);
  if (extended >= 0x80000001 && __get_cpuid(0x80000001, &a, &b, &c, &d) != 0) {
    info.b3DNow = (d >> 31) & 1;
    info.b3DNowExt = (d >> 30) & 1;
  }
  if (extended < 0x80000004) return;
  std::array<unsigned, 12> brand{};
  for (unsigned leaf = 0; leaf < 3; ++leaf)
    __get_cpuid(0x80000002 + leaf, &brand[leaf * 4], &brand[leaf * 4 + 1], &brand[leaf * 4 + 2], &brand[leaf * 4 + 3]);
  const char* text = reinterpret_cast<const char*>(brand.data());
  info.brand.assign(text, strnlen(text, sizeof brand));
}
#else
void ReadCpuId(cCpuInfo&) {}
#endif

// The user half of x86-64's address space with four-level page tables.
constexpr uint64_t kUserAddressSpace = uint64_t{1} << 47;

// What is left of `limit` once `used` of it is taken.
uint64_t Room(uint64_t limit, uint64_t used) { return limit - std::min(limit, used); }

// A control-group file holding one number of bytes; none for "max" (no
// limit) or a file that is not there.
std::optional<uint64_t> BytesFile(const std::string& path) {
  const std::string text = ReadInfoFile(path.c_str());
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() ? std::optional<uint64_t>(value) : std::nullopt;
}

// The number of the line "key number" of a control group's memory.stat.
uint64_t StatBytes(std::string_view stat, std::string_view key) {
  while (!stat.empty()) {
    const std::string_view line = TakeLine(stat);
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == ' ')
      return static_cast<uint64_t>(ParseNumber(line.substr(key.size() + 1)));
  }
  return 0;
}

// Where a control-group version keeps its memory limit, its usage and the
// page cache it could drop (part of the usage).
struct cGroupMemoryFiles {
  const char* mount;
  const char* limit;
  const char* usage;
  std::string_view droppable;  // the line of memory.stat
};
constexpr cGroupMemoryFiles kGroupV2{"/sys/fs/cgroup", "memory.max", "memory.current", "inactive_file"};
constexpr cGroupMemoryFiles kGroupV1{"/sys/fs/cgroup/memory", "memory.limit_in_bytes", "memory.usage_in_bytes",
                                     "total_inactive_file"};

// The room under the memory limit of a control group's folder; none when
// the folder has no limit file.
std::optional<uint64_t> GroupRoom(const std::string& folder, const cGroupMemoryFiles& files) {
  const auto limit = BytesFile(folder + "/" + files.limit);
  if (!limit) return std::nullopt;
  const uint64_t droppable = StatBytes(ReadInfoFile((folder + "/memory.stat").c_str()), files.droppable);
  const uint64_t used = BytesFile(folder + "/" + files.usage).value_or(0);
  return Room(*limit, used - std::min(used, droppable));
}

// The room under the memory limit of the process's control group (lines
// "id:controllers:path" of /proc/self/cgroup; version 2's has no
// controllers, version 1's memory line names them). The group is looked
// for under its path, then at the mount itself, which is the group inside
// a container that sees its own group as the root.
uint64_t ControlGroupRoom() {
  uint64_t room = UINT64_MAX;
  const std::string groups = ReadInfoFile("/proc/self/cgroup");
  std::string_view text = groups;
  while (!text.empty()) {
    const std::string_view line = TakeLine(text);
    const size_t first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) continue;
    std::string controllers(",");
    controllers.append(line.substr(first + 1, second - first - 1)).append(",");
    const cGroupMemoryFiles* files =
        controllers == ",," ? &kGroupV2 : controllers.find(",memory,") != std::string::npos ? &kGroupV1 : nullptr;
    if (files == nullptr) continue;
    const std::string path(line.substr(second + 1));
    std::optional<uint64_t> groupRoom = GroupRoom(files->mount + path, *files);
    if (!groupRoom) groupRoom = GroupRoom(files->mount, *files);
    room = std::min(room, groupRoom.value_or(UINT64_MAX));
  }
  return room;
}

// The room under a resource limit of the process, of which the line `usage`
// of /proc/self/status tells what is taken.
uint64_t ResourceLimitRoom(decltype(RLIMIT_AS) resource, std::string_view usage) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  return Room(limit.rlim_cur, KilobytesOf(ReadInfoFile("/proc/self/status"), usage));
}

}  // namespace

std::string OperatingSystemName() {
  utsname name{};
  if (uname(&name) != 0) return {};
  return std::string(name.sysname) + " " + name.release;
}

std::string DistributionName() {
  std::string text = ReadInfoFile("/etc/os-release");
  if (text.empty()) text = ReadInfoFile("/usr/lib/os-release");
  std::string_view name = FindValue(text, "PRETTY_NAME", '=');
  if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
    name = name.substr(1, name.size() - 2);
  return std::string(name);
}

void GetCpuInfo(cCpuInfo* info) {
  *info = cCpuInfo{};
  ReadCpuId(*info);
  info->dClock = MeasureCpuClock();
}

double MeasureCpuClock() {
  for (const char* path : {"/sys/devices/system/cpu/cpu0/cpufreq/base_frequency",
                           "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"})
    if (const double hz = KilohertzFile(path); hz > 0) return hz;
  return ParseNumber(FindValue(ReadInfoFile("/proc/cpuinfo"), "cpu MHz", ':')) * 1e6;
}

cMemoryStatus GetMemoryStatus() {
  cMemoryStatus status;
  const std::string meminfo = ReadInfoFile("/proc/meminfo");
  status.totalPhys = KilobytesOf(meminfo, "MemTotal");
  status.availPhys = KilobytesOf(meminfo, "MemAvailable");
  rlimit limit{};
  status.totalVirtual = getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                            ? std::min<uint64_t>(limit.rlim_cur, kUserAddressSpace)
                            : kUserAddressSpace;
  const uint64_t used = KilobytesOf(ReadInfoFile("/proc/self/status"), "VmSize");
  status.availVirtual = status.totalVirtual - std::min(status.totalVirtual, used);
  return status;
}

uint64_t MemoryAvailableToProcess() {
  const uint64_t machine = KilobytesOf(ReadInfoFile("/proc/meminfo"), "MemAvailable");
  return std::min({machine != 0 ? machine : UINT64_MAX, ControlGroupRoom(), ResourceLimitRoom(RLIMIT_AS, "VmSize"),
                   ResourceLimitRoom(RLIMIT_DATA, "VmData")});
}

uint32_t GetDiskFreeBytes(const std::filesystem::path& path) {
  constexpr uint64_t kMost = 0x7fffffff;
  struct statvfs info{};
  if (statvfs(path.c_str(), &info) != 0) return 0;
  const uint64_t free = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
  return static_cast<uint32_t>(std::min(free, kMost));
}
