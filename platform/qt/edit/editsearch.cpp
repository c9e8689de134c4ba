// The search engine of the edit layer, over the document's own UTF-8 bytes (the buffer Scintilla
// keeps): a search stops at its first match and copies nothing of the text; offsets it hands out
// are UTF-16.
#include "platform/qt/edit/editsearch.h"

#include "platform/base/charclass.h"
#include "platform/base/utf8encode.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/plainfinder.h"
#include "platform/qt/edit/sciutil.h"

#include <Qsci/qsciscintilla.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace vlm {

using edit_detail::scintillaCall;

namespace {

using SB = QsciScintillaBase;

bool isWordUnit(char16_t c)
{
  return isAlphaUnit(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

// The document's bytes and line positions. The buffer moves when the text changes, so it is asked
// for again after the caller was asked whether to go on (which may let events run).
class Bytes {
public:
  explicit Bytes(const EditDocument &doc) : doc_(doc), w_(doc.host()) { refresh(); }
  void refresh()
  {
    p_ = reinterpret_cast<const char *>(scintillaCall(w_, SB::SCI_GETCHARACTERPOINTER));
    size_ = scintillaCall(w_, SB::SCI_GETLENGTH);
  }
  const char *data() const { return p_; }
  long size() const { return size_; }
  long lineOf(long pos) const { return scintillaCall(w_, SB::SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(pos)); }
  long lineStart(long line) const
  {
    return scintillaCall(w_, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line));
  }
  long lineEnd(long line) const
  {
    return scintillaCall(w_, SB::SCI_GETLINEENDPOSITION, static_cast<std::uintptr_t>(line));
  }
  // The byte position of a UTF-16 offset; one inside a surrogate pair goes to the pair's end
  // (roundUp) or start.
  long position(int offset, bool roundUp) const
  {
    long pos = doc_.positionFromOffset(offset);
    if (roundUp && pos < size_ && doc_.offsetFromPosition(pos) < offset)
      pos += 4;
    return pos;
  }
  int offset(long pos) const { return doc_.offsetFromPosition(pos); }
  bool wholeWord(long start, long end) const
  {
    const auto *u = reinterpret_cast<const unsigned char *>(p_);
    return !isWordUnit(edit_detail::unitBefore(u, start, 0)) && !isWordUnit(edit_detail::unitAfter(u, end, size_));
  }
  SearchMatch match(long start, long end) const
  {
    const int s = offset(start);
    return {s, offset(end) - s};
  }

private:
  const EditDocument &doc_;
  const QsciScintilla *w_;
  const char *p_ = nullptr;
  long size_ = 0;
};

// The caller's say on going on; a text changed meanwhile (the progress dialog lets events run)
// stops the search as cancelled, since what was found may no longer be there.
class Progress {
public:
  Progress(SearchRun &run, const EditDocument &doc) : run_(run), doc_(doc), revision_(doc.revision()) {}
  bool ask(double done)
  {
    last_ = Clock::now();
    if (run_.keepGoing && !run_.keepGoing(std::clamp(done, 0.0, 1.0)))
      run_.cancelled = true;
    else if (doc_.revision() != revision_)
      run_.cancelled = true;
    return !run_.cancelled;
  }
  // Asked from inside one long match attempt: at most every few hundredths of a second.
  bool askNow(double done)
  {
    if (Clock::now() - last_ < kInterval)
      return true;
    return ask(done);
  }
  SearchRun &run() { return run_; }

private:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kInterval = std::chrono::milliseconds(20);
  SearchRun &run_;
  const EditDocument &doc_;
  unsigned long revision_;
  Clock::time_point last_ = Clock::now();
};

// The pattern as UTF-8; false when it holds a lone surrogate (PCRE2 refuses it in UTF-16 too).
bool utf8Of(std::u16string_view text, std::string &out)
{
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      appendUtf8(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00), out);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      return false;
    } else {
      appendUtf8(u, out);
    }
  }
  return true;
}

// Where the pattern's own text begins: after the leading (*VERB) items, which must come first.
std::size_t afterLeadingVerbs(const std::string &pattern)
{
  std::size_t at = 0;
  while (pattern.compare(at, 2, "(*") == 0) {
    const std::size_t close = pattern.find(')', at);
    if (close == std::string::npos)
      break;
    const std::string_view name(pattern.data() + at + 2, close - at - 2);
    const bool verb = std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '=';
    });
    if (!verb)
      break;
    at = close + 1;
  }
  return at;
}

