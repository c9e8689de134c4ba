// The edit document over a Scintilla document kept by a hidden editor: text, UTF-16 offsets,
// undo, modified and read-only state, marker sets and schemes.
#include "platform/qt/edit/editdocument.h"

#include "platform/base/charclass.h"
#include "platform/qt/edit/editschemes.h"
#include "platform/qt/edit/sciutil.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstdlib>

namespace vlm {

using edit_detail::appendUtf8CrLf;
using edit_detail::scintillaCall;
using SB = QsciScintillaBase;

namespace {

// Scintilla marker number that shows the user's bookmarks on the bookmark bar.
constexpr int kBookmarkSymbolMarker = 24;
constexpr int kBeforeChangeEvents = SB::SC_MOD_BEFOREINSERT | SB::SC_MOD_BEFOREDELETE;
// The least room left free for typing after a page is loaded, in bytes.
constexpr long kMinRoom = 4096;

// Lets the program edit a read-only document for the scope.
class WriteAccess {
public:
  explicit WriteAccess(const QsciScintillaBase *host) : host_(host), wasReadOnly_(scintillaCall(host, SB::SCI_GETREADONLY) != 0)
  {
    if (wasReadOnly_)
      scintillaCall(host_, SB::SCI_SETREADONLY, 0);
  }
  ~WriteAccess()
  {
    if (wasReadOnly_)
      scintillaCall(host_, SB::SCI_SETREADONLY, 1);
  }

private:
  const QsciScintillaBase *host_;
  bool wasReadOnly_;
};

} // namespace

EditDocument::EditDocument(QObject *owner) : QObject(owner), host_(new QsciScintilla())
{
  host_->setUtf8(true);
  host_->setEolMode(QsciScintilla::EolWindows);
  // Only the notices sent before a change: QScintilla answers every after-change notice
  // (SC_MOD_INSERTTEXT, SC_MOD_DELETETEXT) with a character count from the text's start, which
  // made each edit cost time in proportion to the document's length.
  scintillaCall(host_, SB::SCI_SETMODEVENTMASK, kBeforeChangeEvents);
  scintillaCall(host_, SB::SCI_ALLOCATELINECHARACTERINDEX, SB::SC_LINECHARACTERINDEX_UTF16);
  scintillaCall(host_, SB::SCI_SETLAYOUTCACHE, SB::SC_CACHE_NONE);
  scintillaCall(host_, SB::SCI_SETWRAPMODE, SB::SC_WRAP_NONE);
  scintillaCall(host_, SB::SCI_MARKERDEFINE, kBookmarkSymbolMarker, SB::SC_MARK_BOOKMARK);
  connect(host_, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char *, int length, int, int, int, int, int, int) {
            beforeChange(position, type, length);
          });
  // Leaving or reaching the save point is told after the text changed: the pending change is
  // reported then, so the modified bit goes out with it.
  connect(host_, &QsciScintillaBase::SCN_SAVEPOINTLEFT, this, [this] { flushChange(); });
  connect(host_, &QsciScintillaBase::SCN_SAVEPOINTREACHED, this, [this] { flushChange(); });
  markerSets_.push_back(std::make_unique<MarkerSet>(*this));
  markerSets_.push_back(std::make_unique<MarkerSet>(*this));
  bookmarks_ = std::make_unique<MarkerSet>(*this);
  places_ = std::make_unique<MarkerSet>(*this, true);
}

EditDocument::~EditDocument()
{
  emit aboutToBeDestroyed(this);
  onChanged = nullptr;
  // The marker sets refer back to this document; drop them before the buffer goes.
  bookmarks_.reset();
  places_.reset();
  markerSets_.clear();
  delete host_;
}

QsciDocument EditDocument::qsciDocument() const
{
  return host_->document();
}

// --- offsets ---

EditDocument::LineCursor *EditDocument::nearestCursor(long lineStart, long target, bool byUnits, long &cost) const
{
  LineCursor *best = nullptr;
  for (LineCursor &c : cursors_) {
    if (c.lineStart != lineStart)
      continue;
    const long distance = std::labs((byUnits ? c.units : c.position) - target);
    if (!best || distance < cost) {
      best = &c;
      cost = distance;
    }
  }
  return best;
}

void EditDocument::keepCursor(LineCursor *used, const LineCursor &reached) const
{
  // A walk goes on from the cursor it started at. A walk from the line's start takes the slot of
  // the cursor that is cheapest to walk to again, if that is cheaper than its own: short lines
  // asked for meanwhile (a paint, the margins) never push out the far place on a long one.
  if (!used) {
    auto walked = [](const LineCursor &c) { return c.lineStart < 0 ? -1 : c.position - c.lineStart; };
    used = &*std::min_element(cursors_.begin(), cursors_.end(),
                              [&](const LineCursor &a, const LineCursor &b) { return walked(a) < walked(b); });
    if (walked(*used) >= walked(reached))
      return;
  }
  *used = reached;
}

