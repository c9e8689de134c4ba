// UTF-16 statistics tests over raw bytes.
#include "platform/base/textunicode.h"

namespace vlm {

unsigned isTextUnicode(const void *bytes, std::size_t size, unsigned mask)
{
  const auto *b = static_cast<const unsigned char *>(bytes);
  unsigned result = 0;
  if ((mask & IS_TEXT_UNICODE_SIGNATURE) && size >= 2 && b[0] == 0xFF && b[1] == 0xFE)
    result |= IS_TEXT_UNICODE_SIGNATURE;
  if ((mask & IS_TEXT_UNICODE_ASCII16) && size >= 2 && size % 2 == 0) {
    bool ascii16 = true;
    for (std::size_t i = 0; i < size && ascii16; i += 2) ascii16 = b[i + 1] == 0 && b[i] != 0;
    if (ascii16) result |= IS_TEXT_UNICODE_ASCII16;
  }
  if (mask & IS_TEXT_UNICODE_NULL_BYTES) {
    for (std::size_t i = 0; i < size; ++i)
      if (b[i] == 0) {
        result |= IS_TEXT_UNICODE_NULL_BYTES;
        break;
      }
  }
  return result;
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
