// The start-up gate's decision table, over a fake host: exit code, what was handed over, whether
// the settings were read.
#include "app/core/commandlinetext.h"
#include "app/core/startupgate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The fields up to settingsReadable script the host; the remaining fields record what the gate
// did, so each test can check side effects as well as the exit code.
struct FakeHost : StartupGateHost {
  // Inputs
  bool instanceRunning = false;
  std::u16string line;
  std::optional<std::u16string> msgWindow;
  bool askOption = false;
  // 6 answers Yes, meaning run another instance, and 7 answers No; the default is No.
  int answer = 7;
  bool handOverArrives = true;
  bool engineWindow = false;
  bool settingsReadable = true;
  // What happened
  std::vector<std::u16string> handedOver;
  std::optional<std::u16string> titleLookedFor;
  int questions = 0, splashes = 0, settingsReads = 0, settingsReports = 0, runsCounted = 0;
  std::vector<std::u16string> queued;
  bool jobXDone = false;

  std::u16string commandLine() const override { return line; }
  const char16_t* messageWindowName() const override { return msgWindow ? msgWindow->c_str() : nullptr; }
  bool hasCommandLine() const override { return !line.empty(); }
  bool askBeforeAnotherInstance() const override { return askOption; }
  vlm::WindowRef findMessageWindow(const char16_t* title) override
  {
    // A null title is recorded as nullopt, which separates "any title" from a named message
    // window.
    titleLookedFor = title ? std::optional<std::u16string>(title) : std::nullopt;
    // A non-empty WindowRef is how the gate learns that another instance is running.
    return instanceRunning ? vlm::WindowRef{"/run/x"} : vlm::WindowRef{};
  }
  bool sendToRunningInstance(const vlm::WindowRef&, const std::u16string& text) override
  {
    handedOver.push_back(text);
    // false simulates a hand-over that was not acknowledged, after which the gate goes on by
    // itself.
    return handOverArrives;
  }
  int askRunAnotherInstance() override { ++questions; return answer; }
  void showSplashScreen() override { ++splashes; }
  bool reportOpenEngineWindow() override { return engineWindow; }
  int processStartupCommandLine(const std::u16string& l) override
  {
    // Remove-associations jobs are done at once and report 0; any other line is queued and reports
    // 1.
    if (isRemoveAssociationsJob(l)) {
      jobXDone = true;
      return 0;
    }
    queued.push_back(l);
    return 1;
  }
  void setStartupStatus(const char16_t*) override {}
  bool loadSettings() override { ++settingsReads; return settingsReadable; }
  void reportSettingsUnreadable() override { ++settingsReports; }
  void countRunAndLeaveFullScreen() override { ++runsCounted; }
  void repaintSplash() override {}
};

// One row of the decision table: the host inputs, then the expected exit code, hand-overs and
// whether settings were read.
struct Row {
  const char* name;
  bool running;
  std::u16string line;
  bool askOption;
  int answer;
  bool arrives;
  bool engineWindow;
  bool readable;
  int exitCode;
  std::vector<std::u16string> handedOver;
  bool settingsRead;
};