// A compiled regular expression with the matcher's limits raised well above PCRE2's defaults (a
// large matcher stack for long lines, a high step limit, and a clear answer when either is hit),
// and a callout at the start of every match attempt, where a long search on one line asks whether
// to go on: one attempt is bounded by the step limit, the attempts of a line are not.
class Matcher {
public:
  explicit Matcher(const SearchArguments &args)
  {
    std::string pattern;
    if (!utf8Of(args.search, pattern))
      return;
    // As QRegularExpression with Unicode properties. \C would match one byte of the UTF-8 text
    // and leave half a character behind when replaced: refused.
    uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_NEVER_BACKSLASH_C;
    if (!(args.options & soCaseSensitive))
      options |= PCRE2_CASELESS;
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error, &offset,
                          nullptr);
    if (!code_) {
      error_ = error;
      return;
    }
    // The same expression with the callout in front, when that compiles (it may not: an
    // unterminated \Q or a comment to the end under (?x)).
    std::string withCallout = pattern;
    withCallout.insert(afterLeadingVerbs(pattern), "(?C1)");
    if (pcre2_code *c = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(withCallout.data()), withCallout.size(), options,
                                      &error, &offset, nullptr)) {
      pcre2_code_free(code_);
      code_ = c;
    }
    const bool jit = pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) == 0;
    context_ = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(context_, kRegexMatchLimit);
    pcre2_set_depth_limit(context_, kRegexMatchLimit);
    pcre2_set_heap_limit(context_, kRegexStackLimit / 1024);
    pcre2_set_callout(context_, &Matcher::callout, this);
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
  // PCRE2's error code when the pattern did not compile; 0 otherwise.
  int compileError() const { return error_; }

  // Who is asked during a line's attempts, with the share done at the line's start and the
  // line's share.
  void setProgress(Progress *progress, double done, double span)
  {
    progress_ = progress;
    done_ = done;
    span_ = span;
  }

  enum Result { Match, NoMatch, GaveUp, Stopped };
  // The first match in one line's bytes at or after pos (anchored: at pos only).
  Result match(const char *line, std::size_t length, std::size_t pos, bool anchored = false)
  {
    const int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(line), length, pos,
                               anchored ? PCRE2_ANCHORED : 0, data_, context_);
    if (rc >= 0)
      return Match;
    switch (rc) {
    case PCRE2_ERROR_CALLOUT:
      return Stopped;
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
  std::size_t start() const { return pcre2_get_ovector_pointer(data_)[0]; }
  std::size_t end() const { return pcre2_get_ovector_pointer(data_)[1]; }
  // The match and its groups (an unset group is empty).
  std::vector<std::u16string> groups(const char *line) const
  {
    const PCRE2_SIZE *v = pcre2_get_ovector_pointer(data_);
    const uint32_t n = pcre2_get_ovector_count(data_);
    std::vector<std::u16string> out(n);
    for (uint32_t i = 0; i < n; ++i)
      if (v[2 * i] != PCRE2_UNSET && v[2 * i + 1] >= v[2 * i])
        out[i] = edit_detail::utf8ToUtf16(std::string_view(line + v[2 * i], v[2 * i + 1] - v[2 * i]));
    return out;
  }

private:
  static int callout(pcre2_callout_block *block, void *self)
  {
    auto *m = static_cast<Matcher *>(self);
    if (!m->progress_)
      return 0;
    const double within = block->subject_length ? double(block->current_position) / double(block->subject_length) : 0;
    return m->progress_->askNow(m->done_ + m->span_ * within) ? 0 : PCRE2_ERROR_CALLOUT;
  }

  pcre2_code *code_ = nullptr;
  int error_ = 0;
  pcre2_match_context *context_ = nullptr;
  pcre2_jit_stack *stack_ = nullptr;
  pcre2_match_data *data_ = nullptr;
  Progress *progress_ = nullptr;
  double done_ = 0, span_ = 0;
};

struct Found {
  SearchMatch match;
  std::vector<std::u16string> groups; // regular expressions: the match and its groups
};

// The next character's start after pos in valid UTF-8.
std::size_t nextCharacter(const char *p, std::size_t pos, std::size_t size)
{
  ++pos;
  while (pos < size && (static_cast<unsigned char>(p[pos]) & 0xC0) == 0x80)
    ++pos;
  return pos;
}

enum class LineEnd { Done, GaveUp, Stopped };

