// The numbered bookmarks of the editor popup (digits 0 to 9) and Open File on the selection.
#pragma once

#include <string>

namespace vlm {
class EditView;
} // namespace vlm

// Puts bookmark digit at the caret of view's document. True when the digit was in use (that
// mark was deleted first, so a digit names one place only).
bool SetBookmarkAtCaret(vlm::EditView &view, int digit);

// Moves the caret to bookmark digit; false when there is none.
bool GoToBookmark(vlm::EditView &view, int digit);

// The file Open File opens: the selection's first line, resolved against the path of the
// document (a file path; empty when the document has no file), or the text as selected when it
// cannot be resolved.
std::u16string OpenFileTarget(std::u16string_view selection, std::u16string_view documentPath);
