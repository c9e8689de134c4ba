// Boxes the program opens by itself: where they go against the caret's line and each other, and
// that they are shown without the activation and move out of the way of the caret's line.
#include "app/dialogs/besidecaret.h"
#include "app/dialogs/dialoghost.h"
#include "app/dialogs/dialogseam.h"
#include "app/dialogs/scripteddialogs.h"
#include "app/dialogs/taskdialog.h"
#include "app/dialogs/tipform.h"
#include "qttestapp.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const QRect kDesktop(0, 0, 1600, 1000);
const QRect kWindow(100, 50, 1000, 800);  // its frame: rows 50 to 849

QRect lineAt(int y) { return QRect(110, y, 980, 16); }

TEST(PlaceBesideCaretLine, TheBoxGoesToTheFarSideAndKeepsOffTheLineAndTheOtherBoxes)
{
  const QSize box(400, 150);
  struct Row {
    const char* name;
    QRect caretLine;
    std::vector<QRect> others;
  } rows[] = {
      {"caret near the top", lineAt(120), {}},
      {"caret near the bottom", lineAt(780), {}},
      {"caret in the middle", lineAt(440), {}},
      {"no caret to be seen", QRect(), {}},
      {"a box already at the far edge", lineAt(120), {QRect(400, 692, 408, 158)}},
      {"three boxes already open", lineAt(300),
       {QRect(400, 692, 408, 158), QRect(692, 692, 408, 158), QRect(108, 692, 408, 158)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QPoint at = placeBesideCaretLine(kWindow, row.caretLine, box, row.others, kDesktop);
    const QRect placed(at, box);
    EXPECT_TRUE(kDesktop.contains(placed)) << placed.x() << "," << placed.y();
    if (!row.caretLine.isEmpty()) {
      EXPECT_FALSE(placed.intersects(row.caretLine)) << "over the caret's line at " << placed.y();
    }
    for (const QRect& other : row.others)
      EXPECT_FALSE(placed.intersects(other)) << "over another box at " << placed.x() << "," << placed.y();
  }
  // The side with more room, at its edge: under a line near the top, over one near the bottom.
  EXPECT_EQ(placeBesideCaretLine(kWindow, lineAt(120), box, {}, kDesktop).y(), kWindow.bottom() - 8 - box.height() + 1);
  EXPECT_EQ(placeBesideCaretLine(kWindow, lineAt(780), box, {}, kDesktop).y(), kWindow.top() + 8);
  // Centred across the window.
  EXPECT_EQ(placeBesideCaretLine(kWindow, lineAt(120), box, {}, kDesktop).x(), kWindow.center().x() - box.width() / 2);
}

TEST(PlaceBesideCaretLine, ABoxTallerThanTheRoomInTheWindowGoesOutsideIt)
{
  // A small window with the caret in its middle: neither side holds the box.
  const QRect window(300, 300, 600, 300);
  const QRect caretLine(310, 440, 580, 16);
  const QPoint at = placeBesideCaretLine(window, caretLine, QSize(400, 200), {}, kDesktop);
  const QRect placed(at, QSize(400, 200));
  EXPECT_FALSE(placed.intersects(caretLine));
  EXPECT_TRUE(kDesktop.contains(placed));
}

// The real thing: top-level windows shown over a main window whose caret's line the host tells.
class BesideCaret : public testing::Test {
protected:
  void SetUp() override
  {
    ensureQtTestApp();
    previous = installDialogLayerHost(&host);
    host.started = true;
    mainWindow = std::make_unique<QWidget>();
    mainWindow->setGeometry(50, 50, 700, 500);  // inside the offscreen platform's 800 by 600 screen
    mainWindow->show();
    QApplication::processEvents();
    host.form = mainWindow.get();
    // The caret's line across the window's middle, where a dialog is centred by default.
    const QRect frame = mainWindow->frameGeometry();
    host.caretLine = QRect(frame.left() + 20, frame.center().y() - 8, frame.width() - 40, 16);
  }
  void TearDown() override
  {
    DeleteTipForm();
    for (QPointer<QWidget>& box : boxes)
      delete box.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    host.form = nullptr;
    mainWindow.reset();
    installDialogLayerHost(previous);
  }
  QDialog* newBox()
  {
    auto* box = new QDialog(mainWindow.get());
    box->resize(200, 100);
    boxes.emplace_back(box);
    return box;
  }
  static void waitMs(int ms)
  {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
      QApplication::processEvents();
      QThread::msleep(10);
    }
  }

  MemoryDialogLayerHost host;
  DialogLayerHost* previous = nullptr;
  std::unique_ptr<QWidget> mainWindow;
  std::vector<QPointer<QWidget>> boxes;
};

TEST_F(BesideCaret, BoxesShownByThemselvesTakeNoActivationAndCoverNeitherTheLineNorEachOther)
{
  for (int i = 0; i < 3; ++i)
    showBesideCaretLine(newBox());
  QApplication::processEvents();
  const std::vector<QRect> frames = openBoxesBesideCaret();
  ASSERT_EQ(frames.size(), 3u);
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_TRUE(boxes[i]->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(frames[i].intersects(host.caretLine)) << "box " << i << " covers the caret's line";
    for (size_t j = i + 1; j < frames.size(); ++j)
      EXPECT_FALSE(frames[i].intersects(frames[j])) << "boxes " << i << " and " << j << " overlap";
  }
}

TEST_F(BesideCaret, ABoxTheCaretsLineRunsUnderMovesAway)
{
  QDialog* box = newBox();
  showBesideCaretLine(box);
  QApplication::processEvents();
  const QRect first = openBoxesBesideCaret().at(0);
  // The user typed on down to the box's rows.
  host.caretLine.moveTop(first.center().y());
  ASSERT_TRUE(first.intersects(host.caretLine));
  QElapsedTimer clock;
  clock.start();
  while (openBoxesBesideCaret().at(0).intersects(host.caretLine) && clock.elapsed() < 5000)
    waitMs(20);
  EXPECT_FALSE(openBoxesBesideCaret().at(0).intersects(host.caretLine));
}

// The boxes that reach the seam without focus (questions and notes the program gives by itself)
// and the notices and start-up tips: all shown without the activation, off the caret's line.
TEST_F(BesideCaret, TheProgramsOwnBoxesAndTheStartUpTipsKeepOffTheCaretsLine)
{
  DialogSeam* scripted = installDialogSeam(nullptr);  // the Qt seam shows them for real
  // The caret's line near the top, where a notice that remembers no place of its own would go.
  host.caretLine.moveTop(mainWindow->frameGeometry().top() + 40);
  ShowTaskDialogWithoutFocus(mainWindow.get(), u"Text", u"Velmora: New Update Notification", 0x10040,
                             u"A new update notification is available:", nullptr, {});
  uint32_t word = 0x400000;
  ShowOneTimeTip(nullptr, u"A notice.", &word, 0, 0x400000);
  QApplication::processEvents();
  std::vector<QWidget*> shown;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window != mainWindow.get()) {
      shown.push_back(window);
      boxes.emplace_back(window);
    }
  ASSERT_EQ(shown.size(), 2u);
  for (QWidget* window : shown) {
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating)) << window->windowTitle().toStdString();
    EXPECT_FALSE(window->frameGeometry().intersects(host.caretLine)) << window->windowTitle().toStdString();
  }
  installDialogSeam(scripted);
}

} // namespace
