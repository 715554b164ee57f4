#include "platform/process_end.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/whole_file.h"

namespace {

std::atomic<bool> endedInOrder{false};

// An exit handler registered after the program's global objects were
// made, and so run before their destructors.
void EndAtOnceUnlessInOrder(int status, void*) {
  if (!endedInOrder.load()) EndProcessAtOnce(status);
}

}  // namespace

void EndProcessAtOnce(int status) {
  RemoveUnfinishedTemporaryFiles();
  std::fflush(stdout);
  _exit(status);
}

void EndAtOnceOnEarlyExit() { on_exit(EndAtOnceUnlessInOrder, nullptr); }

void NoteEndInOrder() { endedInOrder.store(true); }
