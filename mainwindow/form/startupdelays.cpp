// The delayed steps of the run and the close that holds them.
#include "mainwindow/form/startupdelays.h"

#include <algorithm>

// Keeps the quick update check's delay in a static that tests can overwrite, and runs a step once
// from a single-shot timer that hold pauses, noting the time left, and release resumes.
int& quickUpdateCheckDelayMs()
{
  static int delayMs = 5000;
  return delayMs;
}

DelayedStep::DelayedStep(QObject* parent, std::function<void()> step) : QObject(parent), step_(std::move(step))
{
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { step_(); });
}

void DelayedStep::start(int ms)
{
  if (held_) {
    // While held, a start only records the time; release then starts it.
    left_ = std::max(0, ms);
    return;
  }
  timer_.start(ms);
}

void DelayedStep::hold()
{
  if (held_)
    return;
  held_ = true;
  if (timer_.isActive()) {
    left_ = std::max(0, timer_.remainingTime());
    timer_.stop();
  }
}

void DelayedStep::release()
{
  if (!held_)
    return;
  held_ = false;
  if (left_ >= 0)
    timer_.start(left_);
  left_ = -1;
}
