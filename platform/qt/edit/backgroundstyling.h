// Styling in the background: the lexer colours a page from where its styling stopped to its end
// in short slices while the user is idle, so that a jump to the end, a search that reaches it or
// keys typed after a dialog find the text styled instead of styling megabytes first.
#pragma once

#include <QObject>
#include <QTimer>

#include <string>
#include <utility>
#include <vector>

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

  // Before a paint: the lines on screen get styles. Near the styled end the lexer styles on up to
  // them; far past it (a jump into a page styled only part of the way) it styles them from a line
  // a little above them, as if the page started there, and the slices style everything from the
  // styled end again in order, so that what is shown ends up as a whole styling colours it.
  // True when it styled anything.
  bool styleScreen();
  // The text from here on is styled only in parts, provisionally (-1: none).
  long provisionalFrom() const { return provisionalFrom_; }

  // The lexer, its settings or the document changed: the styles past the styled end are no
  // longer the lexer's.
  void forgetStyles();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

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

  // Styles [from, to) as the lexer goes on from the line before. Leaves the styled end at
  // styledEnd when that is further.
  void colourise(long from, long to, long styledEnd);
  // Ends the provisional styling: the styled end goes back to where the styles are the lexer's
  // run, so that whatever shows the document next styles the rest.
  void dropProvisional();
  // Moves a position of the text as an edit moves the text there.
  static long shifted(long at, long position, long length, bool inserting, bool extend);

  QsciScintillaBase &editor_;
  QTimer timer_;
  long sliceBytes_ = 64 * 1024;  // bytes per slice, adapted to the lexer's measured pace
  // After an edit the lexer styles the rest of the page again, though past the edit it mostly
  // comes out as it was. Past changedEnd_ the styles are still those of one run of the lexer
  // over the text there (while stylesKnown_): once a line there comes out as it was, so does
  // everything after it.
  bool stylesKnown_ = false;
  long changedEnd_ = 0;
  // After a jump far past the styled end: the styles before provisionalFrom_ (and before the
  // styled end) are one run of the lexer; after it only the pieces_ were styled, each from a line
  // taken as a fresh start. Scintilla's styled end is left past them, so that its own paints do
  // not style everything up to the screen; the slices go on from provisionalFrom_.
  long provisionalFrom_ = -1;
  bool stylingScreen_ = false;
  std::vector<std::pair<long, long>> pieces_;  // [start, end), in order, apart
};

} // namespace vlm
