// Small helpers shared by the edit layer's sources: typed Scintilla calls and the conversions
// between the UTF-16 text of the system and the UTF-8 buffer Scintilla keeps.
#pragma once

#include <Qsci/qsciscintillabase.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vlm::edit_detail {

// One Scintilla message with integer arguments (positions are byte positions of the UTF-8 buffer).
inline long scintillaCall(const QsciScintillaBase *w, unsigned msg, std::uintptr_t wp = 0, std::intptr_t lp = 0)
{
  return w->SendScintilla(msg, static_cast<unsigned long>(wp), static_cast<long>(lp));
}

// Appends text as UTF-8 to out with every line break (CR LF, lone CR, lone LF) written as CR LF.
// A lone surrogate becomes U+FFFD.
void appendUtf8CrLf(std::u16string_view text, std::string &out);

// Appends UTF-8 bytes that are known to be valid to out with every line break written as CR LF.
void appendUtf8NormalisedCrLf(std::string_view utf8, std::string &out);

// UTF-8 (valid, as Scintilla holds it) to UTF-16.
std::u16string utf8ToUtf16(std::string_view utf8);

// Number of UTF-16 units the valid UTF-8 text takes.
std::size_t utf16Length(std::string_view utf8);

// The UTF-16 unit next to a byte position of valid UTF-8 text, as a search of the UTF-16 text sees
// it: the last unit of the character before at, or the first of the character at (0 at either end
// of [begin, end)).
char16_t unitBefore(const unsigned char *p, long at, long begin);
char16_t unitAfter(const unsigned char *p, long at, long end);

} // namespace vlm::edit_detail
