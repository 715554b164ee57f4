#pragma once
// Threads in the manner of the Windows kernel's: every thread has a number
// that thread messages are posted to, and a started thread has a handle that
// is polled for its end.
//
// Linux can neither suspend nor kill a thread, so both are cooperative:
// - Suspend closes a gate that the thread stops at on its next message check
//   (PeekMessage, GetMessage, WaitMessage) until Resume opens it. A thread
//   blocked elsewhere (in a send, a sleep or a wait) simply stays blocked;
//   that is all the callers need: the threads stand still while the window
//   thread shows a modal dialog.
// - A thread that does not end when asked is abandoned: its handle is
//   released without waiting for it, and the process may exit while it runs.

#include <functional>
#include <memory>
#include <thread>

#include "platform/win_types.h"

// The calling thread's number: given on first use, never 0, never reused.
DWORD GetCurrentThreadId();

using ThreadRoutine = unsigned (*)(void* argument);

struct ThreadState;

// Owns one started thread. Releasing the handle of an ended thread reclaims
// it; releasing the handle of one that still runs abandons it.
class ThreadHandle {
 public:
  ThreadHandle(std::shared_ptr<ThreadState> state, std::thread thread);
  ~ThreadHandle();
  ThreadHandle(const ThreadHandle&) = delete;
  ThreadHandle& operator=(const ThreadHandle&) = delete;

  DWORD Id() const;
  // True once the routine has returned (a zero-timeout wait on the handle).
  bool HasEnded() const;
  // Blocks until the routine has returned.
  void WaitForEnd() const;
  // Calls `notify` once the routine has returned: at once when it already
  // has, otherwise on the ending thread just after HasEnded became true. A
  // later call replaces a `notify` not called yet.
  void NotifyOnEnd(std::function<void()> notify) const;
  void Suspend();
  void Resume();

 private:
  std::shared_ptr<ThreadState> state_;
  std::thread thread_;
};

// Starts `routine`(`argument`) on a new thread, running at once; null when
// the system cannot start another thread.
std::unique_ptr<ThreadHandle> BeginThread(ThreadRoutine routine, void* argument);

// Blocks while the calling thread is suspended. The message functions call it
// at every message check; threads not started by BeginThread never block.
void WaitWhileSuspended();

// How many threads were abandoned while still running.
int AbandonedThreadCount();

// True on the thread the process started on, the one main runs on: the
// process ends in order there. The destructors of the program's global
// objects run on any other thread only when a library calls exit() there,
// while the program's own threads still run.
bool OnMainThread();
