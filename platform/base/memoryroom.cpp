// Memory room from the system's figures (Linux).
#include "platform/base/memoryroom.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>
#include <sys/resource.h>

namespace vlm {

namespace {

constexpr std::uint64_t kNeedPerFileByte = 5;

// A "Name: value kB" line of /proc/meminfo, in bytes; 0 when missing.
std::uint64_t memInfoValue(const std::string &text, const char *name)
{
  const std::string key = std::string("\n") + name + ":";
  const std::size_t at = ("\n" + text).find(key);
  if (at == std::string::npos) return 0;
  return std::stoull(text.substr(at + key.size() - 1)) * 1024;
}

std::uint64_t groupLimit()
{
  std::ifstream in("/sys/fs/cgroup/memory.max");
  std::string value;
  if (!(in >> value) || value.empty() || value == "max") return std::numeric_limits<std::uint64_t>::max();
  try {
    return std::stoull(value);
  } catch (...) {
    return std::numeric_limits<std::uint64_t>::max();
  }
}

} // namespace

MemoryRoom memoryRoom()
{
  MemoryRoom room;
  std::ifstream in("/proc/meminfo");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    room.available = memInfoValue(text, "MemAvailable");
    room.total = memInfoValue(text, "MemTotal") + memInfoValue(text, "SwapTotal");
  } catch (...) {
    room = {};
  }
  if (room.total == 0) // figures unknown: nothing is refused on their account
    room.available = room.total = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t cap = groupLimit();
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    cap = std::min<std::uint64_t>(cap, limit.rlim_cur);
  room.total = std::min(room.total, cap);
  room.available = std::min(room.available, cap);
  return room;
}

std::uint64_t documentMemoryNeed(std::uint64_t fileSize)
{
  return fileSize > std::numeric_limits<std::uint64_t>::max() / kNeedPerFileByte
           ? std::numeric_limits<std::uint64_t>::max()
           : fileSize * kNeedPerFileByte;
}

MemoryFit documentMemoryFit(std::uint64_t fileSize, const MemoryRoom &room)
{
  const std::uint64_t need = documentMemoryNeed(fileSize);
  if (fileSize > kLargestDocumentFile || need > room.total)
    return MemoryFit::cannotFit;
  return need > room.available ? MemoryFit::tight : MemoryFit::fits;
}

} // namespace vlm
