// Bounded waits for advisory locks.
#include "platform/base/filelock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <sys/file.h>
#include <thread>

namespace vlm {

namespace {

// The bound that storeLockWaitMs reports. It is atomic, so a test may change it while other
// threads read it.
std::atomic<int> waitMs{kStoreLockWaitMs};
std::atomic<LockWaiter> waiter{nullptr};

// Polled rather than blocking, so the wait ends on time whatever the holder does.
bool pollUntil(int fd, int operation, int boundMs)
{
  // A negative bound counts as 0. The deadline is then now, so the first failed try below ends the
  // wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(boundMs, 0));
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (::flock(fd, operation | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      errno = EWOULDBLOCK;
      return false;
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    // Pauses double up to 50 ms: 1, 2, 4, 8, 16, 32, 50, 50, and so on.
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

} // namespace

// Any negative value restores the default rather than removing the wait.
void setStoreLockWaitMs(int ms) { waitMs = ms < 0 ? kStoreLockWaitMs : ms; }

int storeLockWaitMs() { return waitMs; }

void setLockWaiter(LockWaiter w) { waiter = w; }

bool lockWithin(int fd, int operation, int boundMs)
{
  while (::flock(fd, operation | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // A failure other than contention, or a bound of 0 or less, ends after one try with flock's
    // errno.
    if (errno != EWOULDBLOCK || boundMs <= 0) return false;
    if (const LockWaiter w = waiter) return w(fd, operation, boundMs);
    return pollUntil(fd, operation, boundMs);
  }
  return true;
}

} // namespace vlm
