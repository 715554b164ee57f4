#include "platform/system_info.h"

#include <sys/utsname.h>

std::string OperatingSystemName() {
  utsname name{};
  if (uname(&name) != 0) return {};
  return std::string(name.sysname) + " " + name.release;
}
