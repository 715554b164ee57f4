/*
 * Judges each argument's encoding by itself, so one call may mix both kinds.
 */
#include "platform/command_line.h"

#include "platform/cp932.h"

std::string CommandLineFromArguments(int argc, const char* const* argv) {
  std::string line;
  // Starts past argv[0], the program's name.
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    const std::string_view argument = argv[i];
    line += IsUtf8(argument) ? Utf8ToCp932Replacing(argument) : std::string(argument);
  }
  return line;
}
