// Runs work on a thread of the engine's own with a large stack and waits for it.
#include "engine/core/largestack.h"

#include <pthread.h>

#include <exception>

namespace vlmengine {

namespace {

struct Call {
  const std::function<void()>* work;
  std::exception_ptr failure;
};

void* runCall(void* data) {
  auto* call = static_cast<Call*>(data);
  try {
    (*call->work)();
  } catch (...) {
    call->failure = std::current_exception();
  }
  return nullptr;
}

}  // namespace

bool runOnLargeStack(size_t stackBytes, const std::function<void()>& work, const std::function<void()>& meanwhile) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  Call call{&work, nullptr};
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                       pthread_create(&thread, &attributes, &runCall, &call) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return false;
  std::exception_ptr ownFailure;
  if (meanwhile) {
    try {
      meanwhile();
    } catch (...) {
      ownFailure = std::current_exception();
    }
  }
  pthread_join(thread, nullptr);
  if (call.failure) std::rethrow_exception(call.failure);
  if (ownFailure) std::rethrow_exception(ownFailure);
  return true;
}

}  // namespace vlmengine
