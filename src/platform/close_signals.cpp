#include "platform/close_signals.h"

#include <csignal>

#include "platform/box_helper.h"

namespace {

volatile std::sig_atomic_t closeSignalled = 0;

// A box shown through a helper process would keep the window thread
// waiting: its helper is ended, so the box returns and the note is taken.
extern "C" void NoteCloseSignal(int /*signal*/) {
  closeSignalled = 1;
  EndBoxHelper();
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void CatchCloseSignals() {
  Handle(SIGTERM, NoteCloseSignal);
  Handle(SIGINT, NoteCloseSignal);
}

void ReleaseCloseSignals() {
  Handle(SIGTERM, SIG_DFL);
  Handle(SIGINT, SIG_DFL);
  closeSignalled = 0;
}

bool TakeCloseSignal() {
  if (closeSignalled == 0) return false;
  closeSignalled = 0;
  return true;
}
