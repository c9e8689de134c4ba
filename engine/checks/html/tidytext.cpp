// The way back from libtidy's columns to the UTF-16 characters of the text it read.
#include "engine/checks/html/tidytext.h"

#include <algorithm>

namespace vlmengine {

namespace {

// Characters libtidy drops without counting a column. CR and LF never reach it inside a line.
bool skippedByTidy(unsigned char c) { return c >= 0x01 && c <= 0x1F && c != 0x09 && c != 0x0A && c != 0x0D && c != 0x1B; }

// Bytes of the UTF-8 sequence a lead byte starts (the text is well-formed).
size_t sequenceBytes(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

}  // namespace

// Walks forward from `at` until it reaches libtidy's `column` or the line's end. Skipped control
// characters advance the byte and unit counts but not the column. Because they are passed before
// the column test, a column that lands just before them maps past them: in "a\x01b", column 2
// stops at 'b', at unit 2.
TidyColumnMap::Walk TidyColumnMap::walkTo(size_t lineIndex, Walk at, int32_t column) const {
  const std::string_view text = text_.line(lineIndex);
  const size_t n = text.size();
  while (at.byte < n) {
    const auto c = static_cast<unsigned char>(text[at.byte]);
    if (skippedByTidy(c)) {
      ++at.byte;
      ++at.unit;
      continue;
    }
    // Only the first line can start with the mark; its three bytes are one UTF-16 unit and take no
    // column.
    if (lineIndex == 0 && at.byte == 0 && text.starts_with("\xEF\xBB\xBF")) {  // a byte-order mark
      at.byte = 3;
      at.unit = 1;
      continue;
    }
    if (at.column >= column) break;
    const size_t length = sequenceBytes(c);
    at.byte += length;
    // A four-byte sequence is outside the BMP, so it is a surrogate pair of two UTF-16 units.
    at.unit += length == 4 ? 2 : 1;
    ++at.column;
  }
  return at;
}

// Builds a long line's checkpoints once and caches them. The returned reference stays valid as
// other lines are added, because unordered_map does not move its elements.
TidyColumnMap::LongLine& TidyColumnMap::indexOf(size_t lineIndex) {
  const auto found = longLines_.find(lineIndex);
  if (found != longLines_.end()) return found->second;
  LongLine& index = longLines_[lineIndex];
  const size_t n = text_.line(lineIndex).size();
  Walk at;
  index.checkpoints.push_back(at);
  for (;;) {
    // Each step walks `kStride` columns on, so the checkpoints fall at columns 1, 257, 513 and so
    // on.
    at = walkTo(lineIndex, at, at.column + kStride);
    // A walk that reached the line's end is not stored, so every checkpoint lies inside the line.
    if (at.byte >= n) break;
    index.checkpoints.push_back(at);
  }
  index.checkpoints.shrink_to_fit();
  return index;
}

// Restarts from the line's start on a new line or an earlier character. Otherwise it counts lead
// bytes onward, and a four-byte lead counts two characters.
size_t LineByteCursor::byteOf(int32_t line, std::string_view bytes, int32_t character) {
  if (line != line_ || character < character_) {
    line_ = line;
    character_ = 1;
    at_ = 0;
  }
  for (; at_ < bytes.size() && character_ < character; ++at_) {
    const auto c = static_cast<unsigned char>(bytes[at_]);
    if ((c & 0xC0) != 0x80) character_ += c >= 0xF0 ? 2 : 1;
  }
  return at_;
}

int32_t TidyColumnMap::character(int32_t line, int32_t column) {
  const size_t lineIndex = static_cast<size_t>(line) - 1;
  Walk at;
  if (text_.line(lineIndex).size() > static_cast<size_t>(kStride)) {
    LongLine& index = indexOf(lineIndex);
    // Asking in increasing column order reuses the cursor, so each line is walked about once.
    if (column >= index.cursor.column) {
      at = index.cursor;
    } else {
      // For example, column 600 gives k = 2, the checkpoint at column 513. The clamp covers
      // columns past the line's last checkpoint.
      const size_t k = std::min(static_cast<size_t>(column - 1) / kStride, index.checkpoints.size() - 1);
      at = index.checkpoints[k];
    }
    at = walkTo(lineIndex, at, column);
    index.cursor = at;
  } else {
    at = walkTo(lineIndex, at, column);
  }
  // `unit` counts the units before the character, so adding one makes it 1-based.
  return static_cast<int32_t>(at.unit) + 1;
}

}  // namespace vlmengine
