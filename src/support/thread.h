#pragma once
// The thread wrapper of the game's worker threads and the job record of the
// pause loop.
//
// A thread routine owns a message queue (it checks its messages in its
// loop), ignores every thread message but WM_QUIT and ends on WM_QUIT.
// Threads cannot be killed here: `Exit` asks with WM_QUIT and, when the
// thread has not ended after 200 polls, abandons it (logged) instead.

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/threads.h"
#include "platform/win_types.h"

class cThread {
 public:
  cThread() = default;
  // `name` (Shift-JIS, kept as given) says which thread a failure to start
  // it or to find memory on it is about.
  explicit cThread(const char* name) : m_szName(name) {}
  ~cThread();
  cThread(const cThread&) = delete;
  cThread& operator=(const cThread&) = delete;

  // Starts `routine`(`argument`) at once; false, leaving the object idle,
  // when the thread cannot be started. Call it on an idle object.
  bool Create(ThreadRoutine routine, void* argument);
  // Create, then the start handshake: posts WM_APP to the new thread until it
  // is accepted (the thread has made its message queue, so WM_QUIT can reach
  // it) or the thread has already ended. False when the thread cannot be
  // started, which closes the program as ThreadStartFailureClose does.
  bool Start(ThreadRoutine routine, void* argument);
  // Waits for the thread to end, then closes it.
  void Wait();
  // Waits for the thread to end while the calling thread takes and dispatches
  // its own messages. A WM_QUIT taken meanwhile ends the thread (`Exit` with
  // `exitPolls`), is posted again so that the caller's own loop still sees
  // it, and gives false; so does a WM_QUIT that waits when the thread ends.
  bool WaitWhileDispatching(int exitPolls = kExitPolls);
  // The thread stops at its next message check until resumed (a cooperative
  // gate: a thread blocked elsewhere stays blocked). True when no thread runs.
  bool Suspend();
  bool Resume();
  // Stops the thread if one runs: resumes it, posts WM_QUIT, and polls every
  // millisecond, posting WM_QUIT again, until it ends; after `polls` polls it
  // is abandoned and a report-log line says so. Afterwards the object is idle.
  static constexpr int kExitPolls = 200;
  // For threads that work on what their owner frees once they have ended
  // (the game's worker threads on the world, a MIDI player's callback
  // thread on its player): one may look at no messages for a while (the
  // game thread setting up a stage, a callback waiting for the synthesizer)
  // or wait long for the processor on a busy machine, and one given up would
  // still work on what is being freed, so they are given about ten seconds.
  static constexpr int kWorkerExitPolls = 10000;
  void Exit(int polls = kExitPolls);
  // True from Create until Wait or Exit closed the thread; safe to ask from
  // any thread (the window thread asks whether the pause loop runs).
  bool IsRunning() const { return m_bRunning.load(); }

  const char* m_szName = "スレッド";
  DWORD m_dwThreadId = 0;
  // Null while no thread runs (before Create, after Wait or Exit).
  std::unique_ptr<ThreadHandle> m_hThread;

 private:
  std::atomic<bool> m_bRunning{false};
};

// The game loop, the pause loop, the ranking display and the stage loader.
extern cThread thGame;
extern cThread thPause;
extern cThread thRanking;
extern cThread thLoad;

// What the pause loop waits for; filled by the game thread before it starts
// the pause thread and read only by that thread.
struct cJobRequest {
  int32_t nKind = 0;      // 0 game wait, 1 message, 2 effect, 3 picture, 4 extra-life notice
  int32_t nKeyDelay = 0;  // frames before a key press counts; counts down first
  int32_t bWaitKey = 0;   // non-zero: the wait ends on a key press
  int32_t nFrames = 0;    // frames left when not waiting for a key

  // The key delay is 10 frames for a message that waits for a key, unless
  // `noKeyDelay` is set; 0 otherwise.
  void Set(int kind, int waitKey, int frames, int noKeyDelay);
};
