#include "platform/messages.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>  // also gives the std::chrono durations
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/threads.h"

namespace {

struct MessageQueue;

// A message sent to another thread's window. It lives on the sender's stack;
// the sender does not return while the owner may still touch it.
struct SentMessage {
  enum class State { kQueued, kRunning, kDone, kGivenUp };

  MSG msg;
  MessageQueue* sender;
  LRESULT result = 0;
  State state = State::kQueued;
};

struct MessageQueue {
  explicit MessageQueue(DWORD owner) : threadId(owner) {}

  const DWORD threadId;
  std::condition_variable wake;
  std::deque<MSG> posted;
  // WM_QUIT messages among `posted`; changed under the lock, read without it
  // by the owner (QuitRequested, which loaders ask between records).
  std::atomic<int> quitsPosted{0};
  std::deque<SentMessage*> sent;
  MessagePump pump;
  // True while the thread waits in pump.wait, before anything woke it.
  bool inPumpWait = false;
  // True while the thread blocks for messages with none to take: everything
  // posted and sent to it so far has been handled.
  bool idle = false;
  // The flag the thread waits for in WaitForFlagOrQuit, or null.
  const MessageWaitFlag* waitingFor = nullptr;
  // Called when a WM_QUIT is posted to the thread (QuitWatch), or null.
  const std::function<void()>* onQuit = nullptr;
};

struct Window {
  WNDPROC procedure;
  MessageQueue* owner;
  bool destroying = false;
};

// Every queue and window of the process, behind one lock. The lock is never
// held while a window procedure or a pump runs.
struct Registry {
  std::mutex mutex;
  std::unordered_map<DWORD, MessageQueue*> queues;
  std::unordered_map<uintptr_t, Window> windows;
  uintptr_t nextWindowKey = 1;
  // Signalled when a thread becomes idle or its queue goes.
  std::condition_variable idleChanged;
};

// Never destroyed: threads left running at exit may still post.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

using Lock = std::unique_lock<std::mutex>;
using Clock = std::chrono::steady_clock;
constexpr Clock::time_point kNoDeadline = Clock::time_point::max();

// Wakes the queue's thread from a wait for messages, on the display too.
void Wake(MessageQueue& queue, const Lock&) {
  queue.wake.notify_all();
  if (queue.inPumpWait) {
    queue.inPumpWait = false;
    queue.pump.wake();
  }
}

void GiveUp(SentMessage* request) {
  request->state = SentMessage::State::kGivenUp;
  request->sender->wake.notify_all();
}

// The calling thread's queue; closing it (at thread end) removes the thread's
// windows and gives up the sends still waiting for them.
class OwnQueue {
 public:
  ~OwnQueue() {
    if (!queue_) return;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.queues.erase(queue_->threadId);
    std::erase_if(registry.windows, [&](const auto& entry) { return entry.second.owner == queue_.get(); });
    for (SentMessage* request : queue_->sent) GiveUp(request);
    registry.idleChanged.notify_all();
  }

  MessageQueue* IfMade() const { return queue_.get(); }

  MessageQueue& Get(const Lock&) {
    if (!queue_) {
      queue_ = std::make_unique<MessageQueue>(GetCurrentThreadId());
      TheRegistry().queues[queue_->threadId] = queue_.get();
    }
    return *queue_;
  }

