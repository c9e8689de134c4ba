// Whole-file reads, atomic replacement and advisory locking of settings store files (POSIX).
#include "platform/base/settings/storefile.h"

#include "platform/base/fileio.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <cerrno>
#include <dirent.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlm {

namespace {

// Reads errno, so call it right after the failing system call, before anything that could change
// errno.
std::string reason(const char* what, const std::string& path)
{
  return std::string(what) + " \"" + path + "\": " + std::strerror(errno);
}

FileSignature signatureOf(const struct stat& st)
{
  FileSignature s;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  // Modification time in nanoseconds. Example: 2 s and 5 ns give 2000000005, so two writes within
  // the same second still give different signatures.
  s.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return s;
}

// Null unless a test installs a hook.
StoreWriteHook writeHook = nullptr;

} // namespace

void setStoreWriteHook(StoreWriteHook hook) { writeHook = hook; }

namespace {
StoreProblemReporter problemReporter = nullptr;
}

void setStoreProblemReporter(StoreProblemReporter reporter) { problemReporter = reporter; }

void reportStoreProblem(const std::string& text, const std::string& caption)
{
  if (problemReporter) problemReporter(text, caption);
  else std::fprintf(stderr, "velmora-lite: %s\n", text.c_str());
}

// Examples: "a/b/c" gives "a/b", "/c" gives "/", and "c" gives ".".
std::string folderOf(const std::string& path)
{
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Creates the parent first, recursively, and stops at "." and "/". An EEXIST from mkdir means
// another process created the path between the stat and the mkdir. In that case the path still
// counts only if it is a folder.
bool makeFolderTree(const std::string& path, mode_t mode)
{
  struct stat st {};
  if (path.empty()) return false;
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::string parent = folderOf(path);
  if (parent != path && parent != "." && parent != "/" && !makeFolderTree(parent, mode)) return false;
  if (::mkdir(path.c_str(), mode) == 0) return true;
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool currentSignature(const std::string& path, FileSignature& signature)
{
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  signature = signatureOf(st);
  return true;
}

// bytes is cleared on entry and again on every failure after reading has begun, so a caller never
// receives part of a file.
FileReadResult readWholeFile(const std::string& path, std::string& bytes, FileSignature* signature,
                             std::string* error, off_t sizeLimit)
{
  bytes.clear();
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // A path through a file instead of a folder names no file either.
    if (errno == ENOENT || errno == ENOTDIR) return FileReadResult::missing;
    if (error) *error = reason("Cannot open", path);
    return FileReadResult::failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    if (error) *error = reason("Cannot read", path);
    ::close(fd);
    return FileReadResult::failed;
  }
  if (!S_ISREG(st.st_mode)) {
    if (error) *error = "Not a regular file: \"" + path + "\"";
    ::close(fd);
    return FileReadResult::refused;
  }
  // Checked against the size at open. Example: with a 16 MiB limit, a 20 MiB file is refused
  // before any byte is read. The message rounds the limit down to whole MiB.
  if (sizeLimit >= 0 && st.st_size > sizeLimit) {
    if (error)
      *error = "The file \"" + path + "\" is larger than " + std::to_string(sizeLimit / (1024 * 1024)) + " MiB";
    ::close(fd);
    return FileReadResult::refused;
  }
  // Taken from the descriptor, so it describes the file that was actually opened, not whatever the
  // path names later.
  if (signature) *signature = signatureOf(st);
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A read interrupted by a signal is retried, not reported as an error.
      if (errno == EINTR) continue;
      if (error) *error = reason("Cannot read", path);
      ::close(fd);
      bytes.clear();
      return FileReadResult::failed;
    }
    bytes.append(buffer, static_cast<size_t>(n));
    if (sizeLimit >= 0 && bytes.size() > static_cast<size_t>(sizeLimit)) { // grew while being read
      if (error) *error = "The file \"" + path + "\" is too large";
      ::close(fd);
      bytes.clear();
      return FileReadResult::refused;
    }
  }
  ::close(fd);
  return FileReadResult::ok;
}

// The prefix is the file name plus ".tmp". Example: for "/h/s.ini" it removes "s.ini.tmpAb12Cd"
// but keeps "s.ini.tmp" and "s.ini.tmp.bak". Failures to open the folder or to unlink an entry are
// ignored.
void removeStaleTemporaries(const std::string& path)
{
  const std::string folder = folderOf(path);
  const auto slash = path.find_last_of('/');
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // Exactly the pattern mkstemp fills in: the prefix and six characters.
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
      ::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
}

