// Memory room from the system's figures (Linux).
#include "platform/base/memoryroom.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace vlm {

namespace {

constexpr std::uint64_t kNeedPerFileByte = 5;

// A "Name: value kB" line of /proc/meminfo, in bytes; 0 when missing.
std::uint64_t memInfoValue(const std::string &text, const char *name)
{
  // The text gets a leading newline and the key starts with one, so a name matches only at a line
  // start.
  const std::string key = std::string("\n") + name + ":";
  const std::size_t at = ("\n" + text).find(key);
  if (at == std::string::npos) return 0;
  // The index into "\n"+text, plus key.size() - 1, lands just past the colon in text. std::stoull
  // skips the spaces and stops at " kB", so "MemTotal:   16 kB" gives 16384 bytes. A bad number
  // throws, and memoryRoom catches it.
  return std::stoull(text.substr(at + key.size() - 1)) * 1024;
}

std::uint64_t groupLimit()
{
  std::ifstream in("/sys/fs/cgroup/memory.max");
  std::string value;
  // A missing file, an empty value or "max" returns the largest value, which leaves the later
  // std::min unchanged.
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
    // An unparsable figure zeroes both values, and the test below then treats the figures as
    // unknown.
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

std::uint64_t documentMemoryNeed(std::uint64_t fileSize, std::uint64_t lineBreaks)
{
  constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  // Each product is checked before it is formed, so a huge size or count gives the largest value
  // instead of wrapping.
  if (fileSize > most / kNeedPerFileByte || lineBreaks > most / kNeedPerLine)
    return most;
  const std::uint64_t bytes = fileSize * kNeedPerFileByte, lines = lineBreaks * kNeedPerLine;
  // For example, 1000 bytes with 10 breaks need 5000 + 320 = 5320 bytes.
  return bytes > most - lines ? most : bytes + lines;
}

MemoryFit documentMemoryFit(std::uint64_t fileSize, const MemoryRoom &room) { return documentMemoryFit(fileSize, 0, room); }

MemoryFit documentMemoryFit(std::uint64_t fileSize, std::uint64_t lineBreaks, const MemoryRoom &room)
{
  const std::uint64_t need = documentMemoryNeed(fileSize, lineBreaks);
  // A file over the 32-bit limit is refused however much memory there is.
  if (fileSize > kLargestDocumentFile || need > room.total)
    return MemoryFit::cannotFit;
  return need > room.available ? MemoryFit::tight : MemoryFit::fits;
}

std::uint64_t fileLineBreaks(const std::string &path)
{
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return 0;
  std::vector<char> buffer(1 << 20);
  std::uint64_t breaks = 0;
  bool afterCr = false;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR)
      continue;
    // A read error or end of file stops the count, and the breaks counted so far are returned.
    if (got <= 0)
      break;
    const char *p = buffer.data(), *end = p + got;
    // A CR LF is one break: the LF after a CR adds none.
    if (afterCr && *p == '\n')
      ++p;
    for (; p < end; ++p) {
      const char *hit = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      const char *stop = hit ? hit : end;
      for (const char *q = static_cast<const char *>(std::memchr(p, '\r', static_cast<std::size_t>(stop - p))); q;
           q = static_cast<const char *>(std::memchr(q + 1, '\r', static_cast<std::size_t>(stop - q - 1))))
        ++breaks; // a CR, alone or before an LF
      if (!hit) {
        p = end;
        break;
      }
      // An LF at the buffer's start gets here only when the previous buffer did not end in CR,
      // because that case was skipped above. So it counts here, and hit[-1] is never read out of
      // range.
      if (hit == buffer.data() || hit[-1] != '\r')
        ++breaks; // an LF without its CR
      p = hit;
    }
    // A trailing CR is remembered so that an LF opening the next buffer is not counted again. For
    // example, "a\r" then "\nb" gives one break.
    afterCr = got > 0 && buffer[static_cast<std::size_t>(got) - 1] == '\r';
  }
  ::close(fd);
  return breaks;
}

} // namespace vlm
