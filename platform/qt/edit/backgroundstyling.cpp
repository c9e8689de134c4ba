// Background styling in slices of whole lines from the view's own single-shot timer.
#include "platform/qt/edit/backgroundstyling.h"

#include "platform/qt/edit/sciutil.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>

#include <algorithm>

namespace vlm {

using edit_detail::scintillaCall;
using SB = QsciScintillaBase;

namespace {

constexpr long kMinSlice = 8 * 1024;
constexpr long kMaxSlice = 8 * 1024 * 1024;
// The longest line compared before and after styling it again.
constexpr long kMaxCompared = 4 * 1024;
// Plain text between tags: from it the HTML lexer starts afresh, looking at no earlier style.
constexpr long kHtmlDefaultStyle = 0;
// How many of a slice's last lines are searched for one to compare.
constexpr long kLinesSought = 64;

} // namespace

BackgroundStyling::BackgroundStyling(QsciScintillaBase &editor) : QObject(&editor), editor_(editor)
{
  timer_.setSingleShot(true);
  connect(&editor_, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char *, int length, int, int, int, int, int, int) {
            if (type & (SB::SC_MOD_BEFOREINSERT | SB::SC_MOD_BEFOREDELETE)) {
              textChanging(position, length, (type & SB::SC_MOD_BEFOREINSERT) != 0);
              // The text after the edit is styled again once the typing pauses.
              schedule(kAfterInput);
            }
          });
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (styleSlice())
      timer_.start(0);  // the next slice after the events that came meanwhile
  });
}

void BackgroundStyling::schedule(int delay)
{
  timer_.start(delay);
}

void BackgroundStyling::postpone()
{
  if (timer_.isActive())
    timer_.start(kAfterInput);
}

bool BackgroundStyling::styleSlice()
{
  if (!editor_.isVisible())
    return false;  // showing the view schedules it again
  const long length = scintillaCall(&editor_, SB::SCI_GETLENGTH);
  long styled = scintillaCall(&editor_, SB::SCI_GETENDSTYLED);
  if (styled >= length) {
    stylesAreOneRun();
    return false;
  }
  // A view without a lexer of its own styles nothing when asked (container styling): there is
  // nothing to do in the background.
  const long lexer = scintillaCall(&editor_, SB::SCI_GETLEXER);
  if (lexer == SB::SCLEX_CONTAINER)
    return false;
  // An edit leaves the styled end where it was made, inside a line. The lexer reads the state a
  // line starts in, not the state in its middle, so the slice starts at that line's start, as
  // Scintilla's own styling does.
  styled = scintillaCall(&editor_, SB::SCI_POSITIONFROMLINE,
                         static_cast<std::uintptr_t>(scintillaCall(&editor_, SB::SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(styled))));
  // Whole lines, so the next slice starts where this one ended. A line that ends far past the
  // slice is left to a slice of its own, which styles it whole: cut inside, the next slice would
  // start at its start again and never pass it.
  long end = std::min(length, styled + sliceBytes_);
  const long line = scintillaCall(&editor_, SB::SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(end));
  const long lineStart = scintillaCall(&editor_, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line));
  const long nextLine = scintillaCall(&editor_, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line + 1));
  const long lineEnd = nextLine < 0 ? length : std::min(length, nextLine);
  if (end < lineEnd)
    end = lineStart > styled && lineEnd - styled > 4 * sliceBytes_ ? lineStart : lineEnd;
  // A line near the slice's end as it is styled now, to see whether it comes out the same.
  const bool htmlFamily = lexer == SB::SCLEX_HTML || lexer == SB::SCLEX_XML || lexer == SB::SCLEX_PHPSCRIPT;
  const LineStyles before = stylesKnown_ && htmlFamily && end < length ? restartLine(styled, end) : LineStyles{};
  // Scintilla repaints the whole view after styling on request. Text below the screen changes no
  // pixel, so that repaint is left out; styling that reaches the screen repaints as asked.
  QWidget *viewport = editor_.viewport();
  const long lastLine = scintillaCall(&editor_, SB::SCI_DOCLINEFROMVISIBLE,
                                      static_cast<std::uintptr_t>(scintillaCall(&editor_, SB::SCI_GETFIRSTVISIBLELINE) +
                                                                  scintillaCall(&editor_, SB::SCI_LINESONSCREEN) + 1));
  const long afterScreen = scintillaCall(&editor_, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(lastLine + 1));
  const bool offScreen = afterScreen >= 0 && styled >= afterScreen;
  const bool quiet = offScreen && viewport->updatesEnabled();
  if (quiet)
    viewport->setAttribute(Qt::WA_UpdatesDisabled, true);
  QElapsedTimer clock;
  clock.start();
  scintillaCall(&editor_, SB::SCI_COLOURISE, static_cast<std::uintptr_t>(styled), end);
  const qint64 spent = std::max<qint64>(1, clock.nsecsElapsed() / 1000);  // microseconds
  if (quiet)
    viewport->setAttribute(Qt::WA_UpdatesDisabled, false);
  // The next slice's size from this one's pace.
  const long done = std::max(1L, end - styled);
  const double perMicro = static_cast<double>(done) / static_cast<double>(spent);
  sliceBytes_ = std::clamp(static_cast<long>(perMicro * kSliceBudget * 1000), kMinSlice, kMaxSlice);
  const long after = scintillaCall(&editor_, SB::SCI_GETENDSTYLED);
  if (before.line >= 0 && after == end && stylesOfLine(before.line) == before) {
    // The lexer would carry on from here exactly as it did before the edits: the styles, line
    // states and fold levels after this line are still right. Only the styled end moves.
    scintillaCall(&editor_, SB::SCI_STARTSTYLING, static_cast<std::uintptr_t>(length), 0);
    stylesAreOneRun();
    return false;
  }
  // A lexer that did not move the styled end would be asked again and again.
  return after > styled && after < length;
}

