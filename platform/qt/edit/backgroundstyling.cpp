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

} // namespace

BackgroundStyling::BackgroundStyling(QsciScintillaBase &editor) : QObject(&editor), editor_(editor)
{
  timer_.setSingleShot(true);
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
  const long styled = scintillaCall(&editor_, SB::SCI_GETENDSTYLED);
  if (styled >= length)
    return false;
  // A view without a lexer of its own styles nothing when asked (container styling): there is
  // nothing to do in the background.
  if (scintillaCall(&editor_, SB::SCI_GETLEXER) == SB::SCLEX_CONTAINER)
    return false;
  // Whole lines, so the next slice starts where this one ended (the lexer starts at a line's
  // start); a line far longer than a slice is cut.
  long end = std::min(length, styled + sliceBytes_);
  const long line = scintillaCall(&editor_, SB::SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(end));
  const long lineEnd = scintillaCall(&editor_, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line + 1));
  if (end < length && lineEnd > end && lineEnd - styled <= 4 * sliceBytes_)
    end = lineEnd;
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
  // A lexer that did not move the styled end would be asked again and again.
  const long after = scintillaCall(&editor_, SB::SCI_GETENDSTYLED);
  return after > styled && after < length;
}

} // namespace vlm
