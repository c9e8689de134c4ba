// The engine's side of the HTML worker process: start it beside the engine library, keep it,
// hand it pages and wait for its answers no longer than the time limit.
#include "engine/worker/htmlworker.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string_view>

#include "engine/worker/frames.h"

namespace vlmengine {

namespace {

constexpr size_t kProgressBytes = 4096;
constexpr std::string_view kReady = "ready";
// The progress page until the worker has read the whole request (then 0, then report lines).
constexpr int32_t kNotReceived = -1;

// The engine library's own file, as it was loaded.
std::string engineLibraryFile() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&runInHtmlWorker), &info) == 0 || !info.dli_fname) return {};
  std::string file = info.dli_fname;
  if (!file.empty() && file[0] != '/') {
    char folder[4096];
    if (getcwd(folder, sizeof folder)) file = std::string(folder) + "/" + file;
  }
  return file;
}

// A descriptor moved above the ones the worker expects (3 and 4), so the dup2s cannot clash.
int movedHigh(int fd) {
  const int high = fcntl(fd, F_DUPFD_CLOEXEC, 10);
  close(fd);
  return high;
}

// True while one of `pid`'s threads runs or waits for a processor ('R') or the disk ('D'): a
// worker that gains no processor time then is starved by a loaded machine, not stalled.
bool runnable(pid_t pid) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/task";
  DIR* tasks = opendir(folder.c_str());
  if (!tasks) return false;
  bool any = false;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = open((folder + "/" + entry->d_name + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char stat[256];
    const ssize_t got = read(fd, stat, sizeof stat - 1);
    close(fd);
    if (got <= 0) continue;
    const std::string_view text(stat, static_cast<size_t>(got));
    const size_t name = text.rfind(')');  // the thread's name may hold blanks and parentheses
    if (name != std::string_view::npos && name + 2 < text.size() && (text[name + 2] == 'R' || text[name + 2] == 'D')) {
      any = true;
      break;
    }
  }
  closedir(tasks);
  return any;
}

// What the engine learns of the worker's processor time while it waits for it.
struct Watch {
  std::chrono::nanoseconds startedAt{-1};
  std::chrono::nanoseconds lastUsed{-1};
  std::chrono::steady_clock::time_point lastGain;  // when the processor time last grew
  std::chrono::milliseconds processorLimit{0};
  bool overworked = false;
  bool stalled = false;
};

class WorkerProcess {
 public:
  WorkerProcess() = default;
  WorkerProcess(const WorkerProcess&) = delete;
  WorkerProcess& operator=(const WorkerProcess&) = delete;
  ~WorkerProcess() { stop(); }

  void startAhead() {
    std::unique_lock turn(turn_, std::try_to_lock);
    if (!turn.owns_lock()) return;  // a check is under way
    if (pid_ > 0 && alive()) return;
    stop();
    std::string why;
    spawn(why);  // a failure is the first check's to report, when it tries again
  }

