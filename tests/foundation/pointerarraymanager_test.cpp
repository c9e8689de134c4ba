// PointerArrayManagerT: growth sequence, slot mode, sorted lookups, ownership and tagged failures.
#include "foundation/allocation.h"
#include "foundation/pointerarraymanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Counts its own destruction so tests can see that an owned object is deleted exactly once.
struct Item {
  // deaths is optional; Items without it, like those on the stack or in vectors, count nothing.
  explicit Item(int k, int *deaths = nullptr) : key(k), deaths(deaths) {}
  ~Item()
  {
    if (deaths) ++*deaths;
  }
  int key;
  int *deaths;
};

// (a > b) - (a < b) yields -1, 0 or 1 without subtracting the keys, so it cannot overflow int.
int compareItems(const Item *key, const Item *element) { return (key->key > element->key) - (key->key < element->key); }
// Compares a bare key with an element, the shape findSorted and findSortedPosition take.
int compareKey(const int *key, const Item *element) { return (*key > element->key) - (*key < element->key); }
// Adapts compareItems to the pointer-to-slot signature sortPointers passes.
int compareSlots(Item *const *a, Item *const *b) { return compareItems(*a, *b); }
// Clones keep the death counter, so deleting them is counted too.
Item *cloneItem(const Item *item) { return new Item(item->key, item->deaths); }

using Array = PointerArrayManagerT<Item>;

// addPointer returns the new last index. Capacity steps by 20 up to 120, then by 120 up to 1080,
// then by 1020; getPointer answers nullptr at or past the count.
TEST(PointerArray, GrowthSequenceUnderRepeatedAdds)
{
  Array a;
  std::vector<unsigned> capacities;
  // The Items live in the vector and the array is not set to own them, so nothing is deleted
  // twice.
  std::vector<Item> store(2200, Item(0));
  for (Item &item : store) {
    const unsigned before = a.getCapacity();
    const int at = a.addPointer(&item);
    EXPECT_EQ(at, static_cast<int>(a.getCount()) - 1);
    if (a.getCapacity() != before) capacities.push_back(a.getCapacity());
  }
  const std::vector<unsigned> expected = {20, 40, 60, 80, 100, 120, 240, 360, 480, 600, 720, 840, 960, 1080, 2100, 3120};
  EXPECT_EQ(capacities, expected);
  EXPECT_EQ(a.getPointer(2199), &store[2199]);
  EXPECT_EQ(a.getPointer(2200), nullptr);   // count <= i < capacity
  EXPECT_EQ(a.getPointer(99999), nullptr);  // beyond the capacity
}

TEST(PointerArray, SlotMode)
{
  Array a;
  Item p(1), q(2);
  // Setting with grow true switches to slot mode: capacity becomes 16 for slot 5, the count stays
  // 0 and the pointer is found at slot 5.
  EXPECT_TRUE(a.setPointer(&p, 5, true, 0));
  EXPECT_EQ(a.getCapacity(), 16u);
  EXPECT_TRUE(a.isSlotMode());
  EXPECT_EQ(a.getCount(), 0u);
  EXPECT_EQ(a.findPointer(&p), 5);
  EXPECT_FALSE(a.setPointer(&q, 16, false, 0));  // refused without grow
  EXPECT_EQ(a.addPointerEx(&q), 0);              // first null slot

  std::vector<Item> fill(16, Item(0));
  Array full;
  full.setPointer(&fill[5], 5, true, 0);  // 5 + 1 + 10 slots
  for (unsigned i = 0; i < 16; ++i) full.setPointer(&fill[i], i, false, 0);
  ASSERT_EQ(full.getCapacity(), 16u);
  EXPECT_EQ(full.findFreeSlot(), -1);
  // With no null slot left, addPointerEx appends at 16 and grows to 27, that is 16 + 1 + 10.
  EXPECT_EQ(full.addPointerEx(&p), 16);
  EXPECT_EQ(full.getCapacity(), 27u);

  Array list;
  EXPECT_TRUE(list.setPointer(&p, 0, true, 1));  // flags 1 keeps list mode
  EXPECT_FALSE(list.isSlotMode());
}

