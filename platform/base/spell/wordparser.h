// Word iteration over UTF-16 text: a string parser holding the text and position, and the
// parsing engine that finds the next word in it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace vlm {

// The text a parsing engine walks, with the position reached.
class StringParser {
public:
  void Initialize(std::u16string_view text) {
    text_ = text;
    position_ = 0;
  }
  std::u16string_view text() const { return text_; }
  size_t position() const { return position_; }
  void setPosition(size_t position) { position_ = position; }

private:
  std::u16string_view text_; // the caller keeps the text alive while walking
  size_t position_ = 0;
};

// Finds words: runs of letters and digits, joined by apostrophes (and by '&' unless it is
// forbidden in the middle of a word); internet and e-mail addresses are one word each; character
// references ("&amp;") are skipped.
class MainParsingEngine {
public:
  // Told of each character passed over while looking for the next word; answers whether to
  // ignore it (never used to ignore here).
  std::function<bool(char16_t)> onInlineIgnore;
  // Told of each word found; true skips the word.
  std::function<bool(std::u16string_view)> onPreCheckIgnore;

  // mode is kept for the callers that pass it; every mode walks the whole text.
  void Initialize(StringParser *parser, int mode);
  void ForbidMidWord(char16_t c);
  bool IsMidWordForbidden(char16_t c) const { return forbidden_.find(c) != std::u16string::npos; }

  // The next word and its start offset; false at the end of the text.
  bool NextWord(std::u16string &word, size_t &start);

private:
  StringParser *parser_ = nullptr;
  std::u16string forbidden_;
};

// A letter or digit: part of a word.
bool isWordUnit(char16_t c);

} // namespace vlm
