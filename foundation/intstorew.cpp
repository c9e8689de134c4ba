// IntStoreW: growth by the exact need plus a fixed reserve.
#include "foundation/intstorew.h"

#include "foundation/allocation.h"
#include "foundation/exception.h"

#include <algorithm>
#include <cstring>

// A count of zero or below leaves the array without a buffer.
IntStoreW::IntStoreW(int n, int value)
{
  if (n > 0) setCount(static_cast<unsigned>(n), value);
}

IntStoreW::IntStoreW(const IntStoreW &other)
{
  // An empty source allocates nothing: items stays null and capacity stays 0.
  if (other.count == 0) return;
  items = static_cast<std::int32_t *>(vlm::allocateBlock(std::size_t(other.count) * sizeof(std::int32_t)));
  if (!items) {
    count = 0;
    throw EOutOfMemoryError(u"IntStoreW::IntStoreW(const IntStoreW &)");
  }
  std::memcpy(items, other.items, std::size_t(other.count) * sizeof(std::int32_t));
  count = capacity = other.count;
}

IntStoreW::~IntStoreW() { vlm::freeBlock(items); }

IntStoreW &IntStoreW::operator=(const IntStoreW &other)
{
  if (this == &other) return *this;
  // The buffer never shrinks here and grows only when the other's capacity is larger, so the count
  // copied always fits.
  if (capacity < other.capacity) zrrealloc_exact_aux(other.capacity);
  count = other.count;
  if (count) std::memcpy(items, other.items, std::size_t(count) * sizeof(std::int32_t));
  return *this;
}

bool IntStoreW::operator==(const IntStoreW &other) const
{
  return count == other.count && std::equal(items, items + count, other.items);
}

std::int32_t &IntStoreW::operator[](int i)
{
  if (i < 0 || static_cast<unsigned>(i) >= count) throw Exception(u"int &IntStoreW::operator[]: bad index");
  return items[i];
}

// The const form goes through the same bounds check.
const std::int32_t &IntStoreW::operator[](int i) const { return const_cast<IntStoreW &>(*this)[i]; }

unsigned IntStoreW::setCount(unsigned n, int value)
{
  // The count is never lowered. Example: with count 2 and capacity 5, setCount(7, 9) grows to 10,
  // fills entries 2 to 6 with 9 and returns 7.
  if (capacity < n) zrrealloc_exact_aux(n + kReserve);
  for (unsigned i = count; i < n; ++i) items[i] = value;
  count = std::max(count, n);
  return count;
}

void IntStoreW::add(int value)
{
  // From empty, the first add allocates 4 entries; the next growth happens at the fifth add.
  if (count + 1 > capacity) zrrealloc_exact_aux(count + 1 + kReserve);
  items[count++] = value;
}

bool IntStoreW::allEqual() const
{
  return count > 0 && std::all_of(items, items + count, [this](std::int32_t v) { return v == items[0]; });
}

void IntStoreW::zrrealloc_exact_aux(unsigned n)
{
  if (n == 0) {
    vlm::freeBlock(items);
    items = nullptr;
    capacity = count = 0;
    return;
  }
  auto *grown = static_cast<std::int32_t *>(vlm::reallocateBlock(items, std::size_t(n) * sizeof(std::int32_t)));
  if (!grown) throw Exception(u"IntStoreW::zrrealloc_exact_aux(): can't allocate memory");
  items = grown;
  capacity = n;
  count = std::min(count, n);  // never leave entries counted beyond the buffer
}
