// Styling in the background: the lexer colours a page from where its styling stopped to its end
// in short slices while the user is idle, so that a jump to the end, a search that reaches it or
// keys typed after a dialog find the text styled instead of styling megabytes first.
#pragma once

#include <QObject>
#include <QTimer>

#include <string>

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

  // The editor must report text about to be inserted and deleted (its modification event mask);
  // each edit schedules the slices again.
  explicit BackgroundStyling(QsciScintillaBase &editor);

  // Styling (again) from where it stopped, after the given quiet time.
  void schedule(int delay);
  // Input came: the slices wait for another quiet time (nothing when all is styled).
  void postpone();
  // Styles one slice now; false when the text is styled to its end or the view is hidden.
  bool styleSlice();
  bool pending() const { return timer_.isActive(); }

  // The lexer, its settings or the document changed: the styles past the styled end are no
  // longer the lexer's.
  void forgetStyles();

private:
  // The text is about to change (the editor's before-insert and before-delete notices).
  void textChanging(long position, long length, bool inserting);
  // The page is styled to its end: everything past the styled end is one run of the lexer.
  void stylesAreOneRun();
  // What the lexer left on a line for the next one to start from.
  struct LineStyles {
    long line = -1;  // none
    std::string styles;
    long state = 0;
    long nextLevel = 0;  // the fold level of the line after it
    bool operator==(const LineStyles &) const = default;
  };
  LineStyles stylesOfLine(long line) const;
  // A line among the last ones of [from, to) from which the lexer would go on exactly as it did
  // when the text after it was styled, if it comes out styled as it is now; none when there is none.
  LineStyles restartLine(long from, long to) const;

  QsciScintillaBase &editor_;
  QTimer timer_;
  long sliceBytes_ = 64 * 1024;  // bytes per slice, adapted to the lexer's measured pace
  // After an edit the lexer styles the rest of the page again, though past the edit it mostly
  // comes out as it was. Past changedEnd_ the styles are still those of one run of the lexer
  // over the text there (while stylesKnown_): once a line there comes out as it was, so does
  // everything after it.
  bool stylesKnown_ = false;
  long changedEnd_ = 0;
};

} // namespace vlm