// The matches of a regular expression on one line that lie in [lo, hi) (bytes from the line's
// start), in order and not overlapping; visit returns false to stop at a match.
template <class Visit>
LineEnd regexLine(Matcher &re, const SearchArguments &args, const Bytes &bytes, long lineStart, long lineLength,
                  long lo, long hi, Visit &&visit)
{
  const char *line = bytes.data() + lineStart;
  const auto size = static_cast<std::size_t>(lineLength);
  std::size_t pos = static_cast<std::size_t>(std::max(0L, lo));
  while (pos <= size) {
    const Matcher::Result result = re.match(line, size, pos);
    if (result == Matcher::GaveUp)
      return LineEnd::GaveUp;
    if (result == Matcher::Stopped)
      return LineEnd::Stopped;
    if (result == Matcher::NoMatch)
      break;
    const std::size_t s = re.start();
    const std::size_t e = re.end();
    if (static_cast<long>(e) > hi)
      break;
    const long start = lineStart + static_cast<long>(s);
    const long end = lineStart + static_cast<long>(e);
    if ((!(args.options & soWholeWords) || bytes.wholeWord(start, end)) && !visit(start, end, line))
      return LineEnd::Done;
    pos = e > s ? e : nextCharacter(line, s, size);
  }
  return LineEnd::Done;
}

// A search over the bytes [lo, hi) of the document.
class Search {
public:
  Search(const EditDocument &doc, const SearchArguments &args, SearchRun &run)
      : args_(args), bytes_(doc), progress_(run, doc)
  {
  }
  void setBounds(int boundStart, int boundEnd)
  {
    lo_ = bytes_.position(boundStart, true);
    hi_ = bytes_.position(boundEnd, false);
  }
  long lo() const { return lo_; }
  long hi() const { return hi_; }
  const Bytes &bytes() const { return bytes_; }

  // Regular expressions, line by line from the first line (forward) or the last (backward); visit
  // as for regexLine. False when the search was stopped or gave up (run says which).
  // lineDone is asked after each line whether to go on.
  template <class Visit, class LineDone> bool regexLines(Matcher &re, bool forward, Visit &&visit, LineDone &&lineDone)
  {
    const long firstLine = bytes_.lineOf(lo_);
    const long lastLine = bytes_.lineOf(hi_);
    const double span = 1.0 / static_cast<double>(lastLine - firstLine + 1);
    bool more = true;
    for (long i = 0; more && i <= lastLine - firstLine; ++i) {
      const long line = forward ? firstLine + i : lastLine - i;
      const double done = static_cast<double>(i) * span;
      if (!progress_.ask(done))
        return false;
      bytes_.refresh();
      re.setProgress(&progress_, done, span);
      const long ls = bytes_.lineStart(line);
      const long length = bytes_.lineEnd(line) - ls;
      const LineEnd end = regexLine(re, args_, bytes_, ls, length, lo_ - ls, std::min(hi_ - ls, length),
                                    [&](long s, long e, const char *text) { return more = visit(s, e, text); });
      re.setProgress(nullptr, 0, 0);
      if (end == LineEnd::Stopped) {
        progress_.run().cancelled = true;
        return false;
      }
      if (end == LineEnd::GaveUp) {
        progress_.run().gaveUpLine = static_cast<int>(line);
        return false;
      }
      more = more && lineDone();
    }
    return true;
  }

  // Plain text: the occurrences a left-to-right search from pos takes (each after the one before),
  // in [pos, hi_), whole words only when asked; visit returns false to stop. False when stopped.
  template <class Visit> bool plainFrom(const PlainFinder &finder, long pos, Visit &&visit)
  {
    const long span = std::max(1L, hi_ - pos);
    const long start = pos;
    long blockEnd = std::min(hi_, pos + kBlock);
    while (pos < hi_) {
      const PlainFinder::Hit h = finder.next(bytes_.data(), pos, std::min(hi_, blockEnd + finder.maxBytes() - 1));
      if (h.found() && h.end <= hi_) {
        if ((!(args_.options & soWholeWords) || bytes_.wholeWord(h.start, h.end)) && !visit(h.start, h.end))
          return true;
        pos = h.end;
        if (pos < blockEnd)
          continue;
      } else {
        pos = std::max(pos, blockEnd);
      }
      if (pos >= hi_)
        break;
      blockEnd = std::min(hi_, pos + kBlock);
      if (!progress_.ask(static_cast<double>(pos - start) / static_cast<double>(span)))
        return false;
      bytes_.refresh();
    }
    return true;
  }

