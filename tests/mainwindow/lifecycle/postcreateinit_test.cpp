// The set-up after the main form is made: this instance becomes reachable, the program's text
// encodings, the results list's images, dropped files, and the first-run timer.
#include "mainwindow/formworld.h"

#include "mainwindow/encoding/textencodinglist.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/lifecycle/lifecyclehooks.h"
#include "mainwindow/lifecycle/postcreateinit.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/volatileclass.h"
#include "app/instance/messagewindow.h"
#include "platform/base/codepage.h"
#include "platform/qt/instance/findwindow.h"
#include "support/otherprocess.h"
#include "validation/documents/fileinfoclass.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Saves the lifecycle hooks in SetUp and restores them in TearDown, then empties the encoding list
// that PostCreateInit fills, so each test starts with no hooks and no encodings left over.
class PostCreate : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    savedLifecycle_ = lifecycleHooks();
  }
  void TearDown() override
  {
    lifecycleHooks() = savedLifecycle_;
    ClearTextEncodingList();
    FormWorld::TearDown();
  }

private:
  LifecycleHooks savedLifecycle_;
};

// Processes events in 10 ms slices until done holds or ms elapse. The last call of done decides
// the result, so a condition met at the deadline still counts.
bool waitFor(const std::function<bool()>& done, int ms = 120000)
{
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

TEST_F(PostCreate, AnotherStartReachesThisOneOnlyAfterTheSetUp)
{
  TVLMQEForm form;
  // Before PostCreateInit no message window exists, so another start cannot reach this instance
  // yet.
  EXPECT_FALSE(vlm::FindWindowW(kMessageWindowClass, nullptr));
  PostCreateInit(form);
  ASSERT_NE(VLMEditorMessageWindow, nullptr);
  EXPECT_EQ(VLMEditorMessageWindow->parent(), &form);  // goes with the form
  // A second process finds the window and sends "-BringToFront", which must end up last in this
  // instance's command queue.
  const bool sent = runAsOtherProcess(
      [] { return SendToRunningInstance(vlm::FindWindowW(kMessageWindowClass, nullptr), u"-BringToFront"); });
  EXPECT_TRUE(sent);
  const StringArrayStoreW& queue = root().runState->commandQueue;
  ASSERT_GT(queue.getCount(), 0u);  // after the constructor's own start-up commands
  EXPECT_EQ(queue.getPointer(queue.getCount() - 1)->text.toU16String(), u"-BringToFront");
}

// A folder the hand-over cannot use (here a file stands where it belongs) is said in the window,
// not only on standard error.
TEST_F(PostCreate, AHandOverThatCannotWorkIsSaidInTheWindow)
{
  // A plain file named velmora-lite in a temporary runtime folder occupies the path the hand-over
  // needs; the old variable is restored once the form is gone.
  QTemporaryDir runtime;
  const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
  QFile blocker(runtime.path() + "/velmora-lite");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  std::vector<std::pair<std::u16string, unsigned>> said;
  {
    // The form is scoped so it is destroyed before the environment variable is restored.
    TVLMQEForm form;
    form.statusTextAsked = [&said](const std::u16string& text, unsigned kind) { said.emplace_back(text, kind); };
    PostCreateInit(form);
    form.statusTextAsked = nullptr;
  }
  qputenv("XDG_RUNTIME_DIR", oldRuntime);
  const auto told = std::find_if(said.begin(), said.end(), [](const auto& s) {
    return QString::fromStdU16String(s.first).contains("other starts of Velmora Lite open in a new window");
  });
  ASSERT_NE(told, said.end());
  EXPECT_TRUE(QString::fromStdU16String(told->first).contains("not a folder")) << QString::fromStdU16String(told->first).toStdString();
  EXPECT_EQ(told->second, 2u) << "an error-coloured status line";
}

TEST_F(PostCreate, PreparesEncodingsCaptionImagesAndDrops)
{
  int toggleRefreshes = 0;
  // Counts the toggle-button refreshes, which PostCreateInit should run once.
  lifecycleHooks().updateToggleButtonStates = [&](TVLMQEForm&) { ++toggleRefreshes; };
  TVLMQEForm form;
  EXPECT_TRUE(TextEncodingList().empty());
  EXPECT_FALSE(form.acceptDrops());
  PostCreateInit(form);

  // Every code page the system converts, each with its description, and nothing else.
  const std::vector<TextEncodingEntry>& encodings = TextEncodingList();
  // Every entry has to be a valid code page with a non-empty description.
  ASSERT_FALSE(encodings.empty());
  for (const TextEncodingEntry& e : encodings) {
    EXPECT_TRUE(vlm::isValidCodePage(e.codePage)) << e.codePage;
    EXPECT_FALSE(e.description.empty()) << e.codePage;
  }
  // UTF-8, UTF-16 little-endian and Windows-1252 must be among them.
  for (int wanted : {65001, 1200, 1252})
    EXPECT_TRUE(std::any_of(encodings.begin(), encodings.end(), [&](const TextEncodingEntry& e) {
      return e.codePage == wanted;
    })) << wanted;

  EXPECT_EQ(form.windowTitle(), QStringLiteral("Velmora Lite v12.01"));  // the first caption refresh
  EXPECT_EQ(toggleRefreshes, 1);
  // Orders 0 to 3 have images; order 4 lies past them and gives a null image.
  for (int typeOrder = 0; typeOrder < 4; ++typeOrder)
    EXPECT_FALSE(ResultsListImage(form.ResultsListView, typeOrder).isNull()) << typeOrder;
  EXPECT_TRUE(ResultsListImage(form.ResultsListView, 4).isNull());
  EXPECT_TRUE(form.acceptDrops());
  EXPECT_EQ(GettingStartedTimer(form), nullptr);  // not the first run
}

TEST_F(PostCreate, FirstRunArmsTheGettingStartedTimer)
{
  // The first-run flag is set before the form is built, so PostCreateInit creates the timer.
  root().runState->runFlags |= kRunFirstAfterInstall;
  QTimer* ticked = nullptr;
  lifecycleHooks().gettingStartedTimerTick = [&](TVLMQEForm&, QTimer& timer) {
    ticked = &timer;
    timer.stop();
  };
  TVLMQEForm form;
  PostCreateInit(form);
  QTimer* timer = GettingStartedTimer(form);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 180000);
  EXPECT_TRUE(timer->isActive());
  // Restarted with 1 ms so the tick comes at once; the hook stops the timer it is handed.
  timer->start(1);  // no three-minute wait in a test
  ASSERT_TRUE(waitFor([&] { return ticked != nullptr; }));
  EXPECT_EQ(ticked, timer);
  EXPECT_FALSE(timer->isActive());
}

