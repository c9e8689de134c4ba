// Event delivery never lets an exception escape: it is shown and the event counts as handled.
#include "app/appenv.h"
#include "foundation/exception.h"
#include "mainwindow/app/vlmapplication.h"

#include <stdexcept>

namespace {

using ExceptionDisplay = AppEnvironment;

TEST_F(ExceptionDisplay, ThrowingHandlersAreShownNotPropagated)
{
  dialogs().answer(1).answer(1).answer(1);
  EXPECT_TRUE(VlmApplication::deliverCatching([]() -> bool { throw Exception(u"20120817124: Bad state"); }));
  EXPECT_TRUE(VlmApplication::deliverCatching([]() -> bool { throw std::runtime_error("out of range"); }));
  EXPECT_TRUE(VlmApplication::deliverCatching([]() -> bool { throw 42; }));
  ASSERT_EQ(dialogs().shown().size(), 3u);
  EXPECT_EQ(dialogs().shown()[0].content, u"20120817124: Bad state.");
  EXPECT_EQ(dialogs().shown()[1].content, u"out of range.");
  EXPECT_EQ(dialogs().shown()[2].content, u"Unknown exception.");
  // A delivery that returns normally keeps its own answer and shows nothing.
  EXPECT_FALSE(VlmApplication::deliverCatching([] { return false; }));
  EXPECT_EQ(dialogs().shown().size(), 3u);
}

} // namespace
