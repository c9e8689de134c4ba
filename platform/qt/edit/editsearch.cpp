// The search engine of the edit layer over a document's UTF-16 text.
#include "platform/qt/edit/editsearch.h"

#include "platform/base/charclass.h"
#include "platform/qt/edit/editdocument.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <vector>

namespace vlm {

namespace {

bool isWordUnit(char16_t c)
{
  return isAlphaUnit(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

bool isWholeWord(std::u16string_view text, int start, int length)
{
  const auto s = static_cast<std::size_t>(start);
  const auto e = static_cast<std::size_t>(start + length);
  const bool before = s > 0 && isWordUnit(text[s - 1]);
  const bool after = e < text.size() && isWordUnit(text[e]);
  return !before && !after;
}

QRegularExpression makeRegex(const SearchArguments &args)
{
  QRegularExpression::PatternOptions opts = QRegularExpression::UseUnicodePropertiesOption;
  if (!(args.options & soCaseSensitive))
    opts |= QRegularExpression::CaseInsensitiveOption;
  return QRegularExpression(QString::fromStdU16String(args.search), opts);
}

struct Found {
  SearchMatch match;
  QStringList groups; // regular expressions: the match and its groups
};

// All matches of a regular expression within one line that lie in [lo, hi) (line-relative).
void regexMatchesInLine(const QRegularExpression &re, const SearchArguments &args, const std::u16string &line,
                        int lineStart, int lo, int hi, std::vector<Found> &out)
{
  const QString q = QString::fromStdU16String(line);
  int pos = std::max(0, lo);
  while (pos <= static_cast<int>(line.size())) {
    const QRegularExpressionMatch m = re.match(q, pos);
    if (!m.hasMatch())
      break;
    const int s = static_cast<int>(m.capturedStart());
    const int len = static_cast<int>(m.capturedLength());
    if (s + len > hi)
      break;
    if (!(args.options & soWholeWords) || isWholeWord(line, s, len)) {
      Found f;
      f.match = {lineStart + s, len};
      f.groups = m.capturedTexts();
      out.push_back(std::move(f));
    }
    pos = s + std::max(len, 1);
  }
}

// Regular-expression matches line by line from the line of boundStart; firstOnly stops at the
// first line that has one.
void regexMatches(const EditDocument &doc, const SearchArguments &args, int boundStart, int boundEnd, bool firstOnly,
                  std::vector<Found> &out)
{
  const QRegularExpression re = makeRegex(args);
  if (!re.isValid())
    return;
  const int lines = std::max(doc.lineCount(), 1);
  for (int line = doc.lineFromOffset(boundStart); line < lines; ++line) {
    const int ls = doc.lineStart(line);
    if (ls > boundEnd)
      break;
    const std::u16string text = doc.lineText(line);
    regexMatchesInLine(re, args, text, ls, boundStart - ls, std::min(boundEnd - ls, static_cast<int>(text.size())),
                       out);
    if (firstOnly && !out.empty())
      return;
  }
}

// Every match in [boundStart, boundEnd), in order, non-overlapping.
std::vector<Found> allMatches(const EditDocument &doc, const SearchArguments &args, int boundStart, int boundEnd)
{
  std::vector<Found> out;
  if (args.search.empty())
    return out;
  if (args.options & soRegexp) {
    regexMatches(doc, args, boundStart, boundEnd, false, out);
    return out;
  }
  std::u16string text = doc.text();
  std::u16string needle = args.search;
  if (!(args.options & soCaseSensitive)) {
    for (auto &c : text)
      c = toLowerUnit(c);
    for (auto &c : needle)
      c = toLowerUnit(c);
  }
  const int n = static_cast<int>(needle.size());
  std::size_t pos = static_cast<std::size_t>(boundStart);
  while ((pos = text.find(needle, pos)) != std::u16string::npos) {
    const int s = static_cast<int>(pos);
    if (s + n > boundEnd)
      break;
    if (!(args.options & soWholeWords) || isWholeWord(text, s, n))
      out.push_back({{s, n}, {}});
    pos += static_cast<std::size_t>(n);
  }
  return out;
}

std::u16string expand(const SearchArguments &args, const QStringList &groups)
{
  if (!(args.options & soRegexp) || !(args.options & soRegexpSubstitute))
    return args.replace;
  std::u16string out;
  const std::u16string &r = args.replace;
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (r[i] == u'\\' && i + 1 < r.size()) {
      const char16_t next = r[i + 1];
      if (next >= u'0' && next <= u'9') {
        const int g = next - u'0';
        if (g < groups.size())
          out += groups[g].toStdU16String();
        ++i;
        continue;
      }
      if (next == u'\\') {
        out += u'\\';
        ++i;
        continue;
      }
    }
    out += r[i];
  }
  return out;
}

} // namespace

bool isValidSearch(const SearchArguments &args)
{
  return !(args.options & soRegexp) || makeRegex(args).isValid();
}

SearchMatch findInDocument(const EditDocument &doc, const SearchArguments &args, int from, bool forward,
                           int boundStart, int boundEnd)
{
  const int len = doc.length();
  if (boundEnd < 0 || boundEnd > len)
    boundEnd = len;
  boundStart = std::clamp(boundStart, 0, boundEnd);
  from = std::clamp(from, boundStart, boundEnd);
  if (args.search.empty())
    return {};
  if (forward) {
    // Regular expressions search line by line from the caret's line; plain text scans the text.
    if (args.options & soRegexp) {
      std::vector<Found> found;
      regexMatches(doc, args, from, boundEnd, true, found);
      return found.empty() ? SearchMatch{} : found.front().match;
    }
    const std::vector<Found> found = allMatches(doc, args, from, boundEnd);
    return found.empty() ? SearchMatch{} : found.front().match;
  }
  // Backward: the last match that ends at or before from.
  const std::vector<Found> found = allMatches(doc, args, boundStart, from);
  return found.empty() ? SearchMatch{} : found.back().match;
}

std::u16string replacementFor(const EditDocument &doc, const SearchArguments &args, const SearchMatch &match)
{
  if (!match.found() || !(args.options & soRegexp) || !(args.options & soRegexpSubstitute))
    return args.replace;
  const QRegularExpression re = makeRegex(args);
  const int line = doc.lineFromOffset(match.start);
  const int ls = doc.lineStart(line);
  const QString q = QString::fromStdU16String(doc.lineText(line));
  const QRegularExpressionMatch m =
      re.match(q, match.start - ls, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
  return expand(args, m.hasMatch() ? m.capturedTexts() : QStringList{});
}

int replaceAllInDocument(EditDocument &doc, const SearchArguments &args, int boundStart, int boundEnd)
{
  const int len = doc.length();
  if (boundEnd < 0 || boundEnd > len)
    boundEnd = len;
  boundStart = std::clamp(boundStart, 0, boundEnd);
  const std::vector<Found> found = allMatches(doc, args, boundStart, boundEnd);
  int count = 0;
  CompoundEdit edit(doc);
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    const std::u16string replacement = expand(args, it->groups);
    if (it->match.length == 0 && replacement.empty())
      continue;
    doc.replaceText(it->match.start, it->match.length, replacement);
    ++count;
  }
  return count;
}

} // namespace vlm
