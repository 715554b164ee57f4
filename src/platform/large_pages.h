#pragma once
// Memory that a loader is about to fill in one go.

#include <cstddef>

// Asks the system to back the whole 2 MB pages inside [data, data + bytes)
// with large pages: the first touch then faults once for each 2 MB instead
// of once for each 4 KB, and on a virtual machine the faults of a few
// megabytes cost far more than filling them. Only advice: the memory and
// what it holds are the same either way, and a system without large pages
// ignores it.
void AdviseLargePages(void* data, size_t bytes);
