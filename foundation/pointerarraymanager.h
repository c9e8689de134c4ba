// PointerArrayManagerT<T>: the system's owning array of pointers to T.
//
// List mode (the default): slots 0..count-1 are in use, appended to and removed from like a
// vector. Slot mode (switched on by setPointer/replacePointer without flags 1): a sparse array
// addressed by index whose logical length is the capacity; slots may be null and the count is
// not kept. When the array owns its items it deletes them in deleteAll, removePointerAt,
// replacePointer, deletePointersFrom and its destructor; detaching never deletes.
//
// Growth: updateArrayLength(n) allocates n + 10 plus a reserve chosen by the current capacity
// (none up to 100, 100 up to 1000, 1000 up to 10000, 5000 up to 100000, else 50000), so
// repeated adds give capacities 20, 40, ..., 120, 240, 360, ... The buffer never shrinks.
//
// A failure inside a member (allocation, an element's destructor, a comparator) leaves it as
// Exception with a numeric tag in front of the caught exception's text. A failed growth keeps
// the old buffer and its elements.
#pragma once

#include "foundation/allocation.h"
#include "foundation/exception.h"
#include "foundation/intstorew.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

// Returned by findSorted when the key is not in the array.
inline constexpr int kPointerNotFound = -1000000001;

template <typename T>
class PointerArrayManagerT {
public:
  // compare(key, element): negative when key sorts before element, 0 equal, positive after.
  using Comparator = int (*)(const T *key, const T *element);
  // Receives pointers to two slots, as a quicksort comparator does.
  using SlotComparator = int (*)(T *const *a, T *const *b);
  // Makes an owned copy of an element.
  using Cloner = T *(*)(const T *element);

  PointerArrayManagerT() = default;
  PointerArrayManagerT(const PointerArrayManagerT &) = delete;
  PointerArrayManagerT &operator=(const PointerArrayManagerT &) = delete;
  ~PointerArrayManagerT()
  {
    if (ownsItems) {
      try {
        deleteAll();
      } catch (const Exception &) {
        // A destructor cannot report; the remaining slots were already cleared.
      }
    }
    vlm::freeBlock(items);
  }

  void setOwnsItems(bool owns) { ownsItems = owns; }
  bool getOwnsItems() const { return ownsItems; }
  bool isSlotMode() const { return slotMode; }
  unsigned getCount() const { return count; }
  unsigned getCapacity() const { return capacity; }
  // The capacity in slot mode, the count otherwise.
  unsigned logicalLength() const { return slotMode ? capacity : count; }
  // The pointer in slot i; null when i is at or beyond the capacity.
  T *getPointer(unsigned i) const { return i < capacity ? items[i] : nullptr; }

  // Makes the capacity at least n; new slots are null.
  void updateArrayLength(unsigned n)
  {
    try {
      if (capacity >= n) return;
      const std::uint64_t grown = std::uint64_t(n) + 10 + growthReserve();
      T **fresh = nullptr;
      if (grown <= UINT32_MAX)
        fresh = static_cast<T **>(vlm::reallocateBlock(items, std::size_t(grown) * sizeof(T *)));
      if (!fresh)
        throw EOutOfMemoryError(u"PointerArrayManagerT<T>::updateArrayLength(): failed to allocate memory, expandto: " +
                                decimal(grown));
      std::fill(fresh + capacity, fresh + grown, nullptr);
      items = fresh;
      capacity = static_cast<unsigned>(grown);
    } catch (const Exception &e) {
      throwTagged(u"20120817124: ", e);
    }
  }

  // Appends at index count (ignoring slot mode); returns the index.
  int addPointer(T *p)
  {
    if (count == capacity) updateArrayLength(count + 10);
    items[count] = p;
    return static_cast<int>(count++);
  }

  // List mode: addPointer. Slot mode: the first null slot, else a new slot at the capacity.
  int addPointerEx(T *p)
  {
    if (!slotMode) return addPointer(p);
    const int free = findFreeSlot();
    if (free >= 0) {
      items[free] = p;
      return free;
    }
    const unsigned at = capacity;
    replacePointer(p, at, true, 0);
    return static_cast<int>(at);
  }

  int findFreeSlot() const
  {
    for (unsigned i = 0; i < logicalLength(); ++i)
      if (!items[i]) return static_cast<int>(i);
    return -1;
  }