void EditDocument::forgetCursors() const
{
  cursors_.fill(LineCursor{});
}

long EditDocument::positionFromOffset(int offset) const
{
  if (offset <= 0)
    return 0;
  const long bytes = scintillaCall(host_, SB::SCI_GETLENGTH);
  const int line = static_cast<int>(scintillaCall(host_, SB::SCI_LINEFROMINDEXPOSITION, static_cast<std::uintptr_t>(offset),
                                        SB::SC_LINECHARACTERINDEX_UTF16));
  const long start = scintillaCall(host_, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line));
  const long base = scintillaCall(host_, SB::SCI_INDEXPOSITIONFROMLINE, static_cast<std::uintptr_t>(line),
                        SB::SC_LINECHARACTERINDEX_UTF16);
  const long relative = offset - base;
  // Walk the line's UTF-8 bytes counting UTF-16 units (Scintilla's own relative-position call
  // runs to the document's end when asked for the middle of a surrogate pair). An offset inside
  // a pair rounds down to the pair's start.
  const long next = scintillaCall(host_, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line + 1));
  const long end = next > start ? next : bytes;
  const auto *p = reinterpret_cast<const unsigned char *>(
      scintillaCall(host_, SB::SCI_GETRANGEPOINTER, static_cast<std::uintptr_t>(start), end - start));
  long i = 0;
  long units = 0;
  long cost = 0;
  LineCursor *near = nearestCursor(start, relative, true, cost);
  if (near && (near->position > end || cost >= relative))
    near = nullptr; // nearer from the line's start
  if (near && near->units <= relative) {
    i = near->position - start;
    units = near->units;
  } else if (near) {
    // A little way back from where a walk stood (a scan that reads a long line backwards,
    // character by character): step back over whole characters instead of walking again from the
    // line's start. Bytes that do not form a character send it back to the start.
    long j = near->position - start;
    long v = near->units;
    bool whole = true;
    while (v > relative) {
      long k = j - 1;
      while (k > 0 && (p[k] & 0xC0) == 0x80 && j - k < 4)
        --k;
      const unsigned char b = p[k];
      const long len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      if (len != j - k) {
        whole = false;
        break;
      }
      v -= len == 4 ? 2 : 1;
      j = k;
    }
    if (whole) {
      i = j;
      units = v;
    }
  }
  while (start + i < end && units < relative) {
    const unsigned char b = p[i];
    const long len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    const long u = len == 4 ? 2 : 1;
    if (units + u > relative)
      break;
    units += u;
    i += len;
  }
  const long pos = start + i;
  keepCursor(near, {start, pos, units});
  return std::min(pos, bytes);
}

int EditDocument::offsetFromPosition(long position) const
{
  const long bytes = scintillaCall(host_, SB::SCI_GETLENGTH);
  position = std::clamp(position, 0L, bytes);
  const long line = scintillaCall(host_, SB::SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(position));
  const long start = scintillaCall(host_, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line));
  const long base = scintillaCall(host_, SB::SCI_INDEXPOSITIONFROMLINE, static_cast<std::uintptr_t>(line),
                        SB::SC_LINECHARACTERINDEX_UTF16);
  long units = 0;
  long cost = 0;
  LineCursor *near = nearestCursor(start, position, false, cost);
  if (near && cost >= position - start)
    near = nullptr; // nearer from the line's start
  if (!near)
    units = scintillaCall(host_, SB::SCI_COUNTCODEUNITS, static_cast<std::uintptr_t>(start), position);
  else if (near->position <= position)
    units = near->units + scintillaCall(host_, SB::SCI_COUNTCODEUNITS, static_cast<std::uintptr_t>(near->position), position);
  else
    units = near->units - scintillaCall(host_, SB::SCI_COUNTCODEUNITS, static_cast<std::uintptr_t>(position), near->position);
  keepCursor(near, {start, position, units});
  return static_cast<int>(base + units);
}

int EditDocument::snapOffset(int offset) const
{
  long pos = positionFromOffset(offset);
  // Never between the CR and the LF of a line break.
  if (pos > 0 && scintillaCall(host_, SB::SCI_GETCHARAT, static_cast<std::uintptr_t>(pos)) == '\n' &&
      scintillaCall(host_, SB::SCI_GETCHARAT, static_cast<std::uintptr_t>(pos - 1)) == '\r')
    --pos;
  return offsetFromPosition(pos);
}

// --- text ---

