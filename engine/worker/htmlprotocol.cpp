// The frames between the engine and its HTML worker process.
#include "engine/worker/htmlprotocol.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace vlmengine {

namespace {

// Each payload starts with one of these values; decoding rejects a payload that does not.
constexpr uint32_t kRequestMagic = 0x564c4851;  // "VLHQ"
constexpr uint32_t kAnswerMagic = 0x564c4841;   // "VLHA"

// Builds a payload by appending values in their native size and byte order, with nothing between
// fields, so both ends must agree on that layout.
class Writer {
 public:
  template <typename T>
  void put(T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    out_.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  void bytes(std::string_view text) {
    put(static_cast<uint64_t>(text.size()));
    out_.append(text);
  }
  // The count is in UTF-16 units, not bytes.
  void units(const std::u16string& text) {
    put(static_cast<uint64_t>(text.size()));
    out_.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Reads a payload; every read past its end fails, and the failure sticks.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  template <typename T>
  T get() {
    T value{};
    // This cannot wrap, since at_ never passes the end; a short read leaves at_ where it is and
    // returns a zero value.
    if (in_.size() - at_ < sizeof value) {
      ok_ = false;
      return value;
    }
    std::memcpy(&value, in_.data() + at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  std::string_view bytes() {
    const auto n = get<uint64_t>();
    // Comparing against the bytes left, not at_ + n, keeps a huge claimed count from overflowing.
    if (!ok_ || n > in_.size() - at_) {
      ok_ = false;
      return {};
    }
    const std::string_view text = in_.substr(at_, n);
    at_ += n;
    return text;
  }
  std::u16string units() {
    const auto n = get<uint64_t>();
    // Dividing the bytes left by two keeps n * 2 from overflowing; an odd last byte never counts
    // as a unit.
    if (!ok_ || n > (in_.size() - at_) / sizeof(char16_t)) {
      ok_ = false;
      return {};
    }
    std::u16string text(n, u'\0');
    std::memcpy(text.data(), in_.data() + at_, n * sizeof(char16_t));
    at_ += n * sizeof(char16_t);
    return text;
  }
  // Takes everything that is left and cannot fail, so the page has to be the last field.
  std::string_view rest() {
    const std::string_view text = in_.substr(at_);
    at_ = in_.size();
    return text;
  }
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == in_.size(); }

 private:
  std::string_view in_;
  size_t at_ = 0;
  bool ok_ = true;
};

// The answer's fixed part, and each message's besides its text's units.
constexpr uint64_t kAnswerHeadBytes = sizeof(uint32_t) + sizeof(int32_t) + sizeof(int64_t) + sizeof(uint64_t);
// Type, line, character, length, checker code, checker and original line, then the category and
// the unit count: 36 bytes. The head is 24: magic, failed flag, dropped count and message count.
constexpr uint64_t kMessageFixedBytes = 7 * sizeof(int32_t) + sizeof(uint32_t) + sizeof(uint64_t);
// Messages a page's bytes can give rise to: libtidy's and the engine's reports about the
// document as a whole, and a few for each byte at most.
constexpr uint64_t kMessagesForAnyPage = 1024;
constexpr uint64_t kMessagesPerPageByte = 16;
// How often the messages may quote the page's text in all (a srcset value, then its candidates).
constexpr uint64_t kQuotedPageCopies = 4;

// The bytes `answer` takes encoded.
uint64_t encodedBytes(const HtmlAnswer& answer) {
  // Follows encodeAnswer's layout field for field.
  uint64_t bytes = kAnswerHeadBytes;
  for (const Message& m : answer.messages) bytes += kMessageFixedBytes + m.text.size() * sizeof(char16_t);
  return bytes;
}

}  // namespace

uint64_t answerMessagesBound(const HtmlRequest& request) {
  // Negative counts left count as 0, and the sum is taken in 64 bits. Example: 100 errors and 50
  // others left on a 10-byte page give min(150, 1024 + 160) = 150.
  const uint64_t kept = static_cast<uint64_t>(std::max(request.errorsLeft, 0)) +
                        static_cast<uint64_t>(std::max(request.othersLeft, 0));
  return std::min(kept, kMessagesForAnyPage + kMessagesPerPageByte * request.page.size());
}

uint64_t answerBytesBound(const HtmlRequest& request) {
  // Each UTF-8 byte of the page is at most one UTF-16 unit in a text.
  return kAnswerHeadBytes +
         answerMessagesBound(request) * (kMessageFixedBytes + kAnswerUnitsPerMessage * sizeof(char16_t)) +
         kQuotedPageCopies * request.page.size() * sizeof(char16_t);
}

// First cuts the message count to the bound and adds the cut messages to `dropped`. Texts are
// shortened only if the answer is still over the byte bound.
void boundAnswer(HtmlAnswer& answer, const HtmlRequest& request) {
  const uint64_t most = answerMessagesBound(request);
  if (answer.messages.size() > most) {
    answer.dropped += static_cast<int64_t>(answer.messages.size() - most);
    answer.messages.resize(most);
  }
  if (encodedBytes(answer) <= answerBytesBound(request)) return;
  // Head, ellipsis and tail together make kAnswerUnitsPerMessage units.
  constexpr size_t kHead = kAnswerUnitsPerMessage / 2, kTail = kAnswerUnitsPerMessage - kHead - 1;
  auto lowSurrogate = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
  for (Message& m : answer.messages) {
    if (m.text.size() <= kAnswerUnitsPerMessage) continue;
    size_t head = kHead, tail = m.text.size() - kTail;
    // If the first unit dropped is a low surrogate, the head would end with its high one, so that
    // unit goes too. If the tail would start on a low surrogate, it starts one later. Both moves
    // only shorten the text.
    if (lowSurrogate(m.text[head])) --head;  // never half a pair
    if (lowSurrogate(m.text[tail])) ++tail;
    m.text = m.text.substr(0, head) + u'\u2026' + m.text.substr(tail);
  }
}

// Writes everything but the page. The caller can send the page as sendFrame's tail, and
// decodeRequest reads it as the rest of the payload.
std::string encodeRequestHead(const HtmlRequest& request) {
  Writer w;
  w.put(kRequestMagic);
  w.put(request.options.maxErrors);
  w.put(static_cast<int32_t>(request.options.styleMessages));
  w.put(request.options.accessibilityLevel);
  w.put(request.errorsLeft);
  w.put(request.othersLeft);
  w.put(static_cast<int32_t>(request.fault));
  w.put(static_cast<uint64_t>(request.options.checkerOptions.size()));
  for (const auto& [name, value] : request.options.checkerOptions) {
    w.bytes(name);
    w.bytes(value);
  }
  return w.take();
}

std::optional<HtmlRequest> decodeRequest(std::string_view payload) {
  Reader r(payload);
  HtmlRequest request;
  if (r.get<uint32_t>() != kRequestMagic) return std::nullopt;
  request.options.maxErrors = r.get<int32_t>();
  request.options.styleMessages = r.get<int32_t>() != 0;
  request.options.accessibilityLevel = r.get<int32_t>();
  request.errorsLeft = r.get<int32_t>();
  request.othersLeft = r.get<int32_t>();
  request.fault = static_cast<WorkerFault>(r.get<int32_t>());
  const auto count = r.get<uint64_t>();
  // Each pair takes at least 16 bytes, so a count larger than the payload can hold stops at the
  // first short read.
  for (uint64_t i = 0; r.ok() && i < count; ++i) {
    const std::string_view name = r.bytes();
    const std::string_view value = r.bytes();
    request.options.checkerOptions.emplace_back(std::string(name), std::string(value));
  }
  request.page = r.rest();
  // A short read anywhere rejects the whole request; the page may be empty.
  if (!r.ok()) return std::nullopt;
  return request;
}

// The layout here must match encodedBytes and decodeAnswer.
std::string encodeAnswer(const HtmlAnswer& answer) {
  Writer w;
  w.put(kAnswerMagic);
  w.put(static_cast<int32_t>(answer.failed));
  w.put(answer.dropped);
  w.put(static_cast<uint64_t>(answer.messages.size()));
  for (const Message& m : answer.messages) {
    w.put(m.type);
    w.put(m.line);
    w.put(m.character);
    w.put(m.length);
    w.put(m.checkerCode);
    w.put(static_cast<int32_t>(m.checker));
    w.put(m.originalLine);
    w.put(m.category);
    w.units(m.text);
  }
  return w.take();
}

std::optional<HtmlAnswer> decodeAnswer(std::string_view payload) {
  Reader r(payload);
  HtmlAnswer answer;
  if (r.get<uint32_t>() != kAnswerMagic) return std::nullopt;
  answer.failed = r.get<int32_t>() != 0;
  answer.dropped = r.get<int64_t>();
  const auto count = r.get<uint64_t>();
  // Each message takes at least 44 bytes, so a count larger than the payload can hold stops at the
  // first short read.
  for (uint64_t i = 0; r.ok() && i < count; ++i) {
    Message m;
    m.type = r.get<int32_t>();
    m.line = r.get<int32_t>();
    m.character = r.get<int32_t>();
    m.length = r.get<int32_t>();
    m.checkerCode = r.get<int32_t>();
    m.checker = static_cast<Checker>(r.get<int32_t>());
    m.originalLine = r.get<int32_t>();
    m.category = r.get<uint32_t>();
    m.text = r.units();
    answer.messages.push_back(std::move(m));
  }
  // Unlike a request, an answer with bytes left over after its last message is rejected.
  if (!r.ok() || !r.atEnd()) return std::nullopt;
  return answer;
}

}  // namespace vlmengine
