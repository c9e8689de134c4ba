// IntStoreW: exact growth with the reserve of 3, copies, bounds and failed growth.
#include "foundation/allocation.h"
#include "foundation/exception.h"
#include "foundation/intstorew.h"

#include <gtest/gtest.h>

namespace {

// Growth allocates exactly the needed count plus 3: setCount(5) from empty gives capacity 8, and 7
// still fits so capacity stays 8. setCount fills only the slots it adds, here 5 and 6 with 9.
TEST(IntStoreW, GrowthIsExactPlusThree)
{
  IntStoreW a;
  EXPECT_EQ(a.getCapacity(), 0u);
  EXPECT_EQ(a.getItems(), nullptr);
  EXPECT_EQ(a.setCount(5, 0), 5u);
  EXPECT_EQ(a.getCapacity(), 8u);
  EXPECT_EQ(a.setCount(2, 7), 5u);  // never shrinks, never refills
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], 0);
  EXPECT_EQ(a.setCount(7, 9), 7u);
  EXPECT_EQ(a.getCapacity(), 8u);
  EXPECT_EQ(a[4], 0);
  EXPECT_EQ(a[6], 9);

  IntStoreW b;
  // From empty, the first add needs 4 = 1 + 3, which holds until the fifth add needs 8 = 5 + 3 and
  // the ninth 12 = 9 + 3.
  const unsigned expected[] = {4, 4, 4, 4, 8, 8, 8, 8, 12};
  for (int i = 0; i < 9; ++i) {
    b.add(i * 10);
    EXPECT_EQ(b.getCapacity(), expected[i]) << "add " << i + 1;
  }
  EXPECT_EQ(b[8], 80);
  // The two-argument constructor makes count elements of the given value.
  EXPECT_EQ(IntStoreW(3, -1).getCount(), 3u);
}

TEST(IntStoreW, CopyAssignCompare)
{
  IntStoreW source;
  // Reserves capacity 10 exactly while the count stays 0.
  source.zrrealloc_exact_aux(10);
  source.add(1);
  source.add(2);
  IntStoreW copy(source);
  // The copy is sized to the source's count, 2, while assignment below takes the source's capacity
  // of 10.
  EXPECT_EQ(copy.getCapacity(), 2u);
  EXPECT_TRUE(copy == source);
  IntStoreW assigned;
  assigned = source;
  EXPECT_EQ(assigned.getCount(), 2u);
  EXPECT_EQ(assigned.getCapacity(), 10u);
  EXPECT_TRUE(assigned == source);
  assigned = assigned;
  EXPECT_EQ(assigned.getCount(), 2u);
  assigned[1] = 3;
  EXPECT_FALSE(assigned == source);
  const IntStoreW empty;
  EXPECT_EQ(IntStoreW(empty).getItems(), nullptr);

  // allEqual is false for an empty store and true for one or more equal values.
  EXPECT_FALSE(IntStoreW().allEqual());
  EXPECT_TRUE(IntStoreW(1, 4).allEqual());
  EXPECT_TRUE(IntStoreW(3, 4).allEqual());
  EXPECT_FALSE(assigned.allEqual());
}

TEST(IntStoreW, BadIndexAndFailedGrowth)
{
  // Indices must lie in 0..count-1; both 2 and -1 throw for a count of 2.
  IntStoreW a(2, 5);
  try {
    a[2] = 1;
    FAIL();
  } catch (const Exception &e) {
    EXPECT_EQ(e.message(), u"int &IntStoreW::operator[]: bad index");
  }
  EXPECT_THROW(a[-1], Exception);

  IntStoreW full(5, 1);  // capacity 8
  // 5 + 3 gave capacity 8; setCount(8, 2) fills slots 5 to 7 without growing, so the next add must
  // allocate.
  full.setCount(8, 2);
  {
    vlm::AllocationFailureScope fail;
    try {
      full.add(3);
      FAIL();
    } catch (const Exception &e) {
      EXPECT_EQ(e.message(), u"IntStoreW::zrrealloc_exact_aux(): can't allocate memory");
    }
    EXPECT_THROW(IntStoreW copy(full), EOutOfMemoryError);
  }
  // The failed growth left count, capacity and contents as they were.
  EXPECT_EQ(full.getCount(), 8u);
  EXPECT_EQ(full.getCapacity(), 8u);
  EXPECT_EQ(full[7], 2);
}

} // namespace
