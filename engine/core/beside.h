// Work that runs on a thread of its own beside the caller's, joined when the caller needs its
// results: the calling thread (the editor's) only waits.
#pragma once

#include <exception>
#include <functional>
#include <thread>

namespace vlmengine {

class Beside {
 public:
  Beside() = default;
  Beside(const Beside&) = delete;
  Beside& operator=(const Beside&) = delete;
  // Joins a thread still running (its failure is dropped: finish() was not reached).
  ~Beside();

  // Starts `work` on a new thread; when none can be started it runs at finish(), on the caller's.
  void start(std::function<void()> work);
  // Waits for the work (or runs it now) and throws again what it threw. Nothing without start().
  void finish();

 private:
  std::function<void()> work_;
  std::thread thread_;
  std::exception_ptr failure_;
};

}  // namespace vlmengine
