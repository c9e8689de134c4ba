// Styling in the background: the lexer colours a page from where its styling stopped to its end
// in short slices while the user is idle, so that a jump to the end, a search that reaches it or
// keys typed after a dialog find the text styled instead of styling megabytes first.
#pragma once

#include <QObject>
#include <QTimer>

class QsciScintillaBase;

namespace vlm {

class BackgroundStyling : public QObject {
  Q_OBJECT
public:
  // The quiet time before the first slice after a page is shown, and after the user's input.
  static constexpr int kAfterShow = 250;
  static constexpr int kAfterInput = 700;
  // What one slice aims at, in milliseconds of styling (input waits at most about this long).
  static constexpr int kSliceBudget = 12;

  explicit BackgroundStyling(QsciScintillaBase &editor);

  // Styling (again) from where it stopped, after the given quiet time.
  void schedule(int delay);
  // Input came: the slices wait for another quiet time (nothing when all is styled).
  void postpone();
  // Styles one slice now; false when the text is styled to its end or the view is hidden.
  bool styleSlice();
  bool pending() const { return timer_.isActive(); }

private:
  QsciScintillaBase &editor_;
  QTimer timer_;
  long sliceBytes_ = 64 * 1024;  // bytes per slice, adapted to the lexer's measured pace
};

} // namespace vlm