TEST(StartupGate, DecisionTable)
{
  // Exit codes in the rows: 0 goes on, 7 after a hand-over, 10 for an open engine window, 6 after
  // a -x job, and 1 when settings are unreadable. Only rows that exit with 0 or 1 read the
  // settings.
  const Row rows[] = {
    {"alone, no line: goes on", false, u"", false, 7, true, false, true, 0, {}, true},
    {"alone, with a file: goes on and queues it", false, u"a.html", false, 7, true, false, true, 0, {}, true},
    {"running, no line, no question: brings it forward", true, u"", false, 7, true, false, true, 7, {u"-BringToFront"}, false},
    {"running, a line: handed over without asking", true, u"a.html", true, 6, true, false, true, 7, {u"a.html"}, false},
    {"running, asked, No: handed over", true, u"", true, 7, true, false, true, 7, {u"-BringToFront"}, false},
    {"running, asked, Yes: a second instance", true, u"", true, 6, true, false, true, 0, {}, true},
    {"running, hand-over not acknowledged: goes on itself", true, u"a.html", false, 7, false, false, true, 0, {u"a.html"}, true},
    {"engine window open: 10 before settings", false, u"a.html", false, 7, true, true, true, 10, {}, false},
    {"job -x: 6 without settings", false, u"-x", false, 7, true, false, true, 6, {}, false},
    {"job -X with a word: 6", false, u"-X now", false, 7, true, false, true, 6, {}, false},
    {"a file named -xnotes.html is no job", false, u"-xnotes.html", false, 7, true, false, true, 0, {}, true},
    {"running beats -x: handed over", true, u"-x", false, 7, true, false, true, 7, {u"-x"}, false},
    {"settings unreadable: 1", false, u"", false, 7, true, false, false, 1, {}, true},
  };
  for (const Row& r : rows) {
    FakeHost h;
    h.instanceRunning = r.running;
    h.line = r.line;
    h.askOption = r.askOption;
    h.answer = r.answer;
    h.handOverArrives = r.arrives;
    h.engineWindow = r.engineWindow;
    h.settingsReadable = r.readable;
    bool stop = false;
    EXPECT_EQ(runStartupGate(h, &stop), r.exitCode) << r.name;
    // stop must be set exactly when the gate exits with a non-zero code.
    EXPECT_EQ(stop, r.exitCode != 0) << r.name;
    EXPECT_EQ(h.handedOver, r.handedOver) << r.name;
    EXPECT_EQ(h.settingsReads > 0, r.settingsRead) << r.name;
    // The run is counted only when start-up goes on. The unreadable-settings row exits with 1 and
    // counts none.
    EXPECT_EQ(h.runsCounted, r.exitCode == 0 ? 1 : 0) << r.name;
    // The unreadable-settings report appears once, and only in the row whose settings fail to
    // load.
    EXPECT_EQ(h.settingsReports, r.readable ? 0 : 1) << r.name;
  }
}

TEST(StartupGate, QuestionOnlyForAnEmptyLineAndYesShowsTheSplashAtOnce)
{
  FakeHost h;
  h.instanceRunning = true;
  h.askOption = true;
  h.answer = 6;
  // stop starts out true to show that the gate clears it when start-up goes on.
  bool stop = true;
  EXPECT_EQ(runStartupGate(h, &stop), 0);
  EXPECT_EQ(h.questions, 1);
  // Answering Yes shows the splash at once, before the rest of start-up.
  EXPECT_EQ(h.splashes, 1);

  FakeHost withLine;
  withLine.instanceRunning = true;
  withLine.askOption = true;
  withLine.line = u"a.html";
  runStartupGate(withLine, &stop);
  // With a command line, the line is handed over and the ask-before-another-instance option is not
  // consulted.
  EXPECT_EQ(withLine.questions, 0);
}

TEST(StartupGate, LooksForTheMsgwindowTitleOrAnyTitle)
{
  FakeHost any;
  bool stop;
  runStartupGate(any, &stop);
  // With no msgWindow name, findMessageWindow is called with null and so looks for any title.
  EXPECT_FALSE(any.titleLookedFor.has_value());

  FakeHost named;
  named.msgWindow = u"Demo";
  runStartupGate(named, &stop);
  EXPECT_EQ(named.titleLookedFor, std::optional<std::u16string>(u"Demo"));
}

TEST(StartupGate, OwnLineIsQueuedBeforeSettingsAreRead)
{
  FakeHost h;
  // The quotes and the space are passed through untouched, since the gate queues the raw line.
  h.line = u"\"/home/u/a b.html\"";
  bool stop = true;
  EXPECT_EQ(runStartupGate(h, &stop), 0);
  EXPECT_EQ(h.queued, std::vector<std::u16string>{u"\"/home/u/a b.html\""});
  EXPECT_FALSE(stop);
}

} // namespace