// With no tick hook installed, the timer must still stop after its first timeout.
TEST_F(PostCreate, WithoutItsTickTheFirstRunTimerStopsAtOnce)
{
  root().runState->runFlags |= kRunFirstAfterInstall;
  TVLMQEForm form;
  PostCreateInit(form);
  QTimer* timer = GettingStartedTimer(form);
  ASSERT_NE(timer, nullptr);
  timer->start(1);
  EXPECT_TRUE(waitFor([&] { return !timer->isActive(); }));
}

TEST_F(PostCreate, DocumentsNameTheirEncodingFromTheListTheFormTakesAlong)
{
  wireProgram();
  // The lone 0xE9 byte is not valid UTF-8, so the document is read as code page 1252.
  const QString file = writeFile("latin.html", "<p>caf\xe9</p>\r\n");
  {
    TVLMQEForm form;
    PostCreateInit(form);
    form.ApplicationEvents1Idle();
    mainFormHooks().openDocument(file.toStdU16String());
    fileinfoclass* document = form.Panes()->tabs().GetCurrentDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->saveCodePage, 1252);
    StrStoreW name;
    const std::u16string description(vlm::codePageName(1252));
    // The name is the code page description in square brackets after a space.
    EXPECT_EQ(document->GetCodePageName(name, 1).toU16String(), u" [" + description + u"]");
  }
  EXPECT_TRUE(TextEncodingList().empty());  // emptied by the form's destructor
}

} // namespace
