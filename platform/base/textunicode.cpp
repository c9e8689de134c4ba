// UTF-16 statistics tests over raw bytes.
#include "platform/base/textunicode.h"

#include <cstring>

namespace vlm {

namespace {

// Every unit is a zero-extended non-zero byte: the high byte at offset high of each pair.
bool zeroExtended(const unsigned char *b, std::size_t size, std::size_t high)
{
  for (std::size_t i = 0; i < size; i += 2)
    if (b[i + high] != 0 || b[i + 1 - high] == 0) return false;
  return true;
}

} // namespace

unsigned isTextUnicode(const void *bytes, std::size_t size, unsigned mask)
{
  const auto *b = static_cast<const unsigned char *>(bytes);
  unsigned result = 0;
  if (size >= 2 && b[0] == 0xFF && b[1] == 0xFE) result |= IS_TEXT_UNICODE_SIGNATURE;
  if (size >= 2 && b[0] == 0xFE && b[1] == 0xFF) result |= IS_TEXT_UNICODE_REVERSE_SIGNATURE;
  // Every other test needs zero bytes.
  if (size > 0 && std::memchr(b, 0, size)) {
    result |= IS_TEXT_UNICODE_NULL_BYTES;
    if (size >= 2 && size % 2 == 0) {
      if ((mask & IS_TEXT_UNICODE_ASCII16) && zeroExtended(b, size, 1)) result |= IS_TEXT_UNICODE_ASCII16;
      if ((mask & IS_TEXT_UNICODE_REVERSE_ASCII16) && zeroExtended(b, size, 0))
        result |= IS_TEXT_UNICODE_REVERSE_ASCII16;
      if ((mask & IS_TEXT_UNICODE_STATISTICS) && looksLikeUtf16(b, size, false))
        result |= IS_TEXT_UNICODE_STATISTICS;
      if ((mask & IS_TEXT_UNICODE_REVERSE_STATISTICS) && looksLikeUtf16(b, size, true))
        result |= IS_TEXT_UNICODE_REVERSE_STATISTICS;
    }
  }
  return result & mask;
}

int unicodeCodePageOfTests(unsigned found)
{
  if (found & kUnicodeTestsLittleEndian) return 1200;
  if (found & kUnicodeTestsBigEndian) return 1201;
  return 0;
}

bool looksLikeUtf16(const void *bytes, std::size_t size, bool bigEndian)
{
  if (size < 2 || size % 2 != 0) return false;
  const auto *b = static_cast<const unsigned char *>(bytes);
  const std::size_t units = size / 2;
  std::size_t zeroHigh = 0, zeroLow = 0;
  bool expectTrail = false;
  for (std::size_t i = 0; i < units; ++i) {
    const unsigned lo = b[2 * i + (bigEndian ? 1 : 0)], hi = b[2 * i + (bigEndian ? 0 : 1)];
    const unsigned unit = lo | (hi << 8);
    if (unit == 0) return false;
    const bool lead = unit >= 0xD800 && unit <= 0xDBFF;
    const bool trail = unit >= 0xDC00 && unit <= 0xDFFF;
    if (trail != expectTrail) return false;
    expectTrail = lead;
    if (hi == 0) ++zeroHigh;
    if (lo == 0) ++zeroLow;
  }
  if (expectTrail) return false;
  // At least two units, and one unit in 32, are zero-extended (blanks, line breaks, markup), and
  // zero low bytes (U+xx00 characters) stay the exception.
  return zeroHigh >= 2 && zeroHigh * 32 >= units &&
         zeroLow * 4 <= zeroHigh;
}

} // namespace vlm
