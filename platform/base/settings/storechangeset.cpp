// The process-wide change-set depth and the commits deferred to its end.
#include "platform/base/settings/storechangeset.h"

#include "platform/base/settings/storefile.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace vlm {

namespace {

// One pending write per owner. deferStoreCommit replaces the commit in place, so the list never
// holds two entries for the same owner pointer.
struct Deferred {
  const void* owner;
  std::function<bool()> commit;
};

// Recursive, so the same thread may lock it again. Every piece of shared state in this file is
// read and changed only under it.
std::recursive_mutex& mutex()
{
  static std::recursive_mutex m;
  return m;
}

// A failed commit whose changes are still held in memory. Only saveStoreChangesAtExit runs retry;
// reason is what it reports when retry fails once more.
struct Unsaved {
  const void* owner;
  std::function<bool()> retry;
  std::string reason;
};

std::vector<Unsaved>& unsaved()
{
  static std::vector<Unsaved> list;
  return list;
}

// The nesting count of open sets. endStoreChangeSet never lets it drop below zero.
int depth = 0;
// Guards the start-up set so that it is begun at most once and ended at most once.
bool startupOpen = false;
bool lastWrites = false;
std::vector<Deferred>& deferred()
{
  static std::vector<Deferred> list;
  return list;
}

// The whole list is taken under the lock and run after the lock is released. A commit can
// therefore defer or cancel without deadlock, and anything it adds waits for the next run. The
// commit is called before ok is tested, so every commit runs even after an earlier one fails.
bool runDeferred()
{
  std::vector<Deferred> now;
  {
    std::lock_guard guard(mutex());
    now.swap(deferred());
  }
  bool ok = true;
  for (auto& d : now) ok = d.commit() && ok;
  return ok;
}

} // namespace

void beginStoreChangeSet()
{
  std::lock_guard guard(mutex());
  ++depth;
}

// Example: with two nested sets, depth is 2. The inner end leaves 1 and returns true without
// writing. The outer end reaches 0 and runs the deferred commits. An unmatched end at depth 0 also
// runs them.
bool endStoreChangeSet()
{
  {
    std::lock_guard guard(mutex());
    if (depth > 0) --depth;
    if (depth > 0) return true;
  }
  return runDeferred();
}

bool storeChangeSetOpen()
{
  std::lock_guard guard(mutex());
  return depth > 0;
}

void deferStoreCommit(const void* owner, std::function<bool()> commit)
{
  std::lock_guard guard(mutex());
  for (auto& d : deferred())
    if (d.owner == owner) {
      d.commit = std::move(commit);
      return;
    }
  deferred().push_back({owner, std::move(commit)});
}

void cancelStoreCommit(const void* owner)
{
  std::lock_guard guard(mutex());
  std::erase_if(deferred(), [&](const Deferred& d) { return d.owner == owner; });
  std::erase_if(unsaved(), [&](const Unsaved& u) { return u.owner == owner; });
}

void keepUnsavedStoreCommit(const void* owner, std::function<bool()> retry, std::string reason)
{
  std::lock_guard guard(mutex());
  for (auto& u : unsaved())
    if (u.owner == owner) {
      u.retry = std::move(retry);
      u.reason = std::move(reason);
      return;
    }
  unsaved().push_back({owner, std::move(retry), std::move(reason)});
}

void forgetUnsavedStoreCommit(const void* owner)
{
  std::lock_guard guard(mutex());
  std::erase_if(unsaved(), [&](const Unsaved& u) { return u.owner == owner; });
}

bool storeChangesPending()
{
  std::lock_guard guard(mutex());
  return !deferred().empty();
}

bool flushStoreChanges() { return runDeferred(); }

void beginStartupChangeSet()
{
  {
    std::lock_guard guard(mutex());
    if (startupOpen) return;
    startupOpen = true;
  }
  beginStoreChangeSet();
}

bool endStartupChangeSet()
{
  {
    std::lock_guard guard(mutex());
    if (!startupOpen) return true;
    startupOpen = false;
  }
  return endStoreChangeSet();
}

void beginLastStoreWrites()
{
  forgetStuckStoreLocks();
  std::lock_guard guard(mutex());
  lastWrites = true;
}

bool storeWritesAreLast()
{
  std::lock_guard guard(mutex());
  return lastWrites;
}

// lastWrites is set before the start-up set ends, so commits that run from here see the
// final-write mode. It is reset before returning.
std::vector<std::string> saveStoreChangesAtExit()
{
  {
    std::lock_guard guard(mutex());
    lastWrites = true;
  }
  // When the start-up set was the outermost open set, ending it already runs the deferred list.
  endStartupChangeSet();
  // Each owner is tried once: its deferred commit, else its kept one.
  std::vector<Deferred> now;
  {
    std::lock_guard guard(mutex());
    now.swap(deferred());
    for (const auto& u : unsaved())
      if (std::none_of(now.begin(), now.end(), [&](const Deferred& d) { return d.owner == u.owner; }))
        now.push_back({u.owner, u.retry});
  }
  // A commit that fails keeps itself again, with its new reason.
  for (auto& d : now)
    if (d.commit()) forgetUnsavedStoreCommit(d.owner);
  // What is left in unsaved after the pass: the owners whose commit or retry failed again.
  std::vector<std::string> reasons;
  std::lock_guard guard(mutex());
  for (const auto& u : unsaved()) reasons.push_back(u.reason);
  lastWrites = false;
  return reasons;
}

} // namespace vlm
