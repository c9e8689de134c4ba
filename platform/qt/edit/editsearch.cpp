// The search engine of the edit layer over a document's UTF-16 text.
#include "platform/qt/edit/editsearch.h"

#include "platform/base/charclass.h"
#include "platform/qt/edit/editdocument.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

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

// A compiled regular expression with the matcher's limits raised well above PCRE2's defaults:
// a large matcher stack for long lines, a high step limit, and a clear answer when either is hit.
class Matcher {
public:
  explicit Matcher(const SearchArguments &args)
  {
    // As QRegularExpression with Unicode properties; text that is not valid UTF-16 (a lone
    // surrogate) never matches instead of failing the line.
    uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
    if (!(args.options & soCaseSensitive))
      options |= PCRE2_CASELESS;
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(args.search.data()), args.search.size(), options, &error,
                          &offset, nullptr);
    if (!code_)
      return;
    const bool jit = pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) == 0;
    context_ = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(context_, kRegexMatchLimit);
    pcre2_set_depth_limit(context_, kRegexMatchLimit);
    pcre2_set_heap_limit(context_, kRegexStackLimit / 1024);
    if (jit) {
      stack_ = pcre2_jit_stack_create(32 * 1024, kRegexStackLimit, nullptr);
      if (stack_)
        pcre2_jit_stack_assign(context_, nullptr, stack_);
    }
    data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
  }
  ~Matcher()
  {
    pcre2_match_data_free(data_);
    pcre2_jit_stack_free(stack_);
    pcre2_match_context_free(context_);
    pcre2_code_free(code_);
  }
  Matcher(const Matcher &) = delete;
  Matcher &operator=(const Matcher &) = delete;

  bool valid() const { return code_ && context_ && data_; }

  enum Result { Match, NoMatch, GaveUp };
  // The first match at or after pos (anchored: at pos only).
  Result match(std::u16string_view subject, std::size_t pos, bool anchored = false)
  {
    const int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), pos,
                               anchored ? PCRE2_ANCHORED : 0, data_, context_);
    if (rc >= 0)
      return Match;
    switch (rc) {
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_JIT_STACKLIMIT:
    case PCRE2_ERROR_NOMEMORY:
      return GaveUp;
    default:
      return NoMatch;
    }
  }
  int start() const { return static_cast<int>(pcre2_get_ovector_pointer(data_)[0]); }
  int length() const
  {
    const PCRE2_SIZE *v = pcre2_get_ovector_pointer(data_);
    return static_cast<int>(v[1] - v[0]);
  }
  // The match and its groups (an unset group is empty).
  std::vector<std::u16string> groups(std::u16string_view subject) const
  {
    const PCRE2_SIZE *v = pcre2_get_ovector_pointer(data_);
    const uint32_t n = pcre2_get_ovector_count(data_);
    std::vector<std::u16string> out(n);
    for (uint32_t i = 0; i < n; ++i)
      if (v[2 * i] != PCRE2_UNSET && v[2 * i + 1] >= v[2 * i])
        out[i] = subject.substr(v[2 * i], v[2 * i + 1] - v[2 * i]);
    return out;
  }

private:
  pcre2_code *code_ = nullptr;
  pcre2_match_context *context_ = nullptr;
  pcre2_jit_stack *stack_ = nullptr;
  pcre2_match_data *data_ = nullptr;
};

struct Found {
  SearchMatch match;
  std::vector<std::u16string> groups; // regular expressions: the match and its groups
};

// Asks the run's caller whether to go on; false (and the run marked cancelled) to stop.
bool keepGoing(SearchRun &run, double done)
{
  if (run.keepGoing && !run.keepGoing(std::clamp(done, 0.0, 1.0)))
    run.cancelled = true;
  return !run.cancelled;
}

