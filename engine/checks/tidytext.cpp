// The text libtidy reads from a job's lines, and the way back from libtidy's columns.
#include "engine/checks/tidytext.h"
#include "engine/core/utf8encode.h"

#include <algorithm>

namespace vlmengine {

namespace {

// UTF-16 high surrogates are D800–DBFF and low surrogates are DC00–DFFF; refill and walkTo use
// these ranges to pair surrogates.
bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Characters libtidy drops without counting a column. CR and LF never reach it inside a line.
bool skippedByTidy(char16_t c) { return c >= 0x01 && c <= 0x1F && c != 0x09 && c != 0x0A && c != 0x0D && c != 0x1B; }

// These callbacks adapt libtidy's C interface: `data` is the TidyTextSource that the constructor
// registered, so each call goes to that object's members.
int TIDY_CALL getByte(void* data) { return static_cast<TidyTextSource*>(data)->nextByte(); }
void TIDY_CALL ungetByte(void* data, byte b) { static_cast<TidyTextSource*>(data)->unget(b); }
Bool TIDY_CALL isAtEnd(void* data) { return static_cast<TidyTextSource*>(data)->atEnd() ? yes : no; }

}  // namespace

// Only a reference to `lines` is kept, so the vector must outlive this source and every libtidy
// read from it.
TidyTextSource::TidyTextSource(const std::vector<std::u16string>& lines) : lines_(lines) {
  tidyInitSource(&source_, this, &getByte, &ungetByte, &isAtEnd);
}

bool TidyTextSource::refill() {
  encoded_.clear();
  next_ = 0;
  while (encoded_.empty()) {
    if (line_ >= lines_.size()) return false;
    if (line_ > 0) encoded_.push_back('\n');
    const std::u16string& text = lines_[line_++];
    const size_t n = text.size();
    for (size_t unit = 0; unit < n;) {
      char32_t c = text[unit++];
      if (c < 0x80) {
        // NUL becomes U+FFFD, which is at or above 0x80, so it fails the check below and goes to
        // appendUtf8 as three bytes. CR and LF become a blank, which stays one ASCII byte.
        if (c == 0) c = 0xFFFD;
        else if (c == u'\r' || c == u'\n') c = u' ';
        if (c < 0x80) {
          encoded_.push_back(static_cast<char>(c));
          continue;
        }
      } else if (isHigh(static_cast<char16_t>(c)) && unit < n && isLow(text[unit])) {
        // Joins a pair into one code point. For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (text[unit++] - 0xDC00);
      } else if (isHigh(static_cast<char16_t>(c)) || isLow(static_cast<char16_t>(c))) {
        // A lone surrogate, or a high one at the end of the line, is one character that becomes
        // U+FFFD.
        c = 0xFFFD;
      }
      appendUtf8(c, encoded_);
    }
  }
  return true;
}

// When the current line is used up, atEnd refills. So it answers for the next line too and can
// move the read position onto it.
bool TidyTextSource::atEnd() {
  if (!pushedBack_.empty() || next_ < encoded_.size()) return false;
  return !refill();
}

// Walks on from `at` until the character at at.unit has libtidy column `column` or more, or the
// line ends. Skipped characters take a unit but no column, and a surrogate pair takes two units
// but one column. For "a\x01b" and column 2: 'a' moves to column 2 at unit 1, the control is
// skipped, and the walk stops at unit 2.
TidyColumnMap::Walk TidyColumnMap::walkTo(size_t lineIndex, Walk at, int32_t column) const {
  const std::u16string& text = lines_[lineIndex];
  const size_t n = text.size();
  while (at.unit < n) {
    const char16_t c = text[at.unit];
    if (skippedByTidy(c) || (c == 0xFEFF && lineIndex == 0 && at.unit == 0)) {
      ++at.unit;
      continue;
    }
    if (at.column >= column) break;
    at.unit += isHigh(c) && at.unit + 1 < n && isLow(text[at.unit + 1]) ? 2 : 1;
    ++at.column;
  }
  return at;
}

// Built once per line and cached. checkpoints[k] is the unit of column 1 + k·256. Building stops
// at the first stride that reaches the line's end.
TidyColumnMap::LongLine& TidyColumnMap::indexOf(size_t lineIndex) {
  const auto found = longLines_.find(lineIndex);
  if (found != longLines_.end()) return found->second;
  LongLine& index = longLines_[lineIndex];
  const size_t n = lines_[lineIndex].size();
  Walk at;
  index.checkpoints.push_back(0);
  for (;;) {
    at = walkTo(lineIndex, at, at.column + kStride);
    if (at.unit >= n) break;
    index.checkpoints.push_back(static_cast<uint32_t>(at.unit));
  }
  index.checkpoints.shrink_to_fit();
  return index;
}

// Lines of up to 256 units are walked from their start. Longer lines start from the cursor when
// the column is not before it; otherwise they start from the checkpoint at or below the column.
// For column 600, k = 599/256 = 2, so the walk starts at column 513.
int32_t TidyColumnMap::character(int32_t line, int32_t column) {
  const size_t lineIndex = static_cast<size_t>(line) - 1;
  Walk at;
  if (lines_[lineIndex].size() > static_cast<size_t>(kStride)) {
    LongLine& index = indexOf(lineIndex);
    if (column >= index.cursor.column) {
      at = index.cursor;
    } else {
      const size_t k = std::min(static_cast<size_t>(column - 1) / kStride, index.checkpoints.size() - 1);
      at = Walk{static_cast<int32_t>(k) * kStride + 1, index.checkpoints[k]};
    }
    at = walkTo(lineIndex, at, column);
    // Saving the cursor means columns asked for in rising order walk only the gap between them.
    index.cursor = at;
  } else {
    at = walkTo(lineIndex, at, column);
  }
  return static_cast<int32_t>(at.unit) + 1;
}

}  // namespace vlmengine
