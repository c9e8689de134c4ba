// Wrapping a selection of whole lines with per-line texts (<li>, </li>) through InsertTextPair on
// an offscreen view, beside one replaceSelection of the same finished text on the same view.
// Sizes from 2,000 to 20,000 lines (about 1 MB at the top) show whether the time per line stays
// flat. Usage: insert_perline  (QT_QPA_PLATFORM=offscreen). Prints ms, us per line and the ratio.
#include "editing/insert/textinsert.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t)
{
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

std::u16string lines(int count)
{
  std::u16string text;
  for (int i = 0; i < count; ++i)
    text += u"  A list entry of some words, number " + QString::number(i).toStdU16String() + u"  \r\n";
  return text;
}

} // namespace

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  vlm::EditDocument doc;
  vlm::EditView view;
  view.attachDocument(&doc);
  const PerLineTexts li{u"<li>", u"</li>"};
  std::printf("%8s %10s %12s %14s %10s %7s\n", "lines", "KB", "pair ms", "pair us/line", "replace ms", "ratio");
  for (int count : {2000, 5000, 10000, 20000}) {
    const std::u16string text = lines(count);
    doc.setText(text);
    doc.clearUndo();
    view.setSelectionOffsets(0, static_cast<int>(text.size()));
    Clock::time_point t = Clock::now();
    InsertTextPair(view, u"<ul>\r", u"\r</ul>", kInsertKeepCase, &li, false);
    const double pairMs = msSince(t);
    const std::u16string finished = doc.text();

    doc.setText(text);
    doc.clearUndo();
    view.setSelectionOffsets(0, static_cast<int>(text.size()));
    t = Clock::now();
    view.replaceSelection(finished);
    const double replaceMs = msSince(t);
    if (doc.text() != finished)
      std::fprintf(stderr, "texts differ at %d lines\n", count);
    std::printf("%8d %10.0f %12.1f %14.2f %10.1f %7.2f\n", count, static_cast<double>(text.size()) / 1024.0,
                pairMs, pairMs * 1000.0 / count, replaceMs, pairMs / replaceMs);
  }
  return 0;
}
