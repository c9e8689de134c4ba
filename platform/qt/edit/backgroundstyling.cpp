// Background styling in slices of whole lines from the view's own single-shot timer.
#include "platform/qt/edit/backgroundstyling.h"

#include "platform/qt/edit/sciutil.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QEvent>
#include <QScopedValueRollback>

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
// PHP code outside strings and comments, where a PHP script starts: likewise, from the line state.
constexpr long kPhpDefaultStyle = 118;
// How many of a slice's last lines are searched for one to compare.
constexpr long kLinesSought = 64;
// Text styled above the screen when it is styled provisionally, so that markup spanning lines
// into the screen comes out as it does in a whole styling most of the time.
constexpr long kScreenContext = 128 * 1024;
// The HTML lexer's state at the start of a page: scripts in JavaScript unless told otherwise.
constexpr long kHtmlScriptJs = 1;

long lineStartOf(const QsciScintillaBase &e, long position)
{
  return scintillaCall(&e, SB::SCI_POSITIONFROMLINE,
                       static_cast<std::uintptr_t>(scintillaCall(&e, SB::SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(position))));
}

// The start of a line, or the text's length past the last line.
long lineStartOrEnd(const QsciScintillaBase &e, long line, long length)
{
  const long p = scintillaCall(&e, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line));
  return p < 0 ? length : std::min(p, length);
}

} // namespace

