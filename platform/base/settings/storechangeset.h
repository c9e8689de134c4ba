// Change sets of the settings store files: while one is open, changes to a registry hive or a
// portable ini file stay in memory and are written, each file once, when the outermost set ends
// (or at an idle flush). A set groups what belongs together (a settings load or save, the file
// types, the shut-down, a key's changes until it is closed and flushed), so a file is replaced once
// per batch instead of once per value, and a crash loses at most the set in progress.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vlm {

void beginStoreChangeSet();
// Ends one set; when it was the outermost, runs every deferred commit. False when one failed
// (always true while an outer set is still open).
bool endStoreChangeSet();
bool storeChangeSetOpen();

// Runs commit when the outermost set ends (or at flushStoreChanges). owner identifies the file or
// store: one commit per owner is kept. An owner that goes away first cancels its commit.
void deferStoreCommit(const void* owner, std::function<bool()> commit);
// Forgets owner's deferred and kept commits (the owner goes away).
void cancelStoreCommit(const void* owner);

// A commit that failed (its file stayed locked, say) while its owner keeps the changes in memory:
// retry writes them, reason says why they are not on disk. One per owner; the owner's next
// successful write forgets it (forgetUnsavedStoreCommit). Only saveStoreChangesAtExit runs it, so
// a stuck file costs no wait at idle time.
void keepUnsavedStoreCommit(const void* owner, std::function<bool()> retry, std::string reason);
void forgetUnsavedStoreCommit(const void* owner);
// From here on the writes are the program's last (its shut-down and what follows it): a lock
// found stuck earlier is waited for in full once more, and a write that fails is not said to be
// kept, as the program's end reports what is not saved. Until saveStoreChangesAtExit.
void beginLastStoreWrites();
bool storeWritesAreLast();
// The end of the run: ends the start-up set and runs every deferred and every kept commit once
// more. The reasons of the changes that are still not on disk; empty when everything is written.
std::vector<std::string> saveStoreChangesAtExit();
bool storeChangesPending();
// Runs the deferred commits now, whatever sets are open (the idle flush). False when one failed.
bool flushStoreChanges();

// The set from the program's start to its first idle call: begun once, ended (at most once) by
// whichever of the first idle call and the end of the run comes first.
void beginStartupChangeSet();
bool endStartupChangeSet();

// One set for a scope.
class StoreChangeSet {
public:
  StoreChangeSet() { beginStoreChangeSet(); }
  ~StoreChangeSet()
  {
    if (open_) endStoreChangeSet();
  }
  StoreChangeSet(const StoreChangeSet&) = delete;
  StoreChangeSet& operator=(const StoreChangeSet&) = delete;
  // Ends the set now; its result.
  bool end()
  {
    if (!open_) return true;
    open_ = false;
    return endStoreChangeSet();
  }

private:
  bool open_ = true;
};

} // namespace vlm