  WorkerOutcome run(const HtmlRequest& request, const WorkerLimits& limits, const std::function<void()>& meanwhile) {
    std::lock_guard turn(turn_);
    const Deadline deadline = std::chrono::steady_clock::now() + limits.wall;
    WorkerOutcome outcome;
    std::exception_ptr ownFailure;
    bool ownChecksRun = false;
    auto runOwnChecks = [&] {
      if (!meanwhile || ownChecksRun) return;
      ownChecksRun = true;
      try {
        meanwhile();
      } catch (...) {
        ownFailure = std::current_exception();
      }
    };
    // A worker that ended before it had the whole request (killed from outside, or ended just
    // now, or one started ahead that ended before it was ready) gets one fresh successor; one
    // that ended while it checked does not.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (pid_ > 0 && !alive()) stop();
      const bool startedBefore = pid_ > 0;
      if (pid_ <= 0 && !spawn(outcome.why)) {
        outcome.status = WorkerOutcome::Status::NotStarted;
        break;
      }
      if (!ready_) {
        const FrameStatus ready = awaitReady(deadline, limits, outcome.why);
        if (ready != FrameStatus::Ok) {
          stop();
          if (ready == FrameStatus::Closed && startedBefore && attempt == 0) continue;
          outcome.status = WorkerOutcome::Status::NotStarted;
          break;
        }
      }
      progress_->store(kNotReceived, std::memory_order_relaxed);
      Watch watch;
      const Patience patience = watched(deadline, limits.processor, watch);
      FrameStatus status = sendFrame(fd_, encodeRequestHead(request), request.page, patience);
      runOwnChecks();
      std::string payload;
      if (status == FrameStatus::Ok) status = receiveFrame(fd_, payload, answerBytesBound(request), patience);
      std::optional<HtmlAnswer> answer;
      if (status == FrameStatus::Ok) answer = decodeAnswer(payload);
      if (answer) {
        outcome.status = WorkerOutcome::Status::Answered;
        outcome.answer = std::move(*answer);
        break;
      }
      const int32_t reached = progress_->load(std::memory_order_relaxed);
      stop();
      outcome.status = status != FrameStatus::TimedOut ? WorkerOutcome::Status::Died
                       : watch.overworked              ? WorkerOutcome::Status::Overworked
                       : watch.stalled                 ? WorkerOutcome::Status::Stalled
                                                       : WorkerOutcome::Status::TimedOut;
      outcome.lastLine = std::max(reached, 0);
      if (status == FrameStatus::TimedOut || reached != kNotReceived) break;
    }
    runOwnChecks();
    if (ownFailure) std::rethrow_exception(ownFailure);
    return outcome;
  }

 private:
  // The processor time the worker has used; negative when it cannot be read.
  std::chrono::nanoseconds processorTime() const {
    timespec used{};
    if (!haveClock_ || clock_gettime(clock_, &used) != 0) return std::chrono::nanoseconds(-1);
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
  }

  // Patience until `deadline` while the worker keeps within `processorLimit` and is not stalled,
  // noted in `watch`.
  Patience watched(Deadline deadline, std::chrono::milliseconds processorLimit, Watch& watch) const {
    Patience patience{deadline, {}};
    watch.startedAt = watch.lastUsed = processorTime();
    watch.lastGain = std::chrono::steady_clock::now();
    watch.processorLimit = processorLimit;
    if (watch.startedAt.count() >= 0) patience.more = [this, &watch] { return keepsWorking(watch); };
    return patience;
  }

  bool keepsWorking(Watch& watch) const {
    const std::chrono::nanoseconds used = processorTime();
    if (used.count() < 0) return true;  // ended: the socket says so
    const auto now = std::chrono::steady_clock::now();
    if (used > watch.lastUsed) {
      watch.lastUsed = used;
      watch.lastGain = now;
    }
    if (used - watch.startedAt >= watch.processorLimit) return !(watch.overworked = true);
    if (now - watch.lastGain >= kStallTime && !runnable(pid_)) return !(watch.stalled = true);
    return true;
  }

  // False (and the worker reaped) when it has ended since the last check.
  bool alive() {
    int status = 0;
    const pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == 0) return true;
    pid_ = -1;  // reaped, or reaped by someone else: never signal that number again
    return false;
  }

  // Starts the worker program; it says it is ready (awaitReady) once it has loaded the engine.
  bool spawn(std::string& why) {
    const std::string library = engineLibraryFile();
    const std::string folder = library.substr(0, library.rfind('/') + 1);
    // VLM_HTML_WORKER_PROGRAM names another program (for the tests of a worker that is missing
    // or misbehaves).
    const char* given = std::getenv("VLM_HTML_WORKER_PROGRAM");
    program_ = given && *given ? std::string(given) : folder + kHtmlWorkerFileName;
    if (library.empty() || access(program_.c_str(), X_OK) != 0) {
      why = "the HTML checker program " + program_ + " is missing or cannot be run";
      return false;
    }
    library_ = library;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
      why = std::string("no socket for the HTML checker program (") + std::strerror(errno) + ")";
      return false;
    }
    const int own = movedHigh(ends[0]);
    const int theirs = movedHigh(ends[1]);
    int shared = memfd_create("vlm-html-progress", MFD_CLOEXEC);
    if (shared >= 0) shared = movedHigh(shared);
    void* page = MAP_FAILED;
    if (shared >= 0 && ftruncate(shared, kProgressBytes) == 0)
      page = mmap(nullptr, kProgressBytes, PROT_READ | PROT_WRITE, MAP_SHARED, shared, 0);
    if (own < 0 || theirs < 0 || page == MAP_FAILED) {
      why = std::string("no memory for the HTML checker program (") + std::strerror(errno) + ")";
      for (int fd : {own, theirs, shared})
        if (fd >= 0) close(fd);
      if (page != MAP_FAILED) munmap(page, kProgressBytes);
      return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs, 3);
    posix_spawn_file_actions_adddup2(&actions, shared, 4);
    // The worker starts with default signal handling and nothing blocked, whatever the editor's
    // thread had; SIGPIPE then ends only the worker.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // The worker ends with this process; it checks that its parent is still this one.
    std::string arguments[3] = {program_, library, std::to_string(getpid())};
    char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program_.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(theirs);
    close(shared);
    if (failed != 0) {
      why = "the HTML checker program " + program_ + " could not be started (" + std::strerror(failed) + ")";
      close(own);
      munmap(page, kProgressBytes);
      return false;
    }
    pid_ = pid;
    ready_ = false;
    haveClock_ = clock_getcpuclockid(pid_, &clock_) == 0;
    fd_ = own;
    progress_ = static_cast<std::atomic<int32_t>*>(page);
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    return true;
  }

  // Waits for the worker's word that it is ready, as long as it keeps working at its start.
  FrameStatus awaitReady(Deadline deadline, const WorkerLimits& limits, std::string& why) {
    Watch watch;
    std::string hello;
    FrameStatus status = receiveFrame(fd_, hello, kReady.size(), watched(deadline, limits.processor, watch));
    if (status == FrameStatus::Ok && hello != kReady) status = FrameStatus::Closed;
    const std::string program = "the HTML checker program " + program_;
    if (status == FrameStatus::Ok) ready_ = true;
    else if (watch.stalled)
      why = program + " made no progress for " + std::to_string(kStallTime.count()) + " seconds while it started";
    else if (status == FrameStatus::TimedOut)
      why = program + " did not get ready within " +
            std::to_string(std::chrono::ceil<std::chrono::seconds>(watch.overworked ? limits.processor : limits.wall).count()) +
            " seconds";
    else
      why = program + " did not start (it could not load " + library_ + ")";
    return status;
  }

  void stop() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    pid_ = -1;
    ready_ = false;
    if (progress_) munmap(static_cast<void*>(progress_), kProgressBytes);
    progress_ = nullptr;
  }

  std::mutex turn_;  // one check at a time
  pid_t pid_ = -1;
  bool ready_ = false;  // it said so
  int fd_ = -1;
  std::string program_, library_;
  clockid_t clock_{};  // the worker's processor time
  bool haveClock_ = false;
  std::atomic<int32_t>* progress_ = nullptr;  // libtidy's last report line, written by the worker
};

WorkerProcess& theWorker() {
  static WorkerProcess worker;
  return worker;
}

}  // namespace

WorkerOutcome runInHtmlWorker(const HtmlRequest& request, const WorkerLimits& limits,
                              const std::function<void()>& meanwhile) {
  return theWorker().run(request, limits, meanwhile);
}

void startHtmlWorkerAhead() { theWorker().startAhead(); }

}  // namespace vlmengine
