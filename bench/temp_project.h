#pragma once
// The benchmarks that load files through stored paths write them into the
// temporary folder and make it the current directory: the project folder,
// which stored paths may not lead out of.

#include <filesystem>

inline void EnterTemporaryProjectFolder() { std::filesystem::current_path(std::filesystem::temp_directory_path()); }
