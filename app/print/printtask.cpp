// Printing an edit view: pages laid out by the editor component's range formatter on a
// print-only view, header and footer drawn around them.
#include "app/print/printtask.h"

#include "app/print/pdfoutputcheck.h"
#include "foundation/exception.h"
#include "platform/qt/edit/editview.h"

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QImage>
#include <QPaintEngine>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>

#include <vector>

namespace vlm {

namespace {

using Sci = QsciScintillaBase;

// The editor component's range-format record (its Sci_RangeToFormat).
struct RangeToFormat {
  void* hdc;
  void* hdcTarget;
  struct Rect {
    int left, top, right, bottom;
  } rc, rcPage;
  struct Range {
    long cpMin, cpMax;
  } chrg;
};

// A print to a PDF file is read back, as Qt's PDF writer says nothing of a write that failed; a
// file cut short is removed, so no broken PDF is taken for the printout later. Empty when the
// file is whole or none was written.
std::u16string printedFileFault(QPrinter& target)
{
  const QPaintEngine* engine = target.paintEngine();
  const QString file = target.outputFileName();
  if (file.isEmpty() || !engine || engine->type() != QPaintEngine::Pdf)
    return {};
  const QString fault = pdfFileFault(file);
  if (fault.isEmpty())
    return {};
  QFile::remove(file);
  return u"The PDF file \"" + file.toStdU16String() + u"\" could not be written whole: " + fault.toStdU16String() +
         u". The incomplete file was removed.";
}

class QtPrintBackend : public PrintBackend {
public:
  int runDialog(QDialog& dialog) override { return dialog.exec(); }
  bool printerAvailable(const QPrinter& printer) override
  {
    return printer.isValid() && !QPrinterInfo::availablePrinters().isEmpty();
  }
};

PrintBackend* installedBackend = nullptr;

long call(const QsciScintillaBase* view, unsigned msg, unsigned long wp = 0, long lp = 0)
{
  return view->SendScintilla(msg, wp, lp);
}

// The print-only view takes the user's view's style definitions for every style.
void copyStyles(const QsciScintillaBase& from, QsciScintillaBase& to)
{
  for (unsigned long style = 0; style <= Sci::STYLE_MAX; ++style) {
    char font[256] = {};
    from.SendScintilla(Sci::SCI_STYLEGETFONT, style, font);
    if (font[0])
      to.SendScintilla(Sci::SCI_STYLESETFONT, style, font);
    call(&to, Sci::SCI_STYLESETSIZEFRACTIONAL, style, call(&from, Sci::SCI_STYLEGETSIZEFRACTIONAL, style));
    call(&to, Sci::SCI_STYLESETFORE, style, call(&from, Sci::SCI_STYLEGETFORE, style));
    call(&to, Sci::SCI_STYLESETBACK, style, call(&from, Sci::SCI_STYLEGETBACK, style));
    call(&to, Sci::SCI_STYLESETWEIGHT, style, call(&from, Sci::SCI_STYLEGETWEIGHT, style));
    call(&to, Sci::SCI_STYLESETITALIC, style, call(&from, Sci::SCI_STYLEGETITALIC, style));
    call(&to, Sci::SCI_STYLESETUNDERLINE, style, call(&from, Sci::SCI_STYLEGETUNDERLINE, style));
    call(&to, Sci::SCI_STYLESETEOLFILLED, style, call(&from, Sci::SCI_STYLEGETEOLFILLED, style));
    call(&to, Sci::SCI_STYLESETCASE, style, call(&from, Sci::SCI_STYLEGETCASE, style));
  }
}

struct Run {
  long start, end;  // byte positions
};

// The runs of lines the user's view shows (all lines when hidden text is printed).
std::vector<Run> printedRuns(const QsciScintillaBase& view, bool hiddenToo)
{
  const long lines = call(&view, Sci::SCI_GETLINECOUNT);
  const long length = call(&view, Sci::SCI_GETLENGTH);
  if (hiddenToo)
    return {{0, length}};
  std::vector<Run> runs;
  long line = 0;
  while (line < lines) {
    while (line < lines && !call(&view, Sci::SCI_GETLINEVISIBLE, line))
      ++line;
    if (line >= lines)
      break;
    const long first = line;
    while (line < lines && call(&view, Sci::SCI_GETLINEVISIBLE, line))
      ++line;
    // The run ends at the end of its last line: a range reaching the next line's start would
    // print that (hidden) line too.
    const long end = line < lines ? call(&view, Sci::SCI_GETLINEENDPOSITION, line - 1) : length;
    runs.push_back({call(&view, Sci::SCI_POSITIONFROMLINE, first), end});
  }
  return runs;
}

} // namespace

PrintBackend& printBackend()
{
  static QtPrintBackend real;
  return installedBackend ? *installedBackend : real;
}

PrintBackend* installPrintBackend(PrintBackend* backend)
{
  PrintBackend* previous = installedBackend;
  installedBackend = backend;
  return previous;
}

PrintPrinter::PrintPrinter() : printer_(std::make_unique<QsciPrinter>(QPrinter::HighResolution)) {}

PrintPrinter::~PrintPrinter() = default;

std::u16string PrintPrinter::expand(const std::u16string& text, int page, int pages) const
{
  QString out = QString::fromStdU16String(text);
  out.replace(QStringLiteral("[Page]"), QString::number(page));
  out.replace(QStringLiteral("[PagesCount]"), QString::number(pages));
  out.replace(QStringLiteral("[Title]"), QString::fromStdU16String(title));
  return out.toStdU16String();
}

void PrintPrinter::renewIfBroken()
{
  if (!broken_)
    return;
  broken_ = false;
  const QPrinter& old = *printer_;
  auto fresh = std::make_unique<QsciPrinter>(QPrinter::HighResolution);
  if (old.outputFormat() == QPrinter::NativeFormat)
    fresh->setPrinterName(old.printerName());
  fresh->setOutputFormat(old.outputFormat());
  fresh->setOutputFileName(old.outputFileName());
  fresh->setResolution(old.resolution());
  fresh->setPageLayout(old.pageLayout());
  fresh->setDocName(old.docName());
  fresh->setCreator(old.creator());
  fresh->setPdfVersion(old.pdfVersion());
  fresh->setColorMode(old.colorMode());
  fresh->setCopyCount(old.copyCount());
  fresh->setCollateCopies(old.collateCopies());
  fresh->setDuplex(old.duplex());
  fresh->setFullPage(old.fullPage());
  fresh->setPageOrder(old.pageOrder());
  fresh->setPrintRange(old.printRange());
  fresh->setFromTo(old.fromPage(), old.toPage());
  printer_ = std::move(fresh);
}

void PrintPrinter::checkPrinter()
{
  if (printer_->outputFormat() == QPrinter::NativeFormat && !printBackend().printerAvailable(*printer_))
    throw Exception(kNoDefaultPrinterMessage);
}

bool PrintPrinter::pageSetupDialog(QWidget* parent)
{
  QPageSetupDialog dialog(printer_.get(), parent);
  return printBackend().runDialog(dialog) == QDialog::Accepted;
}

bool PrintPrinter::printerSetupDialog(QWidget* parent)
{
  // The choice of printer, paper and orientation is kept; nothing is printed.
  QPrintDialog dialog(printer_.get(), parent);
  dialog.setWindowTitle(QStringLiteral("Printer Setup"));
  return printBackend().runDialog(dialog) == QDialog::Accepted;
}

PrintTask::PrintTask(PrintPrinter& printer) : printer_(printer) {}

PrintTask::~PrintTask() = default;

void PrintTask::preparePages()
{
  printView_.reset();
  pages_ = 0;
  if (!view_)
    return;
  // Styles are kept in the document: style every line once so the whole text prints coloured.
  call(view_, Sci::SCI_COLOURISE, 0, -1);
  printView_ = std::make_unique<QsciScintilla>();
  QsciScintilla& print = *printView_;
  print.setDocument(static_cast<QsciScintilla*>(view_)->document());
  copyStyles(*view_, print);
  for (int margin = 0; margin < 5; ++margin)
    print.setMarginWidth(margin, 0);
  if (options & kPrintLineNumbers) {
    print.setMarginType(0, QsciScintilla::NumberMargin);
    print.setMarginWidth(0, QStringLiteral("99999"));
  }
  if (options & kPrintSpecialChars) {
    print.setWhitespaceVisibility(QsciScintilla::WsVisible);
    print.setEolVisibility(true);
  }
  call(&print, Sci::SCI_SETPRINTCOLOURMODE, Sci::SC_PRINT_COLOURONWHITE);
  call(&print, Sci::SCI_SETPRINTWRAPMODE, Sci::SC_WRAP_WORD);
  pages_ = layoutPages(printer_.printer(), false, 0);
}

bool PrintTask::print(QWidget* parent)
{
  if (!printView_)
    return false;
  QPrintDialog dialog(&printer_.printer(), parent);
  if (printBackend().runDialog(dialog) != QDialog::Accepted)
    return false;
  printer_.checkPrinter();
  printTo(printer_.printer());
  return true;
}

int PrintTask::printTo(QPrinter& target)
{
  if (!printView_)
    return 0;
  pages_ = layoutPages(target, false, 0);
  layoutPages(target, true, pages_);
  return pages_;
}

void PrintTask::finalizePages()
{
  printView_.reset();
}

int PrintTask::layoutPages(QPrinter& target, bool draw, int pages)
{
  QsciScintilla& print = *printView_;
  const int dpi = target.resolution();
  // Counting measures on an image of the printer's resolution, so no print job starts.
  QImage measure(1, 1, QImage::Format_RGB32);
  measure.setDotsPerMeterX(qRound(dpi / 0.0254));
  measure.setDotsPerMeterY(qRound(dpi / 0.0254));
  QPainter painter;
  if (draw ? !painter.begin(&target) : !painter.begin(&measure))
    throw Exception(u"Cannot start printing: the printer did not accept the job.");

  const QRect paper = target.pageLayout().fullRectPixels(dpi);
  const QRect paint = target.pageLayout().paintRectPixels(dpi);
  QFont textFont(QStringLiteral("Sans Serif"), 9);
  painter.setFont(textFont);
  const int lineHeight = painter.fontMetrics().height();
  const bool hasHeader = !printer_.headerTemplate.empty();
  const bool hasFooter = !printer_.footerTemplate.empty();
  // The painter's origin is the paint rectangle's corner.
  const int contentTop = hasHeader ? lineHeight * 3 / 2 : 0;
  const int contentBottom = paint.height() - (hasFooter ? lineHeight * 3 / 2 : 0);
  RangeToFormat format{};
  format.hdc = format.hdcTarget = &painter;
  format.rcPage = {paper.left() - paint.left(), paper.top() - paint.top(), paper.right() - paint.left(),
                   paper.bottom() - paint.top()};
  auto formatRange = [&](bool drawing, int top, int bottom, long from, long to) {
    format.rc = {0, top, paint.width(), bottom};
    format.chrg = {from, to};
    return print.SendScintilla(Sci::SCI_FORMATRANGE, drawing ? 1ul : 0ul, static_cast<void*>(&format));
  };
  auto drawFrame = [&](int page) {
    painter.save();
    painter.setFont(textFont);
    painter.setPen(Qt::black);
    if (hasHeader)
      painter.drawText(QRect(0, 0, paint.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::fromStdU16String(printer_.expand(printer_.headerTemplate, page, pages)));
    if (hasFooter)
      painter.drawText(QRect(0, paint.height() - lineHeight, paint.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::fromStdU16String(printer_.expand(printer_.footerTemplate, page, pages)));
    painter.restore();
  };

  const std::vector<Run> runs = printedRuns(*view_, options & kPrintHiddenText);

  int page = 0;
  bool pageOpen = false;
  int y = contentTop;
  for (size_t r = 0; r < runs.size(); ++r) {
    long pos = runs[r].start;
    const long end = runs[r].end;
    while (pos < end) {
      if (!pageOpen) {
        ++page;
        if (draw) {
          if (page > 1)
            target.newPage();
          drawFrame(page);
        }
        pageOpen = true;
        y = contentTop;
      }
      const long next = formatRange(draw, y, contentBottom, pos, end);
      if (next >= end) {
        // The run ends on this page: the next run goes on below the last line printed, found
        // as the least height that still takes the whole rest of the run.
        if (r + 1 < runs.size()) {
          int low = y, high = contentBottom;
          while (low < high) {
            const int mid = low + (high - low) / 2;
            if (formatRange(false, y, mid, pos, end) >= end)
              high = mid;
            else
              low = mid + 1;
          }
          y = high;
          if (y >= contentBottom)
            pageOpen = false;
        }
        break;
      }
      if (next <= pos && y == contentTop)
        break;  // a line taller than a page: nothing more can be printed of this run
      pos = std::max(pos, next);
      pageOpen = false;
    }
  }
  if (page == 0 && draw)
    drawFrame(1);  // an empty document still prints its one page with its footer
  painter.end();
  if (draw) {
    const std::u16string fault = printedFileFault(target);
    if (!fault.empty()) {
      printer_.markBroken();
      throw Exception(fault);
    }
  }
  return std::max(page, 1);
}

} // namespace vlm
