// Files by UTF-16 path over POSIX.
#include "platform/base/fileio.h"
#include "platform/base/filelock.h"

#include "platform/base/codepage.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <random>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlm {

namespace {

void (*stepHook)(const char *) = nullptr;

void reached(const char *step)
{
  if (stepHook) stepHook(step);
}

// The open(2) flags of an fopen mode; truncation is left to the caller.
int openFlags(const char *mode, bool &truncate)
{
  truncate = false;
  const bool plus = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
  case 'w':
    truncate = true;
    return (plus ? O_RDWR : O_WRONLY) | O_CREAT;
  case 'a':
    return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
  default:
    return plus ? O_RDWR : O_RDONLY;
  }
}

// Opens a file without blocking (a FIFO without a writer never holds the open); the descriptor
// is blocking again on return. Anything but a regular file is refused when regularOnly is set.
int openRegular(const std::string &native, int flags, int &error, bool regularOnly = true)
{
  const int fd = ::open(native.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno ? errno : EIO;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || (regularOnly && !S_ISREG(st.st_mode))) {
    error = S_ISREG(st.st_mode) ? errno : kErrorNotRegularFile;
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool writeAll(int fd, const char *data, std::size_t size, off_t offset)
{
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

// Copies from one descriptor to the other from offset 0 on; false with errno set.
bool copyContent(int from, int to, std::uint64_t &copied)
{
  copied = 0;
  static constexpr std::size_t kChunk = 1 << 20;
  std::string buffer(kChunk, '\0');
  for (;;) {
    const ssize_t n = ::pread(from, buffer.data(), kChunk, static_cast<off_t>(copied));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!writeAll(to, buffer.data(), static_cast<std::size_t>(n), static_cast<off_t>(copied))) return false;
    copied += static_cast<std::uint64_t>(n);
  }
}

std::string folderOf(const std::string &path)
{
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string &path)
{
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links to the file they name, which need not exist (a dangling link). False
// with errno on a loop or an unreadable link.
bool followLinks(std::string &path)
{
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISLNK(st.st_mode)) return true;
    std::string link(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) >= link.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    link.resize(static_cast<std::size_t>(n));
    path = link.front() == '/' ? link : folderOf(path) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

// Our temporary files: ".vlm~" and five letters or digits, ten bytes in all, so that a name near
// the length limit still has room for its temporary file. The "~" keeps them apart from
// anybody's ".vlm..." file, which the clean-up of stale ones must never take.
constexpr char kTemporaryPrefix[] = ".vlm~";
constexpr std::size_t kTemporaryRandom = 5;

bool isOurTemporaryName(const char *name)
{
  if (std::strncmp(name, kTemporaryPrefix, sizeof kTemporaryPrefix - 1) != 0 ||
      std::strlen(name) != sizeof kTemporaryPrefix - 1 + kTemporaryRandom)
    return false;
  for (const char *p = name + sizeof kTemporaryPrefix - 1; *p; ++p)
    if (!std::isalnum(static_cast<unsigned char>(*p))) return false;
  return true;
}

// Creates a new temporary file of ours in the folder (mode 0600); its path goes to path.
int createTemporary(const std::string &folder, std::string &path)
{
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = folder + "/" + kTemporaryPrefix;
    for (std::size_t i = 0; i < kTemporaryRandom; ++i)
      path.push_back(kLetters[random() % (sizeof kLetters - 1)]);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Removes temporary files of ours in the folder that no writer holds: a writer locks its
// temporary file from its creation to its rename. The folder's own lock keeps a writer's
// create-then-lock step apart from this scan.
void removeStaleTemporaries(int folderFd)
{
  if (::flock(folderFd, LOCK_EX | LOCK_NB) != 0) return;
  const int scanFd = ::dup(folderFd);
  DIR *folder = scanFd >= 0 ? ::fdopendir(scanFd) : nullptr;
  if (!folder) {
    if (scanFd >= 0) ::close(scanFd);
    ::flock(folderFd, LOCK_UN);
    return;
  }
  while (const dirent *entry = ::readdir(folder)) {
    if (!isOurTemporaryName(entry->d_name)) continue;
    const int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(folderFd, entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(folder);
  ::flock(folderFd, LOCK_UN);
}

} // namespace

std::FILE *openFile(std::u16string_view path, const char *mode, int *error)
{
  int failure = 0;
  std::string native;
  std::FILE *f = nullptr;
  if (!toNativePath(path, native)) {
    failure = kErrorNameNotCarried;
  } else {
    bool truncate = false;
    const int flags = openFlags(mode, truncate);
    // What is read must be a file; a write may go to a device such as a terminal.
    const int fd = openRegular(native, flags, failure, (flags & O_ACCMODE) == O_RDONLY);
    struct stat st {};
    if (fd >= 0) {
      if (truncate && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
        failure = errno;
        ::close(fd);
      } else if (!(f = ::fdopen(fd, mode))) {
        failure = errno ? errno : EINVAL;
        ::close(fd);
      }
    }
  }
  if (error) *error = f ? 0 : failure;
  return f;
}

bool readWholeFile(std::u16string_view path, std::string &bytes, int *error)
{
  bytes.clear();
  int failure = 0;
  std::string native;
  const int fd = toNativePath(path, native) ? openRegular(native, O_RDONLY, failure) : -1;
  if (fd < 0 && failure == 0) failure = kErrorNameNotCarried;
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        failure = errno;
        bytes.clear();
        break;
      }
      if (n == 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
  }
  if (error) *error = failure;
  return failure == 0;
}

FileKind fileKind(std::u16string_view path, std::uint64_t *size)
{
  if (size) *size = 0;
  std::string native;
  if (!toNativePath(path, native)) return FileKind::unusableName;
  struct stat st {};
  if (native.empty() || ::stat(native.c_str(), &st) != 0) return FileKind::missing;
  if (size) *size = static_cast<std::uint64_t>(st.st_size);
  if (S_ISREG(st.st_mode)) return FileKind::regular;
  if (S_ISDIR(st.st_mode)) return FileKind::folder;
  if (S_ISFIFO(st.st_mode)) return FileKind::fifo;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return FileKind::device;
  if (S_ISSOCK(st.st_mode)) return FileKind::socket;
  return FileKind::other;
}

std::u16string fileKindText(FileKind kind)
{
  switch (kind) {
  case FileKind::folder:
    return u"a folder";
  case FileKind::fifo:
    return u"a FIFO (named pipe)";
  case FileKind::device:
    return u"a device";
  case FileKind::socket:
    return u"a socket";
  case FileKind::regular:
    return u"a file";
  default:
    return u"not a file";
  }
}

namespace {

// A name with every run of escaped bytes and U+FFFD made one U+FFFD: what lossy decodings share.
std::u16string lossySkeleton(std::u16string_view name)
{
  std::u16string out;
  bool inRun = false;
  for (char16_t c : name) {
    const bool lost = c == 0xFFFD || (c >= 0xDC80 && c <= 0xDCFF);
    if (!lost || !inRun) out.push_back(lost ? char16_t(0xFFFD) : c);
    inRun = lost;
  }
  return out;
}

} // namespace

bool nameMayStandForAnother(std::u16string_view path)
{
  const std::size_t slash = path.rfind(u'/');
  const std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  if (name.find(char16_t(0xFFFD)) == std::u16string_view::npos) return false;
  std::string folder;
  if (!toNativePath(slash == std::u16string_view::npos ? u"." : (slash == 0 ? u"/" : path.substr(0, slash)), folder))
    return false;
  DIR *entries = ::opendir(folder.c_str());
  if (!entries) return false;
  const std::u16string wanted = lossySkeleton(name);
  bool found = false;
  while (const dirent *entry = ::readdir(entries)) {
    const std::u16string other = pathFromNative(entry->d_name);
    bool escaped = false;
    for (char16_t c : other)
      escaped = escaped || (c >= 0xDC80 && c <= 0xDCFF);
    if (escaped && lossySkeleton(other) == wanted) {
      found = true;
      break;
    }
  }
  ::closedir(entries);
  return found;
}

bool isReadOnlyFile(std::u16string_view path)
{
  const std::string native = nativePath(path);
  struct stat st {};
  if (native.empty() || ::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(native.c_str(), W_OK) != 0;
}

bool fileWriteTime(std::u16string_view path, FileTime &time, std::uint64_t *size)
{
  time = {};
  if (size) *size = 0;
  struct stat st {};
  const std::string native = nativePath(path);
  if (native.empty() || ::stat(native.c_str(), &st) != 0) return false;
  // Seconds between 1601-01-01 and 1970-01-01.
  constexpr std::int64_t kEpochDifference = 11644473600LL;
  const std::int64_t ticks =
    (static_cast<std::int64_t>(st.st_mtim.tv_sec) + kEpochDifference) * 10000000LL +
    st.st_mtim.tv_nsec / 100;
  time.low = static_cast<std::uint32_t>(ticks & 0xFFFFFFFF);
  time.high = static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks) >> 32);
  if (size) *size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

std::u16string currentFolder()
{
  std::string buffer(4096, '\0');
  while (!::getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return pathFromNative(buffer.c_str());
}

std::u16string errorText(int error)
{
  if (error == kErrorNotRegularFile) return u"Not a regular file";
  if (error == kErrorNameNotCarried) return u"The name holds a character that no file name can hold";
  if (error == kErrorFolderLocked) {
    const int seconds = std::max((storeLockWaitMs() + 999) / 1000, 1);
    const std::string count = std::to_string(seconds);
    return u"Its folder stayed locked by another program (or another Velmora Lite) for " +
           std::u16string(count.begin(), count.end()) + (seconds == 1 ? u" second" : u" seconds");
  }
  char buffer[256];
  const char *text = strerror_r(error, buffer, sizeof buffer);
  std::u16string out;
  decodeCodePage(text, std::strlen(text), kCodePageUtf8, out);
  return out;
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void setFileWriteStepHook(void (*hook)(const char *step)) { stepHook = hook; }

namespace {
std::string savedCopyFolderInUse;
}

void setSavedCopyFolder(const std::string &folder) { savedCopyFolderInUse = folder; }

std::string savedCopyFolder()
{
  if (!savedCopyFolderInUse.empty()) return savedCopyFolderInUse;
  const char *cache = std::getenv("XDG_CACHE_HOME");
  std::string base;
  if (cache && cache[0] == '/') {
    base = cache;
  } else {
    const char *home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    base = std::string(home) + "/.cache";
  }
  return base + "/velmora-lite/saved-copies";
}

AtomicFileWriter::AtomicFileWriter(std::u16string_view target) : given_(target) {}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

bool AtomicFileWriter::fail(const char *step, int error)
{
  if (error_ == 0) {
    error_ = error ? error : (errno ? errno : EIO);
    step_ = step;
  }
  return false;
}

void AtomicFileWriter::closeAll()
{
  if (file_) std::fclose(file_);
  file_ = nullptr;
  for (int *fd : {&lockFd_, &targetFd_, &copyFd_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

std::FILE *AtomicFileWriter::open()
{
  discard();
  error_ = 0;
  step_ = "";
  keptCopy_.clear();
  inPlace_ = false;
  if (!toNativePath(given_, target_) || target_.empty()) {
    fail("name", kErrorNameNotCarried);
    return nullptr;
  }
  errno = 0;
  if (!followLinks(target_)) {
    fail("check");
    return nullptr;
  }
  struct stat old {};
  const bool exists = ::stat(target_.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    fail("check", kErrorNotRegularFile);
    return nullptr;
  }
  oldSize_ = exists ? static_cast<std::uint64_t>(old.st_size) : 0;
  const bool writable = exists && ::access(target_.c_str(), W_OK) == 0;
  if (exists && old.st_nlink > 1 && writable) {
    // A rename would split the hard links.
    return openInPlace() ? file_ : nullptr;
  }

  const std::string folder = folderOf(target_);
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    removeStaleTemporaries(folderFd);
    // No scan runs between our create and our lock. A scanner that never lets go (stopped while
    // it held the lock) costs a bounded wait, then the save fails and the old file stays.
    if (!lockWithin(folderFd, LOCK_SH, storeLockWaitMs())) {
      const int lockError = errno == EWOULDBLOCK ? kErrorFolderLocked : errno;
      ::close(folderFd);
      fail("lock", lockError);
      return nullptr;
    }
  }
  std::string pattern;
  errno = 0;
  const int fd = createTemporary(folder, pattern);
  const int createError = errno;
  if (fd >= 0) ::flock(fd, LOCK_EX);
  if (folderFd >= 0) ::close(folderFd); // releases the folder's lock
  if (fd < 0) {
    if (writable && (createError == EACCES || createError == EPERM))
      return openInPlace() ? file_ : nullptr; // the folder cannot be written, the file can
    fail("create", createError);
    return nullptr;
  }
  temp_ = pattern;
  lockFd_ = fd;
  reached("created");

  // The new file takes the old one's owner, group and mode (owner first: a change of owner
  // clears the set-id bits).
  mode_t mode;
  if (exists) {
    mode = old.st_mode & 07777;
    struct stat made {};
    ::fstat(fd, &made);
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0 &&
        writable) {
      // This user cannot give the file its owner: writing in place keeps it.
      ::unlink(temp_.c_str());
      temp_.clear();
      closeAll();
      return openInPlace() ? file_ : nullptr;
    }
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  const int streamFd = ::dup(fd);
  file_ = streamFd >= 0 ? ::fdopen(streamFd, "wb") : nullptr;
  if (!file_) {
    fail("create");
    if (streamFd >= 0) ::close(streamFd);
    discard();
  }
  return file_;
}

bool AtomicFileWriter::openInPlace()
{
  inPlace_ = true;
  int failure = 0;
  targetFd_ = openRegular(target_, O_RDWR, failure);
  if (targetFd_ < 0) return fail("open", failure);
  struct stat st {};
  ::fstat(targetFd_, &st);
  oldSize_ = static_cast<std::uint64_t>(st.st_size);

  // The copy of the old content lives in the per-user folder: the target's folder may not be
  // writable, and a copy there would be taken for a leftover temporary file.
  const std::string folder = savedCopyFolder();
  if (folder.empty()) return fail("copy", ENOENT);
  for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
    ::mkdir(folder.substr(0, at).c_str(), 0700);
    if (at == std::string::npos) break;
  }
  std::string name = nameOf(target_);
  if (name.size() > 200) name.resize(200);
  std::string pattern = folder + "/" + name + ".XXXXXX";
  copyFd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (copyFd_ < 0) return fail("copy");
  copy_ = pattern;
  std::uint64_t copied = 0;
  if (!copyContent(targetFd_, copyFd_, copied) || copied != oldSize_ || ::fsync(copyFd_) != 0 ||
      !syncFolder(folder)) {
    fail("copy");
    ::unlink(copy_.c_str()); // the target is untouched: nothing to put back
    copy_.clear();
    discard();
    return false;
  }
  reached("copied");
  const int streamFd = ::dup(targetFd_);
  file_ = streamFd >= 0 ? ::fdopen(streamFd, "r+b") : nullptr;
  if (!file_) {
    fail("open");
    if (streamFd >= 0) ::close(streamFd);
    ::unlink(copy_.c_str());
    copy_.clear();
    discard();
    return false;
  }
  return true;
}

bool AtomicFileWriter::restoreOldContent()
{
  std::uint64_t copied = 0;
  return copyFd_ >= 0 && targetFd_ >= 0 && copyContent(copyFd_, targetFd_, copied) && copied == oldSize_ &&
         ::ftruncate(targetFd_, static_cast<off_t>(oldSize_)) == 0 && ::fsync(targetFd_) == 0;
}

bool AtomicFileWriter::commit()
{
  if (!file_) return fail("create");
  errno = 0;
  if (std::ferror(file_)) fail("write");
  if (std::fflush(file_) != 0) fail("flush");
  reached("flushed");
  if (inPlace_) {
    const off_t end = ::ftello(file_);
    if (error_ == 0 && (end < 0 || ::ftruncate(targetFd_, end) != 0)) fail("write");
    if (error_ == 0 && ::fsync(targetFd_) != 0) fail("flush");
    if (error_ != 0) {
      discard();
      return false;
    }
    reached("written in place");
    std::fclose(file_);
    file_ = nullptr;
    ::unlink(copy_.c_str());
    copy_.clear();
    closeAll();
    return true;
  }
  if (error_ == 0 && ::fsync(fileno(file_)) != 0) fail("flush");
  reached("synced");
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) fail("close");
  if (error_ == 0 && std::rename(temp_.c_str(), target_.c_str()) != 0) fail("rename");
  if (error_ != 0) {
    discard();
    return false;
  }
  temp_.clear();
  closeAll(); // the lock goes only now: a scan never takes a file that is being renamed
  reached("renamed");
  if (!syncFolder(folderOf(target_))) return fail("sync folder");
  return true;
}

void AtomicFileWriter::discard()
{
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  if (!copy_.empty()) {
    if (restoreOldContent()) {
      ::unlink(copy_.c_str());
    } else {
      keptCopy_ = copy_;
    }
    copy_.clear();
  }
  closeAll();
}

bool syncFolder(const std::string &folder)
{
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync a folder
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return ok;
}

} // namespace vlm
