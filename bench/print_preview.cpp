// Printing a 5,000-line HTML page to PDF through the print task (page counting included) and
// laying it out in a print preview, timed beside Qt's plain-text printing of the same text to PDF
// (QTextDocument::print), the floor. Prints both times in ms and their ratio; the goal is at most 3.
// Usage: QT_QPA_PLATFORM=offscreen print_preview [lines]
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "app/print/printtask.h"

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t)
{
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

std::u16string page(int lines)
{
  std::u16string text = u"<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head><title>Long page</title></head>\r\n<body>\r\n";
  for (int i = 4; i < lines - 2; ++i)
    text += u"<p class=\"row\">Line " + QString::number(i + 1).toStdU16String() +
            u" of a long page, with <a href=\"#top\">a link</a> and some more words.</p>\r\n";
  text += u"</body>\r\n</html>\r\n";
  return text;
}

} // namespace

int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  const int lines = argc > 1 ? std::atoi(argv[1]) : 5000;
  QTemporaryDir dir;
  const std::u16string text = page(lines);

  vlm::EditDocument document;
  document.setText(text);
  vlm::EditView view;
  view.attachDocument(&document);
  vlm::PrintPrinter printer;
  printer.title = u"/home/user/site/long.html - Velmora Lite";
  printer.footerTemplate = u"Page [Page] of [PagesCount] - [Title]";
  vlm::PrintTask task(printer);
  task.setView(&view);

  // The print task: prepare (counting), print to PDF, lay out the preview.
  Clock::time_point start = Clock::now();
  task.preparePages();
  QPrinter& pdf = printer.printer();
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(dir.filePath("task.pdf"));
  const int pages = task.printTo(pdf);
  QPrintPreviewWidget preview(&pdf);
  QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&task](QPrinter* target) { task.printTo(*target); });
  preview.updatePreview();
  const int previewPages = preview.pageCount();
  task.finalizePages();
  const double taskMs = msSince(start);

  // The floor: Qt's plain-text printing of the same text.
  start = Clock::now();
  QTextDocument plain(QString::fromStdU16String(text));
  QPrinter floorPrinter(QPrinter::HighResolution);
  floorPrinter.setOutputFormat(QPrinter::PdfFormat);
  floorPrinter.setOutputFileName(dir.filePath("plain.pdf"));
  plain.print(&floorPrinter);
  const double floorMs = msSince(start);

  std::printf("lines %d, pages %d (preview %d)\n", lines, pages, previewPages);
  std::printf("print task to PDF + preview: %.0f ms\n", taskMs);
  std::printf("QTextDocument::print to PDF: %.0f ms\n", floorMs);
  std::printf("ratio: %.2f (goal <= 3)\n", taskMs / floorMs);
  return 0;
}