BackgroundStyling::BackgroundStyling(QsciScintillaBase &editor) : QObject(&editor), editor_(editor)
{
  timer_.setSingleShot(true);
  editor_.installEventFilter(this);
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

bool BackgroundStyling::eventFilter(QObject *watched, QEvent *event)
{
  // A hidden view styles nothing: the document, which another view may show, keeps no styled end
  // past styles that are not the lexer's.
  if (watched == &editor_ && event->type() == QEvent::Hide)
    dropProvisional();
  return QObject::eventFilter(watched, event);
}

bool BackgroundStyling::styleSlice()
{
  if (!editor_.isVisible()) {
    dropProvisional();
    return false;  // showing the view schedules it again
  }
  const long length = scintillaCall(&editor_, SB::SCI_GETLENGTH);
  const long styledEnd = scintillaCall(&editor_, SB::SCI_GETENDSTYLED);
  long styled = provisionalFrom_ >= 0 ? std::min(styledEnd, provisionalFrom_) : styledEnd;
  if (styled >= length) {
    provisionalFrom_ = -1;
    pieces_.clear();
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
  const LineStyles before =
      stylesKnown_ && provisionalFrom_ < 0 && htmlFamily && end < length ? restartLine(styled, end) : LineStyles{};
  // Scintilla repaints the whole view after styling on request. Text below the screen changes no
  // pixel, so that repaint is left out; styling that reaches the screen repaints as asked.
  QWidget *viewport = editor_.viewport();
  const long lastLine = scintillaCall(&editor_, SB::SCI_DOCLINEFROMVISIBLE,
                                      static_cast<std::uintptr_t>(scintillaCall(&editor_, SB::SCI_GETFIRSTVISIBLELINE) +
                                                                  scintillaCall(&editor_, SB::SCI_LINESONSCREEN) + 1));
  const long afterScreen = scintillaCall(&editor_, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(lastLine + 1));
  const bool offScreen = afterScreen >= 0 && styled >= afterScreen;
  // Above the screen too, while a provisional styling waits for the slices: without wrapping
  // changes, styles of lines above the screen change no pixel either.
  const long screenStart = scintillaCall(&editor_, SB::SCI_POSITIONFROMLINE,
                                         static_cast<std::uintptr_t>(scintillaCall(&editor_, SB::SCI_DOCLINEFROMVISIBLE,
                                                                                   static_cast<std::uintptr_t>(scintillaCall(&editor_, SB::SCI_GETFIRSTVISIBLELINE)))));
  const bool aboveScreen = provisionalFrom_ >= 0 && end <= screenStart;
  const bool quiet = (offScreen || aboveScreen) && viewport->updatesEnabled();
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
  if (provisionalFrom_ >= 0) {
    // The run reached the slice's end and took in the pieces before it. Scintilla's styled end
    // goes back past the pieces after it.
    const long reached = scintillaCall(&editor_, SB::SCI_GETENDSTYLED);
    provisionalFrom_ = std::max(provisionalFrom_, reached);
    std::erase_if(pieces_, [&](const std::pair<long, long> &p) { return p.second <= provisionalFrom_; });
    if (reached < styledEnd)
      scintillaCall(&editor_, SB::SCI_STARTSTYLING, static_cast<std::uintptr_t>(styledEnd), 0);
    if (provisionalFrom_ >= length) {
      provisionalFrom_ = -1;
      pieces_.clear();
      stylesAreOneRun();
      return false;
    }
    return reached > styled;
  }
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
  if (provisionalFrom_ >= 0) {
    // Past the edit the lexer's run is not known to go on; the pieces move with their text.
    provisionalFrom_ = std::min(provisionalFrom_, position);
    for (auto &[start, end] : pieces_) {
      start = shifted(start, position, length, inserting, false);
      end = shifted(end, position, length, inserting, true);
    }
    std::erase_if(pieces_, [&](const std::pair<long, long> &p) { return p.second <= std::max(p.first, provisionalFrom_); });
    return;  // stylesKnown_ is false while styling is provisional
  }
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
  dropProvisional();
  stylesKnown_ = false;
  changedEnd_ = 0;
}

void BackgroundStyling::dropProvisional()
{
  if (provisionalFrom_ < 0)
    return;
  if (scintillaCall(&editor_, SB::SCI_GETENDSTYLED) > provisionalFrom_)
    scintillaCall(&editor_, SB::SCI_STARTSTYLING, static_cast<std::uintptr_t>(provisionalFrom_), 0);
  provisionalFrom_ = -1;
  pieces_.clear();
  stylesKnown_ = false;
  changedEnd_ = 0;
}

long BackgroundStyling::shifted(long at, long position, long length, bool inserting, bool extend)
{
  if (inserting)
    return at > position || (extend && at == position) ? at + length : at;
  if (at <= position)
    return at;
  return std::max(position, at - length);
}

void BackgroundStyling::colourise(long from, long to, long styledEnd)
{
  scintillaCall(&editor_, SB::SCI_COLOURISE, static_cast<std::uintptr_t>(from), to);
  if (scintillaCall(&editor_, SB::SCI_GETENDSTYLED) < styledEnd)
    scintillaCall(&editor_, SB::SCI_STARTSTYLING, static_cast<std::uintptr_t>(styledEnd), 0);
}

bool BackgroundStyling::styleScreen()
{
  // A paint asked for while the screen is styled (by whoever watches the styling) paints with
  // the styles there are.
  if (stylingScreen_)
    return false;
  const QScopedValueRollback<bool> busy(stylingScreen_, true);
  if (!editor_.isVisible() || scintillaCall(&editor_, SB::SCI_GETLEXER) == SB::SCLEX_CONTAINER)
    return false;
  const long length = scintillaCall(&editor_, SB::SCI_GETLENGTH);
  const long styledEnd = scintillaCall(&editor_, SB::SCI_GETENDSTYLED);
  // The styles before `runEnd` are the lexer's run from the text's start.
  const long runEnd = lineStartOf(editor_, provisionalFrom_ >= 0 ? std::min(styledEnd, provisionalFrom_) : styledEnd);
  // The lines on screen, and two more, as painting wraps a line or two past the screen.
  const long firstShown = scintillaCall(&editor_, SB::SCI_GETFIRSTVISIBLELINE);
  const long top = lineStartOrEnd(editor_, scintillaCall(&editor_, SB::SCI_DOCLINEFROMVISIBLE, static_cast<std::uintptr_t>(firstShown)), length);
  const long lastLine = scintillaCall(&editor_, SB::SCI_DOCLINEFROMVISIBLE,
                                      static_cast<std::uintptr_t>(firstShown + scintillaCall(&editor_, SB::SCI_LINESONSCREEN) + 1));
  const long bottom = lineStartOrEnd(editor_, lastLine + 3, length);
  // The first position on screen styled neither by the run nor by a piece.
  long unstyled = std::max(top, runEnd);
  if (provisionalFrom_ < 0 && styledEnd > unstyled)
    unstyled = styledEnd;
  for (const auto &[start, end] : pieces_)
    if (start <= unstyled && unstyled < end)
      unstyled = end;
  if (unstyled >= bottom)
    return false;
  // The repaints Scintilla asks for while styling are left out: the caller paints.
  struct Quiet {
    QWidget *viewport;
    bool was;
    explicit Quiet(QWidget *v) : viewport(v), was(v->updatesEnabled()) { viewport->setAttribute(Qt::WA_UpdatesDisabled, true); }
    ~Quiet() { viewport->setAttribute(Qt::WA_UpdatesDisabled, !was); }
  } quiet(editor_.viewport());
  // Near the run's end the lexer goes on up to the screen, as a whole styling does; what that
  // takes at the lexer's measured pace is still a short wait.
  const long near = std::max(2 * kScreenContext, sliceBytes_ * 4);
  if (bottom - runEnd <= near) {
    colourise(runEnd, bottom, styledEnd);
    if (provisionalFrom_ >= 0) {
      provisionalFrom_ = std::max(provisionalFrom_, bottom);
      std::erase_if(pieces_, [&](const std::pair<long, long> &p) { return p.second <= provisionalFrom_; });
      if (provisionalFrom_ >= length) {
        provisionalFrom_ = -1;
        pieces_.clear();
      }
    }
    return true;
  }
  // Far past it: a piece from a line a little above, taken as a fresh start unless the text
  // before it was styled (by a piece) just before.
  const long start = std::max(runEnd, lineStartOf(editor_, std::max(0L, unstyled - kScreenContext)));
  if (provisionalFrom_ < 0) {
    provisionalFrom_ = runEnd;
    stylesKnown_ = false;
    changedEnd_ = 0;
  }
  const bool afterPiece = std::any_of(pieces_.begin(), pieces_.end(), [&](const std::pair<long, long> &p) {
    return p.first < start && start <= p.second;
  });
  if (start > runEnd && !afterPiece) {
    // The line before holds no styles of the lexer: it ends in plain text in the page's first state.
    const long line = scintillaCall(&editor_, SB::SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(start));
    const long lexer = scintillaCall(&editor_, SB::SCI_GETLEXER);
    long state = 0;
    if (lexer == SB::SCLEX_HTML || lexer == SB::SCLEX_XML || lexer == SB::SCLEX_PHPSCRIPT) {
      const long asp = scintillaCall(&editor_, SB::SCI_GETPROPERTYINT, reinterpret_cast<std::uintptr_t>("asp.default.language"),
                                     kHtmlScriptJs);
      state = (kHtmlScriptJs << 8) | (asp << 4);
    }
    scintillaCall(&editor_, SB::SCI_SETLINESTATE, static_cast<std::uintptr_t>(line - 1), state);
    scintillaCall(&editor_, SB::SCI_STARTSTYLING, static_cast<std::uintptr_t>(start - 1), 0);
    // A PHP script is PHP code from its start on, not HTML.
    scintillaCall(&editor_, SB::SCI_SETSTYLING, 1, lexer == SB::SCLEX_PHPSCRIPT ? kPhpDefaultStyle : kHtmlDefaultStyle);
  }
  colourise(start, bottom, styledEnd);
  // The pieces, merged.
  pieces_.emplace_back(start, bottom);
  std::sort(pieces_.begin(), pieces_.end());
  std::vector<std::pair<long, long>> merged;
  for (const auto &p : pieces_) {
    if (!merged.empty() && p.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, p.second);
    else
      merged.push_back(p);
  }
  pieces_ = std::move(merged);
  return true;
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
  // its line state and the next line's fold level) when that line ends in plain text, or in PHP
  // code in a PHP script (where the line state says what "?>" goes back to): it looks back at
  // earlier styles only from inside a tag, a script or a PHP string. Such a line, among the last
  // ones of the slice and holding styles of the text as it was, is the one compared.
  const bool phpScript = scintillaCall(&editor_, SB::SCI_GETLEXER) == SB::SCLEX_PHPSCRIPT;
  const long first = scintillaCall(&editor_, SB::SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(std::max(from, changedEnd_)));
  const long endLine = scintillaCall(&editor_, SB::SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(to));
  if (scintillaCall(&editor_, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(endLine)) != to)
    return {};  // the slice ends inside a line
  for (long line = endLine - 1; line > first && line >= endLine - kLinesSought; --line) {
    const long start = scintillaCall(&editor_, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line));
    const long end = scintillaCall(&editor_, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line + 1));
    if (end - start > kMaxCompared || end <= start)
      continue;
    const long last = scintillaCall(&editor_, SB::SCI_GETSTYLEAT, static_cast<std::uintptr_t>(end - 1));
    if (last == kHtmlDefaultStyle || (phpScript && last == kPhpDefaultStyle))
      return stylesOfLine(line);
  }
  return {};
}

} // namespace vlm
