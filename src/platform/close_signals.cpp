#include "platform/close_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

#include "platform/make_failure.h"

namespace {

// The signal noted, 0 while none is.
volatile std::sig_atomic_t closeSignalled = 0;

void (*reportTaken)(const char* signalName) = nullptr;

// The watcher's pipe, made once and kept open to the process's end: a
// handler still running on another thread while the signals are released
// then never writes to a descriptor closed (and perhaps reused) meanwhile.
int pipeRead = -1;
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> signalPipe{-1};  // the write end once the pipe exists, for the handler

std::mutex wakeMutex;  // held while the wake is called or changed
void (*wakeOnSignal)() = nullptr;

// Caught while it runs. Never destroyed: a program that keeps the signals
// caught to its end leaves the watcher blocked in its read.
std::jthread* watcher = nullptr;
std::atomic<bool> watcherStopping{false};

// Writes one byte to the watcher's pipe, once it exists; safe in a signal
// handler, and never blocks (a full pipe wakes the watcher already).
void WakeWatcher(char byte) {
  if (const int fd = signalPipe.load(std::memory_order_relaxed); fd >= 0) {
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
  }
}

// The byte wakes the watcher.
extern "C" void NoteCloseSignal(int signal) {
  const int savedErrno = errno;
  closeSignalled = signal;
  WakeWatcher(1);
  errno = savedErrno;
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

bool MakePipe() {
  if (pipeRead >= 0) return true;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  // The watcher blocks on its end; the handler's end never blocks.
  fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) & ~O_NONBLOCK);
  pipeRead = ends[0];
  signalPipe.store(ends[1]);
  return true;
}

void Watch() {
  char bytes[64];
  for (;;) {
    const ssize_t got = read(pipeRead, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || watcherStopping.load()) return;
    const std::lock_guard lock(wakeMutex);
    if (wakeOnSignal != nullptr) wakeOnSignal();
  }
}

}  // namespace

void CatchCloseSignalsAtStart() {
  Handle(SIGTERM, NoteCloseSignal);
  Handle(SIGINT, NoteCloseSignal);
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

void CatchCloseSignals() {
  Handle(SIGTERM, NoteCloseSignal);
  Handle(SIGINT, NoteCloseSignal);
  // Without a pipe or a watcher the signals are still noted, only taken later.
  if (watcher != nullptr || !MakePipe()) return;
  std::jthread started = StartHelperThread("終了シグナルの監視", [](std::stop_token) { Watch(); });
  if (started.joinable()) watcher = new std::jthread(std::move(started));
}

void ReleaseCloseSignals() {
  Handle(SIGTERM, SIG_DFL);
  Handle(SIGINT, SIG_DFL);
  if (watcher != nullptr) {
    watcherStopping.store(true);
    // Whatever the watcher reads next ends it; a full pipe is read anyway.
    WakeWatcher(0);
    watcher->join();
    delete watcher;
    watcher = nullptr;
    watcherStopping.store(false);
  }
  closeSignalled = 0;
}

int TakeCloseSignal() {
  const int signal = closeSignalled;
  if (signal == 0) return 0;
  closeSignalled = 0;
  if (reportTaken != nullptr) reportTaken(signal == SIGINT ? "SIGINT" : "SIGTERM");
  return signal;
}

void SetCloseSignalReport(void (*report)(const char* signalName)) { reportTaken = report; }

bool IsCloseSignalNoted() { return closeSignalled != 0; }

void SetCloseSignalWake(void (*wake)()) {
  const std::lock_guard lock(wakeMutex);
  wakeOnSignal = wake;
}
