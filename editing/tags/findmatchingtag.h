// Find Matching Tag over the lines of a text: from the tag at or before a caret to its matching
// end tag (forward) or start tag (backward), counting nested elements of the same name.
#pragma once

#include "editing/tags/tagscanner.h"

#include <string>

struct MatchingTag {
  bool found = false;   // false: status is a failure text
  std::u16string status;
  int line = -1;        // the first character of the matching tag's name
  int column = -1;
};

// caretLine and caretColumn are 0-based (UTF-16 units). The search for the end of a start tag
// begins at the tag's own "<", so a caret inside a quoted value, after the tag or on a later
// line of it finds the same ">".
MatchingTag FindMatchingTag(const TagLineSource &lines, int caretLine, int caretColumn);

// Tag names compare unit by unit without case.
bool sameTagName(std::u16string_view a, std::u16string_view b);