// All matches of a regular expression within one line that lie in [lo, hi) (line-relative);
// false when the matcher gave up.
bool regexMatchesInLine(Matcher &re, const SearchArguments &args, const std::u16string &line, int lineStart, int lo,
                        int hi, std::vector<Found> &out)
{
  int pos = std::max(0, lo);
  const int size = static_cast<int>(line.size());
  while (pos <= size) {
    const Matcher::Result result = re.match(line, static_cast<std::size_t>(pos));
    if (result == Matcher::GaveUp)
      return false;
    if (result == Matcher::NoMatch)
      break;
    const int s = re.start();
    const int len = re.length();
    if (s + len > hi)
      break;
    if (!(args.options & soWholeWords) || isWholeWord(line, s, len)) {
      Found f;
      f.match = {lineStart + s, len};
      f.groups = re.groups(line);
      out.push_back(std::move(f));
    }
    pos = s + std::max(len, 1);
    // Never into the middle of a surrogate pair.
    if (len == 0 && pos < size && line[pos] >= 0xDC00 && line[pos] <= 0xDFFF && line[pos - 1] >= 0xD800 &&
        line[pos - 1] <= 0xDBFF)
      ++pos;
  }
  return true;
}

// Regular-expression matches line by line from the line of boundStart; firstOnly stops at the
// first line that has one. A search the run stopped or the matcher gave up on finds nothing.
void regexMatches(const EditDocument &doc, const SearchArguments &args, int boundStart, int boundEnd, bool firstOnly,
                  std::vector<Found> &out, SearchRun &run)
{
  Matcher re(args);
  if (!re.valid())
    return;
  const int lines = std::max(doc.lineCount(), 1);
  const int firstLine = doc.lineFromOffset(boundStart);
  const int lastLine = doc.lineFromOffset(boundEnd);
  const double span = std::max(1, lastLine - firstLine + 1);
  for (int line = firstLine; line < lines; ++line) {
    const int ls = doc.lineStart(line);
    if (ls > boundEnd)
      break;
    if (!keepGoing(run, (line - firstLine) / span)) {
      out.clear();
      return;
    }
    const std::u16string text = doc.lineText(line);
    if (!regexMatchesInLine(re, args, text, ls, boundStart - ls,
                            std::min(boundEnd - ls, static_cast<int>(text.size())), out)) {
      run.gaveUpLine = line;
      out.clear();
      return;
    }
    if (firstOnly && !out.empty())
      return;
  }
}