 private:
  std::unique_ptr<MessageQueue> queue_;
};

thread_local OwnQueue ownQueue;

uintptr_t KeyOf(HWND window) { return reinterpret_cast<uintptr_t>(window); }

Window* FindWindow(HWND window, const Lock&) {
  auto& windows = TheRegistry().windows;
  const auto found = windows.find(KeyOf(window));
  return found == windows.end() ? nullptr : &found->second;
}

void Append(MessageQueue& queue, const MSG& msg, const Lock& lock) {
  queue.posted.push_back(msg);
  queue.idle = false;
  Wake(queue, lock);
  if (msg.message != WM_QUIT) return;
  ++queue.quitsPosted;
  if (queue.onQuit != nullptr) (*queue.onQuit)();
}

LRESULT CallProcedure(const MSG& msg, Lock& lock) {
  const Window* window = FindWindow(msg.hwnd, lock);
  if (window == nullptr) return 0;
  const WNDPROC procedure = window->procedure;
  lock.unlock();
  // Locked again however the procedure ends, an exception included.
  struct Relock {
    Lock& lock;
    ~Relock() { lock.lock(); }
  } relock{lock};
  return procedure(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

// How many messages sent from other threads the calling thread is running
// (one inside another when a handler takes its messages).
thread_local int sentMessagesRunning = 0;

// Runs the oldest message sent to `queue`'s thread; false when none waits.
bool RunOneSent(MessageQueue& queue, Lock& lock) {
  if (queue.sent.empty()) return false;
  SentMessage* request = queue.sent.front();
  queue.sent.pop_front();
  request->state = SentMessage::State::kRunning;
  ++sentMessagesRunning;
  struct Running {
    ~Running() { --sentMessagesRunning; }
  } running;
  try {
    request->result = CallProcedure(request->msg, lock);
  } catch (...) {
    // The sender gets 0 and goes on; the exception is the owner's to handle.
    request->state = SentMessage::State::kDone;
    request->sender->wake.notify_all();
    throw;
  }
  request->state = SentMessage::State::kDone;
  request->sender->wake.notify_all();
  return true;
}

void RunAllSent(MessageQueue& queue, Lock& lock) {
  while (RunOneSent(queue, lock)) {
  }
}

void RunPump(MessageQueue& queue, Lock& lock) {
  if (queue.pump.pump == nullptr) return;
  const auto pump = queue.pump.pump;
  lock.unlock();
  pump();
  lock.lock();
  RunAllSent(queue, lock);
}

// Blocks until something may have arrived: a post, a send, a set of the
// flag waited for, (with a pump installed) an event of the display, or the
// pump's next call or `deadline` is due.
void WaitForArrival(MessageQueue& queue, Lock& lock, Clock::time_point deadline = kNoDeadline) {
  queue.idle = true;
  TheRegistry().idleChanged.notify_all();
  if (queue.pump.wait != nullptr) {
    // Whatever comes once the lock is let go finds inPumpWait set and wakes
    // the display's wait.
    queue.inPumpWait = true;
    const auto wait = queue.pump.wait;
    int timeoutMs = -1;
    if (deadline != kNoDeadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      timeoutMs = static_cast<int>(std::clamp<int64_t>(left.count(), 0, std::numeric_limits<int>::max()));
    }
    lock.unlock();
    wait(timeoutMs);
    lock.lock();
    queue.inPumpWait = false;
  } else if (queue.pump.pump != nullptr) {
    queue.wake.wait_until(lock, std::min(deadline, Clock::now() + std::chrono::milliseconds(1)));
  } else if (deadline != kNoDeadline) {
    queue.wake.wait_until(lock, deadline);
  } else {
    queue.wake.wait(lock);
  }
  queue.idle = false;
}

bool Matches(const MSG& msg, HWND window, UINT first, UINT last) {
  const bool anyCode = first == 0 && last == 0;
  return (window == nullptr || msg.hwnd == window) &&
         (anyCode || (msg.message >= first && msg.message <= last));
}

bool Peek(MessageQueue& queue, MSG* message, HWND window, UINT first, UINT last, UINT remove,
          Lock& lock) {
  RunAllSent(queue, lock);
  RunPump(queue, lock);
  const auto found = std::find_if(queue.posted.begin(), queue.posted.end(),
                                  [&](const MSG& msg) { return Matches(msg, window, first, last); });
  if (found == queue.posted.end()) return false;
  *message = *found;
  if ((remove & PM_REMOVE) != 0) {
    if (found->message == WM_QUIT) --queue.quitsPosted;
    queue.posted.erase(found);
  }
  return true;
}

// Runs the messages sent to the thread and calls the pump until something
// was sent or posted to it or `done` holds (asked with the lock held).
template <typename Done>
void WaitForMessageOr(MessageQueue& queue, Lock& lock, Done done) {
  for (;;) {
    bool ranSent = false;
    while (RunOneSent(queue, lock)) ranSent = true;
    RunPump(queue, lock);
    if (ranSent || !queue.posted.empty() || done()) return;
    WaitForArrival(queue, lock);
  }
}

LRESULT SendAcrossThreads(MessageQueue& target, const MSG& msg, Lock& lock) {
  MessageQueue& own = ownQueue.Get(lock);
  if (own.quitsPosted > 0) return 0;
  SentMessage request{msg, &own};
  target.sent.push_back(&request);
  target.idle = false;
  Wake(target, lock);
  for (;;) {
    switch (request.state) {
      case SentMessage::State::kDone:
        return request.result;
      case SentMessage::State::kGivenUp:
        return 0;
      case SentMessage::State::kQueued:
        if (own.quitsPosted > 0) {
          std::erase(target.sent, &request);
          return 0;
        }
        break;
      case SentMessage::State::kRunning:
        break;
    }
    if (!RunOneSent(own, lock)) own.wake.wait(lock);
  }
}

}  // namespace

HWND CreateWindowHandle(WNDPROC procedure) {
  if (procedure == nullptr) return nullptr;
  HWND window;
  {
    Registry& registry = TheRegistry();
    Lock lock(registry.mutex);
    const uintptr_t key = registry.nextWindowKey++;
    registry.windows.emplace(key, Window{procedure, &ownQueue.Get(lock)});
    window = reinterpret_cast<HWND>(key);
  }
  procedure(window, WM_CREATE, 0, 0);
  return window;
}

bool DestroyWindow(HWND window) {
  Registry& registry = TheRegistry();
  Lock lock(registry.mutex);
  Window* found = FindWindow(window, lock);
  if (found == nullptr || found->destroying || found->owner != ownQueue.IfMade()) return false;
  found->destroying = true;
  CallProcedure(MSG{window, WM_DESTROY, 0, 0}, lock);
  registry.windows.erase(KeyOf(window));
  std::erase_if(ownQueue.IfMade()->sent, [&](SentMessage* request) {
    if (request->msg.hwnd != window) return false;
    GiveUp(request);
    return true;
  });
  return true;
}

bool IsWindow(HWND window) {
  Lock lock(TheRegistry().mutex);
  return FindWindow(window, lock) != nullptr;
}

WNDPROC SetWindowProc(HWND window, WNDPROC procedure) {
  if (procedure == nullptr) return nullptr;
  Lock lock(TheRegistry().mutex);
  Window* found = FindWindow(window, lock);
  if (found == nullptr) return nullptr;
  return std::exchange(found->procedure, procedure);
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
  if (message == WM_CLOSE) DestroyWindow(window);
  return 0;
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Lock lock(TheRegistry().mutex);
  MessageQueue* queue;
  if (window == nullptr) {
    queue = &ownQueue.Get(lock);
  } else {
    const Window* found = FindWindow(window, lock);
    if (found == nullptr) return false;
    queue = found->owner;
  }
  Append(*queue, MSG{window, message, wParam, lParam}, lock);
  return true;
}

bool PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  Registry& registry = TheRegistry();
  Lock lock(registry.mutex);
  const auto found = registry.queues.find(threadId);
  if (found == registry.queues.end()) return false;
  Append(*found->second, MSG{nullptr, message, wParam, lParam}, lock);
  return true;
}

void PostQuitMessage(int exitCode) {
  Lock lock(TheRegistry().mutex);
  Append(ownQueue.Get(lock), MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0}, lock);
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Lock lock(TheRegistry().mutex);
  const Window* found = FindWindow(window, lock);
  if (found == nullptr) return 0;
  const MSG msg{window, message, wParam, lParam};
  if (found->owner == ownQueue.IfMade()) return CallProcedure(msg, lock);
  return SendAcrossThreads(*found->owner, msg, lock);
}

