// Surrogate-escape conversion of file names: strict UTF-8 both ways, other bytes as U+DC80..U+DCFF.
#include "platform/base/nativepath.h"

namespace vlm {

namespace {

// Bytes 0x80..0xFF travel as U+DC80..U+DCFF. ASCII bytes are always valid UTF-8 and never need
// escaping, so U+DC00..U+DC7F never stands for a byte.
constexpr char16_t kEscapeBase = 0xDC00; // byte b (0x80..0xFF) travels as U+DC00 + b

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at bytes[i] (overlong forms and encoded surrogates
// are not well-formed), or 0.
std::size_t sequenceLength(std::string_view bytes, std::size_t i, char32_t &code)
{
  // at reads byte i+k as unsigned; each branch checks left before reading beyond the first byte.
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
  const std::size_t left = bytes.size() - i;
  const unsigned char b0 = at(0);
  if (b0 < 0x80) {
    code = b0;
    return 1;
  }
  // Lead bytes 0xC0 and 0xC1 are left out because they could only encode values below 0x80.
  // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (left < 2 || !continuation(at(1))) return 0;
    code = (char32_t(b0 & 0x1F) << 6) | (at(1) & 0x3F);
    return 2;
  }
  // Example: E2 82 AC gives (0x2 << 12) | (0x02 << 6) | 0x2C = 0x20AC.
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left < 3 || !continuation(at(1)) || !continuation(at(2))) return 0;
    if (b0 == 0xE0 && at(1) < 0xA0) return 0; // overlong
    if (b0 == 0xED && at(1) > 0x9F) return 0; // a surrogate
    code = (char32_t(b0 & 0x0F) << 12) | (char32_t(at(1) & 0x3F) << 6) | (at(2) & 0x3F);
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (left < 4 || !continuation(at(1)) || !continuation(at(2)) || !continuation(at(3))) return 0;
    if (b0 == 0xF0 && at(1) < 0x90) return 0; // overlong
    if (b0 == 0xF4 && at(1) > 0x8F) return 0; // above U+10FFFF
    code = (char32_t(b0 & 0x07) << 18) | (char32_t(at(1) & 0x3F) << 12) | (char32_t(at(2) & 0x3F) << 6) |
           (at(3) & 0x3F);
    return 4;
  }
  // Reached for F5..FF and for a stray continuation byte in lead position.
  return 0;
}

} // namespace

std::u16string pathFromNative(std::string_view bytes)
{
  std::u16string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t code = 0;
    // On n == 0 only the single byte at i is escaped and decoding resumes at i + 1. A cut-off E2
    // 82 followed by 'a' becomes U+DCE2, U+DC82, 'a'.
    const std::size_t n = sequenceLength(bytes, i, code);
    if (n == 0) {
      out.push_back(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i])));
      ++i;
      continue;
    }
    // Example: U+1F600 less 0x10000 is 0xF600, which gives the high surrogate 0xD800 + 0x3D =
    // 0xD83D and the low surrogate 0xDC00 + 0x200 = 0xDE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i += n;
  }
  return out;
}

bool toNativePath(std::u16string_view path, std::string &out)
{
  out.clear();
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    char32_t code = path[i];
    // The whole name is refused, and out is emptied so no partial bytes are left behind.
    if (code == 0) {
      out.clear();
      return false;
    }
    // A proper pair is tested first, so a high surrogate followed by any low surrogate becomes one
    // code point and not an escaped byte.
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < path.size() && path[i + 1] >= 0xDC00 && path[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (path[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xDC80 && code <= 0xDCFF) {
      out.push_back(static_cast<char>(code - kEscapeBase));
      continue;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      out.clear();
      return false;
    }
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return true;
}

// The success flag is dropped; failure shows only as an empty result, because toNativePath clears
// out.
std::string nativePath(std::u16string_view path)
{
  std::string out;
  toNativePath(path, out);
  return out;
}

} // namespace vlm
