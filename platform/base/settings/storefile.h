// Whole-file reads, atomic replacement and the advisory lock shared by every settings store file.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/base/filelock.h"

namespace vlm {

// Identity of one version of a file on disk; a replacement by rename always changes the inode.
struct FileSignature {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  long long modifiedNs = 0;
  bool operator==(const FileSignature&) const = default;
};

// ok, missing (no failure), failed (cannot be read), refused (not a regular file, or larger than
// the limit given to readWholeFile: it is left as it is).
enum class FileReadResult { ok, missing, failed, refused };

// Settings store files above this size are taken as damaged rather than read.
constexpr off_t kStoreFileSizeLimit = 16 * 1024 * 1024;

// Reads the whole file at path (UTF-8 path). The file is opened without blocking, so a FIFO or a
// device never stalls the caller; anything but a regular file (or a symlink to one) is refused, as
// is a file above sizeLimit (when not negative). A missing file is no failure. error gets the
// reason.
FileReadResult readWholeFile(const std::string& path, std::string& bytes, FileSignature* signature,
                             std::string* error, off_t sizeLimit = -1);
// Signature of the file now on disk; false when there is none.
bool currentSignature(const std::string& path, FileSignature& signature);

// Writes bytes to a unique temporary file in the target's folder, flushes it to disk and renames it
// over path, so readers see either the old or the new file, never a torn one. The new file gets
// mode. With makeFolders the missing folders above path are created with mode 0700.
bool writeFileAtomic(const std::string& path, std::string_view bytes, mode_t mode, bool makeFolders,
                     std::string* error);

// Removes temporary files that writeFileAtomic left beside path when a process was killed while
// writing. Call only under the file's StoreFileLock, when no writer of ours can be using them.
void removeStaleTemporaries(const std::string& path);

// Test hook of writeFileAtomic, called with the target path when the temporary file is complete
// (not yet renamed) and again once it has replaced the target. It counts replacements and serves
// as a kill point for crash tests. Null (the default) for none.
enum class StoreWriteStage { written, replaced };
using StoreWriteHook = void (*)(const std::string& path, StoreWriteStage stage);
void setStoreWriteHook(StoreWriteHook hook);

// Exclusive advisory lock (flock) on the side file "<path>.lock", held for a read-merge-write or a
// whole-file update so that two processes never interleave. Released by the destructor.
//
// The wait is bounded (filelock.h): an editor of the same user that is stopped (a debugger,
// Ctrl+Z, a hung network home) while it holds the lock must not freeze this one. After the wait
// the lock is not taken and busy() holds; the caller keeps its change for a later write and says
// so. A lock found stuck for a whole wait is waited for only briefly (kStuckStoreLockWaitMs) by
// the next writes, until it has been taken again or forgetStuckStoreLocks is called: one change
// costs the user one full wait, not one per value or per later change.
class StoreFileLock {
public:
  explicit StoreFileLock(const std::string& path, bool makeFolders = false);
  // Waits at most waitMs (0: only tries once).
  StoreFileLock(const std::string& path, bool makeFolders, int waitMs);
  ~StoreFileLock();
  StoreFileLock(const StoreFileLock&) = delete;
  StoreFileLock& operator=(const StoreFileLock&) = delete;
  bool locked() const { return fd_ >= 0; }
  // Another holder kept the lock for the whole wait.
  bool busy() const { return busy_; }
  // How long this lock waited at most (ms).
  int waitedMs() const { return waitedMs_; }

private:
  void take(const std::string& path, bool makeFolders, int waitMs);

  int fd_ = -1;
  bool busy_ = false;
  int waitedMs_ = 0;
};

// The wait of the writes that follow a lock found stuck: long enough for a live writer to finish.
constexpr int kStuckStoreLockWaitMs = 250;
// Makes the next lock of every file wait in full again (the last try at the program's end).
void forgetStuckStoreLocks();
// The sentence that says a store file stayed locked for waitMs, for the reports of its callers.
std::string storeLockBusyText(const std::string& path, int waitMs);

// Problems with a store file that the user must hear of (a file that cannot be read, damage kept
// aside). Without a reporter they go to standard error; the settings layer installs one that
// shows them in the program's window.
using StoreProblemReporter = void (*)(const std::string& text, const std::string& caption);
void setStoreProblemReporter(StoreProblemReporter reporter);
void reportStoreProblem(const std::string& text, const std::string& caption);

// The folder part of a path ("." when it has none).
std::string folderOf(const std::string& path);
// Creates path and its missing parents with mode; true when the folder exists afterwards.
bool makeFolderTree(const std::string& path, mode_t mode);

} // namespace vlm