int EditDocument::length() const
{
  // The line index's entry past the last line is the whole text's length in UTF-16 units.
  const long lines = scintillaCall(host_, SB::SCI_GETLINECOUNT);
  return static_cast<int>(scintillaCall(host_, SB::SCI_INDEXPOSITIONFROMLINE, static_cast<std::uintptr_t>(lines),
                                        SB::SC_LINECHARACTERINDEX_UTF16));
}

int EditDocument::lineCount() const
{
  if (scintillaCall(host_, SB::SCI_GETLENGTH) == 0)
    return 0;
  return static_cast<int>(scintillaCall(host_, SB::SCI_GETLINECOUNT));
}

int EditDocument::lineStart(int line) const
{
  if (line < 0)
    return -1;
  if (line >= lineCount())
    return (line == 0) ? 0 : -1;
  return static_cast<int>(scintillaCall(host_, SB::SCI_INDEXPOSITIONFROMLINE, static_cast<std::uintptr_t>(line),
                              SB::SC_LINECHARACTERINDEX_UTF16));
}

int EditDocument::lineLength(int line) const
{
  if (line < 0 || line >= lineCount())
    return (line == 0) ? 0 : -1;
  // From the line index: the next line's start less the line break (whose bytes are one unit each).
  const long end = scintillaCall(host_, SB::SCI_GETLINEENDPOSITION, static_cast<std::uintptr_t>(line));
  const long next = scintillaCall(host_, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line + 1));
  const long lineBreak = next > end ? next - end : 0;
  const long nextStart = scintillaCall(host_, SB::SCI_INDEXPOSITIONFROMLINE, static_cast<std::uintptr_t>(line + 1),
                                       SB::SC_LINECHARACTERINDEX_UTF16);
  return static_cast<int>(nextStart - lineBreak) - lineStart(line);
}

int EditDocument::lineFromOffset(int offset) const
{
  return static_cast<int>(
      scintillaCall(host_, SB::SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(positionFromOffset(offset))));
}

std::u16string EditDocument::lineText(int line) const
{
  const int start = lineStart(line);
  if (start < 0)
    return {};
  return textRange(start, start + lineLength(line));
}

void EditDocument::forEachLine(const std::function<void(const std::u16string &)> &visit) const
{
  const int lines = lineCount();
  if (lines == 0)
    return;
  const long bytes = scintillaCall(host_, SB::SCI_GETLENGTH);
  const auto *p = reinterpret_cast<const char *>(scintillaCall(host_, SB::SCI_GETCHARACTERPOINTER));
  for (int i = 0; i < lines; ++i) {
    const long start = scintillaCall(host_, SB::SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(i));
    const long end = std::min(bytes, static_cast<long>(scintillaCall(host_, SB::SCI_GETLINEENDPOSITION,
                                                                       static_cast<std::uintptr_t>(i))));
    visit(end > start ? edit_detail::utf8ToUtf16(std::string_view(p + start, static_cast<std::size_t>(end - start)))
                      : std::u16string());
  }
}

std::u16string EditDocument::text() const
{
  const long bytes = scintillaCall(host_, SB::SCI_GETLENGTH);
  const auto *p = reinterpret_cast<const char *>(scintillaCall(host_, SB::SCI_GETCHARACTERPOINTER));
  return edit_detail::utf8ToUtf16(std::string_view(p, static_cast<std::size_t>(bytes)));
}

std::u16string EditDocument::textRange(int start, int end) const
{
  const long from = positionFromOffset(std::min(start, end));
  const long to = positionFromOffset(std::max(start, end));
  if (to <= from)
    return {};
  const auto *p = reinterpret_cast<const char *>(
      scintillaCall(host_, SB::SCI_GETRANGEPOINTER, static_cast<std::uintptr_t>(from), to - from));
  return edit_detail::utf8ToUtf16(std::string_view(p, static_cast<std::size_t>(to - from)));
}

char16_t EditDocument::charAt(int offset) const
{
  if (offset < 0 || offset >= length())
    return 0;
  const std::u16string s = textRange(offset, offset + 1);
  if (!s.empty())
    return s[0];
  // The second unit of a surrogate pair.
  const std::u16string pair = textRange(offset - 1, offset + 1);
  return pair.size() == 2 ? pair[1] : 0;
}

// --- edits ---

void EditDocument::replaceBytes(long start, long end, const std::string &utf8)
{
  EditScope scope(*this);
  WriteAccess access(host_);
  scintillaCall(host_, SB::SCI_SETTARGETRANGE, static_cast<std::uintptr_t>(start), end);
  scintillaCall(host_, SB::SCI_REPLACETARGET, utf8.size(), reinterpret_cast<std::intptr_t>(utf8.data()));
}

void EditDocument::setText(std::u16string_view text)
{
  std::string utf8;
  edit_detail::appendUtf8CrLf(text, utf8);
  replaceBytes(0, scintillaCall(host_, SB::SCI_GETLENGTH), utf8);
  reserveRoom(static_cast<long>(utf8.size()));
}

