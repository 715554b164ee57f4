#include "support/thread.h"

#include <stdexcept>

#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/make_failure.h"
#include "support/main_window_handle.h"
#include "support/message_box.h"
#include "support/report_log.h"

namespace {
constexpr int kMessageKeyDelay = 10;

struct GuardedStart {
  ThreadRoutine routine;
  void* argument;
  const char* name;
};

// Runs a thread routine so that an index into an empty guarded vector,
// which has no element to hand out and throws, ends only this thread: the
// error is logged and the main window is asked to close, as for every other
// bad index. Memory that runs out, or a thread that cannot be started, on
// this thread ends it too, said as such.
unsigned RunGuarded(void* start) {
  const GuardedStart run = *static_cast<GuardedStart*>(start);
  delete static_cast<GuardedStart*>(start);
  unsigned result = 0;
  try {
    RunSayingMakeFailures(run.name, [&] { result = run.routine(run.argument); });
  } catch (const std::out_of_range& error) {
    ReportPrintf("%s", error.what());
    PostCloseMessage(hWndMain);
  }
  return result;
}
}  // namespace

cThread::~cThread() { Exit(); }

bool cThread::Create(ThreadRoutine routine, void* argument) {
  auto* start = new GuardedStart{routine, argument, m_szName};
  m_hThread = TestFailsThreadStart(m_szName) ? nullptr : BeginThread(RunGuarded, start);
  if (!m_hThread) delete start;
  m_dwThreadId = m_hThread ? m_hThread->Id() : 0;
  m_bRunning = m_hThread != nullptr;
  return m_hThread != nullptr;
}

bool cThread::Start(ThreadRoutine routine, void* argument) {
  if (!Create(routine, argument)) {
    ThreadStartFailureClose(m_szName);
    return false;
  }
  while (!PostThreadMessage(m_dwThreadId, WM_APP, 0, 0) && !m_hThread->HasEnded()) Sleep(0);
  return true;
}

void cThread::Wait() {
  if (!m_hThread) return;
  m_hThread->WaitForEnd();
  m_bRunning = false;
  m_hThread.reset();
}

bool cThread::WaitWhileDispatching(int exitPolls) {
  MSG msg;
  while (m_hThread && !m_hThread->HasEnded()) {
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessageOrThreadEnd(*m_hThread);
    } else if (msg.message == WM_QUIT) {
      Exit(exitPolls);
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    } else {
      DispatchMessage(&msg);
    }
  }
  Exit(exitPolls);
  // A WM_QUIT that came while the thread was ending, or before the wait
  // began, is the caller's all the same: its work is not wanted.
  return !QuitRequested();
}

bool cThread::Suspend() {
  if (m_hThread) m_hThread->Suspend();
  return true;
}

bool cThread::Resume() {
  if (m_hThread) m_hThread->Resume();
  return true;
}

void cThread::Exit(int polls) {
  if (!m_hThread) return;
  Resume();
  ECLogWrite("Exit A");
  PostThreadMessage(m_dwThreadId, WM_QUIT, 0, 0);
  ECLogWrite("Exit B");
  ECLogWrite("Exit C");
  for (int poll = 1; !m_hThread->HasEnded(); ++poll) {
    Sleep(1);
    PostThreadMessage(m_dwThreadId, WM_QUIT, 0, 0);
    if (poll == polls) {
      ReportPrintf("Exit : thread %u did not end and was abandoned", m_dwThreadId);
      break;
    }
  }
  ECLogWrite("Exit D");
  m_bRunning = false;
  m_hThread.reset();
  ECLogWrite("Exit E");
}

void cJobRequest::Set(int kind, int waitKey, int frames, int noKeyDelay) {
  nKind = kind;
  bWaitKey = waitKey;
  nFrames = frames;
  nKeyDelay = waitKey != 0 && kind == 1 && noKeyDelay == 0 ? kMessageKeyDelay : 0;
}
