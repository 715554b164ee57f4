#pragma once
// What the report log says about the machine.

#include <string>

// The operating system's name and release ("Linux 6.1.0-18-amd64").
std::string OperatingSystemName();
