// libtidy runs in the engine's worker process: a page that makes it crash or run too long stops
// the HTML check with a message on the line it had reached, the job still returns with the style
// sheet and script messages of the page, and the next page is checked as before.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engineclient.h"

namespace api = vlm::engineapi;
using namespace enginetest;

namespace {

// Sets an environment variable the engine reads at each job, for one scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct ProcessState {
  std::string name;
  char state = 0;
  pid_t parent = 0;
  long long processorTicks = 0;  // user and system time
};

// What /proc says of a process; nothing when it is gone.
std::optional<ProcessState> processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t open = all.find('('), close = all.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return std::nullopt;
  ProcessState p;
  p.name = all.substr(open + 1, close - open - 1);
  long long user = 0, system = 0;
  if (std::sscanf(all.c_str() + close + 1, " %c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lld %lld", &p.state, &p.parent,
                  &user, &system) != 4)
    return std::nullopt;
  p.processorTicks = user + system;
  return p;
}

// A process that is gone, or ended and waits to be reaped.
bool ended(pid_t pid) {
  const std::optional<ProcessState> p = processState(pid);
  return !p || p->state == 'Z' || p->state == 'X';
}

// The engine's worker processes: children of `parent` named vlmhtmlworker.
std::vector<pid_t> workerProcesses(pid_t parent = getpid()) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    const std::optional<ProcessState> p = processState(pid);
    if (p && p->name == "vlmhtmlworker" && p->parent == parent && p->state != 'Z') found.push_back(pid);
  }
  closedir(proc);
  return found;
}

// Ends this process's workers, so that the next check starts one afresh.
void endWorkers() {
  for (pid_t worker : workerProcesses()) kill(worker, SIGKILL);
}

// An executable shell script standing in for the worker program, in the test's folder.
std::string standIn(const std::string& name, const std::string& script) {
  const std::string path = tempFolder() + "/" + name;
  std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
  chmod(path.c_str(), 0755);
  return path;
}

enum class HandOver { WholeText, Lines };

class HtmlIsolation : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    config = newConfiguration();
  }
  void TearDown() override { e.VLMFreeHandle(config, 0); }

  // Validates `page` handed over as the editor does; the messages, or none when the job failed.
  std::vector<ReportedMessage> validate(const std::string& page, int32_t accessibility,
                                        HandOver handOver = HandOver::WholeText) {
    e.VLMSetFlag(config, api::kFlagAccessibility, api::kMaskAccessibility, accessibility);
    const int32_t job = e.VLMGetNewHandle(api::kHandleJob);
    e.VLMSetInteger(job, api::kJobKind, api::kJobKindValidate);
    if (handOver == HandOver::WholeText) {
      e.VLMSetTextUtf8(job, api::kJobTextDocument, page.data(), static_cast<intptr_t>(page.size()));
    } else {
      size_t start = 0;
      for (size_t end; (end = page.find('\n', start)) != std::string::npos || start < page.size(); start = end + 1) {
        if (end == std::string::npos) end = page.size();
        const QString line = QString::fromUtf8(page.data() + start, static_cast<qsizetype>(end - start));
        e.VLMSetStringW(job, api::kJobTextLine, line.toStdU16String().c_str());
      }
    }
    e.VLMSetFlag(job, api::kJobFlags, api::kJobFlagLinesSupplied, 1);
    const int32_t result = e.VLMRunJob(0, config, job, 0);
    e.VLMFreeHandle(job, 0);
    EXPECT_GT(result, 0) << "the job gave no result";
    if (result <= 0) return {};
    std::vector<ReportedMessage> messages = messagesOf(result);
    e.VLMFreeHandle(result, 0);
    return messages;
  }

  static const ReportedMessage* find(const std::vector<ReportedMessage>& messages, std::u16string_view fragment) {
    for (const auto& m : messages)
      if (m.text.find(fragment) != std::u16string::npos) return &m;
    return nullptr;
  }
  static bool hasChecker(const std::vector<ReportedMessage>& messages, int32_t checker) {
    for (const auto& m : messages)
      if (m.checker == checker) return true;
    return false;
  }

  int32_t config = -1;
};

