// Finds a plain search text in the edit buffer's own UTF-8 bytes with the result a search of the
// UTF-16 text gives: exact, or with every UTF-16 unit of text and needle lowered (so "k" also
// finds KELVIN SIGN, whose lowercase is "k", but not LATIN SMALL LETTER LONG S). An ASCII needle
// is folded in place in small blocks; other needles go to PCRE2 as a pattern of character classes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vlm {

class PlainFinder {
public:
  PlainFinder(std::u16string_view needle, bool caseSensitive);
  ~PlainFinder();
  PlainFinder(const PlainFinder &) = delete;
  PlainFinder &operator=(const PlainFinder &) = delete;

  // False when nothing can match (an empty needle, or one with a lone surrogate, which the buffer
  // never holds).
  bool valid() const { return kind_ != Kind::Never; }
  // The most bytes one occurrence can take.
  long maxBytes() const { return maxBytes_; }
  // True when two occurrences can overlap (the lowered needle begins with its own end, as "aa").
  bool canOverlap() const { return canOverlap_; }

  struct Hit {
    long start = -1, end = -1; // bytes
    bool found() const { return start >= 0; }
  };
  // The first occurrence in p[0, to) that starts at or after from. from need not be a
  // character's start; to must be one or lie past every occurrence that could start before it.
  Hit next(const char *p, long from, long to) const;

private:
  enum class Kind { Never, Exact, AsciiFold, Classes };
  Hit nextByPattern(const char *p, long from, long to) const;

  Kind kind_ = Kind::Never;
  std::string key_;                  // Exact: the needle's UTF-8; AsciiFold: the lowered ASCII needle
  std::vector<std::string> specials_; // AsciiFold: UTF-8 of the non-ASCII characters that lower to a letter of the key
  long maxBytes_ = 0;
  bool canOverlap_ = false;
  struct Pattern;
  std::unique_ptr<Pattern> pattern_; // Classes, and AsciiFold where a special character is near
};

} // namespace vlm
