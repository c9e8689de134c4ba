// NUL-terminated UTF-16 text primitives.
#include "platform/base/widecompare.h"

#include "platform/base/charclass.h"

namespace vlm {

namespace {
// A null text points here instead, so it compares as empty: equal to "" and before any non-empty
// text.
const char16_t kEmpty[] = u"";

template <typename Fold>
int compareWith(const char16_t *a, const char16_t *b, std::size_t n, Fold fold)
{
  if (!a) a = kEmpty;
  if (!b) b = kEmpty;
  // Each unit is folded before comparing; the loop ends at the first difference, at a NUL both
  // share, or after n units. With lower, u"Ab" and u"aB" both give a, b, NUL and compare 0.
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t ca = fold(a[i]);
    const char16_t cb = fold(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  return 0;
}

char16_t same(char16_t c) { return c; }

char16_t lower(char16_t c)
{
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  return toLowerUnit(c);
}
} // namespace

std::size_t unitLength(const char16_t *text)
{
  if (!text) return 0;
  std::size_t n = 0;
  while (text[n]) ++n;
  return n;
}

int compareUnits(const char16_t *a, const char16_t *b)
{
  // The largest size_t stands for no limit, so only a difference or the shared NUL ends the loop.
  return compareWith(a, b, static_cast<std::size_t>(-1), same);
}

int compareUnitsN(const char16_t *a, const char16_t *b, std::size_t n)
{
  return compareWith(a, b, n, same);
}

int compareNoCase(const char16_t *a, const char16_t *b)
{
  return compareWith(a, b, static_cast<std::size_t>(-1), lower);
}

int compareNoCaseN(const char16_t *a, const char16_t *b, std::size_t n)
{
  return compareWith(a, b, n, lower);
}

} // namespace vlm
