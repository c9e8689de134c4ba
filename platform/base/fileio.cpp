// Files by UTF-16 path over POSIX.
#include "platform/base/fileio.h"

#include "platform/base/codepage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlm {

std::string nativePath(std::u16string_view path)
{
  std::string out;
  encodeCodePage(path, kCodePageUtf8, out);
  return out;
}

std::FILE *openFile(std::u16string_view path, const char *mode, int *error)
{
  errno = 0;
  std::FILE *f = std::fopen(nativePath(path).c_str(), mode);
  if (error) *error = f ? 0 : (errno ? errno : EINVAL);
  return f;
}

bool fileWriteTime(std::u16string_view path, FileTime &time, std::uint64_t *size)
{
  time = {};
  if (size) *size = 0;
  struct stat st {};
  if (path.empty() || ::stat(nativePath(path).c_str(), &st) != 0) return false;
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

std::u16string errorText(int error)
{
  char buffer[256];
  const char *text = strerror_r(error, buffer, sizeof buffer);
  std::u16string out;
  decodeCodePage(text, std::strlen(text), kCodePageUtf8, out);
  return out;
}

AtomicFileWriter::AtomicFileWriter(std::u16string_view target) : target_(nativePath(target)) {}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

bool AtomicFileWriter::fail(const char *step)
{
  if (error_ == 0) {
    error_ = errno ? errno : EIO;
    step_ = step;
  }
  return false;
}

std::FILE *AtomicFileWriter::open()
{
  discard();
  error_ = 0;
  step_ = "";
  // Replacing a symbolic link's target, not the link itself.
  if (char *real = realpath(target_.c_str(), nullptr)) {
    target_ = real;
    std::free(real);
  }
  const std::size_t slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  std::string pattern = folder + "." + base + ".XXXXXX";
  errno = 0;
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    fail("create");
    return nullptr;
  }
  temp_ = pattern;
  // The new file gets the old file's permission bits, or the default ones for a new file.
  struct stat st {};
  mode_t mode;
  if (::stat(target_.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  file_ = fdopen(fd, "wb");
  if (!file_) {
    fail("create");
    ::close(fd);
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  return file_;
}

bool AtomicFileWriter::commit()
{
  if (!file_) return fail("create");
  errno = 0;
  if (std::ferror(file_)) fail("write");
  if (std::fflush(file_) != 0) fail("flush");
  if (fsync(fileno(file_)) != 0) fail("flush");
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) fail("close");
  if (error_ == 0 && std::rename(temp_.c_str(), target_.c_str()) != 0) fail("rename");
  if (error_ != 0) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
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
}

} // namespace vlm