void EditDocument::insertText(int offset, std::u16string_view text)
{
  if (text.empty())
    return;
  std::string utf8;
  edit_detail::appendUtf8CrLf(text, utf8);
  const long pos = positionFromOffset(snapOffset(offset));
  replaceBytes(pos, pos, utf8);
}

void EditDocument::deleteText(int offset, int count)
{
  replaceText(offset, count, {});
}

void EditDocument::replaceText(int offset, int count, std::u16string_view text)
{
  if (count < 0) {
    offset += count;
    count = -count;
  }
  const int from = snapOffset(offset);
  const int to = std::max(from, snapOffset(offset + count));
  std::string utf8;
  edit_detail::appendUtf8CrLf(text, utf8);
  if (from == to && utf8.empty())
    return;
  replaceBytes(positionFromOffset(from), positionFromOffset(to), utf8);
}

bool EditDocument::replaceRanges(const std::vector<Replacement> &ranges)
{
  if (ranges.empty())
    return true;
  const int first = ranges.front().start;
  const int last = ranges.back().start + ranges.back().length;
  if (first < 0 || last < first || last > length())
    return false;
  const long startByte = positionFromOffset(first);
  const long endByte = positionFromOffset(last);
  if (offsetFromPosition(startByte) != first || endByte < startByte)
    return false;
  const long bytes = scintillaCall(host_, SB::SCI_GETLENGTH);
  const long size = endByte - startByte;
  const auto *p = reinterpret_cast<const unsigned char *>(
      scintillaCall(host_, SB::SCI_GETRANGEPOINTER, static_cast<std::uintptr_t>(startByte), size));
  auto byteAt = [&](long relative) -> int {
    if (relative >= 0 && relative < size)
      return p[relative];
    const long at = startByte + relative;
    return at >= 0 && at < bytes ? static_cast<int>(scintillaCall(host_, SB::SCI_GETCHARAT, static_cast<std::uintptr_t>(at)))
                                 : -1;
  };
  // Walks the UTF-8 bytes to a UTF-16 offset; false when it falls inside a character or a line break.
  long i = 0;
  long units = first;
  auto advanceTo = [&](long target) {
    while (units < target && i < size) {
      const unsigned char b = p[i];
      if (b < 0x80) {
        ++i;
        ++units;
        continue;
      }
      const long len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      const long u = len == 4 ? 2 : 1;
      if (units + u > target)
        return false;
      units += u;
      i += len;
    }
    return units == target && !(byteAt(i - 1) == '\r' && byteAt(i) == '\n');
  };
  std::string out;
  out.reserve(static_cast<std::size_t>(size + size / 8));
  std::vector<SpanPiece> pieces;
  pieces.reserve(ranges.size());
  long copied = 0;
  int previousEnd = first;
  for (const Replacement &r : ranges) {
    if (r.start < previousEnd || r.length < 0 || !advanceTo(r.start))
      return false;
    out.append(reinterpret_cast<const char *>(p) + copied, static_cast<std::size_t>(i - copied));
    SpanPiece piece{i, 0, static_cast<long>(out.size()), 0};
    appendUtf8CrLf(r.text, out);
    if (!advanceTo(r.start + r.length))
      return false;
    piece.oldEnd = i;
    piece.newEnd = static_cast<long>(out.size());
    pieces.push_back(piece);
    copied = i;
    previousEnd = r.start + r.length;
  }
  replaceSpan(startByte, endByte, out, std::move(pieces));
  return true;
}

void EditDocument::replaceSpan(long startByte, long endByte, const std::string &utf8, std::vector<SpanPiece> pieces)
{
  auto remap = std::make_unique<SpanRemap>();
  remap->start = startByte;
  remap->oldLength = endByte - startByte;
  remap->newLength = static_cast<long>(utf8.size());
  remap->pieces = std::move(pieces);
  spanRemap_ = std::move(remap);
  replaceBytes(startByte, endByte, utf8);
}

