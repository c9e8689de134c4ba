// UTF-16 / UTF-8 conversions and position arithmetic shared by the engine's checkers.
#include "engine/core/textutil.h"
#include "engine/core/jobtext.h"
#include "engine/core/utf8encode.h"

#include <algorithm>

namespace vlmengine {

namespace {

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

// The lead byte picks the length and its payload bits; each continuation byte must be 10xxxxxx and
// adds six bits. For C3 A9, n is 2, c starts as 0x03, then (0x03 << 6) | 0x29 gives 0xE9. i must
// be below bytes.size(), since bytes[i] is read unchecked.
size_t decodeUtf8(std::string_view bytes, size_t i, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(bytes[i]);
  if (b0 < 0x80) {
    c = b0;
    return 1;
  }
  size_t n;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > bytes.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(bytes[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  // Rejects overlong forms (C0 80 decodes to 0, below its minimum 0x80), values past U+10FFFF and
  // encoded surrogates.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

void appendUtf8(std::string& out, std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u < 0x80 && u != 0) {
      out.push_back(static_cast<char>(u));
    } else if (isHigh(u) && i + 1 < text.size() && isLow(text[i + 1])) {
      // A valid pair becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600.
      appendUtf8(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00), out);
      ++i;
    } else if (u == 0 || isHigh(u) || isLow(u)) {
      appendUtf8(U'\uFFFD', out);
    } else {
      appendUtf8(u, out);
    }
  }
}

std::u16string fromUtf8(std::string_view bytes) {
  std::u16string out;
  // Every input byte yields at most one UTF-16 unit (a four-byte sequence gives two), so the byte
  // count is enough room.
  out.reserve(bytes.size());
  appendFromUtf8(out, bytes);
  return out;
}

void appendFromUtf8(std::u16string& out, std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    // A run of ASCII is widened as it stands, without decoding.
    size_t run = i;
    while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80) ++run;
    if (run > i) {
      const size_t at = out.size();
      out.resize(at + (run - i));
      for (size_t k = i; k < run; ++k) out[at + (k - i)] = static_cast<unsigned char>(bytes[k]);
      i = run;
      continue;
    }
    char32_t c;
    size_t n = decodeUtf8(bytes, i, c);
    // A bad byte yields one U+FFFD and only that byte is skipped, so decoding resumes at the next
    // byte; a stray continuation byte 0x80 gives one U+FFFD.
    if (n == 0) {
      c = 0xFFFD;
      n = 1;
    }
    // Code points above U+FFFF are split back into a pair, so 0x1F600 becomes D83D DE00.
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
    i += n;
  }
}

size_t firstInvalidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    char32_t c;
    const size_t n = decodeUtf8(bytes, i, c);
    if (n == 0) return i;
    i += n;
  }
  return std::string_view::npos;
}

bool isValidUtf8(std::string_view bytes) { return firstInvalidUtf8(bytes) == std::string_view::npos; }

// Steps over column - 1 code points, counting a pair as two units. For the line a, U+1F600, b and
// column 3, it passes 'a' (unit 1) and the pair (units 2 and 3), giving 4.
int32_t utf16Character(std::u16string_view line, int32_t column) {
  size_t unit = 0;
  for (int32_t cp = 1; cp < column && unit < line.size(); ++cp) {
    if (isHigh(line[unit]) && unit + 1 < line.size() && isLow(line[unit + 1])) ++unit;
    ++unit;
  }
  return static_cast<int32_t>(unit) + 1;
}

// Lines are joined with a LF after all but the last, so the lines "ab" and "cd" give "ab\ncd" with
// starts {0, 3}; an empty list still gets one start at 0.
FlatText::FlatText(const std::vector<std::u16string>& lines) {
  size_t total = 0;
  for (const auto& l : lines) total += l.size() + 1;
  text_.reserve(total);
  lineStarts_.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    lineStarts_.push_back(text_.size());
    text_ += lines[i];
    if (i + 1 < lines.size()) text_.push_back(u'\n');
  }
  if (lineStarts_.empty()) lineStarts_.push_back(0);
}

FlatText::FlatText(const JobText& text) {
  // Lines the job supplied are reused through the other constructor; otherwise each UTF-8 line is
  // decoded straight into text_.
  if (const std::vector<std::u16string>* lines = text.suppliedLines()) {
    *this = FlatText(*lines);
    return;
  }
  const size_t count = text.lineCount();
  text_.reserve(text.bytes().size());
  lineStarts_.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    lineStarts_.push_back(text_.size());
    appendFromUtf8(text_, text.line(i));
    if (i + 1 < count) text_.push_back(u'\n');
  }
  if (lineStarts_.empty()) lineStarts_.push_back(0);
}

void FlatText::position(size_t offset, int32_t& line, int32_t& character) const {
  const auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  const size_t index = static_cast<size_t>(it - lineStarts_.begin()) - 1;
  line = static_cast<int32_t>(index) + 1;
  character = static_cast<int32_t>(offset - lineStarts_[index]) + 1;
}

bool equalsAsciiNoCase(std::u16string_view name, std::string_view word) {
  if (name.size() != word.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char16_t a = name[i];
    char b = word[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != static_cast<unsigned char>(b)) return false;
  }
  return true;
}

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Any unit at or above 0x80 makes the whole result empty, not just that unit.
std::string asciiLower(std::u16string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char16_t c : name) {
    if (c >= 0x80) return {};
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    out.push_back(static_cast<char>(c));
  }
  return out;
}

std::u16string u16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace vlmengine
