// Advisory locks (flock) of our own files taken with a bounded wait: a holder that never lets go
// (an editor of the same user stopped in a debugger or by Ctrl+Z, a hung network home) costs a
// known pause instead of a frozen program.
#pragma once

namespace vlm {

// Takes operation (LOCK_SH or LOCK_EX) on fd, waiting at most waitMs (0: one try) for other
// holders. False when it was not taken: errno is EWOULDBLOCK when another holder kept the lock
// for the whole wait.
bool lockWithin(int fd, int operation, int waitMs);

// How long a lock of a settings file or of a folder being saved into waits for another holder.
constexpr int kStoreLockWaitMs = 5000;
// Test seam: the wait above (a negative value restores kStoreLockWaitMs).
void setStoreLockWaitMs(int ms);
int storeLockWaitMs();

// Test seam: what happens once the first try found the lock held; called with the bound and
// answering as lockWithin does. Null (the default) polls until the lock is free or the bound is
// reached.
using LockWaiter = bool (*)(int fd, int operation, int waitMs);
void setLockWaiter(LockWaiter waiter);

} // namespace vlm
