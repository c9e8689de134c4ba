// Character classes and per-unit case mapping over ICU.
#include "platform/base/charclass.h"

#include <unicode/uchar.h>

namespace vlm {

// The tests run one after another, so a unit can carry several bits. Title-case letters count as
// upper, and the four symbol categories count as punctuation. ICU also treats some non-ASCII
// characters as hex digits, and cp < 0x80 drops those.
unsigned charClassOf(char16_t c)
{
  const UChar32 cp = c;
  unsigned bits = 0;
  if (u_isUUppercase(cp) || u_charType(cp) == U_TITLECASE_LETTER) bits |= C1_UPPER;
  if (u_isULowercase(cp)) bits |= C1_LOWER;
  if (u_isdigit(cp)) bits |= C1_DIGIT;
  if (u_isUWhiteSpace(cp)) bits |= C1_SPACE;
  if (u_ispunct(cp) || u_charType(cp) == U_MATH_SYMBOL || u_charType(cp) == U_CURRENCY_SYMBOL ||
      u_charType(cp) == U_MODIFIER_SYMBOL || u_charType(cp) == U_OTHER_SYMBOL)
    bits |= C1_PUNCT;
  if (u_iscntrl(cp)) bits |= C1_CNTRL;
  if (u_isblank(cp)) bits |= C1_BLANK;
  if (u_isxdigit(cp) && cp < 0x80) bits |= C1_XDIGIT;
  if (u_isalpha(cp)) bits |= C1_ALPHA;
  if (u_isdefined(cp) || (c >= 0xD800 && c <= 0xDFFF)) bits |= C1_DEFINED;
  return bits;
}

char16_t toUpperUnit(char16_t c)
{
  // u_toupper returns a code point. One above 0xFFFF cannot fit in one unit, so the unit comes
  // back unchanged.
  const UChar32 u = u_toupper(c);
  return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}

char16_t toLowerUnit(char16_t c)
{
  const UChar32 l = u_tolower(c);
  return l <= 0xFFFF ? static_cast<char16_t>(l) : c;
}

bool isAlphaUnit(char16_t c) { return u_isalpha(c); }
// Going through charClassOf makes title-case letters upper as well, while isLowerUnit tests
// lowercase only.
bool isUpperUnit(char16_t c) { return (charClassOf(c) & C1_UPPER) != 0; }
bool isLowerUnit(char16_t c) { return u_isULowercase(c); }

} // namespace vlm

int charTypeTest(char16_t c, unsigned mask)
{
  return static_cast<int>(vlm::charClassOf(c) & mask);
}

bool isSpaceChar(char16_t c)
{
  return charTypeTest(c, vlm::C1_SPACE) != 0;
}
