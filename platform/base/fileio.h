// Files by UTF-16 path: opening, reading, write time and size, and replacing a file safely.
// Paths are UTF-16 inside the system and native bytes at the operating system (nativepath.h).
#pragma once

#include "platform/base/nativepath.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vlm {

// Failures of our own beside errno values (negative, so never an errno); errorText names them.
constexpr int kErrorNotRegularFile = -1001; // a FIFO, device, socket or folder where a file belongs
constexpr int kErrorNameNotCarried = -1002; // a name that holds a character no file name can hold
constexpr int kErrorFolderLocked = -1003;   // the folder's lock stayed held by another for the whole wait

// A file time as the Windows FILETIME holds it: 100-nanosecond intervals since 1601-01-01 UTC,
// split into two 32-bit halves.
struct FileTime {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  bool operator==(const FileTime &) const = default;
};

// fopen of a UTF-16 path. The open never blocks (a FIFO is not waited on); for reading, only a
// regular file (or a symbolic link to one) is opened. error (optional) receives errno or one of
// the codes above on failure, 0 on success. "w" modes truncate only a regular file.
std::FILE *openFile(std::u16string_view path, const char *mode, int *error = nullptr);

// Flushes a folder's entries (a rename into it, a new name) to disk; true also where the file
// system cannot sync a folder. errno on failure.
bool syncFolder(const std::string &folder);

// The whole content of a regular file, read without blocking on the open. error as openFile.
bool readWholeFile(std::u16string_view path, std::string &bytes, int *error = nullptr);

// What a path names, following symbolic links.
enum class FileKind { missing, regular, folder, fifo, device, socket, other, unusableName };
FileKind fileKind(std::u16string_view path, std::uint64_t *size = nullptr);
// A word for a kind that is not a file ("a FIFO", "a device", ...), for messages.
std::u16string fileKindText(FileKind kind);

// True when the last part of path holds U+FFFD and its folder holds another file whose name is
// not UTF-8 but reads the same once its bad bytes are replaced by U+FFFD: the path may come from
// a decoding that lost those bytes (the file dialogs and dropped URLs decode names so), and
// would name the wrong file.
bool nameMayStandForAnother(std::u16string_view path);

// True for an existing regular file that has no write permission bit, or that this user may
// not write: a save over it replaces something the user marked read-only.
bool isReadOnlyFile(std::u16string_view path);

// The last-write time and size in bytes of a file. False (time zero, size 0) when the file
// cannot be read.
bool fileWriteTime(std::u16string_view path, FileTime &time, std::uint64_t *size = nullptr);

// The process's current folder (empty when it cannot be read).
std::u16string currentFolder();

// The text of an errno value ("No such file or directory") or of one of the codes above.
std::u16string errorText(int error);

// Makes a write over the file-size limit fail with EFBIG instead of ending the process; called
// once at program start.
void ignoreFileSizeSignal();

// Writes a file so that a failure never leaves it half-written and a save keeps what the user
// had:
// - Symbolic links are followed (a dangling one too): the link's target gets the new content.
// - Normally the content goes to a temporary file ".vlm~" + 5 characters beside the target, which
//   takes the old file's mode and owner and replaces the target by a rename after it was
//   flushed and synced; the folder is synced after the rename.
// - When the target has several hard links, its folder cannot be written, or its owner cannot be
//   given to the temporary file, the file is written in place: a copy of the old content is kept
//   in the per-user folder (savedCopyFolder) until the new content is complete and synced, and
//   put back when the write fails.
// - Temporary files of ours beside the target that no writer holds any more (left by a killed
//   save) are removed before a new one is made; ours are removed on every failure.
// Every failing step is reported through error() and failedStep().
class AtomicFileWriter {
public:
  explicit AtomicFileWriter(std::u16string_view target);
  ~AtomicFileWriter(); // discards the new content unless committed
  AtomicFileWriter(const AtomicFileWriter &) = delete;
  AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

  // Prepares the write; the stream to write the new content to, null on failure.
  std::FILE *open();
  // Completes the write: flushes and syncs the new content and puts it in place.
  bool commit();
  // Drops the new content: the temporary file goes, or the old content is put back in place.
  void discard();

  // errno (or one of the codes above) of the first failure, 0 when none; step names the failing
  // step ("name", "check", "lock", "create", "copy", "open", "write", "flush", "close", "rename",
  // "sync folder").
  int error() const { return error_; }
  const char *failedStep() const { return step_; }
  // After a write in place whose old content could not be put back: where the copy of the old
  // content stays (native path), else empty.
  const std::string &keptCopy() const { return keptCopy_; }
  // Whether open() chose to write in place.
  bool writesInPlace() const { return inPlace_; }

private:
  bool fail(const char *step, int error = 0);
  bool openInPlace();
  bool restoreOldContent();
  void closeAll();

  std::u16string given_;
  std::string target_;
  std::string temp_;
  std::string copy_; // the old content's copy while writing in place
  std::string keptCopy_;
  std::FILE *file_ = nullptr;
  int lockFd_ = -1;   // holds the temporary file's lock until it is renamed or removed
  int targetFd_ = -1; // the target, while writing in place
  int copyFd_ = -1;
  std::uint64_t oldSize_ = 0;
  bool inPlace_ = false;
  int error_ = 0;
  const char *step_ = "";
};

// The per-user folder that keeps the old content of a file written in place (native path):
// "$XDG_CACHE_HOME/velmora-lite/saved-copies", or under "$HOME/.cache".
std::string savedCopyFolder();
// Puts that folder elsewhere (native path; empty: back to the per-user cache folder). A portable
// copy keeps it in its own folder, so nothing of it is written to the home.
void setSavedCopyFolder(const std::string &folder);

// Test hook: called with a step name at each point of a save where a crash is worth testing
// ("created", "flushed", "synced", "renamed", "copied", "written in place"). Null in the program.
void setFileWriteStepHook(void (*hook)(const char *step));

} // namespace vlm
