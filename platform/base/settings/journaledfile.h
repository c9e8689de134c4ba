// A settings store file kept in memory with the changes made since it was last written. Writing
// takes the file's lock, reads the file again when another process has replaced it, applies this
// process's changes once more on top (so their values, deletions and renames win and everything
// else the other process wrote stays) and replaces the file whole.
//
// A file that cannot be read (no permission, not a regular file) is never written over: the
// program runs on the defaults and changes stay in memory. A damaged file (unreadable lines, keys
// nested too deep, above the size limit) is kept beside it as "<name>.bad" when it is next written.
#pragma once

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/base/settings/storefile.h"

namespace vlm {

template <class Model>
class JournaledFile {
public:
  // A change returns 0 when it applied; anything else leaves the model as it was.
  using Change = std::function<long(Model&)>;

  JournaledFile(std::string path, mode_t mode, bool makeFolders)
      : path_(std::move(path)), mode_(mode), makeFolders_(makeFolders)
  {
  }
  virtual ~JournaledFile() = default;
  JournaledFile(const JournaledFile&) = delete;
  JournaledFile& operator=(const JournaledFile&) = delete;

  const std::string& path() const { return path_; }
  bool hasChanges() const { return !journal_.empty(); }
  // The file exists but could not be read; it is not written while this holds.
  bool unreadable() const { return unreadable_; }
  const std::string& problem() const { return problem_; }
  // The file was refused as too large (it is moved aside at the next write).
  bool tooLarge() const { return moveAside_; }

protected:
  // Fills model from the file's bytes; the number of damaged entries.
  virtual size_t parse(std::string_view bytes, Model& model) = 0;
  virtual std::string format(const Model& model) = 0;
  // Called (under the lock) with a description whenever a read finds a new problem.
  virtual void problemFound(const std::string& text, bool damaged) = 0;

  // Brings the model up to the file on disk, when that has changed, keeping this process's
  // changes on top. The caller holds mutex_.
  void refresh()
  {
    FileSignature now;
    const bool exists = currentSignature(path_, now);
    if (loaded_ && exists == haveSignature_ && (!exists || now == signature_)) return;
    reload();
  }

  // Applies a change and keeps it for the next write. The caller holds mutex_.
  long apply(Change change)
  {
    refresh();
    const long r = change(model_);
    if (r == 0) journal_.push_back(std::move(change));
    return r;
  }

  // One locked read-merge-write; true when the file holds this process's changes afterwards (or
  // nothing was to be written, or the file is not to be written over). The caller holds mutex_.
  bool commitLocked(std::string* error)
  {
    if (journal_.empty() && damagedOriginal_.empty() && !moveAside_) return true;
    StoreFileLock lock(path_, makeFolders_);
    lockBusy_ = lock.busy();
    if (!lock.locked()) {
      if (error) *error = lock.busy() ? storeLockBusyText(path_, lock.waitedMs()) : "Cannot lock \"" + path_ + "\"";
      return false;
    }
    refresh();
    if (unreadable_ && !everRead_) {
      journal_.clear(); // never written over; the changes live for this run only
      return true;
    }
    if (unreadable_) { // it was readable before: the changes wait until it is again
      if (error) *error = problem_;
      loaded_ = false;
      return false;
    }
    removeStaleTemporaries(path_);
    bool ok = true;
    if (moveAside_) {
      if (currentSignature(path_, signature_) && signature_ == asideSignature_)
        ok = std::rename(path_.c_str(), (path_ + ".bad").c_str()) == 0;
      if (!ok && error) *error = "Cannot keep \"" + path_ + "\" as \"" + path_ + ".bad\"";
      if (ok) moveAside_ = false;
    } else if (!damagedOriginal_.empty()) {
      ok = writeFileAtomic(path_ + ".bad", damagedOriginal_, 0600, false, error);
      if (ok) damagedOriginal_.clear();
    }
    ok = ok && writeFileAtomic(path_, format(model_), mode_, makeFolders_, error);
    if (ok) journal_.clear();
    haveSignature_ = currentSignature(path_, signature_);
    loaded_ = ok; // after a failure the next access reads the file again
    return ok;
  }

  // Tells whether the file could be locked for writing (without writing it or waiting): a lock
  // another process holds now counts, as the change then waits for the next write.
  bool writable() const
  {
    StoreFileLock lock(path_, makeFolders_, 0);
    return lock.locked() || lock.busy();
  }
  // The last write found the file locked by another holder for the whole wait.
  bool lockBusy() const { return lockBusy_; }

  std::mutex mutex_;
  Model model_{};

private:
  void reload()
  {
    loaded_ = true;
    model_ = Model{};
    damagedOriginal_.clear();
    std::string bytes;
    std::string error;
    const FileReadResult result = readWholeFile(path_, bytes, &signature_, &error, kStoreFileSizeLimit);
    haveSignature_ = result == FileReadResult::ok;
    unreadable_ = false;
    if (result == FileReadResult::ok || result == FileReadResult::missing) everRead_ = true;
    if (result == FileReadResult::ok) {
      moveAside_ = false;
      const size_t damaged = parse(bytes, model_);
      if (damaged > 0) {
        damagedOriginal_ = std::move(bytes);
        note("The settings file \"" + path_ + "\" is damaged: " + std::to_string(damaged) +
                 " entries could not be read and were skipped. The file as it was is kept as \"" + path_ +
                 ".bad\" when the settings are next written.",
             true);
      }
    } else if (result == FileReadResult::refused && currentSignature(path_, signature_) && isRegular()) {
      // Too large to be a settings file of ours: taken as damaged and moved aside, not read.
      haveSignature_ = true;
      moveAside_ = true;
      asideSignature_ = signature_;
      note(error + ". It is taken as damaged and kept as \"" + path_ +
               ".bad\" when the settings are next written; the defaults are used.",
           true);
    } else if (result != FileReadResult::missing) {
      unreadable_ = true;
      haveSignature_ = currentSignature(path_, signature_);
      note(everRead_ ? error + ". The settings are not written over it until it can be read again."
                     : error + ". The program runs with the default settings and does not write them until "
                               "this is fixed.",
           false);
    }
    for (auto& change : journal_) change(model_);
  }

  bool isRegular() const;
  void note(const std::string& text, bool damaged)
  {
    if (text == problem_) return; // said once
    problem_ = text;
    problemFound(text, damaged);
  }

  std::string path_;
  mode_t mode_;
  bool makeFolders_;
  bool loaded_ = false;
  FileSignature signature_;
  bool haveSignature_ = false;
  std::vector<Change> journal_;
  std::string damagedOriginal_;
  bool moveAside_ = false;
  FileSignature asideSignature_;
  bool unreadable_ = false;
  bool everRead_ = false;
  bool lockBusy_ = false;
  std::string problem_;
};

bool isRegularFile(const std::string& path);

template <class Model>
bool JournaledFile<Model>::isRegular() const
{
  return isRegularFile(path_);
}

} // namespace vlm
