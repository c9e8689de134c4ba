// Live spelling: unknown words in the visible lines of the registered views get a squiggle,
// brought up to date a moment after each edit or scroll so typing never waits for it.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vlm {

class EditView;
class SpellChecker;

class LiveSpelling : public QObject {
  Q_OBJECT
public:
  static constexpr int kIndicator = 20; // the squiggle's indicator number in every document

  explicit LiveSpelling(SpellChecker &checker, QObject *parent = nullptr);

  void registerView(EditView *view);
  // Off removes every squiggle; on marks the visible lines again.
  void setEnabled(bool on);
  bool enabled() const { return enabled_; }
  // The ranges to check of the visible lines, given as one text (lines joined by LF) that starts
  // at the document line firstLine; default: all of it. E.g. only the text of an HTML page.
  std::function<std::vector<std::pair<size_t, size_t>>(EditView &, int firstLine, const std::u16string &block)>
      rangesOf;

  // Marks the visible lines of every registered view now (the timer's work).
  void refreshNow();
  // The squiggled ranges of a view's document (UTF-16 offsets), for tests.
  std::vector<std::pair<int, int>> marked(EditView &view) const;

private:
  void schedule();
  void viewUpdated(EditView *view);
  void refreshView(EditView &view);
  void clearView(EditView &view);

  SpellChecker &checker_;
  struct Seen {
    const void *document = nullptr;
    long firstLine = -1;
  };
  std::vector<EditView *> views_;
  std::vector<Seen> seen_;  // per view: what was marked last, so only a new document or scroll marks again
  QTimer timer_;
  bool enabled_ = false;
};

} // namespace vlm