// Steps, in order: create the temporary, set its mode, write all bytes, fsync, close, rename, then
// sync the folder. Any failure before the rename deletes the temporary and leaves the target
// untouched. A failed folder sync returns false even though the new file is already in place.
bool writeFileAtomic(const std::string& path, std::string_view bytes, mode_t mode, bool makeFolders,
                     std::string* error)
{
  const std::string folder = folderOf(path);
  if (makeFolders && !makeFolderTree(folder, 0700)) {
    if (error) *error = reason("Cannot create the folder", folder);
    return false;
  }
  std::string temp = path + ".tmpXXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    if (error) *error = reason("Cannot create a temporary file beside", path);
    return false;
  }
  // mkstemp creates the file with mode 0600. fchmod applies the requested mode before any byte is
  // written, so the renamed file carries it.
  bool ok = ::fchmod(fd, mode) == 0;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write counts as a failure, so the loop cannot spin forever.
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (!ok && error) *error = reason("Cannot write", temp);
  // close is checked as well, because deferred write errors can surface there. Its message is used
  // only when nothing failed earlier.
  if (::close(fd) != 0 && ok) {
    ok = false;
    if (error) *error = reason("Cannot close", temp);
  }
  if (ok && writeHook) writeHook(path, StoreWriteStage::written);
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    if (error) *error = reason("Cannot replace", path);
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  if (writeHook) writeHook(path, StoreWriteStage::replaced);
  // The rename lives in the folder: until the folder is on disk, a crash may bring back the
  // old file (or none).
  if (!syncFolder(folder)) {
    if (error) *error = reason("Cannot sync the folder", folder);
    return false;
  }
  return true;
}

namespace {

// Lock paths whose holder kept the lock for a whole wait. Several threads share this set, hence
// its own mutex.
std::mutex stuckMutex;
std::set<std::string>& stuckLocks()
{
  static std::set<std::string> paths;
  return paths;
}

bool isStuck(const std::string& lockPath)
{
  std::lock_guard guard(stuckMutex);
  return stuckLocks().count(lockPath) > 0;
}

void markStuck(const std::string& lockPath, bool stuck)
{
  std::lock_guard guard(stuckMutex);
  if (stuck) stuckLocks().insert(lockPath);
  else stuckLocks().erase(lockPath);
}

} // namespace

void forgetStuckStoreLocks()
{
  std::lock_guard guard(stuckMutex);
  stuckLocks().clear();
}

std::string storeLockBusyText(const std::string& path, int waitMs)
{
  std::string text = "\"" + path + "\" stayed locked by another program (or another Velmora Lite)";
  // A brief try after a lock found stuck is no wait worth naming.
  if (waitMs >= 1000) {
    // Rounds up to whole seconds: 1500 ms gives "2 seconds" and 1000 ms gives "1 second". Below
    // 1000 ms no duration is named.
    const int seconds = (waitMs + 999) / 1000;
    text += " for " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
  }
  return text + ".";
}

// A lock already marked stuck waits only for the shorter of the full wait and
// kStuckStoreLockWaitMs.
StoreFileLock::StoreFileLock(const std::string& path, bool makeFolders)
{
  const int full = storeLockWaitMs();
  take(path, makeFolders, isStuck(path + ".lock") ? std::min(full, kStuckStoreLockWaitMs) : full);
}

StoreFileLock::StoreFileLock(const std::string& path, bool makeFolders, int waitMs) { take(path, makeFolders, waitMs); }

// The lock file is created when needed and never removed. If it cannot be opened, fd_ stays -1,
// busy_ stays false and waitedMs_ stays 0, so the caller sees a lock that is neither locked nor
// busy.
void StoreFileLock::take(const std::string& path, bool makeFolders, int waitMs)
{
  if (makeFolders) makeFolderTree(folderOf(path), 0700);
  const std::string lockPath = path + ".lock";
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  waitedMs_ = std::max(waitMs, 0);
  // Taking the lock clears any stuck mark, so later writers wait in full again.
  if (lockWithin(fd_, LOCK_EX, waitMs)) {
    markStuck(lockPath, false);
    return;
  }
  // busy_ is true only when errno after the failed attempt is EWOULDBLOCK. Any other error gives
  // an unlocked lock that is not busy.
  busy_ = errno == EWOULDBLOCK;
  // A single try that found it held says nothing about a stuck holder.
  if (busy_ && waitMs > 0) markStuck(lockPath, true);
  ::close(fd_);
  fd_ = -1;
}

// Unlocks and then closes. The lock file itself stays in place for the next writer.
StoreFileLock::~StoreFileLock()
{
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
}

} // namespace vlm

namespace vlm {

// stat follows symlinks, so a link to a regular file counts as one.
bool isRegularFile(const std::string& path)
{
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace vlm
