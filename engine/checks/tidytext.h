// The text libtidy reads from a job's lines, and the way back from libtidy's line and column to
// the line and UTF-16 character of the original text.
#pragma once

#include <tidy/tidy.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vlmengine {

// The lines as UTF-8, one LF between lines and none after the last, so libtidy counts exactly
// the document's lines. Every UTF-16 character stays one code point: NUL and lone surrogates
// become U+FFFD, and a CR or LF inside a supplied line becomes a blank (it would start a line).
class TidyTextSource {
 public:
  explicit TidyTextSource(const std::vector<std::u16string>& lines);
  TidyTextSource(const TidyTextSource&) = delete;
  TidyTextSource& operator=(const TidyTextSource&) = delete;

  TidyInputSource* source() { return &source_; }

  // EndOfStream after the last byte.
  int nextByte() {
    if (!pushedBack_.empty()) {
      const byte b = pushedBack_.back();
      pushedBack_.pop_back();
      return b;
    }
    if (next_ >= encoded_.size() && !refill()) return static_cast<int>(EndOfStream);
    return static_cast<unsigned char>(encoded_[next_++]);
  }
  void unget(byte b) { pushedBack_.push_back(b); }
  bool atEnd();

 private:
  // Encodes the next line (after the LF that ends the one before) as a whole: libtidy reads a
  // byte at a time, so the per-byte path must stay a bounds check.
  bool refill();

  const std::vector<std::u16string>& lines_;
  size_t line_ = 0;
  std::string encoded_;
  size_t next_ = 0;
  std::vector<byte> pushedBack_;
  TidyInputSource source_{};
};

// libtidy counts one column per code point (tab size 1) and skips the control characters
// U+0001-U+001F other than TAB, LF, CR and ESC, and a byte-order mark that starts the document,
// without a column. Maps its column back to the 1-based UTF-16 character of the line, in
// amortised constant time per message: long lines get an index of every 256th column, built
// once, and a cursor that walks forward from the last position.
class TidyColumnMap {
 public:
  explicit TidyColumnMap(const std::vector<std::u16string>& lines) : lines_(lines) {}

  // Line 1-based within the lines; column 1-based. A column past the end of the line gives one
  // past its last unit.
  int32_t character(int32_t line, int32_t column);

 private:
  struct Walk {
    int32_t column = 1;  // libtidy's column of the character at `unit`
    size_t unit = 0;
  };
  struct LongLine {
    std::vector<uint32_t> checkpoints;  // unit where column 1 + k * kStride begins
    Walk cursor;
  };
  static constexpr int32_t kStride = 256;

  Walk walkTo(size_t lineIndex, Walk from, int32_t column) const;
  LongLine& indexOf(size_t lineIndex);

  const std::vector<std::u16string>& lines_;
  std::unordered_map<size_t, LongLine> longLines_;
};

}  // namespace vlmengine
