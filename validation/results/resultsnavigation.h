// The results pane's navigation without its widgets: next and previous message, the debounce
// of selections (750 ms), and the pane height after the splitter moved.
#pragma once

#include <QObject>

#include <functional>

class QTimer;

// The index Next Message selects: after the selected one (from the start when nothing or the
// last item is selected); with errorsAndWarningsOnly the first error or warning from there,
// -1 when there is none (no wrap-around). -1 for an empty list.
int NextMessageIndex(int count, int selected, bool errorsAndWarningsOnly,
                     const std::function<bool(int index)> &isErrorOrWarning);
// The index Previous Message selects: the one before the selected, the last when nothing or the
// first is selected; -1 for an empty list.
int PreviousMessageIndex(int count, int selected);

// The stored height of the results pane: at least 150, at most 0.85 of the editor-and-results
// height (truncated).
int ResultsPaneHeight(int requested, int editorAndResultsHeight);

// Debounces message selections: selecting the message the timer already names while it runs
// does nothing; any other selection runs goTo at once and restarts the 750 ms timer.
class MessageSelectionDebounce : public QObject {
public:
  explicit MessageSelectionDebounce(QObject *parent = nullptr);
  // goTo(message, detailsOnly) moves the caret (or shows the details only).
  void select(const void *message, bool detailsOnly, const std::function<void(const void *, bool)> &goTo);
  bool isRunning() const;
  // Forgets the message the timer names (its message is about to be deleted) and stops it.
  void reset();
  const void *currentMessage() const { return tag_; }
  static constexpr int kIntervalMs = 750;

private:
  QTimer *timer_ = nullptr;
  const void *tag_ = nullptr;
};
