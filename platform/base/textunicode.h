// Our stand-in for the Windows UTF-16 statistics test (IsTextUnicode) for the tests the text-file
// loaders ask for, in both byte orders, and the plausibility test behind its statistics.
#pragma once

#include <cstddef>

namespace vlm {

enum TextUnicodeTests : unsigned {
  IS_TEXT_UNICODE_ASCII16 = 0x0001,            // UTF-16LE holding only zero-extended ASCII/Latin-1 units
  IS_TEXT_UNICODE_STATISTICS = 0x0002,         // holds zero bytes and is plausibly UTF-16LE text
  IS_TEXT_UNICODE_SIGNATURE = 0x0008,          // begins with the UTF-16LE byte-order mark FF FE
  IS_TEXT_UNICODE_REVERSE_ASCII16 = 0x0010,    // the same three tests for byte-swapped (big-endian)
  IS_TEXT_UNICODE_REVERSE_STATISTICS = 0x0020, // UTF-16
  IS_TEXT_UNICODE_REVERSE_SIGNATURE = 0x0080,
  IS_TEXT_UNICODE_NULL_BYTES = 0x1000,         // holds a zero byte
};

// Every test in little-endian and byte-swapped order.
inline constexpr unsigned kUnicodeTestsLittleEndian =
  IS_TEXT_UNICODE_ASCII16 | IS_TEXT_UNICODE_STATISTICS | IS_TEXT_UNICODE_SIGNATURE;
inline constexpr unsigned kUnicodeTestsBigEndian =
  IS_TEXT_UNICODE_REVERSE_ASCII16 | IS_TEXT_UNICODE_REVERSE_STATISTICS | IS_TEXT_UNICODE_REVERSE_SIGNATURE;

// The tests of mask that the bytes pass. Bytes without a zero byte pass no test but the
// signatures, so a text without NULs costs one byte scan.
unsigned isTextUnicode(const void *bytes, std::size_t size, unsigned mask);

// The UTF-16 code page the tests find for a whole file: 1200 for a little-endian result, else
// 1201 for a byte-swapped one, else 0. Little-endian wins, as the loaders ask for it first.
int unicodeCodePageOfTests(unsigned found);

// True when bytes that hold zero bytes are plausibly UTF-16 text in the given byte order (a mark,
// if any, included in the bytes): an even size, no zero unit,
// well-formed surrogate pairs, and zero bytes mostly in the high byte of units (as a text with
// blanks, line breaks and markup has them) rather than scattered as in a byte text with a stray
// NUL.
bool looksLikeUtf16(const void *bytes, std::size_t size, bool bigEndian = false);

} // namespace vlm