bool PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
  WaitWhileSuspended();
  Lock lock(TheRegistry().mutex);
  return Peek(ownQueue.Get(lock), message, window, first, last, remove, lock);
}

bool IsMessagePosted(HWND window, UINT code) {
  Lock lock(TheRegistry().mutex);
  const std::deque<MSG>& posted = ownQueue.Get(lock).posted;
  return std::any_of(posted.begin(), posted.end(), [&](const MSG& msg) { return Matches(msg, window, code, code); });
}

bool GetMessage(MSG* message, HWND window, UINT first, UINT last) {
  WaitWhileSuspended();
  Lock lock(TheRegistry().mutex);
  MessageQueue& queue = ownQueue.Get(lock);
  while (!Peek(queue, message, window, first, last, PM_REMOVE, lock)) WaitForArrival(queue, lock);
  return message->message != WM_QUIT;
}

void WaitMessage() {
  WaitWhileSuspended();
  Lock lock(TheRegistry().mutex);
  WaitForMessageOr(ownQueue.Get(lock), lock, [] { return false; });
}

void WaitMessageOrThreadEnd(const ThreadHandle& thread) {
  WaitWhileSuspended();
  // The end wakes this thread as a post would, under the queues' lock, so
  // an end after the check below cannot be missed.
  thread.NotifyOnEnd([waiter = GetCurrentThreadId()] {
    Registry& registry = TheRegistry();
    Lock lock(registry.mutex);
    const auto found = registry.queues.find(waiter);
    if (found != registry.queues.end()) Wake(*found->second, lock);
  });
  Lock lock(TheRegistry().mutex);
  WaitForMessageOr(ownQueue.Get(lock), lock, [&thread] { return thread.HasEnded(); });
}

