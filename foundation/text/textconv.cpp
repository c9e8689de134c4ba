// Charset names, named references, XML name characters and number texts.
#include "foundation/text/textconv.h"

#include "foundation/text/htmlentities.h"
#include "platform/base/charclass.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

namespace {

struct CharsetName {
  const char *name;
  int codePage;
};

// Searched linearly. Several names can share one code page.
constexpr CharsetName kCharsets[] = {
  {"utf-8", 65001},        {"utf-16", 1201},        {"utf-16be", 1201},      {"utf-16le", 1200},
  {"iso-8859-1", 28591},   {"us-ascii", 20127},     {"iso-8859-2", 28592},   {"iso-8859-3", 28593},
  {"iso-8859-4", 28594},   {"iso-8859-5", 28595},   {"iso-8859-6", 28596},   {"iso-8859-7", 28597},
  {"iso-8859-8", 28598},   {"iso-8859-9", 28599},   {"iso-8859-15", 28605},  {"shift-jis", 932},
  {"shift_jis", 932},      {"utf-32", 12001},       {"utf-32be", 12001},     {"utf-32le", 12000},
  {"utf-7", 65000},        {"windows-874", 874},    {"windows-1250", 1250},  {"windows-1251", 1251},
  {"windows-1252", 1252},  {"windows-1253", 1253},  {"windows-1257", 1257},  {"windows-1258", 1258},
};

// Only ASCII letters are folded; the table names are lowercase.
char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// Works on char and char16_t names. Each element goes through its unsigned type, so bytes above
// 0x7F become units 0x80–0xFF rather than negative values and can never match the ASCII table
// names. Lengths are compared before any unit.
template <typename Char>
int charsetOf(std::basic_string_view<Char> name)
{
  for (const auto &c : kCharsets) {
    const std::size_t n = std::strlen(c.name);
    if (name.size() != n) continue;
    bool same = true;
    for (std::size_t i = 0; i < n && same; ++i)
      same = asciiLower(static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(name[i]))) ==
             static_cast<char16_t>(c.name[i]);
    if (same) return c.codePage;
  }
  return -1;
}

// Compares a UTF-16 name with an ASCII table name in byte order.
int compareName(std::u16string_view name, const char *tableName)
{
  // Compares unit by unit against the table's unsigned bytes. When one name is a prefix of the
  // other, the shorter one sorts first, so "lt" comes before "lta".
  std::size_t i = 0;
  for (; i < name.size() && tableName[i]; ++i)
    if (name[i] != static_cast<unsigned char>(tableName[i]))
      return name[i] < static_cast<unsigned char>(tableName[i]) ? -1 : 1;
  if (i < name.size()) return 1;
  return tableName[i] ? -1 : 0;
}

// A binary search, so it can find a name only if the table is sorted ascending by compareName.
const vlm::entities::NamedReference *findIn(const vlm::entities::NamedReference *table,
                                            std::size_t count, std::u16string_view name)
{
  std::size_t lo = 0, hi = count;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    const int c = compareName(name, table[mid].name);
    if (c == 0) return &table[mid];
    if (c < 0) hi = mid;
    else lo = mid + 1;
  }
  return nullptr;
}

bool inRanges(char16_t c, std::initializer_list<std::pair<char16_t, char16_t>> ranges)
{
  for (const auto &r : ranges)
    if (c >= r.first && c <= r.second) return true;
  return false;
}

bool isDigitUnit(char16_t c) { return c >= u'0' && c <= u'9'; }

} // namespace

int charsetNameToCodePage(std::u16string_view name) { return charsetOf(name); }
int charsetNameToCodePage(std::string_view name) { return charsetOf(name); }

// The HTML 4 names are searched before the HTML5 ones. An entry whose value is 0 counts as
// unknown, and codePoint is left unchanged on failure.
bool lookupNamedEntityCodePoint(std::u16string_view name, char32_t &codePoint)
{
  using namespace vlm::entities;
  const NamedReference *r = findIn(kHtml4References, kHtml4ReferenceCount, name);
  if (!r) r = findIn(kHtml5References, kHtml5ReferenceCount, name);
  if (!r || r->value == 0) return false;
  codePoint = r->value;
  return true;
}

bool lookupNamedEntity(std::u16string_view name, char16_t &unit)
{
  char32_t codePoint = 0;
  if (!lookupNamedEntityCodePoint(name, codePoint) || codePoint > 0xFFFF) return false;
  unit = static_cast<char16_t>(codePoint);
  return true;
}

