// CSS tokens of a style sheet or declaration list, with matched brackets, for the CSS check.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vlmengine::css {

enum class Tok : uint8_t {
  Ident, Function, AtKeyword, Hash, String, BadString, Url, BadUrl, Delim, Number, Percentage,
  Dimension, UnicodeRange, Space, Cdo, Cdc, Colon, Semicolon, Comma, OpenSquare, CloseSquare,
  OpenParen, CloseParen, OpenCurly, CloseCurly,
  StrayClose,  // a closing bracket without its opening one (already reported)
};

struct Token {
  Tok kind;
  bool closed = true;    // openers (Function, OpenSquare, OpenParen, OpenCurly): their closer was found
  uint32_t begin = 0;    // offsets into the checked text
  uint32_t end = 0;
  // Openers: index of the closing token, or where the content ends when not closed.
  // Dimension: offset where the unit starts.
  uint32_t pair = 0;
  // After an opener: the index past its block.
  uint32_t after() const { return closed ? pair + 1 : pair; }
  uint32_t unit() const { return pair; }
};

// A fault the tokenizer found: where, how long, and which.
enum class LexFault : uint8_t { UnclosedComment, UnclosedString, UnclosedBlock, UnexpectedClose };
struct LexProblem {
  LexFault fault;
  uint32_t offset;
  uint32_t length;
  char16_t bracket;  // UnclosedBlock / UnexpectedClose: the bracket concerned
};

// Tokens of text[begin, end) (comments dropped); brackets are matched, faults are listed.
std::vector<Token> tokenize(std::u16string_view text, uint32_t begin, uint32_t end, std::vector<LexProblem>& problems);

inline bool isOpener(Tok k) { return k == Tok::Function || k == Tok::OpenSquare || k == Tok::OpenParen || k == Tok::OpenCurly; }

// Source text as a message shows it: runs of blanks folded to one space, cut after 80
// characters with "...".
std::u16string shownSource(std::u16string_view text);

}  // namespace vlmengine::css
