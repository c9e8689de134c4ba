// Live spelling: unknown words in the visible lines of the registered views get a squiggle,
// brought up to date a moment after each edit or scroll so typing never waits for it.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vlm {

class EditView;
class MainParsingEngine;
class SpellChecker;
class StringParser;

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

  // The quiet time after an edit or scroll before the visible lines are checked again.
  static constexpr int kPause = 300;

private:
  // The part of a long line on screen as last found, offsets from the line's start; kept while
  // the view neither scrolls nor changes size, and moved along by the edits of the line.
  struct KeptPart {
    int line = -1;
    long firstVisible = -1;
    long xOffset = 0;
    int width = 0;
    int height = 0;
    int length = 0;  // the line's length then
    int from = 0;
    int to = 0;
  };
  // An edit of the text since the last check (byte positions before it).
  struct Edit {
    const void *document = nullptr;
    long position = 0;
    long length = 0;
    bool inserted = false;
  };
  using ByteRanges = std::vector<std::pair<long, long>>;
  struct Seen {
    const void *document = nullptr;
    long firstLine = -1;
    std::vector<KeptPart> parts;
    // What the last check checked (byte ranges, ascending), with the checker as it was then, and
    // the edits since: when those ranges come out the same away from the edits, only the words
    // at the edits are checked again (the marks elsewhere moved along with the text).
    bool checked = false;
    ByteRanges ranges;
    unsigned long checkerRevision = 0;
    unsigned checkerOptions = 0;
    std::vector<Edit> edits;
  };
  void schedule();
  void viewUpdated(EditView *view);
  void refreshView(EditView &view, Seen &seen);
  void textChanging(EditView *view, long position, long length, bool inserting);
  // The stretches around the edits since the last check to check again (ascending, whole words);
  // false when the whole visible part must be checked.
  bool editedStretches(EditView &view, const Seen &seen, const ByteRanges &ranges, ByteRanges &stretches) const;
  void markWords(EditView &view, const std::u16string &text, int offset, MainParsingEngine &engine, StringParser &parser);
  void clearView(EditView &view);
  std::pair<int, int> checkedPart(EditView &view, int line, const Seen &before, std::vector<KeptPart> &kept);
  bool acceptable(const std::u16string &word);

  SpellChecker &checker_;
  std::vector<EditView *> views_;
  std::vector<Seen> seen_;  // per view: what was marked last, so only a new document or scroll marks again
  QTimer timer_;
  bool enabled_ = false;
  // The checker's answers per word, while its words and options stay as they were.
  std::unordered_map<std::u16string, bool> verdicts_;
  unsigned long verdictsRevision_ = 0;
  unsigned verdictsOptions_ = 0;
};

} // namespace vlm
