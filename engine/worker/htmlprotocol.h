// What the engine and its HTML worker process say to each other over their socket: a request is
// a page's bytes with the check's options, an answer the messages the check made. Each is one
// frame: an 8-byte payload length, then the payload (native byte order: both ends are built
// together and run on one machine).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/checks/html/htmlcheck.h"
#include "engine/core/records.h"

namespace vlmengine {

// What the worker does with a request besides checking it; only tests ask for a fault: wait
// for ever, end at once, or work for ever.
enum class WorkerFault : int32_t { None = 0, Hang = 1, Die = 2, Spin = 3 };

struct HtmlRequest {
  std::string_view page;  // the JobText bytes (valid UTF-8 without NUL)
  HtmlCheckOptions options;
  int32_t errorsLeft = 0;   // what the job's collector still keeps of each kind
  int32_t othersLeft = 0;
  WorkerFault fault = WorkerFault::None;
};

struct HtmlAnswer {
  bool failed = false;  // the check threw (out of memory): nothing reliable was found
  int64_t dropped = 0;  // messages only counted
  std::vector<Message> messages;
};

// Frames hold at most this much (a page is at most kMaxJobTextBytes).
inline constexpr uint64_t kMaxFrameBytes = uint64_t(1) << 31;

// What a check of `request` can answer: at most the messages its caps still keep, and no more
// than its page can give rise to, each with a text of libtidy's length (kAnswerUnitsPerMessage
// UTF-16 units), plus what the texts quote of the page (an attribute's value, an element's name:
// all of it a few times over at most). The engine refuses a longer answer before it holds any of
// it; the worker keeps within it (boundAnswer).
inline constexpr size_t kAnswerUnitsPerMessage = 4096;
uint64_t answerMessagesBound(const HtmlRequest& request);
uint64_t answerBytesBound(const HtmlRequest& request);
// Keeps `answer` within those bounds: messages past the count are only counted, and should the
// texts still be too long, each longer than kAnswerUnitsPerMessage keeps its start and its end
// around a "…".
void boundAnswer(HtmlAnswer& answer, const HtmlRequest& request);

// A request's payload is its head followed by the page's bytes (sent as they lie, not copied);
// `request.page` points into `payload` after decoding.
std::string encodeRequestHead(const HtmlRequest& request);
std::optional<HtmlRequest> decodeRequest(std::string_view payload);
std::string encodeAnswer(const HtmlAnswer& answer);
std::optional<HtmlAnswer> decodeAnswer(std::string_view payload);

}  // namespace vlmengine
