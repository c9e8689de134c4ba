// Text file bytes to the editor's UTF-8 with CR LF line breaks.
#include "platform/base/textfiledecode.h"

#include "platform/base/codepage.h"
#include "platform/base/textunicode.h"
#include "platform/base/utf8encode.h"

#include <cstdint>
#include <cstring>

namespace vlm {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// True when one of the eight bytes of x equals byte.
bool hasByte(std::uint64_t x, unsigned char byte)
{
  const std::uint64_t v = x ^ (kOnes * byte);
  return ((v - kOnes) & ~v & kHighBits) != 0;
}

// The length of the well-formed UTF-8 sequence at b (n bytes left, b[0] >= 0x80), or 0.
std::size_t sequenceLength(const unsigned char *b, std::size_t n)
{
  const unsigned c = b[0];
  if (c >= 0xC2 && c <= 0xDF) return n >= 2 && (b[1] & 0xC0) == 0x80 ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (n < 3) return 0;
    const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    return b[1] >= lo && b[1] <= hi && (b[2] & 0xC0) == 0x80 ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (n < 4) return 0;
    const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    return b[1] >= lo && b[1] <= hi && (b[2] & 0xC0) == 0x80 && (b[3] & 0xC0) == 0x80 ? 4 : 0;
  }
  return 0;
}

// Copies valid UTF-8 to out with every line break as CR LF, validating on the way; false at the
// first ill-formed sequence.
bool copyUtf8CrLf(const unsigned char *b, std::size_t n, std::string &out)
{
  out.reserve(n + n / 16 + 16);
  std::size_t i = 0, run = 0;
  while (i < n) {
    if (i + 8 <= n) {
      std::uint64_t x;
      std::memcpy(&x, b + i, 8);
      if (!(x & kHighBits) && !hasByte(x, '\r') && !hasByte(x, '\n')) {
        i += 8;
        continue;
      }
    }
    const unsigned char c = b[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < n && b[i + 1] == '\n') {
        i += 2; // already CR LF: stays in the run
        continue;
      }
      out.append(reinterpret_cast<const char *>(b) + run, i - run);
      out += "\r\n";
      run = ++i;
      continue;
    }
    if (c < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = sequenceLength(b + i, n - i);
    if (!length) return false;
    i += length;
  }
  out.append(reinterpret_cast<const char *>(b) + run, n - run);
  return true;
}

// Appends UTF-16 units (from unitAt(i), i < n) as UTF-8 with every line break as CR LF. A lone
// surrogate cannot be held in UTF-8: it becomes U+FFFD and the text is lossy.
template <typename UnitAt>
void appendUnitsCrLf(std::size_t n, UnitAt unitAt, std::string &out, bool &lossy)
{
  out.reserve(out.size() + n + n / 4 + 16);
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t u = unitAt(i);
    if (u < 0x80) {
      if (u == u'\r') {
        out += "\r\n";
        if (i + 1 < n && unitAt(i + 1) == u'\n') ++i;
      } else if (u == u'\n') {
        out += "\r\n";
      } else {
        out.push_back(static_cast<char>(u));
      }
    } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && unitAt(i + 1) >= 0xDC00 && unitAt(i + 1) <= 0xDFFF) {
      appendUtf8(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(unitAt(i + 1)) - 0xDC00), out);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      appendUtf8(0xFFFD, out);
      lossy = true;
    } else {
      appendUtf8(u, out);
    }
  }
}

bool beginsWith(std::string_view bytes, std::string_view mark)
{
  return bytes.substr(0, mark.size()) == mark;
}

} // namespace

bool decodeTextFileForEditor(std::string_view bytes, int defaultCodePage, std::string &out, TextFileDecoding &how)
{
  out.clear();
  how = TextFileDecoding{};
  int codePage = defaultCodePage < 0 ? kCodePageAnsi : defaultCodePage;
  // A byte-order mark decides; without one an undecided code page may still be UTF-16.
  if (beginsWith(bytes, "\xEF\xBB\xBF")) {
    codePage = kCodePageUtf8;
    how.bom = true;
    bytes.remove_prefix(3);
  } else if (beginsWith(bytes, "\xFF\xFE") || beginsWith(bytes, "\xFE\xFF")) {
    codePage = bytes[0] == '\xFF' ? kCodePageUtf16LE : kCodePageUtf16BE;
    how.bom = true;
    bytes.remove_prefix(2);
  } else if (codePage == kCodePageAnsi && !bytes.empty() && bytes.size() % 2 == 0) {
    const int unicode = unicodeCodePageOfTests(
      isTextUnicode(bytes.data(), bytes.size(), kUnicodeTestsLittleEndian | kUnicodeTestsBigEndian));
    if (unicode) codePage = unicode;
  }
  how.codePage = codePage;
  const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
  const std::size_t n = bytes.size();

  switch (codePage) {
  case kCodePageAnsi:
  case kCodePageUtf8:
    if (copyUtf8CrLf(b, n, out)) return true;
    out.clear();
    if (codePage == kCodePageAnsi) {
      // Legacy bytes: windows-1252, where every byte has a character.
      how.codePage = kCodePageWindows1252;
      const char16_t *table = singleByteTable(kCodePageWindows1252);
      if (table) {
        appendUnitsCrLf(n, [&](std::size_t i) { return table[b[i]]; }, out, how.lossy);
        return true;
      }
    }
    break;
  case kCodePageUtf16LE:
  case kCodePageUtf16BE: {
    const std::size_t hi = codePage == kCodePageUtf16BE ? 0 : 1;
    appendUnitsCrLf(n / 2, [&](std::size_t i) { return char16_t(b[2 * i + 1 - hi] | (b[2 * i + hi] << 8)); },
                    out, how.lossy);
    if (n % 2) { // a dangling last byte is no whole unit
      appendUtf8(0xFFFD, out);
      how.lossy = true;
    }
    return true;
  }
  default: {
    const bool *replacedBytes = nullptr;
    if (const char16_t *table = singleByteTable(codePage, &replacedBytes)) {
      appendUnitsCrLf(n, [&](std::size_t i) { return table[b[i]]; }, out, how.lossy);
      for (std::size_t i = 0; i < n && !how.lossy; ++i) how.lossy = replacedBytes[b[i]];
      return true;
    }
    break;
  }
  }
  // Any other encoding, and UTF-8 with bytes to replace: through UTF-16.
  std::u16string text;
  int decodedAs = how.codePage;
  bool replaced = false;
  if (!decodeCodePage(bytes, how.codePage, text, &decodedAs, &replaced)) return false;
  how.codePage = decodedAs;
  how.lossy = how.lossy || replaced;
  // An encoding with more than one way to write a text (optional shift marks, duplicate codes)
  // need not give the file's bytes back either: the text is then lossy too.
  if (!how.lossy) {
    std::string again;
    how.lossy = !encodeCodePage(text, decodedAs, again) || again != bytes;
  }
  appendUnitsCrLf(text.size(), [&](std::size_t i) { return text[i]; }, out, how.lossy);
  return true;
}

} // namespace vlm
