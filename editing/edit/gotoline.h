// Go to Line: what the two fields of the dialog ask for, worked out as a caret offset.
#pragma once

#include <optional>
#include <string>

namespace vlm {
class EditDocument;
} // namespace vlm

struct GoToLineTarget {
  std::optional<int> offset;   // UTF-16 offset for the caret; none when nothing valid was asked
  bool invalidLine = false;    // the line field held no number from 1 to the line count
  bool invalidChar = false;    // the character field held no number of 1 or more
};

// line and character are the fields' texts (empty: not given); caretLine is the caret's 0-based
// line, used for a character position when no valid line was given. A character beyond the
// line's end goes one past its last character.
GoToLineTarget ResolveGoToLine(const vlm::EditDocument &document, std::u16string_view line,
                               std::u16string_view character, int caretLine);
