// The text libtidy reads from a job's lines, and the way back from libtidy's columns.
#include "engine/checks/tidytext.h"

#include <algorithm>

namespace vlmengine {

namespace {

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Characters libtidy drops without counting a column. CR and LF never reach it inside a line.
bool skippedByTidy(char16_t c) { return c >= 0x01 && c <= 0x1F && c != 0x09 && c != 0x0A && c != 0x0D && c != 0x1B; }

int TIDY_CALL getByte(void* data) { return static_cast<TidyTextSource*>(data)->nextByte(); }
void TIDY_CALL ungetByte(void* data, byte b) { static_cast<TidyTextSource*>(data)->unget(b); }
Bool TIDY_CALL isAtEnd(void* data) { return static_cast<TidyTextSource*>(data)->atEnd() ? yes : no; }

}  // namespace

TidyTextSource::TidyTextSource(const std::vector<std::u16string>& lines) : lines_(lines) {
  tidyInitSource(&source_, this, &getByte, &ungetByte, &isAtEnd);
}

bool TidyTextSource::refill() {
  if (line_ >= lines_.size()) return false;
  const std::u16string& text = lines_[line_];
  if (unit_ >= text.size()) {
    if (line_ + 1 >= lines_.size()) {
      line_ = lines_.size();
      return false;
    }
    ++line_;
    unit_ = 0;
    encoded_[0] = '\n';
    encodedLength_ = 1;
    encodedNext_ = 0;
    return true;
  }
  char32_t c = text[unit_++];
  if (isHigh(static_cast<char16_t>(c)) && unit_ < text.size() && isLow(text[unit_])) {
    c = 0x10000 + ((c - 0xD800) << 10) + (text[unit_++] - 0xDC00);
  } else if (c == 0 || isHigh(static_cast<char16_t>(c)) || isLow(static_cast<char16_t>(c))) {
    c = 0xFFFD;
  } else if (c == u'\r' || c == u'\n') {
    c = u' ';
  }
  if (c < 0x80) {
    encoded_[0] = static_cast<unsigned char>(c);
    encodedLength_ = 1;
  } else if (c < 0x800) {
    encoded_[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
    encoded_[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    encodedLength_ = 2;
  } else if (c < 0x10000) {
    encoded_[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
    encoded_[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    encoded_[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    encodedLength_ = 3;
  } else {
    encoded_[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
    encoded_[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
    encoded_[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    encoded_[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    encodedLength_ = 4;
  }
  encodedNext_ = 0;
  return true;
}

int TidyTextSource::nextByte() {
  if (!pushedBack_.empty()) {
    const byte b = pushedBack_.back();
    pushedBack_.pop_back();
    return b;
  }
  if (encodedNext_ >= encodedLength_ && !refill()) return static_cast<int>(EndOfStream);
  return encoded_[encodedNext_++];
}

bool TidyTextSource::atEnd() const {
  if (!pushedBack_.empty() || encodedNext_ < encodedLength_) return false;
  return line_ >= lines_.size() || (line_ + 1 == lines_.size() && unit_ >= lines_[line_].size());
}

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
    index.cursor = at;
  } else {
    at = walkTo(lineIndex, at, column);
  }
  return static_cast<int32_t>(at.unit) + 1;
}

}  // namespace vlmengine
