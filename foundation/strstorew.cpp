// StrStoreW storage: construction, setting the whole text, appending and the growth rules.
#include "foundation/strstorew.h"

#include "foundation/allocation.h"
#include "platform/base/widecompare.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>

namespace {

// Units, including the NUL, given to an empty or short string.
constexpr unsigned kDefaultCapacity = 32;
// A buffer above this is given back when a short text is set into it.
constexpr unsigned kShrinkAbove = 1024;
// assign shrinks a large buffer only for texts shorter than this minus one.
constexpr unsigned kShortText = 128;

char16_t *allocateUnits(std::uint64_t units)
{
  // Requests above 32 bits of units return null, so callers raise EOutOfMemoryError instead of
  // wrapping the unsigned capacity.
  if (units > UINT32_MAX) return nullptr;
  return static_cast<char16_t *>(vlm::allocateBlock(static_cast<std::size_t>(units) * sizeof(char16_t)));
}

// Reserve added when an append grows the buffer, chosen by the length before the append.
unsigned appendReserve(unsigned length)
{
  // For example, an append to a 150-unit text that no longer fits adds 200 spare units beyond what
  // it needs.
  if (length <= 100) return 64;
  if (length <= 1000) return 200;
  if (length <= 10000) return 1000;
  if (length <= 100000) return 10000;
  return 100000;
}

void copyUnits(char16_t *to, const char16_t *from, std::size_t n)
{
  // memmove copies overlapping ranges correctly, as in self-appends. A count of zero skips the
  // call, so a null source with zero units is fine.
  if (n) std::memmove(to, from, n * sizeof(char16_t));
}

} // namespace

// --- construction ---

void StrStoreW::initCopy(const char16_t *text, unsigned n, unsigned cap, const char16_t *operation)
{
  // cap must be at least n + 1, because items[n] receives the NUL.
  items = allocateUnits(cap);
  if (!items) {
    // The fields are zeroed before the throw, so no size describes a missing buffer.
    length = capacity = 0;
    throw EOutOfMemoryError(operation);
  }
  capacity = cap;
  length = n;
  copyUnits(items, text, n);
  items[n] = 0;
}

StrStoreW::StrStoreW() { initCopy(nullptr, 0, kDefaultCapacity, u"StrStoreW::StrStoreW(void)"); }

StrStoreW::StrStoreW(int, unsigned cap)
{
  // A capacity of 0 becomes 1, so the NUL always fits.
  initCopy(nullptr, 0, cap ? cap : 1, u"StrStoreW::StrStoreW(int, unsigned)");
}

StrStoreW::StrStoreW(const char16_t *text)
{
  const unsigned n = static_cast<unsigned>(vlm::unitLength(text));
  initCopy(text, n, std::max(n + 1, kDefaultCapacity), u"StrStoreW::StrStoreW(const wchar_t *)");
}

StrStoreW::StrStoreW(const char16_t *text, unsigned flags)
{
  const unsigned n = static_cast<unsigned>(vlm::unitLength(text));
  // Flag bit 1 gives an exact capacity of n + 1; otherwise the capacity is at least
  // kDefaultCapacity.
  initCopy(text, n, (flags & 1) ? n + 1 : std::max(n + 1, kDefaultCapacity),
           u"StrStoreW::StrStoreW(const wchar_t *, unsigned)");
}

StrStoreW::StrStoreW(const char16_t *start, const char16_t *end, unsigned flags)
{
  unsigned range = 0;
  // The range is inclusive: start == end gives one unit. A null pointer or end before start gives
  // an empty string, and std::less orders even unrelated pointers.
  if (start && end && !std::less<const char16_t *>()(end, start))
    range = static_cast<unsigned>(end - start + 1);
  unsigned n = 0;
  while (n < range && start[n]) ++n;
  initCopy(start, n, (flags & 1) ? range + 1 : std::max(range + 1, kDefaultCapacity),
           u"StrStoreW::StrStoreW(const wchar_t *start, const wchar_t *end, unsigned)");
}

StrStoreW::StrStoreW(int value)
{
  char digits[16];
  // 16 characters hold any 32-bit int with its sign. The digits are ASCII, so each is widened
  // directly.
  const auto r = std::to_chars(digits, digits + sizeof digits, value);
  char16_t text[16];
  const unsigned n = static_cast<unsigned>(r.ptr - digits);
  for (unsigned i = 0; i < n; ++i) text[i] = static_cast<char16_t>(digits[i]);
  initCopy(text, n, kDefaultCapacity, u"StrStoreW::StrStoreW(int)");
}

StrStoreW::StrStoreW(const char *ansi)
{
  const char16_t *operation = u"StrStoreW::StrStoreW(const char *)";
  // Starts from a default buffer for setFromAnsi. On failure the buffer is freed here, because a
  // constructor that throws runs no destructor.
  initCopy(nullptr, 0, kDefaultCapacity, operation);
  try {
    setFromAnsi(ansi);
  } catch (const EOutOfMemoryError &) {
    vlm::freeBlock(items);
    length = capacity = 0;
    throw EOutOfMemoryError(operation);
  }
}

