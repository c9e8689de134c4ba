// Files by UTF-16 path: opening, write time and size, and replacing a file safely.
// Paths are UTF-16 inside the system and UTF-8 at the operating system.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vlm {

// A file time as the Windows FILETIME holds it: 100-nanosecond intervals since 1601-01-01 UTC,
// split into two 32-bit halves.
struct FileTime {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  bool operator==(const FileTime &) const = default;
};

// The UTF-8 form of a UTF-16 path for the operating system.
std::string nativePath(std::u16string_view path);

// fopen of a UTF-16 path; error (optional) receives errno on failure, 0 on success.
std::FILE *openFile(std::u16string_view path, const char *mode, int *error = nullptr);

// The last-write time and size in bytes of a file. False (time zero, size 0) when the file
// cannot be read.
bool fileWriteTime(std::u16string_view path, FileTime &time, std::uint64_t *size = nullptr);

// The text of an errno value ("No such file or directory").
std::u16string errorText(int error);

// Writes a file by creating a temporary file in the target's folder and renaming it over the
// target when everything was written, so a failed write leaves the old file intact. The new file
// keeps the old one's permission bits. Every failing step is reported through error().
class AtomicFileWriter {
public:
  explicit AtomicFileWriter(std::u16string_view target);
  ~AtomicFileWriter(); // discards the temporary file unless committed
  AtomicFileWriter(const AtomicFileWriter &) = delete;
  AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

  // Creates the temporary file; null on failure.
  std::FILE *open();
  // Flushes, syncs and closes the temporary file and renames it over the target.
  bool commit();
  // Closes and removes the temporary file.
  void discard();

  // errno of the first failure, 0 when none; step names the failing step ("create", "write",
  // "flush", "close", "rename").
  int error() const { return error_; }
  const char *failedStep() const { return step_; }

private:
  bool fail(const char *step);

  std::string target_;
  std::string temp_;
  std::FILE *file_ = nullptr;
  int error_ = 0;
  const char *step_ = "";
};

} // namespace vlm
