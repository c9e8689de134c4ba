// Message bookmarks (marker set 0, named "mark" + number, the message as data) and line
// highlights (marker set 1, named "line" + zero-based line, the highlight kind as data) of an
// editor document.
#pragma once

#include <cstdint>
#include <string>

namespace vlm {
class EditDocument;
} // namespace vlm

class msginfoclass;

// Highlight kinds of a line.
enum LineHighlightKind : int {
  kHighlightNone = 0,
  kHighlightError = 1,
  kHighlightWarning = 2,
  kHighlightMessage = 3,
};

// Editor option bits ("Flags40") that switch the line highlights on.
inline constexpr uint32_t kHighlightMessageLines = 0x20000000;
inline constexpr uint32_t kHighlightErrorLines = 0x1000000;
inline constexpr uint32_t kHighlightWarningLines = 0x2000000;
inline constexpr uint32_t kHighlightPlainMessageLines = 0x100000;

std::u16string MessageBookmarkName(int bookmark);
std::u16string LineHighlightName(int line);

// The 1-based line of bookmark "mark" + number; -1 when it does not exist. flags 1 deletes it.
int GetMarkerLine(vlm::EditDocument *document, int bookmark, unsigned flags);
// The UTF-16 offset of a message's bookmark; -1 when it has none or it is gone.
int GetMarkerOffset(vlm::EditDocument *document, int bookmark);

// The highlight kind of a zero-based line, 0 when none.
int GetLineHighlight(vlm::EditDocument *document, int line);
// Replaces the line's highlight marker by one with this kind: 1 done, 0 failed.
int SetLineHighlight(vlm::EditDocument *document, int line, int kind);
void ClearLineHighlights(vlm::EditDocument *document);
// Adds a highlight marker to a line that has none (the set being rebuilt in line order, so no
// lookup by name is needed): 1 done, 0 failed.
int AddLineHighlight(vlm::EditDocument *document, int line, int kind);

// The offset a message's position maps to: the start of its 1-based line plus character - 1
// (when positive), never past the end of that line; -1 when the line is not in the document.
int MessageLineOffset(const vlm::EditDocument *document, int line, int character);
