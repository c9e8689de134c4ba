// The process's file-size limit lowered for a while (as `ulimit -f` does), with SIGXFSZ ignored
// as the program ignores it, so a write past the limit really fails with EFBIG ("File too large")
// after writing what fits. Both are put back at the end of the scope.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace vlmtest {

class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes)
  {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit lowered{bytes, saved_.rlim_max};
    set_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit()
  {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, handler_);
  }
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;

  bool set() const { return set_; }

private:
  rlimit saved_{};
  void (*handler_)(int) = SIG_DFL;
  bool set_ = false;
};

} // namespace vlmtest
