// Text conversions between the system's UTF-16 and the edit buffer's UTF-8 with CR LF line ends.
#include "platform/qt/edit/sciutil.h"
#include "platform/base/utf8encode.h"

namespace vlm::edit_detail {

void appendUtf8CrLf(std::u16string_view text, std::string &out)
{
  // Capacity hint only: an eighth extra for CR LF expansion and multibyte output.
  out.reserve(out.size() + text.size() + text.size() / 8);
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t u = text[i];
    // A lone CR, a lone LF and CR LF each become one CR LF; the LF after a CR is consumed.
    if (u == u'\r') {
      out += "\r\n";
      if (i + 1 < n && text[i + 1] == u'\n')
        ++i;
    } else if (u == u'\n') {
      out += "\r\n";
    } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      appendUtf8(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00), out);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      appendUtf8(0xFFFD, out);
    } else {
      appendUtf8(u, out);
    }
  }
}

void appendUtf8NormalisedCrLf(std::string_view utf8, std::string &out)
{
  out.reserve(out.size() + utf8.size() + utf8.size() / 16);
  const std::size_t n = utf8.size();
  // runStart is the first byte not yet copied, so stretches without lone breaks are appended in
  // one piece.
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = utf8[i];
    if (c != '\r' && c != '\n')
      continue;
    if (c == '\r' && i + 1 < n && utf8[i + 1] == '\n') {
      ++i; // already CR LF: stays in the run
      continue;
    }
    // E.g. "a\nb\r\nc": "a" is copied and CR LF written, then "b\r\nc" goes out in the final
    // append.
    out.append(utf8.data() + runStart, i - runStart);
    out += "\r\n";
    runStart = i + 1;
  }
  out.append(utf8.data() + runStart, n - runStart);
}

std::u16string utf8ToUtf16(std::string_view utf8)
{
  std::u16string out;
  out.reserve(utf8.size());
  const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
  const std::size_t n = utf8.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = p[i];
    char32_t c;
    std::size_t len;
    if (b < 0x80) {
      c = b;
      len = 1;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < n) {
      c = (char32_t(b & 0x1F) << 6) | (p[i + 1] & 0x3F);
      len = 2;
    } else if ((b & 0xF0) == 0xE0 && i + 2 < n) {
      c = (char32_t(b & 0x0F) << 12) | (char32_t(p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
      len = 3;
    } else if ((b & 0xF8) == 0xF0 && i + 3 < n) {
      c = (char32_t(b & 0x07) << 18) | (char32_t(p[i + 1] & 0x3F) << 12) | (char32_t(p[i + 2] & 0x3F) << 6) |
          (p[i + 3] & 0x3F);
      len = 4;
    } else {
      c = 0xFFFD;
      len = 1;
    }
    // A code point above the BMP is split into a high and a low surrogate.
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
    i += len;
  }
  return out;
}

std::size_t utf16Length(std::string_view utf8)
{
  std::size_t units = 0;
  for (const char ch : utf8) {
    const auto b = static_cast<unsigned char>(ch);
    // Counts lead bytes only; a lead of 0xF0 or more starts a character above the BMP, which takes
    // two UTF-16 units.
    if ((b & 0xC0) != 0x80)
      units += (b >= 0xF0) ? 2 : 1;
  }
  return units;
}

// The UTF-16 unit next to a byte position of valid UTF-8 text, as the UTF-16 search sees it: the
// last unit of the character before, or the first of the character after (0 at either end).
char16_t unitBefore(const unsigned char *p, long at, long begin)
{
  if (at <= begin)
    return 0;
  long i = at - 1;
  // Walks back over continuation bytes to the lead of the character ending at at.
  while (i > begin && (p[i] & 0xC0) == 0x80)
    --i;
  char32_t c = p[i];
  const long len = at - i;
  if (len > 1) {
    // Clears the lead byte's length bits, e.g. len 3 keeps its low 4 bits (0xFF >> 4).
    c &= 0xFF >> (len + 1);
    for (long k = i + 1; k < at; ++k)
      c = (c << 6) | (p[k] & 0x3F);
  }
  // For a character above the BMP, the unit nearest at is the low surrogate.
  return c >= 0x10000 ? static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)) : static_cast<char16_t>(c);
}

char16_t unitAfter(const unsigned char *p, long at, long end)
{
  if (at >= end)
    return 0;
  const unsigned char b = p[at];
  if (b < 0x80)
    return b;
  const long len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
  char32_t c = b & (0xFF >> (len + 1));
  // Stops at end, so a sequence cut off by the range uses only the bytes present.
  for (long k = 1; k < len && at + k < end; ++k)
    c = (c << 6) | (p[at + k] & 0x3F);
  // For a character above the BMP, the unit nearest at is the high surrogate.
  return c >= 0x10000 ? static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)) : static_cast<char16_t>(c);
}

} // namespace vlm::edit_detail