void BackgroundStyling::textChanging(long position, long length, bool inserting)
{
  // Scintilla keeps the text before the styled end styled right. Past it lie styles of an earlier
  // styling: when the page is styled to its end, those are all one run of the lexer; after that,
  // whatever was styled up to the styled end of each edit joins what came before only where its
  // state happens to match, so only what lies past all of those is still one run.
  const long styledEnd = scintillaCall(&editor_, SB::SCI_GETENDSTYLED);
  if (styledEnd >= scintillaCall(&editor_, SB::SCI_GETLENGTH)) {
    stylesAreOneRun();
  } else {
    changedEnd_ = std::max(changedEnd_, styledEnd);
  }
  if (!stylesKnown_)
    return;
  // Text from changedEnd_ on is text that was there when it was styled.
  if (inserting) {
    if (changedEnd_ > position)
      changedEnd_ += length;
    changedEnd_ = std::max(changedEnd_, position + length);
  } else {
    if (changedEnd_ > position)
      changedEnd_ = std::max(position, changedEnd_ - length);
    changedEnd_ = std::max(changedEnd_, position);
  }
}

void BackgroundStyling::stylesAreOneRun()
{
  stylesKnown_ = true;
  changedEnd_ = 0;
}

void BackgroundStyling::forgetStyles()
{
  stylesKnown_ = false;
  changedEnd_ = 0;
}

BackgroundStyling::LineStyles BackgroundStyling::stylesOfLine(long line) const
{
  LineStyles l;
  l.line = line;
  const long start = scintillaCall(&editor_, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line));
  const long end = scintillaCall(&editor_, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line + 1));
  l.styles.reserve(static_cast<std::size_t>(std::max(0L, end - start)));
  for (long p = start; p < end; ++p)
    l.styles += static_cast<char>(scintillaCall(&editor_, SB::SCI_GETSTYLEAT, static_cast<std::uintptr_t>(p)));
  l.state = scintillaCall(&editor_, SB::SCI_GETLINESTATE, static_cast<std::uintptr_t>(line));
  l.nextLevel = scintillaCall(&editor_, SB::SCI_GETFOLDLEVEL, static_cast<std::uintptr_t>(line + 1));
  return l;
}

BackgroundStyling::LineStyles BackgroundStyling::restartLine(long from, long to) const
{
  // The HTML lexer family starts a line afresh from nothing but the line before it (its styles,
  // its line state and the next line's fold level) when that line ends in plain text: it looks
  // back at earlier styles only from inside a tag, a script or a PHP string. Such a line, among
  // the last ones of the slice and holding styles of the text as it was, is the one compared.
  const long first = scintillaCall(&editor_, SB::SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(std::max(from, changedEnd_)));
  const long endLine = scintillaCall(&editor_, SB::SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(to));
  if (scintillaCall(&editor_, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(endLine)) != to)
    return {};  // the slice ends inside a line
  for (long line = endLine - 1; line > first && line >= endLine - kLinesSought; --line) {
    const long start = scintillaCall(&editor_, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line));
    const long end = scintillaCall(&editor_, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line + 1));
    if (end - start <= kMaxCompared && end > start &&
        scintillaCall(&editor_, SB::SCI_GETSTYLEAT, static_cast<std::uintptr_t>(end - 1)) == kHtmlDefaultStyle)
      return stylesOfLine(line);
  }
  return {};
}

} // namespace vlm
