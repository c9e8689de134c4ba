// A long search's progress dialog, shown after a short delay and polled between slices.
#include "platform/qt/edit/searchprogress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

namespace vlm {

SearchProgress::SearchProgress(QWidget *parent, QString label, std::function<std::int64_t()> clock)
    : parent_(parent), label_(std::move(label)), clock_(std::move(clock))
{
  if (!clock_) {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    clock_ = [timer] { return static_cast<std::int64_t>(timer->elapsed()); };
  }
}

SearchProgress::~SearchProgress()
{
  delete dialog_.data();
}

bool SearchProgress::keepGoing(double done)
{
  if (cancelled_)
    return false;
  const std::int64_t now = clock_();
  if (now - lastSlice_ < kSliceMs && dialog_)
    return true;
  if (!dialog_) {
    if (now < kShowAfterMs)
      return true;
    // Modal to the whole program: the user can look and cancel, not change the text meanwhile.
    dialog_ = new QProgressDialog(label_, QStringLiteral("Cancel"), 0, 1000, parent_ ? parent_->window() : nullptr);
    dialog_->setWindowTitle(QStringLiteral("Velmora"));
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->show();
  }
  lastSlice_ = now;
  dialog_->setValue(static_cast<int>(done * 1000));
  QCoreApplication::processEvents();
  if (!dialog_ || dialog_->wasCanceled())
    cancelled_ = true;
  return !cancelled_;
}

} // namespace vlm
