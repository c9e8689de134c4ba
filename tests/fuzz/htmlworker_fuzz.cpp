// Fuzz target: the HTML worker's side in this process: the engine library's worker entry point
// answers one request over a socket pair, as in the worker program (request decoding, libtidy
// with the request's options, the engine's own HTML checks, the answer's encoding). The answer
// must decode, keep within what the request's page can give rise to, and place every message
// inside the page.
//
// The first byte picks the input's form. Bit 7 set: the rest is a request's payload as the
// engine sends it (its test fault is cleared: a worker told to hang or end is no finding).
// Otherwise the rest is a page, built into a request here: bits 0-1 the accessibility level,
// bit 2 errors only (no warnings or comments), bit 3 small caps (2 errors shown by libtidy, 3 of
// each kind kept), bit 4 checker options first ("name value" lines up to a NUL byte).
#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/vlmengineapi.h"
#include "engine/worker/frames.h"
#include "engine/worker/htmlprotocol.h"
#include "fuzzsupport.h"

namespace api = vlm::engineapi;
using namespace vlmengine;

namespace {

using Serve = int (*)(int, int);

Serve serveEntry() {
  static const Serve serve = [] {
    const std::string path = std::string(VLM_BIN_DIR) + "/" + api::kLibraryFileNames[0];
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) std::abort();
    auto entry = reinterpret_cast<Serve>(dlsym(module, "vlmServeHtmlWorker"));
    if (!entry) std::abort();
    return entry;
  }();
  return serve;
}

// Where the test fault sits in a request's payload: the one byte a fault changes.
size_t faultOffset() {
  static const size_t offset = [] {
    HtmlRequest plain, faulty;
    faulty.fault = WorkerFault::Die;
    const std::string a = encodeRequestHead(plain), b = encodeRequestHead(faulty);
    size_t at = 0;
    while (at < a.size() && a[at] == b[at]) ++at;
    if (at == a.size()) std::abort();
    return at - at % sizeof(int32_t);
  }();
  return offset;
}

// The request's payload for a structured input.
std::string buildRequest(uint8_t selector, std::string_view rest) {
  HtmlRequest request;
  request.options.accessibilityLevel = selector & 3;
  request.options.styleMessages = (selector & 4) == 0;
  request.errorsLeft = (selector & 8) ? 3 : 1000;
  request.othersLeft = (selector & 8) ? 3 : 10000;
  if (selector & 8) request.options.maxErrors = 2;
  if (selector & 16) {
    const size_t end = rest.find('\0');
    std::string_view options = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    while (!options.empty()) {
      const size_t lineEnd = options.find('\n');
      std::string_view line = options.substr(0, lineEnd);
      options = lineEnd == std::string_view::npos ? std::string_view() : options.substr(lineEnd + 1);
      const size_t blank = line.find(' ');
      request.options.checkerOptions.emplace_back(std::string(line.substr(0, blank)),
                                                  blank == std::string_view::npos ? "" : std::string(line.substr(blank + 1)));
    }
  }
  return encodeRequestHead(request).append(rest);
}

// The most lines a page's bytes can have (every CR and every LF ending one).
int32_t mostLines(std::string_view page) {
  int64_t ends = 1;
  for (char c : page) ends += (c == '\n' || c == '\r');
  return static_cast<int32_t>(std::min<int64_t>(ends, INT32_MAX));
}

}  // namespace

// libtidy itself loses the attributes of an XML declaration it cannot finish reading (input-xml,
// "<?xml version='1.0>"), and with them the nodes it made meanwhile: a few hundred bytes the
// worker process never gets back, and no fault of the engine's. Any other leak is reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:prvTidyNewAttribute\nleak:prvTidytmbstrndup\nleak:prvTidyNewNode\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Serve serve = serveEntry();
  const uint8_t selector = size > 0 ? data[0] : 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
  std::string payload;
  if (selector & 0x80) {
    payload.assign(rest);
    if (payload.size() >= faultOffset() + sizeof(int32_t)) std::memset(payload.data() + faultOffset(), 0, sizeof(int32_t));
  } else {
    payload = buildRequest(selector, rest);
  }
  const std::optional<HtmlRequest> request = decodeRequest(payload);
  if (!(selector & 0x80) && !request) std::abort();  // a request built here always decodes

  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
  int served = -1;
  std::thread worker([&] {
    served = serve(ends[1], -1);
    close(ends[1]);  // as the worker process's end would be when it ends
  });
  std::string hello, answerBytes;
  if (receiveFrame(ends[0], hello, 16) != FrameStatus::Ok || hello != "ready") std::abort();
  // The worker reads the whole request before it answers, so it can be sent at once.
  const FrameStatus sent = sendFrame(ends[0], payload, {});
  shutdown(ends[0], SHUT_WR);
  const FrameStatus answered = sent == FrameStatus::Ok ? receiveFrame(ends[0], answerBytes, kMaxFrameBytes)
                                                       : FrameStatus::Closed;
  worker.join();
  close(ends[0]);

  if (!request) {
    // Not a request: the worker ends without an answer.
    if (answered == FrameStatus::Ok || served != 1) std::abort();
    return 0;
  }
  if (sent != FrameStatus::Ok || answered != FrameStatus::Ok || served != 0) std::abort();
  if (answerBytes.size() > answerBytesBound(*request)) std::abort();
  const std::optional<HtmlAnswer> answer = decodeAnswer(answerBytes);
  if (!answer || answer->dropped < 0) std::abort();
  if (answer->failed) return 0;
  if (answer->messages.size() > answerMessagesBound(*request)) std::abort();
  const int32_t lines = mostLines(request->page);
  int64_t errors = 0, others = 0;
  for (const Message& m : answer->messages) {
    if (m.line < 0 || m.line > lines || m.character < -1)
      std::abort();
    if (m.checker != Checker::Html || m.type < kTypeError || m.type > kTypeMessage) std::abort();
    ++(m.type == kTypeError ? errors : others);
  }
  if (errors > std::max(request->errorsLeft, 0) || others > std::max(request->othersLeft, 0)) std::abort();
  return 0;
}
