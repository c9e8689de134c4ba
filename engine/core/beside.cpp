// Work that runs on a thread of its own beside the caller's.
#include "engine/core/beside.h"

#include <system_error>
#include <utility>

namespace vlmengine {

Beside::~Beside() {
  if (thread_.joinable()) thread_.join();
}

void Beside::start(std::function<void()> work) {
  work_ = std::move(work);
  try {
    thread_ = std::thread([this] {
      try {
        work_();
      } catch (...) {
        failure_ = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    // No thread: finish() runs the work.
  }
}

void Beside::finish() {
  if (thread_.joinable()) {
    thread_.join();
  } else if (work_) {
    work_();  // throws on the caller's thread directly
  }
  work_ = nullptr;
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

}  // namespace vlmengine
