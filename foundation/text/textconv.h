// Free functions on plain texts: charset names, named character references, XML name
// characters and number texts. All positions and lengths are in UTF-16 code units.
#pragma once

#include <cstddef>
#include <string_view>

// The code page of a charset name ("utf-8", "windows-1252", ...), compared case-insensitively;
// -1 when the name is not one of the names the system knows. "utf-16" is big-endian 1201.
int charsetNameToCodePage(std::u16string_view name);
int charsetNameToCodePage(std::string_view name);

// Looks a named character reference up (name without '&' and ';', case-sensitive): first the
// HTML 4.01 names and "apos", then the further HTML5 names. True with the one UTF-16 unit the name
// stands for; false for unknown names and for names that stand for two code points or for one
// above U+FFFF.
bool lookupNamedEntity(std::u16string_view name, char16_t &unit);
// The same lookup for any single code point, those above U+FFFF included.
bool lookupNamedEntityCodePoint(std::u16string_view name, char32_t &codePoint);

// The NameStartChar and NameChar productions of XML 1.0 (fifth edition), below U+10000.
bool isXmlNameStartChar(char16_t c);
bool isXmlNameChar(char16_t c);

// Skips leading white space and reads a decimal integer with an optional sign, as strtol does
// (a value out of range is clamped to LONG_MIN/LONG_MAX). end (optional) receives the first unit
// after the sign and digits (the text itself when there are no digits). A null text gives 0.
long parseInteger(const char16_t *text, const char16_t **end = nullptr);

// Flags of validateNumberText.
enum NumberTextFlags : unsigned {
  NUM_LEADING_SPACE = 0x1,
  NUM_TRAILING_SPACE = 0x2,
  NUM_MINUS_ALLOWED = 0x4,
  NUM_MINUS_REQUIRED = 0x8,
  NUM_POINT_ALLOWED = 0x10,
  NUM_POINT_REQUIRED = 0x20,
  NUM_PERCENT_ALLOWED = 0x40,
  NUM_PERCENT_REQUIRED = 0x80,
  NUM_RETURN_CODE = 0x100,
  NUM_PERCENT_ABOVE_100 = 0x200,
  NUM_TEXT_MAY_FOLLOW = 0x400,
};

// Whether text is a number of the form flags describe. Without NUM_RETURN_CODE: 1 or 0. With it:
// 0 valid; -2 misplaced '-'; -3 second '.'; -4 '-' required; -5 '.' required; -6 '%' required;
// -7 text follows; -8 no digit; -1 other failure; with NUM_PERCENT_ABOVE_100 also 1 for a valid
// percentage above 100. end (optional) receives the position after the number when it is valid,
// else null.
int validateNumberText(const char16_t *text, unsigned flags, const char16_t **end = nullptr);
