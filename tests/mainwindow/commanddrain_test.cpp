// The command queue's drain: words, quotes, the command table and where draining stops.
#include "mainwindow/commands/commanddrain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>
#include <functional>
#include <string>
#include <vector>

namespace {

// Keeps the entries in a deque, with the front as the next entry to run. takeFirst reads front()
// without a check, so callers must test empty() first. putFirst puts an entry back where the next
// takeFirst returns it, ahead of everything queued after it.
struct FakeQueue : CommandQueueAccess {
  std::deque<std::u16string> entries;
  bool empty() const override { return entries.empty(); }
  std::u16string takeFirst() override
  {
    auto e = entries.front();
    entries.pop_front();
    return e;
  }
  void putFirst(const std::u16string& entry) override { entries.push_front(entry); }
};

// Records every call on the targets as one string in log, so a test checks the whole order of
// effects with a single vector comparison. modal is what modalDialogOpen reports. onCommand lets a
// test run code from inside a command, as a dialog's own event loop would.
struct Recorder : QueueCommandTargets {
  std::vector<std::u16string> log;
  bool modal = false;
  std::function<void(QueueCommandKind)> onCommand;
  void runCommand(QueueCommandKind kind) override
  {
    // The kind becomes one letter, 'A' plus its integer value: value 0 logs "cmd A" and value 3
    // logs "cmd D". cmd() below must build the same text, or no expected log would match.
    log.push_back(u"cmd " + std::u16string(1, char16_t(u'A' + static_cast<int>(kind))));
    // onCommand runs after the log line is written, so a nested drain's entries appear after the
    // command that started it.
    if (onCommand)
      onCommand(kind);
  }
  void bringToFront() override { log.push_back(u"front"); }
  void openDocument(const std::u16string& word) override { log.push_back(u"open " + word); }
  void requestQuit() override { log.push_back(u"quit"); }
  bool modalDialogOpen() const override { return modal; }
};

// Gives the expected log line for a kind in the same letter form as Recorder::runCommand, so table
// rows can name kinds instead of letters.
std::u16string cmd(QueueCommandKind kind) { return u"cmd " + std::u16string(1, char16_t(u'A' + static_cast<int>(kind))); }

// One table row: the entries queued before a single drain, the exact log the drain must produce,
// and what must still be queued afterwards.
struct DrainCase {
  const char* name;
  std::vector<std::u16string> queued;
  std::vector<std::u16string> expectedLog;
  std::vector<std::u16string> left;  // entries still queued after the drain
};

class DrainTable : public testing::TestWithParam<DrainCase> {};

// Each row runs a single drain on a fresh queue and a fresh recorder, then compares the full log
// and the leftover entries in their order.
TEST_P(DrainTable, RunsEntriesInOrder)
{
  const DrainCase& c = GetParam();
  FakeQueue queue;
  queue.entries.assign(c.queued.begin(), c.queued.end());
  Recorder targets;
  // A fresh, unlocked mutex for each row, so no row's drain is skipped because the lock is held.
  std::recursive_mutex lock;
  drainCommandQueue(queue, targets, lock);
  EXPECT_EQ(targets.log, c.expectedLog);
  EXPECT_EQ(std::vector<std::u16string>(queue.entries.begin(), queue.entries.end()), c.left);
}

// The rows show these rules. An entry that opens documents logs one "front" before its opens, and
// an entry that opens nothing logs no "front". The quit word is matched after trimming, in any
// letter case, but only as a whole word. Pause drops its own entry, stops the drain and leaves the
// later entries queued. Quotes keep blanks inside a path, and empty quoted words are skipped. The
// "-b" words are dropped. Command words match in any case, "-4" maps to EditorOptions, and words
// after a command word do not change the command.
INSTANTIATE_TEST_SUITE_P(
    Queue, DrainTable,
    testing::Values(
        DrainCase{"TwoFilesSecondQuotedWithBlank",
                  {u"/tmp/a.html \"/tmp/my page.html\""},
                  {u"front", u"open /tmp/a.html", u"open /tmp/my page.html"},
                  {}},
        DrainCase{"QuitStopsAndLeavesTheRest", {u"-Quit", u"/tmp/later.html"}, {u"quit"}, {u"/tmp/later.html"}},
        DrainCase{"QuitAnyCase", {u"  -qUIT  "}, {u"quit"}, {}},
        // The quit is a whole word: longer words are documents.
        DrainCase{"QuitNowIsADocument", {u"-QUITNOW"}, {u"front", u"open -QUITNOW"}, {}},
        DrainCase{"QuitListFileIsADocument", {u"-quitlist.txt"}, {u"front", u"open -quitlist.txt"}, {}},
        DrainCase{"PauseDropsItsEntryAndStops", {u"-PAUSE /tmp/x.html", u"-BringToFront"}, {}, {u"-BringToFront"}},
        DrainCase{"BlankEntryOpensNothing", {u"   ", u"", u"\"\"  \"\""}, {}, {}},
        DrainCase{"EmptyQuotedWordsAreSkipped",
                  {u"\"\" /tmp/a.html \"\" /tmp/b.html"},
                  {u"front", u"open /tmp/a.html", u"open /tmp/b.html"},
                  {}},
        DrainCase{"QuietStartWordsAreDropped",
                  {u"-b3 /tmp/a.html -B", u"-b"},
                  {u"front", u"open /tmp/a.html"},
                  {}},
        DrainCase{"CommandsByWord",
                  {u"-bringtofront", u"-LinkCheckMessage", u"-CheckForFileTimeChange", u"-4"},
                  {cmd(QueueCommandKind::BringToFront), cmd(QueueCommandKind::LinkCheckMessage),
                   cmd(QueueCommandKind::CheckForFileTimeChange), cmd(QueueCommandKind::EditorOptions)},
                  {}},
        DrainCase{"CommandWordFollowedByMoreIsStillTheCommand", {u"-ShowStartupTips extra"},
                  {cmd(QueueCommandKind::ShowStartupTips)}, {}}),
    [](const testing::TestParamInfo<DrainCase>& info) { return info.param.name; });

// While a modal dialog is open, quit must neither run nor be lost: the first drain logs nothing
// and leaves both entries with "-Quit" still first. The second drain, after the dialog closes,
// quits and opens nothing.
TEST(CommandDrain, QuitWaitsWhileAModalDialogIsOpen)
{
  FakeQueue queue;
  queue.entries = {u"-Quit", u"/tmp/a.html"};
  Recorder targets;
  targets.modal = true;
  std::recursive_mutex lock;
  drainCommandQueue(queue, targets, lock);
  EXPECT_TRUE(targets.log.empty());
  ASSERT_EQ(queue.entries.size(), 2u);
  EXPECT_EQ(queue.entries.front(), u"-Quit");
  targets.modal = false;
  drainCommandQueue(queue, targets, lock);
  EXPECT_EQ(targets.log, std::vector<std::u16string>{u"quit"});
}

// The command's handler drains again on the same thread, which is only possible because the lock
// is recursive. The nested drain opens both files, each with its own "front", and the outer drain
// then finds the queue empty and adds nothing.
TEST(CommandDrain, ACommandsModalLoopDrainsAgainFromInside)
{
  FakeQueue queue;
  queue.entries = {u"-4", u"/tmp/b.html", u"/tmp/c.html"};
  Recorder targets;
  std::recursive_mutex lock;
  bool nested = false;
  targets.onCommand = [&](QueueCommandKind) {
    // The dialog's own loop gives an idle call, which drains the rest.
    nested = true;
    drainCommandQueue(queue, targets, lock);
  };
  drainCommandQueue(queue, targets, lock);
  EXPECT_TRUE(nested);
  EXPECT_EQ(targets.log, (std::vector<std::u16string>{cmd(QueueCommandKind::EditorOptions), u"front",
                                                       u"open /tmp/b.html", u"front", u"open /tmp/c.html"}));
  EXPECT_TRUE(queue.empty());
}

// The first part holds the lock on the drain's own thread and still expects a full drain. The
// second part holds it on another thread and expects the entry to stay queued. release is set only
// after the drain returns, so a drain that waited for the lock would never finish.
TEST(CommandDrain, LockHeldByAnotherThreadSkipsTheDrain)
{
  FakeQueue queue;
  queue.entries = {u"/tmp/a.html"};
  Recorder targets;
  std::recursive_mutex lock;
  std::thread holder([&] {
    std::lock_guard<std::recursive_mutex> g(lock);
    drainCommandQueue(queue, targets, lock);  // same thread: recursive, drains
  });
  holder.join();
  EXPECT_TRUE(queue.empty());
  queue.entries = {u"/tmp/b.html"};
  // The flags are shared between two threads, so they are atomics.
  std::atomic<bool> held{false}, release{false};
  std::thread other([&] {
    std::lock_guard<std::recursive_mutex> g(lock);
    held = true;
    while (!release)
      std::this_thread::yield();
  });
  // Spins until the other thread really holds the lock, so the drain below surely meets a held
  // lock.
  while (!held)
    std::this_thread::yield();
  drainCommandQueue(queue, targets, lock);
  release = true;
  other.join();
  EXPECT_EQ(queue.entries.size(), 1u);
}

} // namespace
