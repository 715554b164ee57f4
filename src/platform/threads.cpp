/*
 * Starts threads and lets a handle follow them through a ThreadState that thread and handle own
 * jointly, so either may go first. RunThread calls the routine, then publishes the end to pollers,
 * waiters and the stored callback. Suspension is a flag under the gate's mutex that takes effect
 * when the thread itself calls WaitWhileSuspended.
 */
#include "platform/threads.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

// What a started thread shares with its handle.
struct ThreadState {
  explicit ThreadState(DWORD threadId) : id(threadId) {}

  const DWORD id;
  // Written under gateMutex, but HasEnded reads it without the lock; the release and acquire pair
  // makes the routine's writes visible to whoever sees true.
  std::atomic<bool> ended{false};
  // Guards the gate and the end's notification.
  std::mutex gateMutex;
  std::condition_variable gateOpened;
  bool suspended = false;
  std::condition_variable endReached;
  std::function<void()> notifyOnEnd;
};

namespace {

// The program's global objects are made on the thread the process started on.
const std::thread::id mainThread = std::this_thread::get_id();

std::atomic<DWORD> nextThreadId{1};
std::atomic<int> abandonedThreads{0};

thread_local DWORD currentThreadId = 0;
// Null on threads that BeginThread did not start (they cannot be suspended).
thread_local std::shared_ptr<ThreadState> currentThreadState;

void RunThread(std::shared_ptr<ThreadState> state, ThreadRoutine routine, void* argument) {
  currentThreadId = state->id;
  currentThreadState = state;
  routine(argument);
  std::function<void()> notify;
  {
    // Setting the flag and taking the callback under one lock means NotifyOnEnd either stores its
    // callback in time or sees the end and calls it itself.
    std::lock_guard lock(state->gateMutex);
    state->ended.store(true, std::memory_order_release);
    notify = std::move(state->notifyOnEnd);
  }
  state->endReached.notify_all();
  // Runs outside the lock, so the callback may use the handle's waiting and gate methods.
  if (notify) notify();
}

}  // namespace

DWORD GetCurrentThreadId() {
  if (currentThreadId == 0) currentThreadId = nextThreadId.fetch_add(1);
  return currentThreadId;
}

ThreadHandle::ThreadHandle(std::shared_ptr<ThreadState> state, std::thread thread)
    : state_(std::move(state)), thread_(std::move(thread)) {}

ThreadHandle::~ThreadHandle() {
  // The flag is set before RunThread returns, so this join may still wait for a running end
  // callback.
  if (HasEnded()) {
    thread_.join();
    return;
  }
  // Destroying a joinable std::thread would terminate the program; the detached thread keeps its
  // own reference to the state.
  thread_.detach();
  abandonedThreads.fetch_add(1);
}

DWORD ThreadHandle::Id() const { return state_->id; }

bool ThreadHandle::HasEnded() const { return state_->ended.load(std::memory_order_acquire); }

void ThreadHandle::WaitForEnd() const {
  std::unique_lock lock(state_->gateMutex);
  state_->endReached.wait(lock, [this] { return HasEnded(); });
}

void ThreadHandle::NotifyOnEnd(std::function<void()> notify) const {
  {
    std::lock_guard lock(state_->gateMutex);
    if (!HasEnded()) {
      state_->notifyOnEnd = std::move(notify);
      return;
    }
  }
  notify();
}

void ThreadHandle::Suspend() {
  std::lock_guard lock(state_->gateMutex);
  // A flag, not a count: one Resume undoes several Suspends.
  state_->suspended = true;
}

void ThreadHandle::Resume() {
  {
    std::lock_guard lock(state_->gateMutex);
    state_->suspended = false;
  }
  state_->gateOpened.notify_all();
}

std::unique_ptr<ThreadHandle> BeginThread(ThreadRoutine routine, void* argument) {
  // The number is drawn before the start, so Id is valid at once; a failed start uses one up.
  auto state = std::make_shared<ThreadState>(nextThreadId.fetch_add(1));
  try {
    std::thread thread(RunThread, state, routine, argument);
    return std::make_unique<ThreadHandle>(std::move(state), std::move(thread));
  } catch (const std::system_error&) {
    return nullptr;
  }
}

void WaitWhileSuspended() {
  ThreadState* state = currentThreadState.get();
  if (state == nullptr) return;
  std::unique_lock lock(state->gateMutex);
  state->gateOpened.wait(lock, [state] { return !state->suspended; });
}

int AbandonedThreadCount() { return abandonedThreads.load(); }

bool OnMainThread() { return std::this_thread::get_id() == mainThread; }
