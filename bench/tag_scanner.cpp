// The tag scanner on a generated 5 MB page (deeply nested, long lines and short ones) in an edit
// document: Find Matching Tag from <html> to the final </html>, and the automatic end tag at the
// end of the page walking back through every tag, each beside one QRegularExpression pass
// "</?[A-Za-z0-9:]+" over the same text counting tags. Prints times in ms and the ratios (goal:
// at most 3x). Usage: tag_scanner [megabytes] (default 5).
#include "editing/tags/autoendtag.h"
#include "editing/tags/findmatchingtag.h"
#include "editing/tags/tagscanner.h"
#include "platform/qt/edit/editdocument.h"

#include <QApplication>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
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

// Blocks of 40 nested divs on short lines, a long line of inline elements, empty elements with
// and without "/>", a comment; every element is closed, so the end-tag search from the end walks
// back through every tag to the top.
std::u16string makePage(long megabytes)
{
  const std::size_t target = static_cast<std::size_t>(megabytes) << 20;
  std::u16string page = u"<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head><title>t</title></head>\r\n<body>\r\n";
  std::u16string longLine;
  for (int i = 0; i < 60; ++i)
    longLine += u"<span class=\"c\">word <b>bold</b> <a href=\"p.html?a=1&amp;b=2\">link</a></span> text <br> ";
  constexpr int kDepth = 40;
  while (page.size() < target) {
    for (int d = 0; d < kDepth; ++d)
      page += std::u16string(static_cast<std::size_t>(d), u' ') + u"<div class=\"level\" title=\"a > b\">\r\n";
    page += u"<p>" + longLine + u"</p>\r\n<img src=\"x.png\" alt=\"\" /><!-- a comment -->\r\n";
    for (int d = kDepth - 1; d >= 0; --d)
      page += std::u16string(static_cast<std::size_t>(d), u' ') + u"</div>\r\n";
  }
  return page + u"</body>\r\n</html>\r\n";
}

int regexTagCount(const QString &text)
{
  static const QRegularExpression tag(QStringLiteral("</?[A-Za-z0-9:]+"));
  int n = 0;
  for (auto it = tag.globalMatch(text); it.hasNext(); it.next())
    ++n;
  return n;
}

// Elements with an end tag, as the engine would answer for this page.
int takesEndTag(std::u16string_view name)
{
  return name == u"br" || name == u"img" ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  const long megabytes = argc > 1 ? std::max(1L, std::atol(argv[1])) : 5;
  const std::u16string page = makePage(megabytes);
  vlm::EditDocument doc;
  doc.setText(page);
  const QString text = QString::fromStdU16String(page);
  const DocumentLineSource lines(doc);
  std::printf("page: %.1f MB, %d lines\n", static_cast<double>(page.size()) / (1 << 20), lines.lineCount());

  // Several rounds, the best of each kept, so a busy machine disturbs the figures less.
  double best[3] = {1e300, 1e300, 1e300};
  int tags = 0;
  MatchingTag match;
  AutoEndTag endTag;
  for (int round = 0; round < 5; ++round) {
    auto t = Clock::now();
    tags = regexTagCount(text);
    best[0] = std::min(best[0], msSince(t));
    t = Clock::now();
    match = FindMatchingTag(lines, 1, 2);
    best[1] = std::min(best[1], msSince(t));
    t = Clock::now();
    endTag = FindAutoEndTag(lines, doc.lineCount() - 1, 0, 0, takesEndTag);
    best[2] = std::min(best[2], msSince(t));
  }
  std::printf("regex pass:       %8.1f ms (%d tags)\n", best[0], tags);
  std::printf("Find Matching Tag: %7.1f ms  ratio %.2f  (%s line %d)\n", best[1], best[1] / best[0],
              QString::fromStdU16String(match.status).toUtf8().constData(), match.line + 1);
  std::printf("auto end tag:     %8.1f ms  ratio %.2f  (%s)\n", best[2], best[2] / best[0],
              endTag.outcome == AutoEndTagOutcome::TopOfDocument ? "walked to the top" : "stopped early");
  return match.found && endTag.outcome == AutoEndTagOutcome::TopOfDocument ? 0 : 1;
}
