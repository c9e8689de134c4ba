// The process-wide change-set depth and the commits deferred to its end.
#include "platform/base/settings/storechangeset.h"

#include <mutex>
#include <utility>
#include <vector>

namespace vlm {

namespace {

struct Deferred {
  const void* owner;
  std::function<bool()> commit;
};

std::recursive_mutex& mutex()
{
  static std::recursive_mutex m;
  return m;
}

int depth = 0;
bool startupOpen = false;
std::vector<Deferred>& deferred()
{
  static std::vector<Deferred> list;
  return list;
}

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

} // namespace vlm
