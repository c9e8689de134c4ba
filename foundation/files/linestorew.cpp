// The line store of FileStoreW.
#include "foundation/files/linestorew.h"

#include "foundation/allocation.h"
#include "platform/base/charclass.h"

#include <algorithm>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The index of the first CR or LF at or after start, or length.
std::size_t lineEnd(const char16_t *text, std::size_t start, std::size_t length)
{
  // With SSE2, eight units are tested per 16-byte load. movemask sets two bits per matching 16-bit
  // unit, so the lowest set bit divided by 2 is the unit's offset: a LF at offset 3 sets bits 6
  // and 7, giving i + 3. Fewer than eight remaining units go through the plain loop.
  std::size_t i = start;
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi16(u'\r'), lf = _mm_set1_epi16(u'\n');
  for (; i + 8 <= length; i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
    const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf)));
    if (hits) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hits))) / 2;
  }
#endif
  while (i < length && text[i] != u'\r' && text[i] != u'\n') ++i;
  return i;
}

} // namespace

LineStoreW::~LineStoreW() { deleteAll(); }

// Only an owned string is deleted; a view's text belongs to buffer_, which deleteAll frees.
void LineStoreW::release(Entry &entry)
{
  delete entry.owned;
  entry.owned = nullptr;
}

// Though const, this turns a view into an owned copy, since entries_ is mutable. From then on
// text() reads the copy, so changes to it never reach buffer_.
StrStoreW *LineStoreW::getPointer(unsigned index) const
{
  if (index >= entries_.size()) return nullptr;
  Entry &e = entries_[index];
  if (!e.owned && e.start != kMissing) {
    auto *line = new StrStoreW(0, e.length + 1);
    line->setStringAndStringLength(buffer_ + e.start, static_cast<int>(e.length));
    e.owned = line;
  }
  return e.owned;
}

const char16_t *LineStoreW::text(unsigned index, unsigned &length) const
{
  length = 0;
  if (index >= entries_.size()) return nullptr;
  const Entry &e = entries_[index];
  if (e.owned) {
    length = e.owned->getLength();
    return e.owned->getBuffer();
  }
  if (e.start == kMissing) return nullptr;
  length = e.length;
  return buffer_ + e.start;
}

std::u16string_view LineStoreW::view(unsigned index) const
{
  unsigned length = 0;
  const char16_t *t = text(index, length);
  return t ? std::u16string_view(t, length) : std::u16string_view();
}

bool LineStoreW::isMissing(unsigned index) const
{
  unsigned length = 0;
  return !text(index, length);
}

// If push_back throws, the line is deleted before the exception goes on, so the store takes the
// line over in every case.
void LineStoreW::addPointer(StrStoreW *line)
{
  try {
    entries_.push_back({line, line ? 0 : kMissing, 0});
  } catch (...) {
    delete line;
    throw;
  }
}

bool LineStoreW::setPointer(StrStoreW *line, unsigned index, bool grow, unsigned)
{
  if (index >= entries_.size()) {
    if (!grow) return false;
    entries_.resize(index + 1, Entry{nullptr, kMissing, 0});
  }
  Entry &e = entries_[index];
  e.owned = line;
  // A start of 0 only marks the entry as present; the text comes from owned.
  e.start = line ? 0 : kMissing;
  e.length = 0;
  return true;
}

bool LineStoreW::removePointerAt(unsigned index)
{
  if (index >= entries_.size()) return false;
  release(entries_[index]);
  entries_.erase(entries_.begin() + index);
  return true;
}

void LineStoreW::deleteAll()
{
  for (Entry &e : entries_) release(e);
  entries_.clear();
  entries_.shrink_to_fit();
  vlm::freeBlock(buffer_);
  buffer_ = nullptr;
}

void LineStoreW::sortLines(bool (*less)(const char16_t *, unsigned, const char16_t *, unsigned))
{
  // Entries are compared by content rather than by index, since std::sort moves them while it
  // works; the owned pointer moves with its entry.
  auto textOf = [this](const Entry &e, unsigned &length) -> const char16_t * {
    length = 0;
    if (e.owned) {
      length = e.owned->getLength();
      return e.owned->getBuffer();
    }
    if (e.start == kMissing) return nullptr;
    length = e.length;
    return buffer_ + e.start;
  };
  std::sort(entries_.begin(), entries_.end(), [&](const Entry &a, const Entry &b) {
    unsigned la = 0, lb = 0;
    const char16_t *ta = textOf(a, la), *tb = textOf(b, lb);
    return less(ta, la, tb, lb);
  });
}

void LineStoreW::trimAll()
{
  for (Entry &e : entries_) {
    if (e.owned) {
      e.owned->trim();
      continue;
    }
    if (e.start == kMissing) continue;
    char16_t *t = buffer_ + e.start;
    std::uint32_t first = 0, end = e.length;
    while (first < end && isSpaceChar(t[first])) ++first;
    while (end > first && isSpaceChar(t[end - 1])) --end;
    // Example: a view of "  ab " at start 10, length 5 gives first 2 and end 4. A zero goes to
    // unit 14, start becomes 12 and length becomes 2.
    t[end] = 0; // the view stays zero-terminated
    e.start += first;
    e.length = end - first;
  }
}

void LineStoreW::adoptText(char16_t *buffer, std::size_t length)
{
  // deleteAll frees the previous buffer and lines; the new buffer then becomes the one every view
  // points into.
  deleteAll();
  buffer_ = buffer;
  entries_.reserve(length / 40 + 16); // typical lines are longer: no regrowth of a large list
  std::size_t start = 0;
  while (start < length) {
    const std::size_t end = lineEnd(buffer, start, length);
    entries_.push_back({nullptr, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start)});
    std::size_t next = end + 1;
    // A CR followed by LF is one line end; LF followed by CR is not joined. Example: "a\r\nb\n"
    // gives lines "a" (start 0) and "b" (start 3), and the trailing LF opens no further line.
    if (end < length && buffer[end] == u'\r' && next < length && buffer[next] == u'\n') ++next;
    buffer[end] = 0; // the line end (or the room behind the text) ends the view
    start = next;
  }
  // The unit after the text is zeroed as well; for an empty text this is buffer[0], the only unit
  // written.
  if (length == 0 || !entries_.empty()) buffer[length] = 0;
}