// Equal keys may land anywhere among their equals, so the model inserts at the returned index and
// the final order is compared slot by slot; findSorted may return any index holding the key, so
// only the key is checked.
TEST(PointerArray, SortedInsertMatchesLowerAndUpperBound)
{
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    Array a;
    // Owning the items makes each round's Items deleted when a goes out of scope.
    a.setOwnsItems(true);
    std::vector<int> model;
    const int n = static_cast<int>(random() % 300);
    for (int i = 0; i < n; ++i) {
      const int key = static_cast<int>(random() % 20);  // many duplicates
      auto *item = new Item(key);
      const int at = a.addPointerSorted(item, compareItems);
      const auto lo = std::lower_bound(model.begin(), model.end(), key) - model.begin();
      const auto hi = std::upper_bound(model.begin(), model.end(), key) - model.begin();
      ASSERT_GE(at, lo) << "round " << round << " insert " << i;
      ASSERT_LE(at, hi) << "round " << round << " insert " << i;
      model.insert(model.begin() + at, key);
    }
    for (unsigned i = 0; i < a.getCount(); ++i) ASSERT_EQ(a.getPointer(i)->key, model[i]);
    for (int key = -1; key <= 20; ++key) {
      const int at = a.findSorted(&key, compareKey);
      if (std::binary_search(model.begin(), model.end(), key))
        EXPECT_EQ(a.getPointer(static_cast<unsigned>(at))->key, key);
      else
        EXPECT_EQ(at, kPointerNotFound);
    }
  }
  Array empty;
  const int key = 3;
  EXPECT_EQ(empty.findSorted(&key, compareKey), kPointerNotFound);
  // On an empty array the insert position is 0, but a null key gives -1.
  EXPECT_EQ(empty.findSortedPosition(&key, compareKey), 0);
  EXPECT_EQ(empty.findSortedPosition(static_cast<const int *>(nullptr), compareKey), -1);
}

TEST(PointerArray, OwnershipDeletesExactlyOnceAndDetachNever)
{
  int deaths = 0;
  {
    Array a;
    a.setOwnsItems(true);
    for (int i = 0; i < 6; ++i) a.addPointer(new Item(i, &deaths));
    // removePointerAt deletes the owned item and shifts the rest down; an index equal to the count
    // is refused. detachPointer below removes without deleting, so the caller deletes kept.
    EXPECT_TRUE(a.removePointerAt(0));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(a.getPointer(0)->key, 1);
    EXPECT_EQ(a.getPointer(5), nullptr);  // the freed last slot is cleared
    EXPECT_FALSE(a.removePointerAt(a.getCount()));

    Item *kept = a.getPointer(1);
    EXPECT_TRUE(a.detachPointer(kept));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(a.findPointer(kept), -1);
    delete kept;
    EXPECT_EQ(deaths, 2);

    Item outside(9);
    EXPECT_TRUE(a.removePointer(&outside));  // absent: true, nothing changes
    EXPECT_EQ(a.getCount(), 4u);

    Item *replacement = new Item(7, &deaths);
    // replacePointer deletes the old occupant of slot 0, taking deaths to 3.
    EXPECT_TRUE(a.replacePointer(replacement, 0, false, 1));
    EXPECT_EQ(deaths, 3);
    EXPECT_TRUE(a.replacePointer(replacement, 0, false, 1));  // the same pointer is not deleted
    EXPECT_EQ(deaths, 3);

    // From index 2 of the four remaining items two are deleted; a start at 5 is past the count and
    // deletes none.
    EXPECT_EQ(a.deletePointersFrom(2), 2);
    EXPECT_EQ(deaths, 5);
    EXPECT_EQ(a.deletePointersFrom(5), 0);
  }
  EXPECT_EQ(deaths, 7);  // the destructor deleted the last two

  deaths = 0;
  Array sparse;
  sparse.setOwnsItems(true);
  // Two owned items sit in slot mode at slots 3 and 12; deleteAll deletes both, returns to list
  // mode and keeps the capacity, so the next addPointer goes to index 0.
  sparse.setPointer(new Item(1, &deaths), 3, true, 0);
  sparse.setPointer(new Item(2, &deaths), 12, true, 0);
  const unsigned capacity = sparse.getCapacity();
  sparse.deleteAll();
  EXPECT_EQ(deaths, 2);
  EXPECT_FALSE(sparse.isSlotMode());
  EXPECT_EQ(sparse.getCapacity(), capacity);
  Item *again = new Item(3, &deaths);
  // again stays owned by sparse and is deleted when sparse is destroyed, after the count was last
  // checked.
  EXPECT_EQ(sparse.addPointer(again), 0);

  deaths = 0;
  {
    Array borrowed;  // not owning: never deletes
    Item a(1, &deaths);
    borrowed.addPointer(&a);
    borrowed.deleteAll();
    borrowed.addPointer(&a);
  }
  EXPECT_EQ(deaths, 1);  // only a's own end of scope
}

