// Ready-made text into an edit view: a start and an end text around the caret or the selection,
// as one undo step, with optional upper-casing, line break, unindent and per-line texts. Every
// command that inserts fixed or generated text (the Tags menu, automatic end tags, the
// selection commands, the inserters) comes through InsertTextPair.
#pragma once

#include <string>
#include <string_view>

namespace vlm {
class EditView;
} // namespace vlm

// Flags of InsertTextPair (other bits are ignored).
inline constexpr unsigned kInsertLineBreak = 0x01;    // sedNewLine at the caret afterwards
inline constexpr unsigned kInsertKeepCase = 0x02;     // never upper-cased
inline constexpr unsigned kInsertUnindent = 0x04;     // sedBackspaceOrUnindent at the caret afterwards
inline constexpr unsigned kInsertBlankBefore = 0x80;  // a blank first when the caret follows no white space

// Modes of InsertTextWithKeys.
inline constexpr unsigned kKeysPlain = 0x01;        // passed by every caller; no effect
inline constexpr unsigned kKeysBlankBefore = 0x80;  // as kInsertBlankBefore

// Out bit of ReinsertSelectionLines: the per-line texts were applied (the text is not
// re-selected).
inline constexpr unsigned kReinsertedPerLine = 0x1;

// An inserter item's texts put around every line of a wrapped selection.
struct PerLineTexts {
  std::u16string prepend;  // "prependeachline"
  std::u16string append;   // "appendeachline"
  bool any() const { return !prepend.empty() || !append.empty(); }
};

enum class InsertResult {
  Done,
  ReadOnly,  // the view or its document refuses edits; nothing changed
  NoDocument,
};

// Inserts start and end around the caret or the selection of view. upperCaseOption is the
// editor option "insert HTML tags in uppercase"; perLine may be null. The caret ends right after
// the start text; a wrapped selection is re-inserted between the texts and selected again.
InsertResult InsertTextPair(vlm::EditView &view, std::u16string_view start, std::u16string_view end, unsigned flags,
                            const PerLineTexts *perLine, bool upperCaseOption);

// Inserts text at the caret, turning CR (a following LF skipped) into sedNewLine, TAB into
// sedTab and BS into sedBackspaceOrUnindent; a lone LF goes in as a character.
void InsertTextWithKeys(vlm::EditView &view, unsigned mode, std::u16string_view text);

// Puts a cut selection's text back at the caret: with per-line texts every line trimmed and put
// between them (kReinsertedPerLine returned), else the text as it is. Returns the out bits.
unsigned ReinsertSelectionLines(vlm::EditView &view, std::u16string_view text, const PerLineTexts *perLine);
// The same, every step on the view itself (ReinsertSelectionLines takes many lines through a
// small stand-in view and gives the same text).
unsigned ReinsertSelectionLinesStepwise(vlm::EditView &view, std::u16string_view text, const PerLineTexts *perLine);

// The text every unit of which is upper-cased (one UTF-16 unit to one).
std::u16string UpperCaseUnits(std::u16string_view text);