namespace {

bool isWordUnit(char16_t c)
{
  return isAlphaUnit(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

} // namespace

int EditDocument::replaceAsciiNeedle(std::string_view needle, std::u16string_view replacement, int start, int end,
                                     bool ignoreCase, bool wholeWords, const std::function<bool(double)> &keepGoing)
{
  const long bytes = scintillaCall(host_, SB::SCI_GETLENGTH);
  const long from = positionFromOffset(std::max(0, start));
  const long to = end < 0 ? bytes : positionFromOffset(end);
  if (needle.empty() || to <= from)
    return 0;
  const auto *p = reinterpret_cast<const unsigned char *>(scintillaCall(host_, SB::SCI_GETCHARACTERPOINTER));
  std::string_view hay(reinterpret_cast<const char *>(p) + from, static_cast<std::size_t>(to - from));
  const unsigned long revision = revision_;
  std::string folded;
  std::string key(needle);
  if (ignoreCase) {
    // KELVIN SIGN and LATIN CAPITAL LETTER I WITH DOT ABOVE lower to "k" and "i".
    if (hay.find("\xE2\x84\xAA") != std::string_view::npos || hay.find("\xC4\xB0") != std::string_view::npos)
      return kUnsuitable;
    folded.resize(hay.size());
    std::transform(hay.begin(), hay.end(), folded.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    for (char &c : key)
      if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c + 32);
    hay = folded;
  }
  std::string replacementUtf8;
  appendUtf8CrLf(replacement, replacementUtf8);
  // The pieces are counted first, so that the list is made once at its size (the count is a
  // bound when whole words drop some).
  std::size_t occurrences = 0;
  for (std::size_t at = 0; (at = hay.find(key, at)) != std::string_view::npos; at += key.size())
    ++occurrences;
  if (occurrences == 0)
    return 0;
  std::string out;
  std::vector<SpanPiece> pieces;
  pieces.reserve(occurrences);
  constexpr std::size_t kPiece = 1 << 20;
  std::size_t nextAsk = kPiece;
  std::size_t copied = 0;
  long first = -1;
  for (std::size_t at = 0; (at = hay.find(key, at)) != std::string_view::npos;) {
    const long abs = from + static_cast<long>(at);
    const long absEnd = abs + static_cast<long>(key.size());
    if (at >= nextAsk) {
      nextAsk = at + kPiece;
      if (keepGoing && !keepGoing(static_cast<double>(at) / static_cast<double>(hay.size())))
        return kStopped;
      // keepGoing may have let events run: a changed text stops the search, and the buffer is
      // asked for again in case its gap moved.
      if (revision_ != revision)
        return kStopped;
      p = reinterpret_cast<const unsigned char *>(scintillaCall(host_, SB::SCI_GETCHARACTERPOINTER));
      if (!ignoreCase)
        hay = std::string_view(reinterpret_cast<const char *>(p) + from, static_cast<std::size_t>(to - from));
    }
    if (wholeWords &&
        (isWordUnit(edit_detail::unitBefore(p, abs, 0)) || isWordUnit(edit_detail::unitAfter(p, absEnd, bytes)))) {
      at += key.size();
      continue;
    }
    if (first < 0) {
      first = abs;
      out.reserve(static_cast<std::size_t>(to - first) + (to - first) / 8);
      copied = at;
    }
    out.append(reinterpret_cast<const char *>(p) + from + copied, at - copied);
    const long oldStart = abs - first;
    const long newStart = static_cast<long>(out.size());
    out += replacementUtf8;
    pieces.push_back({oldStart, oldStart + static_cast<long>(key.size()), newStart, static_cast<long>(out.size())});
    at += key.size();
    copied = at;
  }
  if (first < 0)
    return 0;
  const long last = from + static_cast<long>(copied);
  const int count = static_cast<int>(pieces.size());
  replaceSpan(first, last, out, std::move(pieces));
  return count;
}

long EditDocument::SpanRemap::map(long relative, bool toNew, bool startStays) const
{
  auto endOf = [toNew](const SpanPiece &piece) { return toNew ? piece.oldEnd : piece.newEnd; };
  if (startStays) {
    // Also before an empty range there (an insertion).
    const auto at = std::lower_bound(pieces.begin(), pieces.end(), relative, [toNew](const SpanPiece &piece, long value) {
      return (toNew ? piece.oldStart : piece.newStart) < value;
    });
    if (at != pieces.end() && (toNew ? at->oldStart : at->newStart) == relative)
      return toNew ? at->newStart : at->oldStart;
  }
  const auto it = std::upper_bound(pieces.begin(), pieces.end(), relative,
                                   [&](long value, const SpanPiece &piece) { return value < endOf(piece); });
  if (it == pieces.end())
    return relative + (toNew ? newLength - oldLength : oldLength - newLength);
  const long from = toNew ? it->oldStart : it->newStart;
  const long to = toNew ? it->newStart : it->oldStart;
  if (relative >= from)
    return toNew ? it->newEnd : it->oldEnd; // inside a replaced range: after its other text
  return relative - from + to;
}

// The edit of the last replaceRanges span, its undo and its redo are each a delete of the whole
// span followed by an insert there; any other change forgets the span.
void EditDocument::spanRemapBeforeDelete(long position, long length)
{
  if (!spanRemap_)
    return;
  SpanRemap &r = *spanRemap_;
  const long removed = r.applied ? r.newLength : r.oldLength;
  if (r.deleted || position != r.start || length != removed) {
    spanRemap_.reset();
    return;
  }
  r.deleted = true;
  r.moved.clear();
  if (!placesOut_) {
    placesOut_ = true;
    emit placesAboutToMove();
  }
  std::vector<MarkerSet *> sets;
  for (auto &set : markerSets_)
    sets.push_back(set.get());
  sets.push_back(bookmarks_.get());
  sets.push_back(places_.get());
  for (MarkerSet *set : sets) {
    const int lo = set->firstAtOrAfter(r.start);
    // A caret-like marker at the span's end would stay before the text put in at its start.
    const int hi = set->firstAtOrAfter(r.start + removed + (set->caretLike() ? 1 : 0));
    if (hi <= lo)
      continue;
    SpanRemap::Moved moved{set, lo, set->count(), {}};
    for (int k = lo; k < hi; ++k)
      moved.positions.push_back(r.start + r.map(set->at(k)->position - r.start, !r.applied, set->caretLike()));
    r.moved.push_back(std::move(moved));
  }
}

void EditDocument::spanRemapAfterDelete()
{
  if (spanRemap_ && spanRemap_->deleted && (spanRemap_->applied ? spanRemap_->oldLength : spanRemap_->newLength) == 0)
    applySpanRemap();
}

void EditDocument::spanRemapAfterInsert(long position, long length)
{
  if (!spanRemap_)
    return;
  SpanRemap &r = *spanRemap_;
  const long removed = r.applied ? r.newLength : r.oldLength;
  const long inserted = r.applied ? r.oldLength : r.newLength;
  if (position == r.start && length == inserted && (r.deleted || removed == 0))
    applySpanRemap();
  else
    spanRemap_.reset();
}

void EditDocument::applySpanRemap()
{
  SpanRemap &r = *spanRemap_;
  for (const SpanRemap::Moved &moved : r.moved) {
    // A set changed by a handler in between keeps what the edit did to it.
    if (moved.set->count() != moved.count)
      continue;
    for (std::size_t j = 0; j < moved.positions.size(); ++j)
      moved.set->at(moved.first + static_cast<int>(j))->position = moved.positions[j];
    if (moved.set == bookmarks_.get())
      bookmarkSymbolsStale_ = true;
  }
  r.moved.clear();
  r.deleted = false;
  r.applied = !r.applied;
}

void EditDocument::appendLine(std::u16string_view line)
{
  std::string utf8;
  const long end = scintillaCall(host_, SB::SCI_GETLENGTH);
  if (end > 0)
    utf8 = "\r\n";
  edit_detail::appendUtf8CrLf(line, utf8);
  replaceBytes(end, end, utf8);
}

void EditDocument::setLines(const std::vector<std::u16string> &lines)
{
  std::string utf8;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i)
      utf8 += "\r\n";
    edit_detail::appendUtf8CrLf(lines[i], utf8);
  }
  replaceBytes(0, scintillaCall(host_, SB::SCI_GETLENGTH), utf8);
}

