// Character classes and case mapping of single UTF-16 code units, as the Windows text
// functions the editor was written against define them: one unit in, one unit out.
#pragma once

#include <cstdint>

namespace vlm {

// Class bits of a code unit (the CT_CTYPE1 word of the Windows string-type query).
enum CharClassBits : unsigned {
  C1_UPPER = 0x0001,
  C1_LOWER = 0x0002,
  C1_DIGIT = 0x0004,
  C1_SPACE = 0x0008,
  C1_PUNCT = 0x0010,
  C1_CNTRL = 0x0020,
  C1_BLANK = 0x0040,
  C1_XDIGIT = 0x0080,
  C1_ALPHA = 0x0100,
  C1_DEFINED = 0x0200,
};

// All class bits that apply to the unit. Lone surrogates are defined but in no other class.
unsigned charClassOf(char16_t c);

// Upper/lower case of one unit; a unit whose mapping needs more than one unit is unchanged.
char16_t toUpperUnit(char16_t c);
char16_t toLowerUnit(char16_t c);
bool isAlphaUnit(char16_t c);
bool isUpperUnit(char16_t c);
bool isLowerUnit(char16_t c);

} // namespace vlm

// The class bits of c that are in mask (non-zero when c belongs to any class of mask).
int charTypeTest(char16_t c, unsigned mask);
// True for every unit of the Unicode White_Space set (blank, tab, CR, LF, VT, FF, NEL, NBSP, ...).
bool isSpaceChar(char16_t c);
