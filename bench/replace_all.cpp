// Replace All in a 50 MB generated HTML document held by an edit document shown in a view: a
// plain word (about 500,000 matches) and a regular expression with two groups and substitution,
// each beside one QString::replace(QRegularExpression, ...) over the same text in the same run,
// and the undo of each. Usage: replace_all [megabytes] (default 50). Prints times in ms and ratios.
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editsearch.h"
#include "platform/qt/edit/editview.h"

#include <QApplication>
#include <QRegularExpression>
#include <QString>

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

// Lines of markup; every line holds one "section" word and one id="nN" attribute.
std::u16string generate(std::size_t bytes)
{
  std::u16string text;
  text.reserve(bytes + 200);
  for (long n = 0; text.size() < bytes; ++n) {
    const std::string line = "<div class=\"section\" id=\"n" + std::to_string(n) +
                             "\"><p>Some paragraph text for the section number " + std::to_string(n) +
                             " with an <a href=\"page.html\">anchor</a>.</p></div>\r\n";
    text.append(line.begin(), line.end());
  }
  return text;
}

struct Figures {
  double replace = 0, reference = 0, undo = 0;
  int count = 0;
};

Figures run(vlm::EditDocument &doc, vlm::EditView &view, const std::u16string &text, const vlm::SearchArguments &args,
            const QRegularExpression &reference, const QString &referenceReplacement)
{
  Figures f;
  doc.setText(text);
  doc.clearUndo();
  auto t = Clock::now();
  f.count = view.replaceAll(args, vlm::ReplaceBounds::AllText);
  f.replace = msSince(t);
  t = Clock::now();
  doc.undo();
  f.undo = msSince(t);
  if (doc.length() != static_cast<int>(text.size()))
    std::fprintf(stderr, "undo did not restore the text\n");
  QString copy = QString::fromStdU16String(text);
  t = Clock::now();
  copy.replace(reference, referenceReplacement);
  f.reference = msSince(t);
  return f;
}

void print(const char *name, const Figures &f)
{
  std::printf("%-28s %8d matches  replace %9.1f ms  QString::replace %8.1f ms  ratio %5.2f  undo %9.1f ms  "
              "undo/replace %5.2f\n",
              name, f.count, f.replace, f.reference, f.replace / f.reference, f.undo, f.undo / f.replace);
}

} // namespace

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 50;
  const std::u16string text = generate(static_cast<std::size_t>(megabytes * 1024 * 1024));
  vlm::EditDocument doc;
  vlm::EditView view;
  view.attachDocument(&doc);
  std::printf("document: %zu UTF-16 units\n", text.size());

  vlm::SearchArguments word;
  word.search = u"section";
  word.replace = u"chapter";
  word.options = vlm::soCaseSensitive;
  print("plain word", run(doc, view, text, word, QRegularExpression(QStringLiteral("section")), QStringLiteral("chapter")));

  vlm::SearchArguments groups;
  groups.search = u"id=\"n(\\d)(\\d*)\"";
  groups.replace = u"data-k=\"\\2-\\1\"";
  groups.options = vlm::soCaseSensitive | vlm::soRegexp | vlm::soRegexpSubstitute;
  print("regexp, two groups", run(doc, view, text, groups, QRegularExpression(QStringLiteral("id=\"n(\\d)(\\d*)\"")),
                                  QStringLiteral("data-k=\"\\2-\\1\"")));
  return 0;
}
