#pragma once
// Windows and message queues in the manner of Windows: the only way the
// program's threads talk to each other.
//
// - A window handle names a window procedure and the thread that created the
//   window (its owner). Messages for a window run on its owner thread.
// - Every thread has a message queue, made by its first message check
//   (PeekMessage, GetMessage, WaitMessage), by creating a window or by a
//   send to another thread. PostThreadMessage fails until the queue exists,
//   which is what the start handshake of a new thread waits for.
// - Posted messages (window and thread messages, WM_QUIT too) are taken in
//   the order they were posted.
// - A send to a window of the calling thread calls its procedure at once. A
//   send to another thread's window waits until the owner has run it, and
//   meanwhile runs the messages sent to the calling thread, so two threads
//   sending to each other never deadlock. The send is given up, returning 0,
//   when the window is destroyed (or its owner ends) before the message was
//   taken, or when a WM_QUIT is waiting in the sender's own queue: a thread
//   told to quit never stays blocked in a send, so shutdown cannot deadlock.
//   A message already running is always waited for, since its lParam may
//   point into the sender's stack.
// - Sent messages run on the owner thread inside its PeekMessage, GetMessage,
//   WaitMessage and its own cross-thread sends. A procedure that throws
//   leaves through that call, and a sender waiting for it gets 0.

#include <atomic>
#include <functional>

#include "platform/win_types.h"

class ThreadHandle;

struct MSG {
  HWND hwnd;  // null for a thread message
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Creates a window owned by the calling thread, then sends it WM_CREATE.
// Null when `procedure` is null.
HWND CreateWindowHandle(WNDPROC procedure);
// Sends WM_DESTROY to the window, then removes it: later posts and sends to
// it fail, sends still waiting for it return 0, and messages already posted
// to it are still taken but no longer dispatched. Only the owner thread may
// destroy a window; false otherwise or when `window` is not a window.
bool DestroyWindow(HWND window);
bool IsWindow(HWND window);
// Gives the window another procedure (in the manner of SetWindowLongPtr
// with GWLP_WNDPROC) and returns the one it had; null, with nothing
// changed, when `window` is not a window or `procedure` is null.
WNDPROC SetWindowProc(HWND window, WNDPROC procedure);
// Default handling: WM_CLOSE destroys the window; everything else returns 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Appends a message to the queue of `window`'s owner and returns at once.
// A null window posts a thread message to the calling thread. False when
// `window` is not a window.
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Appends a thread message (hwnd null) to the queue of thread `threadId`;
// false when that thread has no message queue (not made yet, or ended).
bool PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Posts WM_QUIT with `exitCode` as its wParam to the calling thread.
void PostQuitMessage(int exitCode);
// Runs the message on the window's owner thread and returns its result (see
// the head of this file); 0 when the window does not exist or the send was
// given up.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the messages sent to the calling thread, then takes the first posted
// message whose window matches `window` (null: any window and thread
// messages) and whose code lies in `first`..`last` (0, 0: any), removing it
// when `remove` is PM_REMOVE. False when there is none; never blocks.
bool PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove);
// True when a message `code` for `window` (null: any window and thread
// messages) waits among the calling thread's posted messages. Only looks:
// runs no sent message and no pump, so it takes nothing from the display.
bool IsMessagePosted(HWND window, UINT code);
// As PeekMessage with PM_REMOVE, but blocks until a message is there.
// Returns false when the message taken is WM_QUIT.
bool GetMessage(MSG* message, HWND window, UINT first, UINT last);
// Blocks until a message has been sent to or posted to the calling thread.
void WaitMessage();
// As WaitMessage, but returns as well once `thread` has ended: a thread
// that waits for another one to finish still takes its messages, without
// polling (in the manner of a message wait on a thread handle).
void WaitMessageOrThreadEnd(const ThreadHandle& thread);
// A flag that threads wait for together with a WM_QUIT (in the manner of an
// event handle given to MsgWaitForMultipleObjects): setting it wakes every
// thread waiting for it, so no waiter polls.
class MessageWaitFlag {
 public:
  explicit MessageWaitFlag(bool set = false) : set_(set) {}
  MessageWaitFlag(const MessageWaitFlag&) = delete;
  MessageWaitFlag& operator=(const MessageWaitFlag&) = delete;

  // Sets or clears the flag; setting it wakes the threads waiting for it.
  void Set(bool set);
  bool IsSet() const { return set_; }

 private:
  std::atomic<bool> set_;
};

constexpr int kWaitForever = -1;
enum class WaitEnd { kFlagSet, kQuit, kTimeout };
// Runs the messages sent to the calling thread until `flag` is set, a
// WM_QUIT waits in its queue (left there) or `timeoutMs` has passed (never
// with kWaitForever). A set flag wins over a quit. Other posted messages
// stay queued and do not end the wait.
WaitEnd WaitForFlagOrQuit(const MessageWaitFlag& flag, int timeoutMs = kWaitForever);

// While one lives, a WM_QUIT posted to the thread that made it calls
// `onQuit` on the posting thread, with the queues' lock held (so it must not
// post, send or wait for messages). Lets a thread blocked on something other
// than its messages see a quit at once: `onQuit` wakes that wait.
class QuitWatch {
 public:
  explicit QuitWatch(std::function<void()> onQuit);
  ~QuitWatch();
  QuitWatch(const QuitWatch&) = delete;
  QuitWatch& operator=(const QuitWatch&) = delete;

 private:
  std::function<void()> onQuit_;
  // The watch this one hides while it lives (watches nest).
  const std::function<void()>* hidden_ = nullptr;
};

// True while the calling thread runs a message sent from another thread,
// also while that handler takes further messages: the sender is waiting for
// the handler to return.
bool InSendMessage();

// Calls the procedure of the message's window; a thread message, or one for
// a window that no longer exists, goes nowhere and gives 0.
LRESULT DispatchMessage(const MSG* message);

// True while a WM_QUIT waits in the calling thread's queue. A wait for a
// flag set by a send (ReqDone) must stop on it too, since a send given up
// because of the quit never sets the flag: WaitForFlagOrQuit does.
bool QuitRequested();

// Blocks until thread `threadId` has handled every message posted and sent
// to it and waits for the next one (in GetMessage or WaitMessage), or has no
// queue (none made yet, or the thread has ended), or `timeoutMs` has passed;
// false on the timeout. In the manner of WaitForInputIdle: whoever posts
// work to a thread can wait until that thread has done it.
bool WaitForThreadIdle(DWORD threadId, int timeoutMs);

// What the window thread's queue needs of the display.
struct MessagePump {
  // Turns the display's events into posted messages; the thread's message
  // checks call it. Null: no pump (the rest is then unused).
  void (*pump)() = nullptr;
  // Blocks until the display has an event, `wake` was called, or
  // `timeoutMs` passed (-1: no time limit). Null: the blocking waits wake
  // every millisecond to call the pump instead.
  void (*wait)(int timeoutMs) = nullptr;
  // Ends a `wait` now or, called before it, the next one; called from any
  // thread, with the queues' lock held.
  void (*wake)() = nullptr;
};
// Installs the pump for the calling thread (the window thread). Its
// blocking waits then wait on the display and on the messages posted or
// sent to it, with no time limit of their own: whatever else must wake
// them (a close signal) calls `wake`.
void SetThreadMessagePump(const MessagePump& pump);
