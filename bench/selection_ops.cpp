// Sort Lines, Remove All Blank Lines, Join Lines and Remove Duplicate Nonempty Lines on a selection of
// 100,000 lines (5 MB), beside std::sort of the same lines and one QString::replace pass over the same
// text (for the duplicates: a text of 100 distinct lines repeated); the same at a quarter of
// the size, to show the time grows with the size (no pass per line). Prints times in ms and the
// ratios (goal: at most 3x). Usage: selection_ops [lines] (default 100000).
#include "editing/selection/selectiontransforms.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t)
{
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Lines of about 50 characters in random order, every seventh one blank; CR LF between them.
std::vector<std::u16string> makeLines(long count)
{
  // A fixed seed makes every run draw the same text, and since both sizes start from it, the
  // quarter-size lines are exactly the first quarter of the full-size lines.
  std::mt19937 random(7);
  std::vector<std::u16string> lines;
  lines.reserve(static_cast<std::size_t>(count));
  for (long i = 0; i < count; ++i) {
    // Indices 6, 13, 20 and so on are blank, one line in seven.
    if (i % 7 == 6) {
      lines.emplace_back();
      continue;
    }
    std::u16string line;
    for (int c = 0; c < 50; ++c)
      line += static_cast<char16_t>((c % 9 == 0 ? u'A' : u'a') + random() % 26);
    lines.push_back(std::move(line));
  }
  return lines;
}

// Every line, the last included, ends in CR LF, so a blank line adds just those two units and n
// lines give n line ends.
std::u16string joined(const std::vector<std::u16string> &lines)
{
  std::u16string text;
  for (const std::u16string &line : lines)
    text += line + u"\r\n";
  return text;
}

struct Figures {
  // Each field keeps the best time of the rounds in milliseconds: an editor operation or the plain
  // pass it is compared with.
  double sort, sortCase, stdSort, blank, replace, join, joinReplace, duplicates, duplicatesReplace;
};

Figures measure(long count)
{
  const std::vector<std::u16string> lines = makeLines(count);
  const std::u16string text = joined(lines);
  const QString qtext = QString::fromStdU16String(text);
  std::vector<std::u16string> repeatedLines;
  repeatedLines.reserve(lines.size());
  // Repeats the first 100 generated lines, blanks among them, so the duplicate removal gets a text
  // of the same line count with almost every line repeated.
  for (std::size_t i = 0; i < lines.size(); ++i)
    repeatedLines.push_back(lines[i % 100]);
  const std::u16string repeated = joined(repeatedLines);
  const QString qrepeated = QString::fromStdU16String(repeated);
  // 1e300 lets the first round's time win each std::min.
  Figures best{1e300, 1e300, 1e300, 1e300, 1e300, 1e300, 1e300, 1e300, 1e300};
  for (int round = 0; round < 5; ++round) {
    auto t = Clock::now();
    const SelectionResult sorted = SortLines(text, 0);
    best.sort = std::min(best.sort, msSince(t));
    t = Clock::now();
    const SelectionResult sortedCase = SortLines(text, kSortCaseSensitive);
    best.sortCase = std::min(best.sortCase, msSince(t));
    // The copy is made before the clock starts so that only std::sort is timed.
    std::vector<std::u16string> copy = lines;
    t = Clock::now();
    std::sort(copy.begin(), copy.end());
    best.stdSort = std::min(best.stdSort, msSince(t));
    t = Clock::now();
    const SelectionResult removed = TransformSelection(SelectionTransform::RemoveAllBlankLines, text);
    best.blank = std::min(best.blank, msSince(t));
    QString q = qtext;
    t = Clock::now();
    // The floor for removing blanks: one pass that folds each CR LF CR LF into one CR LF.
    q.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n"));
    best.replace = std::min(best.replace, msSince(t));
    t = Clock::now();
    const SelectionResult join = TransformSelection(SelectionTransform::JoinLines, text);
    best.join = std::min(best.join, msSince(t));
    QString j = qtext;
    t = Clock::now();
    j.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    best.joinReplace = std::min(best.joinReplace, msSince(t));
    t = Clock::now();
    const SelectionResult unique = TransformSelection(SelectionTransform::RemoveDuplicateLines, repeated);
    best.duplicates = std::min(best.duplicates, msSince(t));
    QString d = qrepeated;
    t = Clock::now();
    // The duplicates are measured against the same CR LF to space pass, here over the repeated
    // text so both sides read the same input.
    d.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    best.duplicatesReplace = std::min(best.duplicatesReplace, msSince(t));
    // Untimed checks, run every round: sorting keeps the length, removing blanks shortens it, the
    // unique lines take under half the repeated text, and joining n lines reports n - 1 joins.
    if (unique.text.size() >= repeated.size() / 2)
      std::printf("unexpected duplicates\n");
    if (join.count != count - 1)
      std::printf("unexpected join\n");
    if (sorted.text.size() != text.size() || sortedCase.text.size() != text.size() || removed.text.size() >= text.size())
      std::printf("unexpected result\n");
  }
  return best;
}

} // namespace

int main(int argc, char **argv)
{
  // At least 4 lines, so the quarter-size run has at least one.
  const long count = argc > 1 ? std::max(4L, std::atol(argv[1])) : 100000;
  // The ratio of full to quarter printed below should stay near 4 when the work grows linearly
  // with the line count.
  const Figures quarter = measure(count / 4);
  const Figures full = measure(count);
  // 52 bytes a line is 50 letters plus CR LF, so 100,000 lines print as about 4.96 MB.
  std::printf("lines: %ld (%.1f MB as UTF-8)\n", count, static_cast<double>(count) * 52 / (1 << 20));
  std::printf("Sort Lines (A-Z, case):  %8.1f ms  std::sort %8.1f ms  ratio %.2f  (x%.1f for 4x the lines)\n",
              full.sortCase, full.stdSort, full.sortCase / full.stdSort, full.sortCase / quarter.sortCase);
  std::printf("Sort Lines (A-Z, no case):%7.1f ms  std::sort %8.1f ms  ratio %.2f  (x%.1f for 4x the lines)\n",
              full.sort, full.stdSort, full.sort / full.stdSort, full.sort / quarter.sort);
  std::printf("Remove All Blank Lines:  %8.1f ms  replace   %8.1f ms  ratio %.2f  (x%.1f for 4x the lines)\n", full.blank,
              full.replace, full.blank / full.replace, full.blank / quarter.blank);
  std::printf("Join Lines:              %8.1f ms  replace   %8.1f ms  ratio %.2f  (x%.1f for 4x the lines)\n", full.join,
              full.joinReplace, full.join / full.joinReplace, full.join / quarter.join);
  std::printf("Remove Duplicate Lines:  %8.1f ms  replace   %8.1f ms  ratio %.2f  (x%.1f for 4x the lines)\n",
              full.duplicates, full.duplicatesReplace, full.duplicates / full.duplicatesReplace,
              full.duplicates / quarter.duplicates);
  return 0;
}
