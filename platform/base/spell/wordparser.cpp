// Word iteration over UTF-16 text.
#include "platform/base/spell/wordparser.h"

#include <unicode/uchar.h>

#include "platform/base/charclass.h"

namespace vlm {

namespace {

// A joiner links two parts of a word only when a word unit follows it, so "don't" is one word and
// a trailing apostrophe is not part of the word.
bool isJoiner(char16_t c) { return c == u'\'' || c == u'\u2019' || c == u'&'; }

// The length of a character reference ("&amp;", "&#233;") at text[i], 0 when there is none.
size_t referenceLength(std::u16string_view text, size_t i) {
  if (text[i] != u'&') return 0;
  size_t k = i + 1;
  if (k < text.size() && text[k] == u'#') ++k;
  const size_t first = k;
  while (k < text.size() && k - i < 40 && (u_isalnum(text[k]) && text[k] < 0x80)) ++k;
  // For "&#233;" at i, k steps past '#' and over "233" and stops at ';', giving 6. An empty name,
  // a missing ';' or a name running to about 40 units gives 0, and the '&' is then passed as a
  // plain character.
  return k > first && k < text.size() && text[k] == u';' ? k + 1 - i : 0;
}

bool isAddressUnit(char16_t c) {
  return c > u' ' && c != u'<' && c != u'>' && c != u'"' && c != u'\'' && c != u'(' && c != u')' && !isSpaceChar(c);
}

// An internet or e-mail address starting at text[i]: its length, else 0.
size_t addressLength(std::u16string_view text, size_t i) {
  size_t end = i;
  while (end < text.size() && isAddressUnit(text[end])) ++end;
  // Trailing punctuation ends the sentence, not the address.
  while (end > i && (text[end - 1] == u'.' || text[end - 1] == u',' || text[end - 1] == u';' ||
                     text[end - 1] == u':' || text[end - 1] == u'!' || text[end - 1] == u'?'))
    --end;
  const std::u16string_view run = text.substr(i, end - i);
  const bool url = run.find(u"://") != std::u16string_view::npos || run.starts_with(u"www.") ||
                   run.starts_with(u"mailto:");
  const size_t at = run.find(u'@');
  const bool mail = at != std::u16string_view::npos && at > 0 && run.find(u'.', at) != std::u16string_view::npos;
  return url || mail ? run.size() : 0;
}

} // namespace

// Besides letters, ASCII digits and any other Unicode decimal digit count as word units.
bool isWordUnit(char16_t c) { return isAlphaUnit(c) || (c >= u'0' && c <= u'9') || u_isdigit(c); }

void MainParsingEngine::Initialize(StringParser *parser, int /*mode*/) { parser_ = parser; }

// Each character is held only once.
void MainParsingEngine::ForbidMidWord(char16_t c) {
  if (!IsMidWordForbidden(c)) forbidden_.push_back(c);
}

bool MainParsingEngine::NextWord(std::u16string &word, size_t &start) {
  if (!parser_) return false;
  const std::u16string_view text = parser_->text();
  size_t i = parser_->position();
  for (;;) {
    // Look for the start of a word, telling the inline-ignore event of each character passed.
    while (i < text.size()) {
      if (isWordUnit(text[i])) break;
      // A reference such as "&amp;" is skipped whole, and its characters are not passed to
      // onInlineIgnore.
      if (const size_t ref = referenceLength(text, i)) {
        i += ref;
        continue;
      }
      if (onInlineIgnore) onInlineIgnore(text[i]);
      ++i;
    }
    if (i >= text.size()) {
      parser_->setPosition(i);
      return false;
    }
    start = i;
    size_t end = i;
    if (const size_t address = addressLength(text, i)) {
      end = i + address;
    } else {
      while (end < text.size()) {
        if (isWordUnit(text[end])) {
          ++end;
        } else if (isJoiner(text[end]) && !IsMidWordForbidden(text[end]) && end + 1 < text.size() &&
                   isWordUnit(text[end + 1]) && !referenceLength(text, end)) {
          // Takes the joiner and the unit after it together, so the loop never ends a word on a
          // joiner.
          end += 2;
        } else {
          break;
        }
      }
    }
    // The position is moved before the pre-check, so a word that is skipped is not found again.
    parser_->setPosition(end);
    word.assign(text.substr(start, end - start));
    if (onPreCheckIgnore && onPreCheckIgnore(word)) {
      i = end;
      continue;
    }
    return true;
  }
}

} // namespace vlm