void EditDocument::clear()
{
  replaceBytes(0, scintillaCall(host_, SB::SCI_GETLENGTH), {});
}

void EditDocument::setTextFromUtf8(const std::string &utf8CrLf, bool asLoad)
{
  const std::vector<LinePlace> places = notePlaceLines();
  forgetCursors();
  {
    WriteAccess access(host_);
    if (asLoad)
      scintillaCall(host_, SB::SCI_SETUNDOCOLLECTION, 0);
    ++quietDepth_;
    scintillaCall(host_, SB::SCI_CLEARALL);
    reserveRoom(static_cast<long>(utf8CrLf.size()));
    scintillaCall(host_, SB::SCI_APPENDTEXT, utf8CrLf.size(), reinterpret_cast<std::intptr_t>(utf8CrLf.data()));
    --quietDepth_;
    if (asLoad) {
      scintillaCall(host_, SB::SCI_SETUNDOCOLLECTION, 1);
      scintillaCall(host_, SB::SCI_EMPTYUNDOBUFFER);
      scintillaCall(host_, SB::SCI_SETSAVEPOINT);
      forcedModified_ = false;
    }
  }
  putPlacesOnLines(places);
  notify(docTextChanged | docReloaded);
}

void EditDocument::reserveRoom(long bytes)
{
  // Text put into an empty buffer (deleting all the text empties it) fills it to within a few
  // bytes: a few keys later both the text and its styles were copied whole into larger buffers,
  // half a second for a large page. The room kept free grows with the page, as it does when the
  // buffers grow by editing. Before the text goes in this costs nothing; after, one copy.
  scintillaCall(host_, SB::SCI_ALLOCATE, static_cast<std::uintptr_t>(bytes + std::max(kMinRoom, bytes / 8)));
}