// Every match in [boundStart, boundEnd), in order, non-overlapping.
std::vector<Found> allMatches(const EditDocument &doc, const SearchArguments &args, int boundStart, int boundEnd,
                              SearchRun &run)
{
  std::vector<Found> out;
  if (args.search.empty())
    return out;
  if (args.options & soRegexp) {
    regexMatches(doc, args, boundStart, boundEnd, false, out, run);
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
  // The caller is asked between pieces of this many units.
  constexpr std::size_t kPiece = 1 << 20;
  std::size_t nextAsk = pos + kPiece;
  const double span = std::max(1, boundEnd - boundStart);
  while ((pos = text.find(needle, pos)) != std::u16string::npos) {
    const int s = static_cast<int>(pos);
    if (s + n > boundEnd)
      break;
    if (pos >= nextAsk) {
      nextAsk = pos + kPiece;
      if (!keepGoing(run, (s - boundStart) / span)) {
        out.clear();
        return out;
      }
    }
    if (!(args.options & soWholeWords) || isWholeWord(text, s, n))
      out.push_back({{s, n}, {}});
    pos += static_cast<std::size_t>(n);
  }
  return out;
}

std::u16string expand(const SearchArguments &args, const std::vector<std::u16string> &groups)
{
  if (!(args.options & soRegexp) || !(args.options & soRegexpSubstitute))
    return args.replace;
  std::u16string out;
  const std::u16string &r = args.replace;
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (r[i] == u'\\' && i + 1 < r.size()) {
      const char16_t next = r[i + 1];
      if (next >= u'0' && next <= u'9') {
        const auto g = static_cast<std::size_t>(next - u'0');
        if (g < groups.size())
          out += groups[g];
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
  return !(args.options & soRegexp) || Matcher(args).valid();
}

std::u16string searchGaveUpText(int line)
{
  const std::string n = std::to_string(line + 1);
  return u"The search gave up on line " + std::u16string(n.begin(), n.end()) +
         u": the expression is too complex for this line.";
}

SearchMatch findInDocument(const EditDocument &doc, const SearchArguments &args, int from, bool forward,
                           int boundStart, int boundEnd, SearchRun *run)
{
  SearchRun local;
  SearchRun &r = run ? *run : local;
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
      regexMatches(doc, args, from, boundEnd, true, found, r);
      return found.empty() ? SearchMatch{} : found.front().match;
    }
    const std::vector<Found> found = allMatches(doc, args, from, boundEnd, r);
    return found.empty() ? SearchMatch{} : found.front().match;
  }
  // Backward: the last match that ends at or before from.
  const std::vector<Found> found = allMatches(doc, args, boundStart, from, r);
  return found.empty() ? SearchMatch{} : found.back().match;
}

std::u16string replacementFor(const EditDocument &doc, const SearchArguments &args, const SearchMatch &match)
{
  if (!match.found() || !(args.options & soRegexp) || !(args.options & soRegexpSubstitute))
    return args.replace;
  Matcher re(args);
  if (!re.valid())
    return args.replace;
  const int line = doc.lineFromOffset(match.start);
  const int ls = doc.lineStart(line);
  const std::u16string text = doc.lineText(line);
  const bool matched = re.match(text, static_cast<std::size_t>(match.start - ls), true) == Matcher::Match;
  return expand(args, matched ? re.groups(text) : std::vector<std::u16string>{});
}

int replaceAllInDocument(EditDocument &doc, const SearchArguments &args, int boundStart, int boundEnd, SearchRun *run)
{
  SearchRun local;
  SearchRun &r = run ? *run : local;
  const int len = doc.length();
  if (boundEnd < 0 || boundEnd > len)
    boundEnd = len;
  boundStart = std::clamp(boundStart, 0, boundEnd);
  // A plain ASCII word (the common case) is found and replaced in the buffer's own bytes.
  const bool ascii = !(args.options & soRegexp) && !args.search.empty() &&
                     std::all_of(args.search.begin(), args.search.end(),
                                 [](char16_t c) { return c < 0x80 && c != u'\r' && c != u'\n'; });
  if (ascii) {
    const std::string needle(args.search.begin(), args.search.end());
    CompoundEdit edit(doc);
    const int n = doc.replaceAsciiNeedle(needle, args.replace, boundStart, boundEnd,
                                         !(args.options & soCaseSensitive), args.options & soWholeWords, r.keepGoing);
    if (n == EditDocument::kStopped) {
      r.cancelled = true;
      return 0;
    }
    if (n >= 0)
      return n;
  }
  const unsigned long revision = doc.revision();
  const std::vector<Found> found = allMatches(doc, args, boundStart, boundEnd, r);
  // The progress dialog lets events run; a text changed meanwhile is left alone.
  if (doc.revision() != revision)
    r.cancelled = true;
  if (r.stoppedEarly())
    return 0;
  // The replaced text is built in one pass and goes in as one edit.
  const bool substitutes = (args.options & soRegexp) && (args.options & soRegexpSubstitute);
  std::vector<std::u16string> expanded;
  if (substitutes)
    expanded.reserve(found.size());
  std::vector<EditDocument::Replacement> ranges;
  ranges.reserve(found.size());
  for (const Found &f : found) {
    std::u16string_view replacement = args.replace;
    if (substitutes) {
      expanded.push_back(expand(args, f.groups));
      replacement = expanded.back();
    }
    if (f.match.length == 0 && replacement.empty())
      continue;
    ranges.push_back({f.match.start, f.match.length, replacement});
  }
  CompoundEdit edit(doc);
  if (doc.replaceRanges(ranges))
    return static_cast<int>(ranges.size());
  // A match that starts or ends inside a line break or a character: one edit per match, each
  // snapped to a character's start.
  int count = 0;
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
