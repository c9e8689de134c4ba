// Growth cost of the foundation containers: appending one unit at a time to a StrStoreW, adding
// pointers to a PointerArrayManagerT and inserting them sorted. Prints the time per operation
// at several sizes: amortised growth shows as a flat time per operation, sorted insert as a
// rise with n (binary search plus the move of the tail). Each figure is the best of rounds
// repeated for about half a second, so other work on the machine disturbs it less.
#include "foundation/pointerarraymanager.h"
#include "foundation/strstorew.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double nanosecondsSince(Clock::time_point start)
{
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Best time per operation of f(n) over 2 to 200 rounds.
template <typename F>
double best(unsigned n, F f)
{
  const auto start = Clock::now();
  double bestNs = f(n);
  for (unsigned r = 1; r < 200 && (r < 2 || nanosecondsSince(start) < 5e8); ++r) bestNs = std::min(bestNs, f(n));
  return bestNs;
}

double appendUnits(unsigned n)
{
  StrStoreW s;
  const auto start = Clock::now();
  for (unsigned i = 0; i < n; ++i) s.appendChar(static_cast<char16_t>(u'a' + i % 26));
  const double ns = nanosecondsSince(start);
  if (s.getLength() != n) std::puts("wrong length");
  return ns / n;
}

struct Entry {
  int key;
};

int compareEntries(const Entry *key, const Entry *element) { return (key->key > element->key) - (key->key < element->key); }

double addPointers(std::vector<Entry> &entries, unsigned n)
{
  PointerArrayManagerT<Entry> array;  // not owning: the entries live in the vector
  const auto start = Clock::now();
  for (unsigned i = 0; i < n; ++i) array.addPointer(&entries[i]);
  const double ns = nanosecondsSince(start);
  if (array.getCount() != n) std::puts("wrong count");
  return ns / n;
}

double insertSorted(std::vector<Entry> &entries, unsigned n)
{
  PointerArrayManagerT<Entry> array;
  const auto start = Clock::now();
  for (unsigned i = 0; i < n; ++i) array.addPointerSorted(&entries[i], compareEntries);
  const double ns = nanosecondsSince(start);
  for (unsigned i = 1; i < array.getCount(); ++i)
    if (array.getPointer(i - 1)->key > array.getPointer(i)->key) {
      std::puts("not sorted");
      break;
    }
  return ns / n;
}

} // namespace

int main()
{
  std::printf("StrStoreW::append, one unit at a time\n");
  for (unsigned n : {1000u, 100000u, 10000000u})
    std::printf("  %9u units      %8.2f ns/append\n", n, best(n, appendUnits));

  std::vector<Entry> entries(1000000);
  std::mt19937 random(1);
  for (Entry &e : entries) e.key = static_cast<int>(random());

  std::printf("PointerArrayManagerT::addPointer\n");
  for (unsigned n : {1000u, 100000u, 1000000u})
    std::printf("  %9u pointers   %8.2f ns/add\n", n, best(n, [&](unsigned k) { return addPointers(entries, k); }));

  std::printf("PointerArrayManagerT::addPointerSorted (random keys)\n");
  for (unsigned n : {1000u, 10000u, 100000u}) {
    const double ns = best(n, [&](unsigned k) { return insertSorted(entries, k); });
    std::printf("  %9u inserts    %8.2f ns/insert  %7.2f ns/(insert*log2 n)  %7.4f ns/(insert*n)\n", n, ns,
                ns / std::log2(double(n)), ns / n);
  }
  return 0;
}