void EditDocument::copyLinesFrom(const EditDocument &other)
{
  const long bytes = scintillaCall(other.host_, SB::SCI_GETLENGTH);
  const auto *p = reinterpret_cast<const char *>(scintillaCall(other.host_, SB::SCI_GETCHARACTERPOINTER));
  setTextFromUtf8(std::string(p, static_cast<std::size_t>(bytes)), true);
}

// --- undo ---

void EditDocument::beginCompoundEdit()
{
  scintillaCall(host_, SB::SCI_BEGINUNDOACTION);
}

void EditDocument::endCompoundEdit()
{
  scintillaCall(host_, SB::SCI_ENDUNDOACTION);
}

bool EditDocument::canUndo() const
{
  return scintillaCall(host_, SB::SCI_CANUNDO) != 0;
}

bool EditDocument::canRedo() const
{
  return scintillaCall(host_, SB::SCI_CANREDO) != 0;
}

void EditDocument::undo()
{
  EditScope scope(*this);
  WriteAccess access(host_);
  scintillaCall(host_, SB::SCI_UNDO);
}

void EditDocument::redo()
{
  EditScope scope(*this);
  WriteAccess access(host_);
  scintillaCall(host_, SB::SCI_REDO);
}

void EditDocument::clearUndo()
{
  scintillaCall(host_, SB::SCI_EMPTYUNDOBUFFER);
}

// --- state ---

bool EditDocument::isModified() const
{
  return forcedModified_ || scintillaCall(host_, SB::SCI_GETMODIFY) != 0;
}

void EditDocument::setModified(bool modified)
{
  if (modified) {
    forcedModified_ = true;
  } else {
    forcedModified_ = false;
    scintillaCall(host_, SB::SCI_SETSAVEPOINT);
  }
  notify(0);
}

void EditDocument::setReadOnly(bool readOnly)
{
  if (readOnly == readOnly_)
    return;
  readOnly_ = readOnly;
  scintillaCall(host_, SB::SCI_SETREADONLY, readOnly ? 1 : 0);
  notify(docReadOnlyChanged);
}

void EditDocument::beforeChange(int position, int type, int length)
{
  // The change told before is done by the time the next one starts.
  flushChange();
  forgetCursors();
  ++revision_;
  if (type & SB::SC_MOD_BEFOREINSERT) {
    for (auto &set : markerSets_)
      set->textInserted(position, length);
    bookmarks_->textInserted(position, length);
    places_->textInserted(position, length);
    spanRemapAfterInsert(position, length);
  }
  if (type & SB::SC_MOD_BEFOREDELETE) {
    spanRemapBeforeDelete(position, length);
    for (auto &set : markerSets_)
      set->textDeleted(position, length);
    bookmarks_->textDeleted(position, length);
    places_->textDeleted(position, length);
    spanRemapAfterDelete();
  }
  if (quietDepth_ != 0)
    return;
  changePending_ = true;
  // An edit made through a view outside this document's own calls and the views' commands is
  // reported once control is back in the event loop.
  if (editDepth_ == 0 && !flushQueued_) {
    flushQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          flushQueued_ = false;
          bringPlacesBack();
          flushChange();
        },
        Qt::QueuedConnection);
  }
}

void EditDocument::flushChange()
{
  // Scintilla's own bookmark symbols stay on the first line of a span edit; put them back on the
  // lines of their bookmarks once the edit is done.
  if (bookmarkSymbolsStale_) {
    bookmarkSymbolsStale_ = false;
    markerSetChanged(*bookmarks_);
  }
  if (!changePending_)
    return;
  changePending_ = false;
  notify(docTextChanged);
}

EditDocument::EditScope::EditScope(EditDocument &doc) : doc_(doc)
{
  ++doc_.editDepth_;
}

EditDocument::EditScope::~EditScope()
{
  if (--doc_.editDepth_ == 0) {
    // The views' carets are back with their text before the change is reported.
    doc_.bringPlacesBack();
    doc_.flushChange();
  }
}

void EditDocument::bringPlacesBack()
{
  if (!placesOut_)
    return;
  placesOut_ = false;
  emit placesMoved();
}

std::vector<EditDocument::LinePlace> EditDocument::notePlaceLines()
{
  emit placesAboutToMove();
  std::vector<LinePlace> noted;
  for (int i = 0; i < places_->count(); ++i) {
    NamedMarker *m = places_->at(i);
    const int offset = places_->offsetOf(*m);
    const int line = lineFromOffset(offset);
    noted.push_back({m, line, offset - lineStart(line)});
  }
  return noted;
}