  // Stores p at index, overwriting (never deleting) the old pointer. Unless flags 1, switches
  // slot mode on. An index beyond the capacity grows the array when grow, else is refused.
  bool setPointer(T *p, unsigned index, bool grow, unsigned flags)
  {
    try {
      return storeAt(p, index, grow, flags, false);
    } catch (const Exception &e) {
      throwTagged(u"2012082000: ", e);
    }
  }

  // As setPointer, but an owned old object at the index is deleted first.
  bool replacePointer(T *p, unsigned index, bool grow, unsigned flags)
  {
    try {
      return storeAt(p, index, grow, flags, true);
    } catch (const Exception &e) {
      throwTagged(u"20120817129: ", e);
    }
  }

  // Deletes the object when owning and closes the gap. False when index >= count.
  bool removePointerAt(unsigned index)
  {
    try {
      return takeOut(index, ownsItems);
    } catch (const Exception &e) {
      throwTagged(u"20120817127: ", e);
    }
  }

  // As removePointerAt without deleting the object.
  bool detachPointerAt(unsigned index)
  {
    try {
      return takeOut(index, false);
    } catch (const Exception &e) {
      throwTagged(u"2012082200: ", e);
    }
  }

  int findPointer(const T *p) const
  {
    for (unsigned i = 0; i < logicalLength(); ++i)
      if (items[i] == p) return static_cast<int>(i);
    return -1;
  }

  // Binary search of the count slots: the index of an equal element, or where key belongs.
  // A null key gives -1, an empty array 0.
  template <typename Key, typename Compare>
  int findSortedPosition(const Key *key, Compare compare) const
  {
    try {
      if (!key) return -1;
      if (count == 0) return 0;
      unsigned lo = 0, hi = count, mid = count / 2;
      for (;;) {
        const int c = compare(key, items[mid]);
        if (c == 0) return static_cast<int>(mid);
        unsigned next, candidate;
        if (c < 0) {
          if (mid == 0) return 0;
          hi = mid - 1;
          next = (lo + mid - 1) / 2;
          candidate = next;
        } else {
          if (mid + 1 == count) return static_cast<int>(count);
          lo = mid + 1;
          next = (lo + hi) / 2;
          candidate = mid + 1;
        }
        if (next == mid) return static_cast<int>(candidate);
        mid = next;
      }
    } catch (const Exception &e) {
      throwTagged(u"20120817123: ", e);
    }
  }

  // The index of an element equal to key, or kPointerNotFound.
  template <typename Key, typename Compare>
  int findSorted(const Key *key, Compare compare) const
  {
    try {
      const int at = findSortedPosition(key, compare);
      if (at >= 0 && static_cast<unsigned>(at) < count && compare(key, items[at]) == 0) return at;
      return kPointerNotFound;
    } catch (const Exception &e) {
      throwTagged(u"20120817128: ", e);
    }
  }

  // Removes p (found with compare when given, else by pointer value). True also when p is not
  // in the array; false when the removal is refused.
  bool removePointer(T *p, Comparator compare = nullptr) { return dropPointer(p, compare, true); }
  bool detachPointer(T *p, Comparator compare = nullptr) { return dropPointer(p, compare, false); }

  // Inserts p at its sorted position (before an equal element the search meets); without a
  // comparator appends. Returns the position, or -1 for a null p.
  int addPointerSorted(T *p, Comparator compare)
  {
    if (!compare) return addPointer(p);
    if (count == capacity) updateArrayLength(count + 10);
    const int at = findSortedPosition(p, compare);
    if (at < 0) return -1;
    return insertPointerAt(p, static_cast<unsigned>(at));
  }

  // Inserts p at index (0..count), moving the following pointers up.
  int insertPointerAt(T *p, unsigned index)
  {
    if (index > count)
      throw Exception(u"20120817125: PointerArrayManagerT<T>::insertPointerAt(): index " + decimal(index) +
                      u" beyond count " + decimal(count));
    updateArrayLength(count + 1);
    std::memmove(items + index + 1, items + index, (count - index) * sizeof(T *));
    items[index] = p;
    ++count;
    return static_cast<int>(index);
  }

  // Deletes every owned object of the logical length and clears the slots; back to an empty
  // list-mode array with buffer and capacity kept.
  void deleteAll()
  {
    try {
      if (items) {
        const unsigned n = logicalLength();
        for (unsigned i = 0; i < n; ++i) {
          T *p = items[i];
          items[i] = nullptr;  // cleared first, so a throwing destructor never deletes twice
          if (ownsItems) delete p;
        }
      }
      slotMode = false;
      count = 0;
    } catch (const Exception &e) {
      slotMode = false;
      count = 0;
      throwTagged(u"20120817121: ", e);
    }
  }