void MessageWaitFlag::Set(bool set) {
  if (!set) {
    set_ = false;
    return;
  }
  // Set under the queues' lock, which a waiter holds from its check of the
  // flag until it blocks: the set cannot fall between the two.
  Registry& registry = TheRegistry();
  Lock lock(registry.mutex);
  set_ = true;
  for (const auto& [id, queue] : registry.queues)
    if (queue->waitingFor == this) Wake(*queue, lock);
}

WaitEnd WaitForFlagOrQuit(const MessageWaitFlag& flag, int timeoutMs) {
  WaitWhileSuspended();
  const Clock::time_point deadline =
      timeoutMs == kWaitForever ? kNoDeadline : Clock::now() + std::chrono::milliseconds(timeoutMs);
  Lock lock(TheRegistry().mutex);
  MessageQueue& queue = ownQueue.Get(lock);
  // Cleared however the wait ends, a sent message's exception included.
  struct Waiting {
    MessageQueue& queue;
    ~Waiting() { queue.waitingFor = nullptr; }
  } waiting{queue};
  queue.waitingFor = &flag;
  for (;;) {
    RunAllSent(queue, lock);
    RunPump(queue, lock);
    if (flag.IsSet()) return WaitEnd::kFlagSet;
    if (queue.quitsPosted > 0) return WaitEnd::kQuit;
    if (Clock::now() >= deadline) return WaitEnd::kTimeout;
    WaitForArrival(queue, lock, deadline);
  }
}

QuitWatch::QuitWatch(std::function<void()> onQuit) : onQuit_(std::move(onQuit)) {
  Lock lock(TheRegistry().mutex);
  MessageQueue& queue = ownQueue.Get(lock);
  hidden_ = queue.onQuit;
  queue.onQuit = &onQuit_;
}

QuitWatch::~QuitWatch() {
  Lock lock(TheRegistry().mutex);
  ownQueue.Get(lock).onQuit = hidden_;
}

LRESULT DispatchMessage(const MSG* message) {
  if (message->hwnd == nullptr) return 0;
  Lock lock(TheRegistry().mutex);
  return CallProcedure(*message, lock);
}

bool InSendMessage() { return sentMessagesRunning > 0; }

bool QuitRequested() {
  // The calling thread's own queue lives as long as the thread.
  const MessageQueue* queue = ownQueue.IfMade();
  return queue != nullptr && queue->quitsPosted > 0;
}

void SetThreadMessagePump(const MessagePump& pump) {
  Lock lock(TheRegistry().mutex);
  MessageQueue& queue = ownQueue.Get(lock);
  queue.pump = pump;
  if (pump.pump == nullptr || pump.wake == nullptr) queue.pump.wait = nullptr;
}

bool WaitForThreadIdle(DWORD threadId, int timeoutMs) {
  Registry& registry = TheRegistry();
  Lock lock(registry.mutex);
  return registry.idleChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    const auto found = registry.queues.find(threadId);
    return found == registry.queues.end() || found->second->idle;
  });
}
