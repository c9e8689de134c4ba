/*
 * Works out which results-list row to step to, how tall the results pane may be, and debounces
 * message selection. The index functions wrap around the list. The debounce object creates one
 * single-shot timer on first use and remembers the last message it acted on.
 */
#include "validation/results/resultsnavigation.h"

#include <QTimer>

int NextMessageIndex(int count, int selected, bool errorsAndWarningsOnly,
                     const std::function<bool(int index)> &isErrorOrWarning)
{
  if (count <= 0)
    return -1;
  // No selection, or the last row selected, wraps to row 0; for example, with count 5, selected 4
  // gives 0 and selected 2 gives 3.
  const int start = (selected < 0 || selected >= count - 1) ? 0 : selected + 1;
  if (!errorsAndWarningsOnly)
    return start;
  // The filtered search runs from start to the end only, without wrapping, and gives -1 when no
  // later row qualifies.
  for (int i = start; i < count; ++i)
    if (isErrorOrWarning && isErrorOrWarning(i))
      return i;
  return -1;
}

int PreviousMessageIndex(int count, int selected)
{
  if (count <= 0)
    return -1;
  // Row 0 or an invalid selection wraps to the last row, so count 5 with selected 0 gives 4.
  if (selected <= 0 || selected >= count)
    return count - 1;
  return selected - 1;
}

int ResultsPaneHeight(int requested, int editorAndResultsHeight)
{
  // The minimum of 150 wins even over the 85% limit. For example, a height of 1000 caps a request
  // of 900 at 850.
  if (requested < 150)
    return 150;
  const int limit = static_cast<int>(editorAndResultsHeight * 0.85);
  return requested > limit ? limit : requested;
}

MessageSelectionDebounce::MessageSelectionDebounce(QObject *parent) : QObject(parent) {}

bool MessageSelectionDebounce::isRunning() const { return timer_ && timer_->isActive(); }

void MessageSelectionDebounce::reset()
{
  tag_ = nullptr;
  if (timer_)
    timer_->stop();
}

void MessageSelectionDebounce::select(const void *message, bool detailsOnly,
                                      const std::function<void(const void *, bool)> &goTo)
{
  if (!timer_) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(kIntervalMs);
  }
  // A repeat of the same message while the timer runs is ignored. Any other selection acts at once
  // and restarts the interval.
  if (timer_->isActive() && tag_ == message)
    return;
  if (goTo)
    goTo(message, detailsOnly);
  tag_ = message;
  timer_->start();
}
