// The engine's HTML worker process: libtidy runs there, so a page that makes it crash or loop
// ends the worker, never the editor. Started at the first HTML check, kept for the next ones and
// started again after it died; one check at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/worker/htmlprotocol.h"

namespace vlmengine {

// The worker's file name, beside the engine library (build folder, installed lib/velmora-lite).
inline constexpr const char* kHtmlWorkerFileName = "vlmhtmlworker";

struct WorkerOutcome {
  enum class Status { Answered, NotStarted, Died, Overworked, TimedOut };  // Overworked: past the processor time
  Status status = Status::NotStarted;
  HtmlAnswer answer;      // when Answered
  int32_t lastLine = 0;   // the line of libtidy's last report before it stopped; 0 none
  std::string why;        // when NotStarted: what failed
};

// How long a check may take. The worker's processor time counts, so a loaded machine (or a
// sanitized build) does not stop a check that is merely slow; the wall clock's limit, well
// beyond it, catches a worker that waits without working.
struct WorkerLimits {
  std::chrono::milliseconds processor;
  std::chrono::milliseconds wall;
};

// Sends `request` to the worker and waits for its answer within `limits`; `meanwhile` runs on
// this thread while the worker checks (also when the worker could not be started). A worker past
// its limits is killed. An exception of `meanwhile` is thrown again after the wait.
WorkerOutcome runInHtmlWorker(const HtmlRequest& request, const WorkerLimits& limits,
                              const std::function<void()>& meanwhile);

// The worker's side: answers requests on `socketFd` until the engine closes it. `progressFd`,
// when not -1, is a shared page where the line of each libtidy report is kept.
int serveHtmlRequests(int socketFd, int progressFd);

}  // namespace vlmengine
