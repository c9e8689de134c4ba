// The way back from libtidy's line and column to the line and UTF-16 character of the text it
// read (a job's text, see JobText).
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/jobtext.h"

namespace vlmengine {

// libtidy counts one column per code point (tab size 1) and skips the control characters
// U+0001-U+001F other than TAB, LF, CR and ESC, and a byte-order mark that starts the document,
// without a column. Maps its column back to the 1-based UTF-16 character of the line, in
// amortised constant time per message: long lines get an index of every 256th column, built
// once, and a cursor that walks forward from the last position.
class TidyColumnMap {
 public:
  explicit TidyColumnMap(const JobText& text) : text_(text) {}

  // Line 1-based within the text; column 1-based. A column past the end of the line gives one
  // past its last unit.
  int32_t character(int32_t line, int32_t column);

 private:
  struct Walk {
    int32_t column = 1;  // libtidy's column of the character at `byte`
    size_t byte = 0;     // offset in the line
    size_t unit = 0;     // UTF-16 units before `byte`
  };
  struct LongLine {
    std::vector<Walk> checkpoints;  // where column 1 + k * kStride begins
    Walk cursor;
  };
  static constexpr int32_t kStride = 256;

  Walk walkTo(size_t lineIndex, Walk from, int32_t column) const;
  LongLine& indexOf(size_t lineIndex);

  const JobText& text_;
  std::unordered_map<size_t, LongLine> longLines_;
};

// The byte offset in a line of a 1-based UTF-16 character, for places asked for mostly in text
// order: it walks on from the last place asked for on the same line, and from the line's start
// only when a place lies before that one, so a line of many tags is read once.
class LineByteCursor {
 public:
  size_t byteOf(int32_t line, std::string_view bytes, int32_t character);

 private:
  int32_t line_ = 0;
  int32_t character_ = 1;  // the character that starts at `at_`
  size_t at_ = 0;
};

}  // namespace vlmengine