TEST(PointerArray, CopyFromClonesOrShares)
{
  int deaths = 0;
  Array source;
  source.setOwnsItems(true);
  for (int i = 0; i < 5; ++i) source.addPointer(new Item(i, &deaths));
  {
    Array clone;
    // With a clone function and a limit of 3 copyFrom clones the first three and owns them; with
    // nullptr and 0 below it copies all five pointers without taking ownership.
    clone.copyFrom(source, cloneItem, 3);
    EXPECT_EQ(clone.getCount(), 3u);
    EXPECT_TRUE(clone.getOwnsItems());
    EXPECT_NE(clone.getPointer(0), source.getPointer(0));
    EXPECT_EQ(clone.getPointer(2)->key, 2);
    EXPECT_EQ(clone.getPointer(3), nullptr);

    Array shared;
    shared.copyFrom(source, nullptr, 0);
    EXPECT_EQ(shared.getCount(), 5u);
    EXPECT_EQ(shared.getPointer(4), source.getPointer(4));
    EXPECT_FALSE(shared.getOwnsItems());  // the source keeps ownership
  }
  EXPECT_EQ(deaths, 3);  // only the clones

  // The reversed comparator sorts descending: key 4 first, 0 last.
  source.sortPointers([](Item *const *a, Item *const *b) { return compareSlots(b, a); });
  EXPECT_EQ(source.getPointer(0)->key, 4);
  EXPECT_EQ(source.getPointer(4)->key, 0);
}

// Insertion is allowed at 0..count; index 2 with count 1 throws a message that begins with the tag
// 20120817125 and leaves the array unchanged, after which index 1 appends and index 0 prepends.
TEST(PointerArray, InsertBeyondCountIsRefusedWithATag)
{
  Array a;
  Item p(1);
  a.addPointer(&p);
  try {
    a.insertPointerAt(&p, 2);
    FAIL();
  } catch (const Exception &e) {
    EXPECT_EQ(e.message().rfind(u"20120817125: ", 0), 0u);
  }
  EXPECT_EQ(a.getCount(), 1u);
  EXPECT_EQ(a.insertPointerAt(&p, 1), 1);
  EXPECT_EQ(a.insertPointerAt(&p, 0), 0);
  EXPECT_EQ(a.getCount(), 3u);
}

// Twenty adds fill capacity 20 exactly, so the next add must grow to 40 and fails under the
// failure scope, with the target size in the message. The array is unchanged, the same add works
// once allocation is allowed, and deleteAll then deletes all 21.
TEST(PointerArray, FailedGrowthKeepsTheElements)
{
  int deaths = 0;
  Array a;
  a.setOwnsItems(true);
  for (int i = 0; i < 20; ++i) a.addPointer(new Item(i, &deaths));
  ASSERT_EQ(a.getCapacity(), 20u);
  Item *extra = new Item(99, &deaths);
  {
    vlm::AllocationFailureScope fail;
    try {
      a.addPointer(extra);
      FAIL();
    } catch (const Exception &e) {
      EXPECT_EQ(exceptionText(e),
                u"Exception: 20120817124: EOutOfMemoryError: PointerArrayManagerT<T>::updateArrayLength(): "
                u"failed to allocate memory, expandto: 40");
    }
  }
  EXPECT_EQ(a.getCount(), 20u);
  EXPECT_EQ(a.getCapacity(), 20u);
  EXPECT_EQ(a.getPointer(19)->key, 19);
  EXPECT_EQ(a.addPointer(extra), 20);
  a.deleteAll();
  EXPECT_EQ(deaths, 21);
}

// A comparator that fails, to show the tagged re-throw of the sorted lookups.
int failingCompare(const int *, const Item *) { throw Exception(u"bad compare"); }

// Each member wraps an escaping exception with its own tag: findSortedPosition adds 20120817123,
// and findSorted's message carries that again under 20120817128, as the failure passes through
// both.
TEST(PointerArray, FailuresInsideMembersAreTagged)
{
  Array a;
  Item p(1);
  a.addPointer(&p);
  const int key = 1;
  try {
    a.findSortedPosition(&key, failingCompare);
    FAIL();
  } catch (const Exception &e) {
    EXPECT_EQ(e.message(), u"20120817123: Exception: bad compare");
  }
  try {
    a.findSorted(&key, failingCompare);
    FAIL();
  } catch (const Exception &e) {
    EXPECT_EQ(e.message(), u"20120817128: Exception: 20120817123: Exception: bad compare");
  }
}

TEST(PointerArray, ExtendedArrayKeepsValues)
{
  // The extended array starts with current true and no value store; setValue creates the store on
  // first use, sized to index + 1 and zero-filled, and a later index below the count only sets
  // that value.
  PointerArrayManagerExT<Item> a;
  EXPECT_TRUE(a.current);
  EXPECT_EQ(a.getValues(), nullptr);
  a.setValue(3, 42);
  ASSERT_NE(a.getValues(), nullptr);
  EXPECT_EQ(a.getValues()->getCount(), 4u);
  EXPECT_EQ((*a.getValues())[0], 0);
  EXPECT_EQ((*a.getValues())[3], 42);
  a.setValue(1, 5);
  EXPECT_EQ(a.getValues()->getCount(), 4u);
  EXPECT_EQ((*a.getValues())[1], 5);
  a.setOwnsItems(true);
  a.addPointer(new Item(1));  // deleted by the base destructor
}

} // namespace
