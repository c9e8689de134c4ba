// The worker process's side: reads a page, checks it with libtidy, answers with the messages.
// Runs inside the worker program, which loads the engine library and calls vlmServeHtmlWorker.
#include <malloc.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>

#include "engine/core/jobtext.h"
#include "engine/core/messagecollector.h"
#include "engine/worker/frames.h"
#include "engine/worker/htmlworker.h"

namespace vlmengine {

namespace {

std::atomic<int32_t>* progressPage(int progressFd) {
  static std::atomic<int32_t> unshared{0};
  if (progressFd < 0) return &unshared;
  void* page = mmap(nullptr, sizeof(std::atomic<int32_t>), PROT_READ | PROT_WRITE, MAP_SHARED, progressFd, 0);
  close(progressFd);
  return page == MAP_FAILED ? &unshared : static_cast<std::atomic<int32_t>*>(page);
}

HtmlAnswer check(const HtmlRequest& request, std::atomic<int32_t>* lastLine) {
  HtmlAnswer answer;
  try {
    const JobText text(request.page);
    MessageCollector out(request.errorsLeft, request.othersLeft);
    if (!checkHtmlHere(text, request.options, out, lastLine)) {
      answer.failed = true;
      return answer;
    }
    answer.dropped = out.dropped();
    answer.messages = out.takeSorted();
  } catch (...) {
    answer = HtmlAnswer();
    answer.failed = true;
  }
  return answer;
}

}  // namespace

int serveHtmlRequests(int socketFd, int progressFd) {
  // A crash here is expected now and then (that is why this is a process of its own): no core file.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  std::atomic<int32_t>* lastLine = progressPage(progressFd);
  if (sendFrame(socketFd, "ready", {}) != FrameStatus::Ok) return 1;
  for (;;) {
    // The last page's memory goes back while the worker waits: an idle worker holds about what it
    // held after its start, not what its largest page needed.
    malloc_trim(0);
    std::string payload;
    if (receiveFrame(socketFd, payload, kMaxFrameBytes) != FrameStatus::Ok) return 0;  // the engine is gone
    const std::optional<HtmlRequest> request = decodeRequest(payload);
    if (!request) return 1;
    lastLine->store(0, std::memory_order_relaxed);  // received: a failure from here on is the page's
    if (request->fault == WorkerFault::Die) raise(SIGKILL);
    if (request->fault == WorkerFault::Hang)
      for (;;) pause();
    for (volatile uint64_t turns = 0; request->fault == WorkerFault::Spin;) turns = turns + 1;
    HtmlAnswer answer = check(*request, lastLine);
    boundAnswer(answer, *request);
    if (sendFrame(socketFd, encodeAnswer(answer), {}) != FrameStatus::Ok) return 0;
  }
}

}  // namespace vlmengine

// The worker program's way in (it loads this library by its path and calls this).
extern "C" __attribute__((visibility("default"))) int vlmServeHtmlWorker(int socketFd, int progressFd) {
  try {
    return vlmengine::serveHtmlRequests(socketFd, progressFd);
  } catch (...) {
    return 1;
  }
}
