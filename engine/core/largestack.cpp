// Runs work on a thread of the engine's own with a large stack and waits for it.
#include "engine/core/largestack.h"

#include <pthread.h>

#include <condition_variable>
#include <exception>
#include <mutex>

namespace vlmengine {

namespace {

// Lives on the caller's stack. The caller waits until the worker thread is done with it, so the
// pointer stays valid.
struct Call {
  const std::function<void()>* work;
  std::exception_ptr failure;
};

// Catches everything, because an exception escaping a thread's start function would end the
// process. The exception is stored for the caller to throw again.
void* runCall(void* data) {
  auto* call = static_cast<Call*>(data);
  try {
    (*call->work)();
  } catch (...) {
    call->failure = std::current_exception();
  }
  return nullptr;
}

// Runs `meanwhile` on this thread, keeping its exception for after the wait.
std::exception_ptr runMeanwhile(const std::function<void()>& meanwhile) {
  if (!meanwhile) return nullptr;
  try {
    meanwhile();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

// When both sides failed, the worker's exception is the one thrown and the caller's is lost.
bool finish(const Call& call, const std::exception_ptr& ownFailure) {
  if (call.failure) std::rethrow_exception(call.failure);
  if (ownFailure) std::rethrow_exception(ownFailure);
  return true;
}

bool runOnNewThread(size_t stackBytes, const std::function<void()>& work, const std::function<void()>& meanwhile) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  Call call{&work, nullptr};
  pthread_t thread;
  // When setting the size or creating the thread fails, the attributes are still destroyed and
  // false is returned. In that case neither `work` nor `meanwhile` has run.
  const bool started = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                       pthread_create(&thread, &attributes, &runCall, &call) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return false;
  const std::exception_ptr ownFailure = runMeanwhile(meanwhile);
  // The join must come before `finish` reads `call.failure`, which the other thread writes.
  pthread_join(thread, nullptr);
  return finish(call, ownFailure);
}

// The kept checker thread: making a thread and mapping its stack for every check costs a small
// page about as much as its check. Joined when the library is unloaded.
class KeptThread {
 public:
  explicit KeptThread(size_t stackBytes) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return;
    started_ = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
               pthread_create(&thread_, &attributes, &KeptThread::main, this) == 0;
    pthread_attr_destroy(&attributes);
  }
  ~KeptThread() {
    if (!started_) return;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    pthread_join(thread_, nullptr);
  }
  KeptThread(const KeptThread&) = delete;
  KeptThread& operator=(const KeptThread&) = delete;

  bool started() const { return started_; }
  bool isThisThread() const { return started_ && pthread_equal(pthread_self(), thread_); }

  bool run(const std::function<void()>& work, const std::function<void()>& meanwhile) {
    // Makes callers from several threads take turns, since `call_` holds only one call at a time.
    std::lock_guard turn(callers_);
    Call call{&work, nullptr};
    {
      std::lock_guard lock(mutex_);
      call_ = &call;
    }
    wake_.notify_all();
    const std::exception_ptr ownFailure = runMeanwhile(meanwhile);
    {
      std::unique_lock lock(mutex_);
      // `call` lives on this stack, so the wait lasts until `serve` has cleared `call_` and no
      // longer touches it.
      done_.wait(lock, [this] { return call_ == nullptr; });
    }
    return finish(call, ownFailure);
  }

 private:
  static void* main(void* self) {
    static_cast<KeptThread*>(self)->serve();
    return nullptr;
  }

  void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      // A stop request is seen only between calls. The mutex is released while `work` runs, so
      // callers and the destructor do not block on it meanwhile.
      wake_.wait(lock, [this] { return stopping_ || call_ != nullptr; });
      if (stopping_) return;
      Call* call = call_;
      lock.unlock();
      runCall(call);
      lock.lock();
      call_ = nullptr;
      done_.notify_all();
    }
  }

  std::mutex callers_;  // one call at a time
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  Call* call_ = nullptr;
  bool stopping_ = false;
  bool started_ = false;
  pthread_t thread_{};
};

}  // namespace

bool runOnLargeStack(size_t stackBytes, const std::function<void()>& work, const std::function<void()>& meanwhile) {
  if (stackBytes != kCheckerStackBytes) return runOnNewThread(stackBytes, work, meanwhile);
  // A function-local static: built by the first call that asks for this size, and destroyed,
  // stopping and joining the thread, at unload.
  static KeptThread kept(kCheckerStackBytes);
  // Work that itself asks for the large stack from within the kept thread would wait on itself
  // forever. It runs inline instead, with `meanwhile` after `work` rather than beside it.
  if (kept.isThisThread()) {  // already on the large stack
    work();
    if (meanwhile) meanwhile();
    return true;
  }
  // When the kept thread could not be started, every call falls back to a thread of its own.
  if (!kept.started()) return runOnNewThread(stackBytes, work, meanwhile);
  return kept.run(work, meanwhile);
}

}  // namespace vlmengine
