// Next and previous message, the selection debounce and the results pane height.
#include "app/qttestapp.h"
#include "validation/results/resultsnavigation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

// With the filter off, NextMessageIndex moves one past the current index and wraps from the last
// to index 0, and an empty list gives -1. PreviousMessageIndex wraps the other way, so both 0 and
// -1 (nothing selected) lead to index 2 of 3.
TEST(ResultsNavigation, NextAndPreviousWrapAsTheCommandsDo)
{
  auto none = [](int) { return false; };
  EXPECT_EQ(NextMessageIndex(3, -1, false, none), 0) << "nothing selected: the first";
  EXPECT_EQ(NextMessageIndex(3, 0, false, none), 1);
  EXPECT_EQ(NextMessageIndex(3, 2, false, none), 0) << "on the last: wraps to the first";
  EXPECT_EQ(NextMessageIndex(0, -1, false, none), -1);
  EXPECT_EQ(PreviousMessageIndex(3, 0), 2) << "on the first: the last";
  EXPECT_EQ(PreviousMessageIndex(3, -1), 2);
  EXPECT_EQ(PreviousMessageIndex(3, 2), 1);

  // types: comment, error, comment, comment
  auto severe = [](int i) { return i == 1; };
  // With the third argument true, only indices the predicate accepts count. From -1 the first such
  // index is 1; from 1 none is left, so the answer is -1 rather than a wrap to 1.
  EXPECT_EQ(NextMessageIndex(4, -1, true, severe), 1);
  EXPECT_EQ(NextMessageIndex(4, 1, true, severe), -1) << "only comments follow: no change, no wrap";
}

// For a total of 1000 the height is held between 150 and 850: 100 rises to 150, 900 falls to 850,
// and 400, inside that range, is kept.
TEST(ResultsNavigation, PaneHeightIsClamped)
{
  EXPECT_EQ(ResultsPaneHeight(100, 1000), 150);
  EXPECT_EQ(ResultsPaneHeight(900, 1000), 850);
  EXPECT_EQ(ResultsPaneHeight(400, 1000), 400);
}

TEST(ResultsNavigation, SelectingTheSameMessageWithin750msMovesTheCaretOnce)
{
  ensureQtTestApp();
  MessageSelectionDebounce debounce;
  int moves = 0;
  auto goTo = [&](const void *, bool) { ++moves; };
  int a = 0, b = 0;
  debounce.select(&a, false, goTo);
  debounce.select(&a, false, goTo);
  EXPECT_EQ(moves, 1);
  EXPECT_TRUE(debounce.isRunning());
  debounce.select(&b, false, goTo);
  EXPECT_EQ(moves, 2) << "another message goes at once";
  EXPECT_EQ(debounce.currentMessage(), &b);
  QElapsedTimer clock;
  clock.start();
  // Events are pumped so the debounce's timer can run out; the two-minute ceiling only ends the
  // loop if it never does.
  while (debounce.isRunning() && clock.elapsed() < 120000) {
    QCoreApplication::processEvents();
    QThread::msleep(20);
  }
  EXPECT_FALSE(debounce.isRunning());
  debounce.select(&b, false, goTo);
  EXPECT_EQ(moves, 3) << "after the timer ran out the same message moves the caret again";
  // Cleared results: a message at a reused address is a new message.
  debounce.reset();
  EXPECT_FALSE(debounce.isRunning());
  debounce.select(&b, false, goTo);
  EXPECT_EQ(moves, 4);
}

} // namespace
