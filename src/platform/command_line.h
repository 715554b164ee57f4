#pragma once
// The program's command line in the form the game reads it: the arguments
// joined by single spaces, as one Shift-JIS text. An argument in UTF-8 is
// converted (a character Shift-JIS lacks becomes '?'); one that is not
// UTF-8 is taken as Shift-JIS already and kept as it is.

#include <string>

std::string CommandLineFromArguments(int argc, const char* const* argv);
