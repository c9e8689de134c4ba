// UTF-16 / UTF-8 conversions and position arithmetic shared by the engine's checkers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vlmengine {

// UTF-8 for the checker libraries. Lone surrogates and NUL become U+FFFD, so every code point
// of the input stays exactly one code point of the output (columns stay comparable).
void appendUtf8(std::string& out, std::u16string_view text);

// UTF-8 from a library back to UTF-16; invalid bytes become U+FFFD.
std::u16string fromUtf8(std::string_view bytes);
void appendFromUtf8(std::u16string& out, std::string_view bytes);

// Decodes one well-formed UTF-8 sequence at bytes[i] into c; its length, 0 when none starts there.
size_t decodeUtf8(std::string_view bytes, size_t i, char32_t& c);

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);
// Offset of the first byte that does not start a well-formed sequence; npos when none.
size_t firstInvalidUtf8(std::string_view bytes);

// The 1-based UTF-16 unit position of the 1-based code point column `column` in `line`.
// A column past the end clamps to one past the last unit.
int32_t utf16Character(std::u16string_view line, int32_t column);

// Lines joined into one text (LF between lines) with the start offset of each line, so that a
// checker working on the flat text can report 1-based line and UTF-16 character.
class JobText;
class FlatText {
 public:
  explicit FlatText(const std::vector<std::u16string>& lines);
  // The same text made straight from a job's text (its lines, or its UTF-8 decoded in one pass).
  explicit FlatText(const JobText& text);
  const std::u16string& text() const { return text_; }
  // Line (1-based) and character (1-based UTF-16 unit) of an offset into text().
  void position(size_t offset, int32_t& line, int32_t& character) const;

 private:
  std::u16string text_;
  std::vector<size_t> lineStarts_;
};

// Case-insensitive ASCII comparison of a UTF-16 name with an ASCII word.
bool equalsAsciiNoCase(std::u16string_view name, std::string_view word);
std::string asciiLower(std::u16string_view name);  // non-ASCII names give ""
std::string lowerAscii(std::string_view s);  // A-Z lowered, every other byte kept

std::u16string u16(std::string_view ascii);

}  // namespace vlmengine
