// Live spelling over the registered edit views.
#include "platform/qt/spell/livespelling.h"

#include <QPointer>
#include <QScrollBar>

#include <algorithm>

#include "platform/base/spell/spellchecker.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <cstdlib>

namespace vlm {

namespace {

using SB = QsciScintillaBase;

long call(EditView &view, unsigned msg, unsigned long wp = 0, long lp = 0) { return view.SendScintilla(msg, wp, lp); }

// Lines longer than this are checked only where they are on screen (a page on one line would
// otherwise be checked whole after every key), give or take kLongLineSlack units.
constexpr int kLongLine = 4000;
constexpr int kLongLineSlack = 400;
// Edits between two checks beyond which the visible part is checked whole (a Replace All).
constexpr std::size_t kMostEdits = 32;
// How far from an edit a word may start or end; a longer run without a blank is checked whole.
constexpr long kWordReach = 256;

bool isBlankByte(long c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where a byte position before an edit lies after it.
long moved(long p, long position, long length, bool inserted)
{
  if (inserted)
    return p >= position ? p + length : p;
  if (p <= position)
    return p;
  return p >= position + length ? p - length : position;
}

// ranges with the stretches cut out (both ascending).
std::vector<std::pair<long, long>> outside(const std::vector<std::pair<long, long>> &ranges,
                                           const std::vector<std::pair<long, long>> &stretches)
{
  std::vector<std::pair<long, long>> out;
  for (auto [a, b] : ranges) {
    for (const auto &[sa, sb] : stretches) {
      if (sb <= a || sa >= b)
        continue;
      if (sa > a)
        out.emplace_back(a, sa);
      a = std::max(a, sb);
    }
    if (a < b)
      out.emplace_back(a, b);
  }
  return out;
}

} // namespace

LiveSpelling::LiveSpelling(SpellChecker &checker, QObject *parent) : QObject(parent), checker_(checker)
{
  timer_.setSingleShot(true);
  timer_.setInterval(kPause);
  connect(&timer_, &QTimer::timeout, this, &LiveSpelling::refreshNow);
}

void LiveSpelling::registerView(EditView *view)
{
  if (!view)
    return;
  views_.push_back(view);
  seen_.push_back({});
  call(*view, SB::SCI_INDICSETSTYLE, kIndicator, SB::INDIC_SQUIGGLE);
  call(*view, SB::SCI_INDICSETFORE, kIndicator, 0x0000FF); // red (BGR)
  connect(view, &QsciScintilla::textChanged, this, &LiveSpelling::schedule);
  // The view reports text about to be inserted and deleted (its modification event mask).
  connect(view, &QsciScintillaBase::SCN_MODIFIED, this,
          [this, view](int position, int type, const char *, int length, int, int, int, int, int, int) {
            if (type & (SB::SC_MOD_BEFOREINSERT | SB::SC_MOD_BEFOREDELETE))
              textChanging(view, position, length, (type & SB::SC_MOD_BEFOREINSERT) != 0);
          });
  connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &LiveSpelling::schedule);
  // Another document shown, or lines scrolled into view without the scroll bar (word wrap, keys).
  connect(view, &QsciScintillaBase::SCN_UPDATEUI, this, [this, view](int) { viewUpdated(view); });
  connect(view, &QObject::destroyed, this, [this, view] {
    for (size_t i = 0; i < views_.size(); ++i)
      if (views_[i] == view) {
        views_.erase(views_.begin() + static_cast<long>(i));
        seen_.erase(seen_.begin() + static_cast<long>(i));
        return;
      }
  });
}

void LiveSpelling::textChanging(EditView *view, long position, long length, bool inserting)
{
  for (size_t i = 0; i < views_.size(); ++i) {
    if (views_[i] != view || !seen_[i].checked)
      continue;
    if (seen_[i].edits.size() > kMostEdits)
      return;  // checked whole anyway
    seen_[i].edits.push_back({view->document(), position, length, inserting});
  }
}

void LiveSpelling::schedule()
{
  if (enabled_)
    timer_.start();
}

void LiveSpelling::viewUpdated(EditView *view)
{
  for (size_t i = 0; i < views_.size(); ++i) {
    if (views_[i] != view)
      continue;
    const long first = call(*view, SB::SCI_GETFIRSTVISIBLELINE);
    if (!enabled_) {
      // Marks left from before live spelling was switched off go when their document is shown.
      if (seen_[i].document != view->document()) {
        clearView(*view);
        seen_[i] = {};
        seen_[i].document = view->document();
        seen_[i].firstLine = first;
      }
    } else if (seen_[i].document != view->document() || seen_[i].firstLine != first) {
      schedule();
    }
  }
}

void LiveSpelling::setEnabled(bool on)
{
  enabled_ = on;
  if (on) {
    schedule();
    return;
  }
  timer_.stop();
  for (size_t i = 0; i < views_.size(); ++i) {
    clearView(*views_[i]);
    seen_[i] = {};
  }
}

void LiveSpelling::clearView(EditView &view)
{
  call(view, SB::SCI_SETINDICATORCURRENT, kIndicator);
  call(view, SB::SCI_INDICATORCLEARRANGE, 0, call(view, SB::SCI_GETLENGTH));
}

void LiveSpelling::refreshNow()
{
  if (!enabled_)
    return;
  for (size_t i = 0; i < views_.size(); ++i) {
    EditView *view = views_[i];
    if (view->document())
      refreshView(*view, seen_[i]);
    else
      seen_[i] = {};
  }
}

// The part [start, end) of a line to check (UTF-16 offsets in the document).
std::pair<int, int> LiveSpelling::checkedPart(EditView &view, int line, const Seen &before, std::vector<KeptPart> &kept)
{
  EditDocument &document = *view.document();
  const int start = document.lineStart(line);
  const int end = start + std::max(0, document.lineLength(line));
  if (end - start <= kLongLine)
    return {start, end};
  // On screen: from the top left to the bottom right when the line wraps, else across the
  // line's own row. Finding it lays the whole line out again, so the part found is kept while
  // the view shows the same place; an edit of the line moves its end.
  const int width = view.viewport()->width();
  const int height = view.viewport()->height();
  const long firstVisible = call(view, SB::SCI_GETFIRSTVISIBLELINE);
  const long xOffset = call(view, SB::SCI_GETXOFFSET);
  const int length = end - start;
  if (before.document == view.document()) {
    for (const KeptPart &k : before.parts) {
      if (k.line != line || k.firstVisible != firstVisible || k.xOffset != xOffset || k.width != width ||
          k.height != height || std::abs(length - k.length) > kLongLineSlack)
        continue;
      const int from = std::min(k.from, length);
      const int to = std::clamp(k.to + length - k.length, from, length);
      kept.push_back({line, firstVisible, xOffset, width, height, length, from, to});
      return {start + from, start + to};
    }
  }
  long top = 0;
  long bottom = height;
  if (view.settings().wrap == EditWrapMode::None)
    top = bottom = call(view, SB::SCI_POINTYFROMPOSITION, 0, document.positionFromOffset(start));
  const int first = document.offsetFromPosition(call(view, SB::SCI_POSITIONFROMPOINT, 0, top));
  const int last = document.offsetFromPosition(call(view, SB::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(width), bottom));
  int from = std::clamp(first - kLongLineSlack, start, end);
  int to = std::clamp(last + kLongLineSlack, from, end);
  // Cut where text starts and ends, so neither a word nor a tag is cut in two: after a tag's end
  // or else after a blank; before a tag's start or else before a blank.
  auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  auto startAt = [&](int at) {
    const int limit = std::max(start, at - kLongLineSlack);
    int blank = -1;
    for (int i = at; i > limit; --i) {
      const char16_t c = document.charAt(i - 1);
      if (c == u'>')
        return i;
      if (blank < 0 && isBlank(c))
        blank = i;
    }
    return blank >= 0 ? blank : at;
  };
  auto endAt = [&](int at) {
    const int limit = std::min(end, at + kLongLineSlack);
    int blank = -1;
    for (int i = at; i < limit; ++i) {
      const char16_t c = document.charAt(i);
      if (c == u'<')
        return i;
      if (blank < 0 && isBlank(c))
        blank = i;
    }
    return blank >= 0 ? blank : at;
  };
  from = startAt(from);
  to = std::max(from, endAt(to));
  kept.push_back({line, firstVisible, xOffset, width, height, length, from - start, to - start});
  return {from, to};
}

bool LiveSpelling::acceptable(const std::u16string &word)
{
  if (verdictsRevision_ != checker_.revision() || verdictsOptions_ != checker_.options || verdicts_.size() > 100000) {
    verdicts_.clear();
    verdictsRevision_ = checker_.revision();
    verdictsOptions_ = checker_.options;
  }
  const auto found = verdicts_.find(word);
  if (found != verdicts_.end())
    return found->second;
  const bool ok = checker_.WordAcceptable(word) || checker_.RunPostCheckIgnore(word);
  verdicts_.emplace(word, ok);
  return ok;
}

bool LiveSpelling::editedStretches(EditView &view, const Seen &seen, const ByteRanges &ranges, ByteRanges &stretches) const
{
  if (!seen.checked || seen.document != view.document() || seen.edits.size() > kMostEdits ||
      seen.checkerRevision != checker_.revision() || seen.checkerOptions != checker_.options)
    return false;
  // Each edit's text in today's positions, and the ranges checked then, moved along.
  ByteRanges before = seen.ranges;
  for (size_t i = 0; i < seen.edits.size(); ++i) {
    const Edit &e = seen.edits[i];
    if (e.document != view.document())
      return false;
    for (auto &[a, b] : before) {
      a = moved(a, e.position, e.length, e.inserted);
      b = moved(b, e.position, e.length, e.inserted);
    }
    for (auto &[a, b] : stretches) {
      a = moved(a, e.position, e.length, e.inserted);
      b = e.inserted && b == e.position ? b + e.length : moved(b, e.position, e.length, e.inserted);
    }
    stretches.emplace_back(e.position, e.inserted ? e.position + e.length : e.position);
  }
  // Out to the blanks around, so that no word is cut.
  const long length = call(view, SB::SCI_GETLENGTH);
  for (auto &[a, b] : stretches) {
    const long from = a, to = b;
    while (a > 0 && !isBlankByte(call(view, SB::SCI_GETCHARAT, static_cast<unsigned long>(a - 1))))
      if (--a < from - kWordReach)
        return false;
    while (b < length && !isBlankByte(call(view, SB::SCI_GETCHARAT, static_cast<unsigned long>(b))))
      if (++b > to + kWordReach)
        return false;
  }
  std::sort(stretches.begin(), stretches.end());
  ByteRanges merged;
  for (const auto &s : stretches) {
    if (!merged.empty() && s.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, s.second);
    else
      merged.push_back(s);
  }
  stretches = std::move(merged);
  // Away from the edits the same text is checked as before (no tag or script opened or closed,
  // no line scrolled into view): its marks stand.
  ByteRanges still;
  for (const auto &r : before)
    if (r.first < r.second)
      still.push_back(r);
  return outside(ranges, stretches) == outside(still, stretches);
}

void LiveSpelling::markWords(EditView &view, const std::u16string &text, int offset, MainParsingEngine &engine,
                             StringParser &parser)
{
  EditDocument &document = *view.document();
  parser.Initialize(text);
  engine.Initialize(&parser, 2);
  std::u16string word;
  size_t at = 0;
  while (engine.NextWord(word, at)) {
    if (acceptable(word))
      continue;
    const int start = offset + static_cast<int>(at);
    const long a = document.positionFromOffset(start);
    const long b = document.positionFromOffset(start + static_cast<int>(word.size()));
    call(view, SB::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(a), b - a);
  }
}

void LiveSpelling::refreshView(EditView &view, Seen &seen)
{
  EditDocument &document = *view.document();
  const long first = call(view, SB::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(call(view, SB::SCI_GETFIRSTVISIBLELINE)));
  const long count = call(view, SB::SCI_LINESONSCREEN) + 1;
  MainParsingEngine engine;
  engine.ForbidMidWord(u'&');
  StringParser parser;
  call(view, SB::SCI_SETINDICATORCURRENT, kIndicator);
  // The visible lines are read as one text, so markup that spans lines (a script element, a tag
  // over two lines) is recognised; of a long line only the part on screen is read.
  const long last = std::min<long>(first + count, document.lineCount());
  std::u16string block;
  std::vector<size_t> starts;
  std::vector<int> partStarts;
  std::vector<std::u16string> parts;
  std::vector<KeptPart> kept;
  for (long line = first; line < last; ++line) {
    const auto [partStart, partEnd] = checkedPart(view, static_cast<int>(line), seen, kept);
    starts.push_back(block.size());
    partStarts.push_back(partStart);
    parts.push_back(document.textRange(partStart, partEnd));
    block += parts.back();
    block += u'\n';
  }
  std::vector<std::pair<size_t, size_t>> blockRanges;
  if (rangesOf)
    blockRanges = rangesOf(view, static_cast<int>(first), block);
  else
    blockRanges.emplace_back(0, block.size());
  // The ranges to check, per line (offsets in the line's part) and as byte ranges.
  struct Piece {
    size_t line;
    size_t begin, end;
  };
  std::vector<Piece> pieces;
  ByteRanges ranges;
  for (long line = first; line < last; ++line) {
    const size_t index = static_cast<size_t>(line - first);
    const size_t lineBegin = starts[index];
    const size_t size = parts[index].size();
    for (const auto &[b, e] : blockRanges) {
      const size_t begin = std::max(b, lineBegin), end = std::min(e, lineBegin + size);
      if (begin >= end)
        continue;
      pieces.push_back({index, begin - lineBegin, end - lineBegin});
      ranges.emplace_back(document.positionFromOffset(partStarts[index] + static_cast<int>(begin - lineBegin)),
                          document.positionFromOffset(partStarts[index] + static_cast<int>(end - lineBegin)));
    }
  }
  ByteRanges stretches;
  const bool onlyEdited = editedStretches(view, seen, ranges, stretches);
  seen = {view.document(), call(view, SB::SCI_GETFIRSTVISIBLELINE), std::move(kept), true, ranges, checker_.revision(),
          checker_.options, {}};
  if (onlyEdited) {
    // The words at the edits only; the marks elsewhere moved along with the text.
    for (const auto &[sa, sb] : stretches) {
      call(view, SB::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(sa), sb - sa);
      for (const auto &[a, b] : ranges) {
        const long from = std::max(a, sa), to = std::min(b, sb);
        if (from >= to)
          continue;
        const int offset = document.offsetFromPosition(from);
        markWords(view, document.textRange(offset, document.offsetFromPosition(to)), offset, engine, parser);
      }
    }
    return;
  }
  for (long line = first; line < last; ++line) {
    const size_t index = static_cast<size_t>(line - first);
    const int lineStart = partStarts[index];
    const std::u16string &text = parts[index];
    const long startByte = document.positionFromOffset(lineStart);
    const long endByte = document.positionFromOffset(lineStart + static_cast<int>(text.size()));
    call(view, SB::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(startByte), endByte - startByte);
  }
  for (const Piece &p : pieces)
    markWords(view, parts[p.line].substr(p.begin, p.end - p.begin), partStarts[p.line] + static_cast<int>(p.begin), engine,
              parser);
}

std::vector<std::pair<int, int>> LiveSpelling::marked(EditView &view) const
{
  std::vector<std::pair<int, int>> out;
  EditDocument *document = view.document();
  if (!document)
    return out;
  const long length = call(view, SB::SCI_GETLENGTH);
  long pos = 0;
  while (pos < length) {
    const long end = call(view, SB::SCI_INDICATOREND, kIndicator, pos);
    if (call(view, SB::SCI_INDICATORVALUEAT, kIndicator, pos))
      out.emplace_back(document->offsetFromPosition(pos), document->offsetFromPosition(end));
    if (end <= pos)
      break;
    pos = end;
  }
  return out;
}

} // namespace vlm
