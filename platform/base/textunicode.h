// Our stand-in for the Windows UTF-16 statistics test (IsTextUnicode) for the tests the text-file
// loader asks for, and the plausibility test that decides whether zero bytes mean UTF-16.
#pragma once

#include <cstddef>

namespace vlm {

enum TextUnicodeTests : unsigned {
  IS_TEXT_UNICODE_ASCII16 = 0x0001,    // UTF-16LE holding only zero-extended ASCII/Latin-1 units
  IS_TEXT_UNICODE_SIGNATURE = 0x0008,  // begins with the UTF-16LE byte-order mark FF FE
  IS_TEXT_UNICODE_NULL_BYTES = 0x1000, // holds a zero byte
};

// The tests of mask that the bytes pass.
unsigned isTextUnicode(const void *bytes, std::size_t size, unsigned mask);

// True when bytes that hold zero bytes are plausibly UTF-16 text in the given byte order (a mark,
// if any, included in the bytes): an even size, no zero unit,
// well-formed surrogate pairs, and zero bytes mostly in the high byte of units (as a text with
// blanks, line breaks and markup has them) rather than scattered as in a byte text with a stray
// NUL.
bool looksLikeUtf16(const void *bytes, std::size_t size, bool bigEndian = false);

} // namespace vlm
