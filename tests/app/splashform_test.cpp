// The splash screen: the option, a single instance, progress texts and dragging.
#include "app/dialogs/dialoghost.h"
#include "app/dialogs/splashform.h"
#include "qttestapp.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Installs a memory dialog host for each test and puts back the previous one afterwards. TearDown
// also closes the splash, because SplashForm is global and would otherwise carry over into the
// next test.
class SplashTest : public testing::Test {
protected:
  void SetUp() override
  {
    ensureQtTestApp();
    previous = installDialogLayerHost(&host);
  }
  void TearDown() override
  {
    CloseSplashScreen();
    installDialogLayerHost(previous);
  }
  MemoryDialogLayerHost host;
  DialogLayerHost *previous = nullptr;
};

TEST_F(SplashTest, OptionOffShowsNothing)
{
  // With bit 0x100 clear, no splash is made, and SetStartupStatus returns 0 because nothing takes
  // the text.
  host.interfaceFlags5 = 0;
  ShowSplashScreen();
  EXPECT_EQ(SplashForm, nullptr);
  EXPECT_EQ(SetStartupStatus(u"Reading registry...", 0), 0);
  EXPECT_EQ(host.statusCount, 0);
  // A null text is also accepted and reports 0.
  EXPECT_EQ(SetStartupStatus(nullptr, 0), 0);
}

TEST_F(SplashTest, OneSplashWithItsTextsAndLaterTheStatusLine)
{
  host.interfaceFlags5 = 0x100;
  ShowSplashScreen();
  TSplashForm *first = SplashForm;
  ASSERT_NE(first, nullptr);
  // A second call reuses the existing form instead of making another one.
  ShowSplashScreen();
  EXPECT_EQ(SplashForm, first);
  EXPECT_EQ(first->windowTitle(), QStringLiteral("Velmora Lite v12.0110"));
  EXPECT_EQ(first->LoadingLabel->text(), QStringLiteral("Loading Velmora Lite v12.0110..."));
  EXPECT_EQ(first->StatusLabel->text(), QStringLiteral("Loading..."));
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->windowType(), Qt::SplashScreen) << "the window manager draws no frame around it";
  EXPECT_EQ(first->size(), QSize(568, 97));

  // A return of 1 means the splash took the text. The host's status line is not touched because
  // host.form is still null.
  EXPECT_EQ(SetStartupStatus(u"Reading registry...", 0), 1);
  EXPECT_EQ(first->StatusLabel->text(), QStringLiteral("Reading registry..."));
  EXPECT_EQ(host.statusCount, 0);  // no main form yet

  QWidget mainForm;
  host.form = &mainForm;
  SetStartupStatus(u"Loading schemes...", 0);
  // A main form alone is not enough; the host must also report that start-up has finished.
  EXPECT_EQ(host.statusCount, 0);  // start-up not finished
  host.started = true;
  SetStartupStatus(u"Running...", 1);
  EXPECT_EQ(host.lastStatusText, u"Running...");
  EXPECT_EQ(host.lastStatusKind, 0x104);
  CloseSplashScreen();
  EXPECT_EQ(SplashForm, nullptr);
  // After the splash is closed, the text still goes to the status line, so the call again reports
  // 1.
  EXPECT_EQ(SetStartupStatus(u"Done", 0), 1);
  EXPECT_EQ(host.lastStatusKind, 4);
}

TEST_F(SplashTest, DraggingWithTheLeftButtonMovesIt)
{
  host.interfaceFlags5 = 0x100;
  ShowSplashScreen();
  ASSERT_NE(SplashForm, nullptr);
  SplashForm->move(100, 100);
  const QPoint start = SplashForm->pos();
  const QPointF local(20, 20);
  // Press at (20,20), then move to (50,35) with the left button held: the form moves by the same
  // (30,15).
  QMouseEvent press(QEvent::MouseButtonPress, local, SplashForm->mapToGlobal(local), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(SplashForm, &press);
  const QPointF to = local + QPointF(30, 15);
  QMouseEvent drag(QEvent::MouseMove, to, SplashForm->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(SplashForm, &drag);
  EXPECT_EQ(SplashForm->pos(), start + QPoint(30, 15));

  // A move with no button held after the drag does not move the form again, so a drag only follows
  // a press.
  QMouseEvent hover(QEvent::MouseMove, local, SplashForm->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(SplashForm, &hover);
  EXPECT_EQ(SplashForm->pos(), start + QPoint(30, 15));
}

} // namespace
