// Whole-file reads, atomic replacement and the advisory lock shared by every settings store file.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace vlm {

// Identity of one version of a file on disk; a replacement by rename always changes the inode.
struct FileSignature {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  long long modifiedNs = 0;
  bool operator==(const FileSignature&) const = default;
};

enum class FileReadResult { ok, missing, failed };

// Reads the whole file at path (UTF-8 path). A missing file is no failure. error gets the reason.
FileReadResult readWholeFile(const std::string& path, std::string& bytes, FileSignature* signature,
                             std::string* error);
// Signature of the file now on disk; false when there is none.
bool currentSignature(const std::string& path, FileSignature& signature);

// Writes bytes to a unique temporary file in the target's folder, flushes it to disk and renames it
// over path, so readers see either the old or the new file, never a torn one. The new file gets
// mode. With makeFolders the missing folders above path are created with mode 0700.
bool writeFileAtomic(const std::string& path, std::string_view bytes, mode_t mode, bool makeFolders,
                     std::string* error);

// Exclusive advisory lock (flock) on the side file "<path>.lock", held for a read-merge-write or a
// whole-file update so that two processes never interleave. Released by the destructor.
class StoreFileLock {
public:
  explicit StoreFileLock(const std::string& path, bool makeFolders = false);
  ~StoreFileLock();
  StoreFileLock(const StoreFileLock&) = delete;
  StoreFileLock& operator=(const StoreFileLock&) = delete;
  bool locked() const { return fd_ >= 0; }

private:
  int fd_ = -1;
};

// The folder part of a path ("." when it has none).
std::string folderOf(const std::string& path);
// Creates path and its missing parents with mode; true when the folder exists afterwards.
bool makeFolderTree(const std::string& path, mode_t mode);

} // namespace vlm
