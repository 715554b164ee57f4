#include "platform/box_helper.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <new>

namespace {

// The helper's id, written by the helper itself right after the fork, so it
// lives in memory that the parent and the child share.
std::atomic<pid_t>* SharedHelperId() {
  static std::atomic<pid_t>* const id = [] {
    void* page = mmap(nullptr, sizeof(std::atomic<pid_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return page == MAP_FAILED ? nullptr : new (page) std::atomic<pid_t>(0);
  }();
  return id;
}

std::atomic<std::atomic<pid_t>*> helperId{nullptr};  // set while a scope lives
std::atomic<pid_t> parentId{0};

// In every forked child; only a child forked inside a scope acts.
void InForkedChild() {
  std::atomic<pid_t>* const id = helperId.load();
  if (id == nullptr) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have ended before the line above took effect.
  if (getppid() != parentId.load()) _exit(1);
  id->store(getpid());
}

}  // namespace

cBoxHelperScope::cBoxHelperScope() {
  static std::once_flag installed;
  std::call_once(installed, [] { pthread_atfork(nullptr, nullptr, InForkedChild); });
  std::atomic<pid_t>* const id = SharedHelperId();
  if (id == nullptr) return;
  id->store(0);
  parentId.store(getpid());
  helperId.store(id);
}

cBoxHelperScope::~cBoxHelperScope() {
  std::atomic<pid_t>* const id = helperId.exchange(nullptr);
  if (id != nullptr) id->store(0);
}

pid_t BoxHelperProcessId() {
  const std::atomic<pid_t>* const id = helperId.load();
  return id != nullptr ? id->load() : 0;
}

void EndBoxHelper() {
  if (const pid_t helper = BoxHelperProcessId(); helper > 0) kill(helper, SIGKILL);
}