  // The last occurrence a left-to-right search from lo_ takes that ends at or before hi_ (whole
  // words only when asked). Occurrences that cannot overlap are all taken, so the text is read
  // backward from hi_ in blocks; otherwise it is read from lo_.
  std::pair<long, long> plainLast(const PlainFinder &finder)
  {
    std::pair<long, long> best{-1, -1};
    if (finder.canOverlap()) {
      plainFrom(finder, lo_, [&](long s, long e) {
        best = {s, e};
        return true;
      });
      return progress_.run().cancelled ? std::pair<long, long>{-1, -1} : best;
    }
    const double span = static_cast<double>(std::max(1L, hi_ - lo_));
    for (long e = hi_; e > lo_;) {
      const long s = std::max(lo_, e - kBlock);
      const long limit = std::min(hi_, e + finder.maxBytes() - 1);
      for (long pos = s;;) {
        const PlainFinder::Hit h = finder.next(bytes_.data(), pos, limit);
        if (!h.found() || h.start >= e)
          break;
        if (h.end <= hi_ && (!(args_.options & soWholeWords) || bytes_.wholeWord(h.start, h.end)))
          best = {h.start, h.end};
        pos = h.end;
      }
      if (best.first >= 0)
        return best;
      e = s;
      if (e > lo_ && !progress_.ask(static_cast<double>(hi_ - e) / span))
        return {-1, -1};
      bytes_.refresh();
    }
    return best;
  }

private:
  static constexpr long kBlock = 1 << 20;
  const SearchArguments &args_;
  Bytes bytes_;
  Progress progress_;
  long lo_ = 0, hi_ = 0;
};

// Every match in [boundStart, boundEnd), in order, non-overlapping; nothing when the search was
// stopped or gave up.
std::vector<Found> allMatches(const EditDocument &doc, const SearchArguments &args, int boundStart, int boundEnd,
                              SearchRun &run)
{
  std::vector<Found> out;
  if (args.search.empty())
    return out;
  Search search(doc, args, run);
  search.setBounds(boundStart, boundEnd);
  bool complete;
  if (args.options & soRegexp) {
    Matcher re(args);
    if (!re.valid())
      return out;
    complete = search.regexLines(
        re, true,
        [&](long s, long e, const char *line) {
          out.push_back({search.bytes().match(s, e), re.groups(line)});
          return true;
        },
        [] { return true; });
  } else {
    const PlainFinder finder(args.search, args.options & soCaseSensitive);
    if (!finder.valid())
      return out;
    complete = search.plainFrom(finder, search.lo(), [&](long s, long e) {
      out.push_back({search.bytes().match(s, e), {}});
      return true;
    });
  }
  if (!complete)
    out.clear();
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

std::u16string searchPatternError(const SearchArguments &args)
{
  if (!(args.options & soRegexp))
    return {};
  const Matcher re(args);
  if (re.valid())
    return {};
  const std::u16string lead = u"Invalid regular expression: ";
  const int error = re.compileError();
  if (error == PCRE2_ERROR_BACKSLASH_C_CALLER_DISABLED)
    return lead + u"\\C (a single byte) cannot be used, as it could split a character. Use . for one character.";
  if (error == 0)
    return lead + u"the text is not valid Unicode.";
  PCRE2_UCHAR8 message[256] = {};
  if (pcre2_get_error_message(error, message, sizeof message) < 0)
    return lead + u"error " + QString::number(error).toStdU16String() + u".";
  return lead + QString::fromUtf8(reinterpret_cast<const char *>(message)).toStdU16String() + u".";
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
  // Forward: the first match at or after from; backward: the last that ends at or before from, of
  // those a search from boundStart would take.
  Search search(doc, args, r);
  if (forward)
    search.setBounds(from, boundEnd);
  else
    search.setBounds(boundStart, from);
  long start = -1, end = -1;
  if (args.options & soRegexp) {
    Matcher re(args);
    if (!re.valid())
      return {};
    // Backward, the lines are read from the last; on each, its last match counts.
    search.regexLines(
        re, forward,
        [&](long s, long e, const char *) {
          start = s;
          end = e;
          return !forward;
        },
        [&] { return start < 0; });
  } else {
    const PlainFinder finder(args.search, args.options & soCaseSensitive);
    if (!finder.valid())
      return {};
    if (forward) {
      search.plainFrom(finder, search.lo(), [&](long s, long e) {
        start = s;
        end = e;
        return false;
      });
    } else {
      std::tie(start, end) = search.plainLast(finder);
    }
  }
  if (start < 0 || r.stoppedEarly())
    return {};
  return search.bytes().match(start, end);
}

std::u16string replacementFor(const EditDocument &doc, const SearchArguments &args, const SearchMatch &match)
{
  if (!match.found() || !(args.options & soRegexp) || !(args.options & soRegexpSubstitute))
    return args.replace;
  Matcher re(args);
  if (!re.valid())
    return args.replace;
  const Bytes bytes(doc);
  const long pos = bytes.position(match.start, false);
  const long line = bytes.lineOf(pos);
  const long ls = bytes.lineStart(line);
  const char *text = bytes.data() + ls;
  const bool matched = re.match(text, static_cast<std::size_t>(bytes.lineEnd(line) - ls),
                                static_cast<std::size_t>(pos - ls), true) == Matcher::Match;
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
