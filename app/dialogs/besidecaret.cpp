// Placing and following the boxes the program opens by itself.
#include "app/dialogs/besidecaret.h"

#include "app/dialogs/dialoghost.h"
#include "app/ui/placement.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kMargin = 8;
// A box not yet shown has no frame: room for the window manager's title bar and borders.
constexpr QSize kFrameAllowance(8, 32);
// How often an open box checks that the caret's line has not come under it.
constexpr int kFollowMs = 200;

bool freeAt(const QRect &place, const QRect &caretLine, const std::vector<QRect> &others)
{
  if (!caretLine.isEmpty() && place.intersects(caretLine))
    return false;
  return std::none_of(others.begin(), others.end(), [&](const QRect &other) { return place.intersects(other); });
}

// The first free place of a column of places from the edge inward: from top downwards when
// down, else from bottom upwards, between the limits lo and hi (rows).
bool firstFree(const QRect &window, int lo, int hi, bool down, const QSize &box, const QRect &caretLine,
               const std::vector<QRect> &others, const QRect &desktop, QPoint &found)
{
  const int xs[] = {window.center().x() - box.width() / 2, window.right() - kMargin - box.width() + 1,
                    window.left() + kMargin};
  for (int k = 0;; ++k) {
    const int y = down ? lo + k * (box.height() + kMargin) : hi - box.height() + 1 - k * (box.height() + kMargin);
    if (y < lo || y + box.height() - 1 > hi)
      return false;
    for (int x : xs) {
      int left = x, top = y;
      clampToDesktop(left, top, box.width(), box.height(), desktop);
      const QRect place(QPoint(left, top), box);
      if (freeAt(place, caretLine, others)) {
        found = place.topLeft();
        return true;
      }
    }
  }
}

std::vector<QPointer<QWidget>> &followed()
{
  static std::vector<QPointer<QWidget>> boxes;
  return boxes;
}

QRect frameOf(const QWidget &box)
{
  const QRect frame = box.frameGeometry();
  // Before the window manager framed it, the frame is the window itself.
  if (frame.size() == box.geometry().size())
    return QRect(frame.topLeft(), frame.size() + kFrameAllowance);
  return frame;
}

std::vector<QRect> framesBut(const QWidget *left)
{
  std::vector<QRect> frames;
  for (const QPointer<QWidget> &box : followed())
    if (box && box != left && box->isVisible())
      frames.push_back(frameOf(*box));
  return frames;
}

QRect mainWindowFrame()
{
  QWidget *form = dialogLayerHost().mainForm();
  return form && form->isVisible() ? form->frameGeometry() : QRect();
}

void place(QWidget &box)
{
  const QRect window = mainWindowFrame();
  if (window.isEmpty())
    return;
  const QRect frame = frameOf(box);
  const QPoint at =
      placeBesideCaretLine(window, dialogLayerHost().caretLineOnScreen(), frame.size(), framesBut(&box), virtualDesktop());
  if (at != frame.topLeft())
    box.move(at);
}

// Moves an open box out of the way of the caret's line; stops once no box is open.
void follow()
{
  static QPointer<QTimer> timer;
  if (!timer) {
    timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(kFollowMs);
    QObject::connect(timer, &QTimer::timeout, [] {
      auto &boxes = followed();
      boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const QPointer<QWidget> &b) { return !b; }),
                  boxes.end());
      const QRect caretLine = dialogLayerHost().caretLineOnScreen();
      bool open = false;
      for (const QPointer<QWidget> &box : boxes) {
        if (!box->isVisible())
          continue;
        open = true;
        if (!caretLine.isEmpty() && frameOf(*box).intersects(caretLine))
          place(*box);
      }
      if (!open)
        timer->stop();
    });
  }
  if (!timer->isActive())
    timer->start();
}

} // namespace

QPoint placeBesideCaretLine(const QRect &window, const QRect &caretLine, const QSize &box,
                            const std::vector<QRect> &others, const QRect &desktop)
{
  const QRect line = caretLine.isEmpty() ? QRect() : caretLine;
  const int top = window.top() + kMargin, bottom = window.bottom() - kMargin;
  // Room above and below the caret's line inside the window; the side with more room is the
  // side farther from it.
  const int aboveEnd = line.isEmpty() ? bottom : std::min(bottom, line.top() - 1);
  const int belowStart = line.isEmpty() ? top : std::max(top, line.bottom() + 1);
  const bool belowFirst = !line.isEmpty() && bottom - belowStart > aboveEnd - top;
  QPoint found;
  for (int pass = 0; pass < 2; ++pass) {
    const bool below = (pass == 0) == belowFirst;
    if (below ? firstFree(window, belowStart, bottom, false, box, line, others, desktop, found)
              : firstFree(window, top, aboveEnd, true, box, line, others, desktop, found))
      return found;
  }
  // No room inside: just outside the window, under its bottom or over its top edge.
  for (const bool under : {true, false}) {
    const int lo = under ? window.bottom() + 1 : desktop.top();
    const int hi = under ? desktop.bottom() : window.top() - 1;
    if (hi - lo + 1 >= box.height() && firstFree(window, lo, hi, under, box, line, others, desktop, found))
      return found;
  }
  // Crowded: the far edge, over another box if need be, but off the caret's line when it fits.
  int left = window.center().x() - box.width() / 2;
  int y = belowFirst ? bottom - box.height() + 1 : top;
  if (!line.isEmpty() && QRect(QPoint(left, y), box).intersects(line)) {
    if (line.top() - top >= box.height())
      y = line.top() - box.height();
    else if (bottom - line.bottom() >= box.height())
      y = line.bottom() + 1;
  }
  clampToDesktop(left, y, box.width(), box.height(), desktop);
  return QPoint(left, y);
}

void showBesideCaretLine(QWidget *box)
{
  if (!box)
    return;
  box->setAttribute(Qt::WA_ShowWithoutActivating);
  box->ensurePolished();
  if (!box->testAttribute(Qt::WA_Resized))
    box->adjustSize();
  place(*box);
  followed().push_back(box);
  box->show();
  follow();
}

std::vector<QRect> openBoxesBesideCaret() { return framesBut(nullptr); }