// ASCII letters, ':' and '_' are tested first. The ranges stop at 0xD7FF and 0xFFFD, so surrogate
// units, U+FFFE and U+FFFF are never name characters.
bool isXmlNameStartChar(char16_t c)
{
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u':' || c == u'_') return true;
  return inRanges(c, {{0xC0, 0xD6}, {0xD8, 0xF6}, {0xF8, 0x2FF}, {0x370, 0x37D}, {0x37F, 0x1FFF},
                      {0x200C, 0x200D}, {0x2070, 0x218F}, {0x2C00, 0x2FEF}, {0x3001, 0xD7FF},
                      {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD}});
}

bool isXmlNameChar(char16_t c)
{
  if (isXmlNameStartChar(c) || isDigitUnit(c) || c == u'-' || c == u'.') return true;
  return c == 0xB7 || inRanges(c, {{0x300, 0x36F}, {0x203F, 0x2040}});
}

long parseInteger(const char16_t *text, const char16_t **end)
{
  if (!text) {
    if (end) *end = nullptr;
    return 0;
  }
  const char16_t *p = text;
  while (*p && isSpaceChar(*p)) ++p;
  bool negative = false;
  // A sign with no digit after it is not a number: end is then the text itself, not the position
  // after the sign, as for " -x".
  if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
  if (!isDigitUnit(*p)) {
    if (end) *end = text;
    return 0;
  }
  unsigned long magnitude = 0;
  // A negative number may reach LONG_MAX + 1, so LONG_MIN itself parses without overflow.
  const unsigned long limit = negative ? static_cast<unsigned long>(LONG_MAX) + 1 : LONG_MAX;
  bool overflow = false;
  for (; isDigitUnit(*p); ++p) {
    const unsigned digit = static_cast<unsigned>(*p - u'0');
    // Tests whether magnitude * 10 + digit > limit without computing the sum. After an overflow
    // the remaining digits are still read, so end lands after all of them.
    if (magnitude > (limit - digit) / 10) overflow = true;
    else magnitude = magnitude * 10 + digit;
  }
  if (end) *end = p;
  if (overflow) return negative ? LONG_MIN : LONG_MAX;
  return negative ? static_cast<long>(0 - magnitude) : static_cast<long>(magnitude);
}

int validateNumberText(const char16_t *text, unsigned flags, const char16_t **end)
{
  if (end) *end = nullptr;
  const bool wantCode = flags & NUM_RETURN_CODE;
  if (!text) return wantCode ? -8 : 0;
  // A REQUIRED flag also allows its character.
  const bool minusAllowed = flags & (NUM_MINUS_ALLOWED | NUM_MINUS_REQUIRED);
  const bool pointAllowed = flags & (NUM_POINT_ALLOWED | NUM_POINT_REQUIRED);
  const bool percentAllowed = flags & (NUM_PERCENT_ALLOWED | NUM_PERCENT_REQUIRED);

  const char16_t *p = text;
  if (flags & NUM_LEADING_SPACE)
    while (*p && isSpaceChar(*p)) ++p;
  const char16_t *numberStart = p;
  int digits = 0, points = 0, minuses = 0, code = 0;
  for (; *p; ++p) {
    if (isDigitUnit(*p)) {
      ++digits;
    } else if (*p == u'-' && minusAllowed) {
      // A '-' is accepted only once and only before any digit or point, so "1-2" gives -2.
      if (digits > 0 || points > 0 || minuses > 0) {
        code = -2;
        break;
      }
      ++minuses;
    } else if (*p == u'.' && pointAllowed) {
      if (points > 0) {
        code = -3;
        break;
      }
      ++points;
    } else {
      // Any other unit ends the number; whether text may follow is judged below.
      break;
    }
  }
  const char16_t *numberEnd = p;
  bool percent = false;
  if (code == 0) {
    if (percentAllowed && *p == u'%') {
      percent = true;
      ++p;
    }
    if (flags & NUM_TRAILING_SPACE)
      while (*p && isSpaceChar(*p)) ++p;
    // Later checks overwrite earlier codes, so "abc" gives -7 rather than -8, and "%" with '%'
    // allowed gives -8.
    if ((flags & NUM_MINUS_REQUIRED) && minuses == 0) code = -4;
    if ((flags & NUM_POINT_REQUIRED) && points != 1) code = -5;
    if ((flags & NUM_PERCENT_REQUIRED) && !percent) code = -6;
    if (digits == 0) code = -8;
    if (*p && !(flags & NUM_TEXT_MAY_FOLLOW)) code = -7;
  }
  // On failure end stays null.
  if (code != 0) return wantCode ? code : 0;
  if (end) *end = p;
  if (!wantCode) return 1;
  // The number between any leading space and the '%' is read with strtod. "150%" gives 1; any
  // other valid text gives 0.
  if ((flags & NUM_PERCENT_ABOVE_100) && percent) {
    const std::string ascii(numberStart, numberEnd); // digits, '-' and '.' only
    if (std::strtod(ascii.c_str(), nullptr) > 100.0) return 1;
  }
  return 0;
}