  // Removes the entries from the last of the logical length down to index. Returns the number
  // removed, 0 when index is at or beyond the logical length, -1 when a removal is refused.
  int deletePointersFrom(unsigned index)
  {
    try {
      const unsigned n = logicalLength();
      if (index >= n) return 0;
      int removed = 0;
      for (unsigned i = n; i > index; --i) {
        if (!removePointerAt(i - 1)) return -1;
        ++removed;
      }
      return removed;
    } catch (const Exception &e) {
      throwTagged(u"20120817122: ", e);
    }
  }

  // Replaces the contents with the source's first maxCount (0: all) slots of its logical
  // length, cloned when clone is given. Without clone the pointers are shared and this array
  // does not own them, so that no object is deleted twice.
  void copyFrom(const PointerArrayManagerT &source, Cloner clone, unsigned maxCount)
  {
    try {
      if (&source == this) return;
      deleteAll();
      ownsItems = clone ? source.ownsItems : false;
      slotMode = source.slotMode;
      unsigned n = source.logicalLength();
      if (maxCount != 0 && maxCount < n) n = maxCount;
      updateArrayLength(n);
      for (unsigned i = 0; i < n; ++i) {
        T *from = source.items[i];
        items[i] = (clone && from) ? clone(from) : from;
        // Counted as it goes, so a clone that throws leaves every copy made so far owned.
        if (!slotMode) count = i + 1;
      }
      std::fill(items + n, items + capacity, nullptr);
      count = std::min(source.count, n);
    } catch (const Exception &e) {
      throwTagged(u"20120817126: ", e);
    }
  }

  // Sorts the logical length in place.
  void sortPointers(SlotComparator compare)
  {
    std::sort(items, items + logicalLength(), [compare](T *const &a, T *const &b) { return compare(&a, &b) < 0; });
  }

protected:
  T **items = nullptr;    // owned slots; null until the first growth
  unsigned capacity = 0;
  bool slotMode = false;
  bool ownsItems = false;
  unsigned count = 0;

private:
  unsigned growthReserve() const
  {
    if (capacity <= 100) return 0;
    if (capacity <= 1000) return 100;
    if (capacity <= 10000) return 1000;
    if (capacity <= 100000) return 5000;
    return 50000;
  }

  static std::u16string decimal(std::uint64_t v)
  {
    std::u16string s;
    do {
      s.insert(s.begin(), static_cast<char16_t>(u'0' + v % 10));
      v /= 10;
    } while (v);
    return s;
  }

  bool storeAt(T *p, unsigned index, bool grow, unsigned flags, bool deleteOld)
  {
    if (!(flags & 1)) slotMode = true;
    if (index >= capacity) {
      if (!grow) return false;
      updateArrayLength(index + 1);
    }
    T *old = items[index];
    items[index] = p;
    if (deleteOld && ownsItems && old != p) delete old;
    return true;
  }

  bool takeOut(unsigned index, bool deleteIt)
  {
    if (index >= count) return false;
    T *p = items[index];
    std::memmove(items + index, items + index + 1, (count - index - 1) * sizeof(T *));
    items[--count] = nullptr;
    if (deleteIt) delete p;
    return true;
  }

  bool dropPointer(T *p, Comparator compare, bool deleteIt)
  {
    const int at = compare ? findSorted(p, compare) : findPointer(p);
    if (at < 0) return true;
    return deleteIt ? removePointerAt(static_cast<unsigned>(at)) : detachPointerAt(static_cast<unsigned>(at));
  }
};

// The array of a document's messages: also a "current" flag and a lazily made table of
// integers kept with the list.
template <typename T>
class PointerArrayManagerExT : public PointerArrayManagerT<T> {
public:
  PointerArrayManagerExT() = default;
  ~PointerArrayManagerExT() { delete values; }

  // Set at creation; the owner clears it when the list goes out of date.
  bool current = true;

  // Stores v at index i of the values table, creating and growing it (with 0) as needed.
  void setValue(unsigned i, int v)
  {
    if (!values) values = new IntStoreW();
    if (values->getCount() <= i) values->setCount(i + 1, 0);
    (*values)[static_cast<int>(i)] = v;
  }
  // The values table; null until the first setValue.
  const IntStoreW *getValues() const { return values; }

private:
  IntStoreW *values = nullptr;  // owned
};
