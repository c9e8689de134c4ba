// The progress of a long search: a dialog over the window once a search has run for a moment,
// with a bar and Cancel (Escape works too). Its keepGoing is a SearchRun's hook: while the dialog
// is shown it keeps the window painted by processing events between slices of the search.
#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace vlm {

class SearchProgress {
public:
  // clock: milliseconds since some start (default: a monotonic timer started now).
  SearchProgress(QWidget *parent, QString label, std::function<std::int64_t()> clock = {});
  ~SearchProgress();
  SearchProgress(const SearchProgress &) = delete;
  SearchProgress &operator=(const SearchProgress &) = delete;

  // Time before the dialog shows, and between two rounds of events.
  static constexpr std::int64_t kShowAfterMs = 400;
  static constexpr std::int64_t kSliceMs = 50;

  // done: 0 to 1. False once the user cancelled.
  bool keepGoing(double done);
  // The dialog once shown; null before.
  QProgressDialog *dialog() const { return dialog_.data(); }

private:
  QPointer<QWidget> parent_;
  QString label_;
  std::function<std::int64_t()> clock_;
  std::int64_t lastSlice_ = 0;
  bool cancelled_ = false;
  QPointer<QProgressDialog> dialog_;
};

} // namespace vlm
