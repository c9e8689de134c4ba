// Frames over a stream socket: an 8-byte payload length, then the payload. The engine's end is
// non-blocking and waits no longer than its patience lasts; the worker's end blocks. Writes never raise
// SIGPIPE (a worker that died is an answer, not a signal for the editor).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vlmengine {

using Deadline = std::chrono::steady_clock::time_point;
inline constexpr Deadline kNoDeadline = Deadline::max();

// How long a frame may take: until `deadline`, and while `more`, asked about once a second
// while waiting, says to go on.
struct Patience {
  Deadline deadline = kNoDeadline;
  std::function<bool()> more;
};

enum class FrameStatus { Ok, Closed, TimedOut, TooLarge };

// Sends one frame whose payload is `head` followed by `tail`.
FrameStatus sendFrame(int fd, std::string_view head, std::string_view tail, const Patience& patience = {});
// Receives one frame of at most `maxBytes` into `payload`.
FrameStatus receiveFrame(int fd, std::string& payload, uint64_t maxBytes, const Patience& patience = {});

}  // namespace vlmengine