StrStoreW::StrStoreW(const std::u16string &text)
{
  const unsigned n = static_cast<unsigned>(text.size());
  // Exact capacity, with no kDefaultCapacity minimum.
  initCopy(text.data(), n, n + 1, u"StrStoreW::StrStoreW(const UnicodeString &)");
}

namespace {
// The copy constructor's capacity: the source's, unless the text fills less than half of it.
unsigned copyCapacity(unsigned length, unsigned capacity)
{
  // For example, length 10 in capacity 64 copies with capacity 11, while length 40 keeps 64. The
  // 2ull keeps the doubling from wrapping.
  return 2ull * length < capacity ? length + 1 : capacity;
}
} // namespace

StrStoreW::StrStoreW(const StrStoreW &other)
{
  initCopy(other.items, other.length, copyCapacity(other.length, other.capacity),
           u"StrStoreW::StrStoreW(const StrStoreW &)");
}

StrStoreW::StrStoreW(const StrStoreW &other, flags_t flags)
{
  initCopy(other.items, other.length,
           (flags & 1) ? other.length + 1 : copyCapacity(other.length, other.capacity),
           u"StrStoreW::StrStoreW(const StrStoreW &, flags_t)");
}

StrStoreW::StrStoreW(const StrStoreW *other, flags_t flags)
{
  const char16_t *operation = u"StrStoreW::StrStoreW(const StrStoreW *, flags_t)";
  if (!other)
    initCopy(nullptr, 0, kDefaultCapacity, operation);
  else
    initCopy(other->items, other->length, (flags & 1) ? other->length + 1 : other->capacity, operation);
}

StrStoreW::~StrStoreW() { vlm::freeBlock(items); }

StrStoreW &StrStoreW::operator=(const StrStoreW &other)
{
  // assign copies exactly other.length units, including any inner NULs.
  if (this != &other) assign(other.items, static_cast<int>(other.length), u"StrStoreW::setStringAndStringLength()");
  return *this;
}

// --- helpers ---

bool StrStoreW::ownsPointer(const void *p) const
{
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  const auto begin = reinterpret_cast<std::uintptr_t>(items);
  // True for any address inside the allocated block, including units past length.
  return items && at >= begin && at < begin + std::uintptr_t(capacity) * sizeof(char16_t);
}

bool StrStoreW::reallocExact(unsigned cap)
{
  // On failure the old buffer and capacity stay as they were.
  auto *grown = static_cast<char16_t *>(vlm::reallocateBlock(items, std::size_t(cap) * sizeof(char16_t)));
  if (!grown) return false;
  items = grown;
  capacity = cap;
  return true;
}

// Our buffer is freed and temp's is taken; temp is left with a null buffer and zero sizes.
void StrStoreW::takeBufferOf(StrStoreW &temp)
{
  vlm::freeBlock(items);
  items = temp.items;
  length = temp.length;
  capacity = temp.capacity;
  temp.items = nullptr;
  temp.length = temp.capacity = 0;
}

// --- setting ---

void StrStoreW::assign(const char16_t *text, int n, const char16_t *operation)
{
  if (!text) {
    text = u"";
    n = 0;
  }
  // Setting a string to its own whole text does nothing.
  if (text == items && (n < 0 || static_cast<unsigned>(n) == length)) return;
  // Text inside this buffer is copied out first, because the freeing or shrinking below would
  // destroy it before the copy.
  if (ownsPointer(text) && text <= items + length) {
    // The source is this string's own text: copy it first, then take the copy's buffer.
    StrStoreW copy = [&] {
      try {
        return StrStoreW(text);
      } catch (const EOutOfMemoryError &) {
        throw EOutOfMemoryError(operation);
      }
    }();
    // The copy reads up to the NUL, and a smaller n then cuts it: n 3 on "abcdef" keeps "abc".
    if (n >= 0 && static_cast<unsigned>(n) < copy.length) {
      copy.length = static_cast<unsigned>(n);
      copy.items[n] = 0;
    }
    takeBufferOf(copy);
    return;
  }
  // An n of -1 means the text is measured up to its NUL.
  const unsigned count = n < 0 ? static_cast<unsigned>(vlm::unitLength(text)) : static_cast<unsigned>(n);
  const std::uint64_t needed = std::uint64_t(count) + 1;
  if (needed > capacity) {
    // Growth here is exact, needed units with no reserve, unlike append.
    char16_t *fresh = allocateUnits(needed);
    if (!fresh) throw EOutOfMemoryError(operation);
    copyUnits(fresh, text, count);
    vlm::freeBlock(items);
    items = fresh;
    capacity = static_cast<unsigned>(needed);
  } else {
    // For example, 10 units set into a 4096-unit buffer first shrink it to 1024 units.
    if (capacity > kShrinkAbove && count < kShortText - 1 && !ownsPointer(text))
      unAllocate(static_cast<unsigned>(needed));
    copyUnits(items, text, count);
  }
  length = count;
  items[count] = 0;
}

