#pragma once
// Puts the stage loader's end in a chosen order against the messages of
// the thread that waits for it: while one lives, a load that has ended
// first lets that thread take every message the load (or the hook's own
// `first` step) posted to it, and only then hands its end over. The losing
// order of a race between the loader's posts and its end is then the order
// every run takes.

#include <functional>
#include <utility>

#include "data/stage_loader.h"
#include "platform/messages.h"
#include "platform/threads.h"

namespace testutil {

class CallerTakesLoadMessagesFirst {
 public:
  // `first` runs on the loader thread before the waiting thread is let go.
  explicit CallerTakesLoadMessagesFirst(std::function<void()> first = {}) {
    Caller() = GetCurrentThreadId();
    First() = std::move(first);
    StageLoadEndHook = Hook;
  }
  ~CallerTakesLoadMessagesFirst() {
    StageLoadEndHook = nullptr;
    First() = {};
  }
  CallerTakesLoadMessagesFirst(const CallerTakesLoadMessagesFirst&) = delete;
  CallerTakesLoadMessagesFirst& operator=(const CallerTakesLoadMessagesFirst&) = delete;

 private:
  static DWORD& Caller() {
    static DWORD caller = 0;
    return caller;
  }
  static std::function<void()>& First() {
    static std::function<void()> first;
    return first;
  }
  // The waiting thread has taken everything once it waits again; a close it
  // took may end the loader instead, which tells it to quit.
  static void Hook() {
    if (First()) First()();
    while (!WaitForThreadIdle(Caller(), 1) && !QuitRequested()) {
    }
  }
};

}  // namespace testutil
