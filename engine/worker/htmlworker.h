// The engine's HTML worker process: libtidy runs there, so a page that makes it crash or loop
// ends the worker, never the editor. Started ahead once the HTML configuration is loaded (else at
// the first HTML check), kept for the next ones and started again after it died; one check at a
// time. It ends with the engine's process.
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
  // Overworked: past the processor time; Stalled: no processor time for kStallTime, not runnable
  // (stopped, or waiting for what never comes).
  enum class Status { Answered, NotStarted, Died, Overworked, Stalled, TimedOut };
  Status status = Status::NotStarted;
  HtmlAnswer answer;      // when Answered
  int32_t lastLine = 0;   // the line of libtidy's last report before it stopped; 0 none
  std::string why;        // when NotStarted: what failed
};

// How long a worker may gain no processor time while it is not even waiting for a processor
// before it counts as stalled. A worker that checks gains some in any second, however loaded the
// machine; one that waits for a processor (runnable) or for the disk is never stalled.
inline constexpr std::chrono::seconds kStallTime{5};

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

// Starts the worker ahead of the first check, without waiting for it to be ready (its start, the
// engine library loading, runs meanwhile). Nothing when a worker runs or a check is under way.
void startHtmlWorkerAhead();

// The worker's side: answers requests on `socketFd` until the engine closes it. `progressFd`,
// when not -1, is a shared page where the line of each libtidy report is kept.
int serveHtmlRequests(int socketFd, int progressFd);

}  // namespace vlmengine