void StrStoreW::setString(const char16_t *text) { assign(text, -1, u"StrStoreW::setString()"); }

void StrStoreW::setStringAndStringLength(const char16_t *text, int n)
{
  assign(text, n, u"StrStoreW::setStringAndStringLength()");
}

void StrStoreW::setRange(const char16_t *start, const char16_t *end)
{
  // A null or empty start text clears the string.
  if (!start || !*start || !end || std::less<const char16_t *>()(end, start)) {
    assign(nullptr, 0, u"StrStoreW::setString()");
    return;
  }
  unsigned n = static_cast<unsigned>(end - start + 1);
  while (n > 0 && start[n - 1] == 0) --n;
  assign(start, static_cast<int>(n), u"StrStoreW::setString()");
}

void StrStoreW::setSubstring(const StrStoreW &source, int start, int end)
{
  const int len = static_cast<int>(source.length);
  // Indices are inclusive, and an end that is negative or past the text means the last unit; start
  // 2 and end 4 of "abcdefg" give "cde".
  if (end < 0 || end >= len) end = len - 1;
  if (start < 0) start = 0;
  if (start > end) {
    // An empty substring of itself is truncated in place.
    if (&source == this) {
      length = 0;
      items[0] = 0;
    } else {
      assign(nullptr, 0, u"StrStoreW::setString()");
    }
    return;
  }
  if (&source == this) {
    // A prefix of itself is cut in place without copying.
    if (start == 0) {
      length = static_cast<unsigned>(end + 1);
      items[length] = 0;
      return;
    }
    // Any other self-substring is copied to a new string first, since both ends lie in our own
    // buffer.
    StrStoreW piece(items + start, items + end, 0);
    takeBufferOf(piece);
    return;
  }
  assign(source.items + start, end - start + 1, u"StrStoreW::setStringAndStringLength()");
}

char16_t *StrStoreW::releaseBuffer()
{
  // The old buffer is no longer referenced here, so freeing it is up to the caller. This string
  // goes on with a one-unit empty buffer.
  auto *fresh = static_cast<char16_t *>(vlm::allocateBlock(sizeof(char16_t)));
  if (!fresh) throw EOutOfMemoryError(u"StrStoreW::releaseBuffer()");
  fresh[0] = 0;
  char16_t *given = items;
  items = fresh;
  length = 0;
  capacity = 1;
  return given;
}

int StrStoreW::adoptBuffer(char16_t *buffer, unsigned n)
{
  // A null buffer empties the string in place and returns 1; adopting returns 0.
  if (!buffer) {
    length = 0;
    items[0] = 0;
    return 1;
  }
  vlm::freeBlock(items);
  items = buffer;
  length = n;
  // The buffer must hold n + 1 units, because items[n] is written; this string frees it later.
  capacity = n + 1;
  items[n] = 0;
  return 0;
}

void StrStoreW::setStringLength(unsigned n, char16_t fill)
{
  // n counts the NUL, so setStringLength(5, 'x') gives "xxxx"; n 0 changes nothing.
  if (n == 0) return;
  if (capacity < n && !reallocExact(n)) throw EOutOfMemoryError(u"StrStoreW::setStringLength()");
  length = n - 1;
  // With fill 0 the first units keep what they held.
  if (fill)
    for (unsigned i = 0; i < length; ++i) items[i] = fill;
  items[length] = 0;
}

void StrStoreW::unAllocate(unsigned needed)
{
  // Shrinking empties the text, so assign copies after it.
  if (capacity <= kShrinkAbove || needed >= kShortText) return;
  if (!reallocExact(kShrinkAbove)) throw EOutOfMemoryError(u"StrStoreW::unAllocate()");
  length = 0;
  items[0] = 0;
}

// --- appending ---

void StrStoreW::append(const char16_t *text, int n, flags_t flags)
{
  // A null or empty text appends nothing, even with n > 0.
  if (!text || !*text) return;
  std::size_t count;
  if (n < 0) {
    count = vlm::unitLength(text);
  } else {
    count = static_cast<std::size_t>(n);
    // Flag bit 1 drops trailing NULs from an explicit count.
    if (flags & 1)
      while (count > 0 && text[count - 1] == 0) --count;
  }
  if (count == 0) return;
  // The 64-bit sum keeps long lengths from wrapping.
  const std::uint64_t needed = std::uint64_t(length) + count + 1;
  if (needed > capacity) {
    // realloc keeps the whole old block, so a piece of our own text stays readable at its offset.
    const bool own = ownsPointer(text);
    const std::size_t offset = own ? static_cast<std::size_t>(text - items) : 0;
    const std::uint64_t grown = needed + appendReserve(length);
    if (grown > UINT32_MAX || !reallocExact(static_cast<unsigned>(grown)))
      throw EOutOfMemoryError(u"StrStoreW::append()");
    // The pointer is rebuilt from the offset, because realloc may move the block.
    if (own) text = items + offset;
  }
  copyUnits(items + length, text, count);
  length += static_cast<unsigned>(count);
  items[length] = 0;
}
