// IntStoreW: a growable array of signed 32-bit integers for small tables (message counts, the
// numbers of a string-list entry, saved editor state). It grows to the exact size needed plus a
// fixed reserve of 3 entries.
#pragma once

#include <cstdint>

class IntStoreW {
public:
  // Entries added beyond the exact need whenever the array grows by one or more entries.
  static constexpr unsigned kReserve = 3;

  // Empty; when count > 0, setCount(count, value).
  explicit IntStoreW(int count = 0, int value = 0);
  // Copies the entries; the capacity is exactly the count (no buffer for an empty array).
  IntStoreW(const IntStoreW &other);
  ~IntStoreW();

  // Takes the other's count and entries; grows exactly to the other's capacity when smaller.
  IntStoreW &operator=(const IntStoreW &other);
  bool operator==(const IntStoreW &other) const;

  // Throws Exception "int &IntStoreW::operator[]: bad index" unless 0 <= i < count.
  std::int32_t &operator[](int i);
  const std::int32_t &operator[](int i) const;

  unsigned getCount() const { return count; }
  unsigned getCapacity() const { return capacity; }
  // The entries; null while nothing is allocated. Readers check the count first.
  const std::int32_t *getItems() const { return items; }
  std::int32_t *getItems() { return items; }

  // Makes the count at least n, filling new entries with value (growing to exactly n + 3 when
  // the capacity is below n). Returns the new count.
  unsigned setCount(unsigned n, int value);
  void add(int value);
  // True when the array is not empty and every entry equals the first.
  bool allEqual() const;
  // Reallocates to exactly n entries (0 frees the buffer). On failure throws Exception and
  // keeps the old buffer, count and capacity.
  void zrrealloc_exact_aux(unsigned n);

private:
  unsigned count = 0;
  unsigned capacity = 0;
  std::int32_t *items = nullptr;  // owned
};