void EditDocument::putPlacesOnLines(const std::vector<LinePlace> &places)
{
  const int lines = lineCount();
  for (const LinePlace &p : places) {
    const int line = std::clamp(p.line, 0, std::max(0, lines - 1));
    const int column = std::clamp(p.column, 0, std::max(0, lineLength(line)));
    p.marker->position = positionFromOffset(lineStart(line) + column);
  }
  // Lines past the new end all come to the last line, where their columns may cross.
  places_->sortByPosition();
  emit placesMoved();
}

void EditDocument::notify(unsigned changes)
{
  const bool modified = isModified();
  if (modified != lastModified_) {
    lastModified_ = modified;
    changes |= docModifiedChanged;
  }
  if (changes && onChanged)
    onChanged(*this, changes);
}

// --- markers ---

MarkerSet &EditDocument::markerSet(int index)
{
  return *markerSets_.at(static_cast<std::size_t>(index));
}

MarkerSet &EditDocument::addMarkerSet()
{
  markerSets_.push_back(std::make_unique<MarkerSet>(*this));
  return *markerSets_.back();
}

void EditDocument::markerSetChanged(MarkerSet &set)
{
  if (&set != bookmarks_.get())
    return;
  scintillaCall(host_, SB::SCI_MARKERDELETEALL, kBookmarkSymbolMarker);
  for (int i = 0; i < set.count(); ++i)
    scintillaCall(host_, SB::SCI_MARKERADD, static_cast<std::uintptr_t>(set.lineOf(*set.at(i))), kBookmarkSymbolMarker);
}

// --- schemes ---

SchemeCollection &EditDocument::ownSchemes()
{
  if (!schemes_)
    schemes_ = std::make_shared<SchemeCollection>();
  return *schemes_;
}

const ColorScheme *EditDocument::colorScheme() const
{
  return (schemes_ && !colorSchemeName_.empty()) ? schemes_->colorScheme(colorSchemeName_) : nullptr;
}

const SyntaxScheme *EditDocument::syntaxScheme() const
{
  return (schemes_ && !syntaxSchemeName_.empty()) ? schemes_->syntaxScheme(syntaxSchemeName_) : nullptr;
}

bool EditDocument::setColorScheme(std::u16string_view name)
{
  if (!name.empty()) {
    const ColorScheme *scheme = schemes_ ? schemes_->colorScheme(name) : nullptr;
    if (!scheme)
      return false;
    name = scheme->name();
  }
  colorSchemeName_ = name;
  notify(docSchemeChanged);
  emit schemeChanged();
  return true;
}

bool EditDocument::setSyntaxScheme(std::u16string_view name)
{
  if (!name.empty()) {
    const SyntaxScheme *scheme = schemes_ ? schemes_->syntaxScheme(name) : nullptr;
    if (!scheme)
      return false;
    name = scheme->name();
  }
  if (name == syntaxSchemeName_ && appliedLexer_ && *appliedLexer_ == lexerOf(syntaxScheme()))
    return true; // nothing would change; restyling a large text costs a pass over it
  syntaxSchemeName_ = name;
  applyLexer();
  notify(docSchemeChanged);
  emit schemeChanged();
  return true;
}

void EditDocument::setMaxLineLengthToParse(int length)
{
  maxLineLengthToParse_ = std::max(0, length);
}

EditDocument::AppliedLexer EditDocument::lexerOf(const SyntaxScheme *scheme) const
{
  AppliedLexer applied;
  applied.maxLineLengthToParse = maxLineLengthToParse_;
  applied.lexer = scheme ? scheme->lexer() : std::string("null");
  if (scheme) {
    for (int set = 0; set < 9; ++set)
      applied.keywords[static_cast<std::size_t>(set)] = scheme->keywords(set);
    applied.properties = scheme->properties();
  }
  return applied;
}

void EditDocument::applyLexer()
{
  // The lexer, its keywords and properties belong to the Scintilla document, so setting them on
  // the hidden editor sets them for every view.
  const SyntaxScheme *scheme = syntaxScheme();
  appliedLexer_ = lexerOf(scheme);
  const std::string lexer = scheme ? scheme->lexer() : std::string("null");
  host_->SendScintilla(SB::SCI_SETLEXERLANGUAGE, 0UL, lexer.c_str());
  // Styling starts afresh; views style what they show as they paint. Clearing leaves the whole
  // text counted as styled (with the plain style), so the styled end goes back to the start.
  scintillaCall(host_, SB::SCI_CLEARDOCUMENTSTYLE);
  scintillaCall(host_, SB::SCI_STARTSTYLING, 0, 0);
  if (scheme) {
    for (int set = 0; set < 9; ++set)
      host_->SendScintilla(SB::SCI_SETKEYWORDS, static_cast<unsigned long>(set), scheme->keywords(set).c_str());
    for (const auto &[key, value] : scheme->properties())
      host_->SendScintilla(SB::SCI_SETPROPERTY, key.c_str(), value.c_str());
  }
}

} // namespace vlm
