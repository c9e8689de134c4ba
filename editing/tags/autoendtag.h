// Automatic end tags over the lines of a text: the end tag of the nearest unclosed element
// before a caret (Insert Auto End Tag and Auto-complete end tags), and the end tag typed after a
// listed element's start tag (Auto-type end tags).
#pragma once

#include "editing/tags/autoclose.h"
#include "editing/tags/tagscanner.h"

#include <functional>
#include <string>
#include <string_view>

// Mode bit of AutoInsertEndTag: typed mode, the "</" is already in the text; only the name and
// ">" are inserted.
inline constexpr unsigned kAutoEndTagTyped = 0x1;

enum class AutoEndTagOutcome {
  Insert,         // text is the end tag to insert at the caret
  CaretInTag,     // menu mode with the caret inside a tag: refused
  TopOfDocument,  // no unclosed element before the caret that takes an end tag
};

struct AutoEndTag {
  AutoEndTagOutcome outcome = AutoEndTagOutcome::TopOfDocument;
  std::u16string text;
};

// The engine's answer whether an element takes an end tag: 0 no, negative no answer, else yes.
using EndTagQuestion = std::function<int(std::u16string_view name)>;

// From the caret (0-based line and column) back through the text. The scan begins on the
// character before the caret, at column 0 on the previous line's last character. In menu mode a
// caret inside a tag is refused unless the tag is a bare "</", which switches to typed mode.
AutoEndTag FindAutoEndTag(const TagLineSource &lines, int caretLine, int caretColumn, unsigned mode,
                          const EndTagQuestion &takesEndTag);

// The end tag to type after a ">" just typed: before is the line's text before that ">". Empty
// when the tag is no listed element's start tag (an end tag, "/>", "-->", a name followed by
// anything but white space). The name keeps its case.
std::u16string AutoTypeEndTag(std::u16string_view before, const AutoCloseElementList *list);