// A page with a style sheet fault (line 2) and a script fault (line 3) before `body`.
std::string pageWith(const std::string& head, const std::string& body) {
  return head + "<html><head><title>t</title>\n<style>p { colr: red }</style>\n<script>let x = ;</script>\n</head><body>" +
         body + "\n</body></html>\n";
}

// An ordinary page, checked between the failing ones: its messages must not change.
const std::string kOrdinary = pageWith("<!DOCTYPE html>", "<p>one<p>two <img src=x.png> <b><i>x</b></i>");

TEST_F(HtmlIsolation, PagesThatBreakTheParserStopOnlyTheHtmlCheck) {
  const std::vector<ReportedMessage> before = validate(kOrdinary, 0);
  ASSERT_TRUE(hasChecker(before, 1)) << listMessages(before);
  // A crash under a sanitizer takes a while: the rows that crash get a time limit far beyond it.
  constexpr const char* kAmple = "3600";
  struct Row {
    const char* name;
    std::string page;
    HandOver handOver;
    int32_t accessibility;
    const char* fault;    // VLM_HTML_WORKER_FAULT
    const char* seconds;  // VLM_HTML_CHECK_SECONDS
    int32_t line;         // where the stop is reported: the start tag of the element libtidy keeps
                          // inserting when it recurses without end, else its last report's line
    const char16_t* why;
    bool ownChecks;  // the page has a style sheet and a script with faults
  } rows[] = {
      {"the 87-byte page of issue 54 (no DOCTYPE, a start tag cut by <ul\", then <!D...>), whole text",
       "<html><head><title>t</title></head><body><p>text</p><button <ul\"<!D d>>\n</body></html>\n",
       HandOver::WholeText, 0, nullptr, kAmple, 1, u"makes the HTML parser (libtidy) fail", false},
      {"the same cut by <dl\", after a style sheet and a script, in lines",
       pageWith("", "<p>text</p><button <dl\"<!D d>>"), HandOver::Lines, 0, nullptr, kAmple, 4,
       u"makes the HTML parser (libtidy) fail", true},
      {"the same on line 3, then 50 lines of text (libtidy reports the recursion on line 54)",
       [] {
         std::string page = "<html><head><title>t</title></head><body>\n<p>text</p>\n<BUTTON <ul\"<!D d>>\n";
         for (int line = 4; line < 54; ++line) page += "Some text on line " + std::to_string(line) + ".\n";
         return page + "</body></html>\n";
       }(),
       HandOver::Lines, 0, nullptr, kAmple, 3, u"makes the HTML parser (libtidy) fail", false},
      {"a malformed <!DOCTYP first, then <button cut by a comment's end and a declaration, whole text",
       "<!DOCTYP<p>\n<button --><!DOCTYP<!D d><p><<html>--><p><!DOCT\n", HandOver::WholeText, 0, nullptr, kAmple, 2,
       u"makes the HTML parser (libtidy) fail", false},
      {"accessibility checks and <th colspan> without a value, whole text",
       "<!DOCTYPE html><html><head><title>t</title></head><body><table><tr><th colspan>a</th></tr></table></body></html>",
       HandOver::WholeText, 1, nullptr, kAmple, 1, u"makes the HTML parser (libtidy) fail", false},
      {"accessibility checks and <th rowspan> without a value, after a style sheet and a script, in lines",
       pageWith("<!DOCTYPE html>", "<table>\n<tr><th rowspan>a</th></tr></table>"), HandOver::Lines, 1, nullptr,
       kAmple, 3, u"makes the HTML parser (libtidy) fail", true},
      {"a worker that is killed in the middle of a check", kOrdinary, HandOver::WholeText, 0, "die", kAmple, 1,
       u"makes the HTML parser (libtidy) fail", true},
      {"a worker that works past its processor time", kOrdinary, HandOver::Lines, 0, "spin", "1", 1,
       u"the HTML parser (libtidy) worked longer than 1 seconds on this page", true},
      {"a worker that waits past the wall clock's limit (four times the processor time)", kOrdinary,
       HandOver::WholeText, 0, "hang", "1", 1, u"the HTML parser (libtidy) did not answer within 4 seconds", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<ReportedMessage> messages;
    {
      ScopedVariable fault("VLM_HTML_WORKER_FAULT", row.fault);
      ScopedVariable seconds("VLM_HTML_CHECK_SECONDS", row.seconds);
      messages = validate(row.page, row.accessibility, row.handOver);
    }
    const ReportedMessage* stop = find(messages, u"The HTML check stopped:");
    ASSERT_NE(stop, nullptr) << listMessages(messages);
    EXPECT_EQ(stop->type, 1);
    EXPECT_EQ(stop->checker, 4);
    EXPECT_EQ(stop->line, row.line) << listMessages(messages);
    EXPECT_NE(stop->text.find(row.why), std::u16string::npos) << utf8(stop->text);
    EXPECT_FALSE(hasChecker(messages, 1)) << "no HTML messages from a stopped check" << listMessages(messages);
    if (row.ownChecks) {
      EXPECT_TRUE(hasChecker(messages, 2)) << "the style sheet check still runs" << listMessages(messages);
      EXPECT_TRUE(hasChecker(messages, 3)) << "the script check still runs" << listMessages(messages);
    }
    // A fresh worker checks the next page as before.
    EXPECT_EQ(listMessages(validate(kOrdinary, 0)), listMessages(before));
  }
}

// Inputs the fuzzer found slow (under a sanitizer): the time limit leaves them room, and they are
// checked whole. Each file's first byte is the fuzz target's selector (here 0: a page in lines).
TEST_F(HtmlIsolation, PagesFoundSlowAreCheckedWhole) {
  for (const char* name : {"slow_stray_end_tags_in_nested_div.bin"}) {
    SCOPED_TRACE(name);
    std::ifstream file(std::string(VLM_SOURCE_DIR) + "/tests/fuzz/corpus/enginejob/" + name, std::ios::binary);
    const std::string input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(input.size(), 1u);
    ASSERT_EQ(input[0], '\0');
    const std::vector<ReportedMessage> messages = validate(input.substr(1), 0, HandOver::Lines);
    EXPECT_EQ(find(messages, u"The HTML check stopped"), nullptr) << listMessages(messages);
    EXPECT_TRUE(hasChecker(messages, 1)) << listMessages(messages);
  }
}

TEST_F(HtmlIsolation, AWorkerThatEndedBetweenChecksIsStartedAgain) {
  const std::vector<ReportedMessage> before = validate(kOrdinary, 0);
  const std::vector<pid_t> workers = workerProcesses();
  ASSERT_EQ(workers.size(), 1u);
  ASSERT_EQ(kill(workers[0], SIGKILL), 0);
  // The engine reaps it at its next check; until then it is gone or a zombie.
  const std::vector<ReportedMessage> after = validate(kOrdinary, 0);
  EXPECT_EQ(listMessages(after), listMessages(before));
  const std::vector<pid_t> now = workerProcesses();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_NE(now[0], workers[0]);
}

TEST_F(HtmlIsolation, AMissingWorkerProgramIsAnErrorOfTheJob) {
  validate(kOrdinary, 0);
  for (pid_t worker : workerProcesses()) kill(worker, SIGKILL);
  std::vector<ReportedMessage> messages;
  {
    ScopedVariable program("VLM_HTML_WORKER_PROGRAM", "/nonexistent/vlmhtmlworker");
    messages = validate(kOrdinary, 0);
  }
  const ReportedMessage* failure = find(messages, u"The HTML checks could not be started: the HTML checker program");
  ASSERT_NE(failure, nullptr) << listMessages(messages);
  EXPECT_NE(failure->text.find(u"/nonexistent/vlmhtmlworker is missing"), std::u16string::npos) << utf8(failure->text);
  EXPECT_EQ(failure->type, 1);
  EXPECT_FALSE(hasChecker(messages, 1)) << listMessages(messages);
  EXPECT_TRUE(hasChecker(messages, 2)) << listMessages(messages);
  EXPECT_TRUE(hasChecker(messages, 3)) << listMessages(messages);
  // With the program back the next check runs.
  EXPECT_TRUE(hasChecker(validate(kOrdinary, 0), 1));
}

// A worker that neither answers nor gains processor time is not waited for to the wall clock's
// limit (four minutes at the defaults): the check stops once it has made no progress for a few
// seconds, the worker is ended, and a fresh one checks the next page.
TEST_F(HtmlIsolation, AWorkerThatMakesNoProgressIsStopped) {
  const std::vector<ReportedMessage> before = validate(kOrdinary, 0);
  struct Row {
    const char* name;
    const char* fault;  // VLM_HTML_WORKER_FAULT
    bool stopBefore;    // SIGSTOP the worker before the check
  } rows[] = {
      {"a worker stopped between two checks (SIGSTOP)", nullptr, true},
      {"a worker that waits for ever in the middle of a check, at the default time limits", "hang", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<pid_t> workers = workerProcesses();
    ASSERT_EQ(workers.size(), 1u);
    if (row.stopBefore) {
      ASSERT_EQ(kill(workers[0], SIGSTOP), 0);
    }
    std::vector<ReportedMessage> messages;
    {
      ScopedVariable fault("VLM_HTML_WORKER_FAULT", row.fault);
      messages = validate(kOrdinary, 0);
    }
    const ReportedMessage* stop = find(messages, u"The HTML check stopped:");
    ASSERT_NE(stop, nullptr) << listMessages(messages);
    EXPECT_NE(stop->text.find(u"the HTML checker process made no progress for 5 seconds (it was stopped, or it waits "
                              u"for something)"),
              std::u16string::npos)
        << utf8(stop->text);
    EXPECT_EQ(stop->type, 1);
    EXPECT_FALSE(hasChecker(messages, 1)) << listMessages(messages);
    EXPECT_TRUE(hasChecker(messages, 2)) << "the style sheet check still runs" << listMessages(messages);
    EXPECT_TRUE(ended(workers[0])) << "the worker that made no progress is ended";
    EXPECT_EQ(listMessages(validate(kOrdinary, 0)), listMessages(before));
  }
}

// A program that never says it is ready is given up once it makes no progress; the page's own
// style sheet and script checks still run.
TEST_F(HtmlIsolation, AWorkerProgramThatNeverGetsReadyIsGivenUp) {
  validate(kOrdinary, 0);
  endWorkers();
  const std::string program = standIn("never-ready", "exec sleep 600");
  std::vector<ReportedMessage> messages;
  {
    ScopedVariable standin("VLM_HTML_WORKER_PROGRAM", program.c_str());
    messages = validate(kOrdinary, 0);
  }
  const ReportedMessage* failure = find(messages, u"The HTML checks could not be started: the HTML checker program");
  ASSERT_NE(failure, nullptr) << listMessages(messages);
  EXPECT_NE(failure->text.find(u"never-ready made no progress for 5 seconds while it started."), std::u16string::npos)
      << utf8(failure->text);
  EXPECT_TRUE(hasChecker(messages, 2)) << listMessages(messages);
  EXPECT_TRUE(hasChecker(messages, 3)) << listMessages(messages);
  EXPECT_TRUE(hasChecker(validate(kOrdinary, 0), 1)) << "with the program back the next check runs";
}

// An answer whose length header claims more than a check of the page can give (a worker that
// went wrong, or not the worker at all) is refused before anything is allocated for it.
TEST_F(HtmlIsolation, AnAnswerLongerThanThePageCanGiveIsRefusedUnread) {
  validate(kOrdinary, 0);
  endWorkers();
  // "ready", then a length of almost 2 GiB, then nothing.
  const std::string program = standIn(
      "long-answer", R"(printf '\005\000\000\000\000\000\000\000ready\377\377\377\177\000\000\000\000' >&3; exec sleep 600)");
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const long peakBefore = usage.ru_maxrss;
  std::vector<ReportedMessage> messages;
  {
    ScopedVariable standin("VLM_HTML_WORKER_PROGRAM", program.c_str());
    messages = validate(kOrdinary, 0);
  }
  getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss - peakBefore, 256L * 1024) << "kilobytes more at the peak";
  const ReportedMessage* stop = find(messages, u"The HTML check stopped:");
  ASSERT_NE(stop, nullptr) << listMessages(messages);
  EXPECT_NE(stop->text.find(u"makes the HTML parser (libtidy) fail"), std::u16string::npos) << utf8(stop->text);
  EXPECT_TRUE(hasChecker(validate(kOrdinary, 0), 1));
}

// The worker holds its socket and progress page, not the descriptors the editor's process had
// open without close-on-exec.
TEST_F(HtmlIsolation, TheWorkerInheritsNoDescriptorOfTheEditor) {
  validate(kOrdinary, 0);
  endWorkers();
  int leakedPipe[2];
  ASSERT_EQ(pipe(leakedPipe), 0);
  const std::string file = tempFolder() + "/leaked-descriptor";
  const int leakedFile = open(file.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(leakedFile, 0);
  auto target = [](const std::string& link) {
    std::error_code error;
    return std::filesystem::read_symlink(link, error).string();
  };
  const std::string self = "/proc/self/fd/";
  const std::vector<std::string> leaked = {target(self + std::to_string(leakedPipe[0])),
                                           target(self + std::to_string(leakedPipe[1])),
                                           target(self + std::to_string(leakedFile))};
  EXPECT_TRUE(hasChecker(validate(kOrdinary, 0), 1));
  const std::vector<pid_t> workers = workerProcesses();
  ASSERT_EQ(workers.size(), 1u);
  const std::string folder = "/proc/" + std::to_string(workers[0]) + "/fd";
  std::vector<int> numbers;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const int number = std::atoi(entry.path().filename().c_str());
    numbers.push_back(number);
    for (const std::string& held : leaked)
      EXPECT_NE(target(entry.path().string()), held) << "descriptor " << number;
  }
  EXPECT_NE(std::find(numbers.begin(), numbers.end(), 3), numbers.end()) << "its socket";
  close(leakedPipe[0]);
  close(leakedPipe[1]);
  close(leakedFile);
}

// A killed editor leaves no worker checking on: an editor process (this test program in the
// role below) is killed in the middle of a check that never ends; its worker goes with it.
constexpr const char* kEditorRole = "VLM_TEST_EDITOR_MARK";

TEST_F(HtmlIsolation, TheWorkerEndsWithTheEditor) {
  if (const char* mark = std::getenv(kEditorRole)) {  // the editor's role: a check that works for ever
    std::ofstream(mark) << "checking\n";
    ScopedVariable fault("VLM_HTML_WORKER_FAULT", "spin");
    validate(kOrdinary, 0);
    return;
  }
  const std::string mark = tempFolder() + "/editor-checking";
  const std::string role = std::string(kEditorRole) + "=" + mark;
  std::vector<char*> environment;
  for (char** variable = environ; *variable; ++variable) environment.push_back(*variable);
  environment.push_back(const_cast<char*>(role.c_str()));
  environment.push_back(nullptr);
  std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=HtmlIsolation.TheWorkerEndsWithTheEditor";
  char* argv[] = {program.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t editor = -1;
  ASSERT_EQ(posix_spawn(&editor, program.c_str(), &actions, nullptr, argv, environment.data()), 0);
  posix_spawn_file_actions_destroy(&actions);

  // Waits (polling, with a bound far beyond any machine's need) until `done` holds.
  auto await = [](const std::function<bool()>& done) {
    for (int tenths = 0; tenths < 3000; ++tenths) {
      if (done()) return true;
      usleep(100 * 1000);
    }
    return done();
  };
  // The check is under way once the editor has begun it and its worker has worked a second
  // beyond its start (the fault keeps it working).
  pid_t worker = -1;
  long long ticksAtCheck = -1;
  const bool checking = await([&] {
    if (worker < 0) {
      const std::vector<pid_t> found = workerProcesses(editor);
      if (found.size() != 1 || !std::filesystem::exists(mark)) return false;
      worker = found[0];
    }
    const std::optional<ProcessState> state = processState(worker);
    if (!state) return false;
    if (ticksAtCheck < 0) ticksAtCheck = state->processorTicks;
    return state->processorTicks - ticksAtCheck >= sysconf(_SC_CLK_TCK);
  });
  kill(editor, SIGKILL);
  int status = 0;
  waitpid(editor, &status, 0);
  ASSERT_TRUE(checking) << "the editor's check never got under way";
  EXPECT_TRUE(await([&] { return ended(worker); })) << "the worker " << worker << " outlived its editor";
  if (!ended(worker)) kill(worker, SIGKILL);
}

}  // namespace
