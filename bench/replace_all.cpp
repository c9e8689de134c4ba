// Replace All of a plain common word in a generated HTML page held by an edit document shown in a
// view, beside a find-and-append loop over the same UTF-16 text. Each side runs in a process of
// its own (run_replace_all.sh runs them in turn):
//   replace_all edit [megabytes]   the edit layer's Replace All, then its undo (checked)
//   replace_all loop [megabytes]   std::u16string::find and append into a new string
//   replace_all regexp [megabytes] the edit layer with an expression of two groups
//   replace_all permatch [megabytes] one component edit per match, as Replace All once worked
// Prints one line: the side, the matches and the milliseconds of the timed work.
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editsearch.h"
#include "platform/qt/edit/editview.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

const std::u16string kWord = u"section";
const std::u16string kReplacement = u"chapter";

int runLoop(const std::u16string &text)
{
  const auto t = Clock::now();
  std::u16string out;
  out.reserve(text.size() + text.size() / 8);
  std::size_t from = 0;
  int count = 0;
  for (std::size_t at; (at = text.find(kWord, from)) != std::u16string::npos; from = at + kWord.size()) {
    out.append(text, from, at - from);
    out += kReplacement;
    ++count;
  }
  out.append(text, from, std::u16string::npos);
  const double ms = msSince(t);
  std::printf("loop %d matches %.1f ms (%zu units)\n", count, ms, out.size());
  return 0;
}

int runEdit(const std::u16string &text, bool regexp)
{
  vlm::EditDocument doc;
  vlm::EditView view;
  view.attachDocument(&doc);
  doc.setText(text);
  doc.clearUndo();
  vlm::SearchArguments args;
  args.search = kWord;
  args.replace = kReplacement;
  args.options = vlm::soCaseSensitive;
  if (regexp) {
    args.search = u"id=\"n(\\d)(\\d*)\"";
    args.replace = u"data-k=\"\\2-\\1\"";
    args.options |= vlm::soRegexp | vlm::soRegexpSubstitute;
  }
  auto t = Clock::now();
  const int count = view.replaceAll(args, vlm::ReplaceBounds::AllText);
  const double ms = msSince(t);
  t = Clock::now();
  doc.undo();
  const double undoMs = msSince(t);
  const bool restored = doc.length() == static_cast<int>(text.size()) && !doc.canUndo();
  std::printf("%s %d matches %.1f ms (undo %.1f ms%s)\n", regexp ? "regexp" : "edit", count, ms, undoMs,
              restored ? "" : ", NOT RESTORED");
  return restored ? 0 : 1;
}

// How Replace All worked before it made one edit: one component edit per match, from the last,
// in one undo step (for comparison only).
int runPerMatch(const std::u16string &text)
{
  vlm::EditDocument doc;
  vlm::EditView view;
  view.attachDocument(&doc);
  doc.setText(text);
  doc.clearUndo();
  const auto t = Clock::now();
  std::vector<int> starts;
  for (std::size_t at = 0; (at = text.find(kWord, at)) != std::u16string::npos; at += kWord.size())
    starts.push_back(static_cast<int>(at));
  {
    vlm::CompoundEdit edit(doc);
    for (auto it = starts.rbegin(); it != starts.rend(); ++it)
      doc.replaceText(*it, static_cast<int>(kWord.size()), kReplacement);
  }
  std::printf("permatch %zu matches %.1f ms\n", starts.size(), msSince(t));
  return 0;
}

} // namespace

int main(int argc, char **argv)
{
  if (argc < 2 || (std::strcmp(argv[1], "edit") && std::strcmp(argv[1], "loop") && std::strcmp(argv[1], "regexp") &&
                   std::strcmp(argv[1], "permatch"))) {
    std::fprintf(stderr, "usage: replace_all edit|loop|regexp|permatch [megabytes]\n");
    return 2;
  }
  QApplication app(argc, argv);
  const double megabytes = argc > 2 ? std::atof(argv[2]) : 50;
  const std::u16string text = generate(static_cast<std::size_t>(megabytes * 1024 * 1024));
  if (!std::strcmp(argv[1], "loop"))
    return runLoop(text);
  if (!std::strcmp(argv[1], "permatch"))
    return runPerMatch(text);
  return runEdit(text, !std::strcmp(argv[1], "regexp"));
}
