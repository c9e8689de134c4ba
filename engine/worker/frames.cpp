// Frames over a stream socket, with a deadline on the engine's end.
#include "engine/worker/frames.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdint>

namespace vlmengine {

namespace {

// Waits until `fd` can be read or written; false when patience ran out first.
bool waitFor(int fd, short events, const Patience& patience) {
  using namespace std::chrono;
  for (;;) {
    int timeout = -1;
    if (patience.deadline != kNoDeadline) {
      // Rounds up, so 0.4 ms still left gives a 1 ms poll rather than 0; nothing left ends the
      // wait. The clamp fits the int that poll takes.
      const auto left = ceil<milliseconds>(patience.deadline - steady_clock::now());
      if (left.count() <= 0) return false;
      timeout = static_cast<int>(std::min<int64_t>(left.count(), INT_MAX));
    }
    // With a `more` callback each poll lasts at most 1000 ms, including when there is no deadline
    // (-1), so the callback is asked about once a second.
    if (patience.more && (timeout < 0 || timeout > 1000)) timeout = 1000;
    pollfd p{fd, events, 0};
    const int n = poll(&p, 1, timeout);
    if (n > 0) return true;  // ready, or an error or hang-up the next call reports
    // Errors other than EINTR count as ready, so the caller's next sendmsg or recv reports them;
    // EINTR just polls again.
    if (n < 0 && errno != EINTR) return true;
    // A plain timeout loops back, and the next pass sees that the deadline has passed.
    if (n == 0 && patience.more && !patience.more()) return false;
  }
}

}  // namespace

FrameStatus sendFrame(int fd, std::string_view head, std::string_view tail, const Patience& patience) {
  const uint64_t length = head.size() + tail.size();
  // The length prefix is its own part, in native byte order, so prefix, head and tail go out in
  // one sendmsg without being copied together.
  iovec parts[3] = {{const_cast<uint64_t*>(&length), sizeof length},
                    {const_cast<char*>(head.data()), head.size()},
                    {const_cast<char*>(tail.data()), tail.size()}};
  size_t first = 0;
  while (first < 3) {
    // Empty parts, such as an empty tail, are skipped; the loop ends once all three are used up.
    if (parts[first].iov_len == 0) {
      ++first;
      continue;
    }
    msghdr message{};
    message.msg_iov = parts + first;
    message.msg_iovlen = 3 - first;
    // MSG_NOSIGNAL turns a dead peer into EPIPE, reported below as Closed, instead of SIGPIPE.
    const ssize_t sent = sendmsg(fd, &message, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (!waitFor(fd, POLLOUT, patience)) return FrameStatus::TimedOut;
        continue;
      }
      return FrameStatus::Closed;
    }
    // Skips every part that was sent whole and moves into the one sent partly. Example: parts of
    // 8, 100 and 50 bytes, 20 sent: first becomes 1 and the head part resumes at offset 12 with 88
    // bytes left.
    auto left = static_cast<size_t>(sent);
    while (first < 3 && left >= parts[first].iov_len) left -= parts[first++].iov_len;
    if (first < 3) {
      parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + left;
      parts[first].iov_len -= left;
    }
  }
  return FrameStatus::Ok;
}

namespace {

FrameStatus receiveAll(int fd, char* into, size_t size, const Patience& patience) {
  while (size > 0) {
    const ssize_t got = recv(fd, into, size, 0);
    if (got > 0) {
      into += got;
      size -= static_cast<size_t>(got);
      continue;
    }
    // A zero-byte recv means the peer closed, even in the middle of a frame.
    if (got == 0) return FrameStatus::Closed;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!waitFor(fd, POLLIN, patience)) return FrameStatus::TimedOut;
      continue;
    }
    return FrameStatus::Closed;
  }
  return FrameStatus::Ok;
}

}  // namespace

FrameStatus receiveFrame(int fd, std::string& payload, uint64_t maxBytes, const Patience& patience) {
  uint64_t length = 0;
  FrameStatus status = receiveAll(fd, reinterpret_cast<char*>(&length), sizeof length, patience);
  if (status != FrameStatus::Ok) return status;
  // The claimed length is checked before anything is allocated.
  if (length > maxBytes) return FrameStatus::TooLarge;
  // The buffer grows with the bytes that came, never to a length only claimed: at most twice
  // what arrived, from a first step of 64 KiB.
  payload.clear();
  uint64_t got = 0;
  while (got < length) {
    // Example for a 1 MiB payload: steps of 64, 64, 128, 256 and 512 KiB.
    const uint64_t step = std::min(length - got, std::max<uint64_t>(got, 64 * 1024));
    payload.resize(got + step);
    status = receiveAll(fd, payload.data() + got, step, patience);
    if (status != FrameStatus::Ok) return status;
    got += step;
  }
  return FrameStatus::Ok;
}

}  // namespace vlmengine
