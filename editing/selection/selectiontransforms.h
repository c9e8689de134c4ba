// The commands on selected text as plain transforms: the selected text in (lines joined with
// CR LF, as the edit layer hands it out), the text to put in its place, a count and the status
// message out. The main form's handlers take the view's selection and put the result back.
#pragma once

#include <string>
#include <string_view>

enum class SelectionTransform {
  Capitalize,
  Lowercase,
  Uppercase,
  InvertCase,
  RemoveAllBlankLines,
  RemoveDoubleLineBreaks,
  RemoveDuplicateLines,
  RemoveExtraBlankLines,
  JoinLines,
  RemoveTags,
  RemoveWhitespace,      // every white-space run, line breaks included
  ToReferences,
  ToEntities,
  ReferencesToChars,
};

struct SelectionResult {
  bool replace = false;  // false: the selection stays as it is
  std::u16string text;   // the replacement when replace is set
  int count = 0;
  std::u16string message;
};

// startsAtLineStart: the selection starts at a line's start, so line breaks it starts with end
// blank lines (Remove All Blank Lines removes them too).
SelectionResult TransformSelection(SelectionTransform kind, std::u16string_view selected,
                                   bool startsAtLineStart = true);

// Flags of SortSelectedLines.
inline constexpr unsigned kSortCaseSensitive = 0x1;  // ordinal; otherwise case folded
inline constexpr unsigned kSortDescending = 0x2;

// Modes of EncloseSelectedLines.
inline constexpr int kEncloseEachLine = 0;  // <name>line</name>
inline constexpr int kEndEachLine = 1;      // line<name> (line<name /> in XHTML)

// Every non-empty line (white space counts as content) enclosed in or ended by the element;
// empty lines stay; a final line break stays.
SelectionResult EncloseLines(std::u16string_view selected, std::u16string_view name, int mode, bool xhtml);
// The lines sorted; a final line break stays.
SelectionResult SortLines(std::u16string_view selected, unsigned flags);
// White space before each line's end within the selection; endsAtLineEnd: the selection ends at
// its last line's end, so that line's trailing white space goes too. Line breaks and blank lines
// stay.
SelectionResult RemoveWhitespaceAtLineEnds(std::u16string_view selected, bool endsAtLineEnd);

// The custom element name as it is used: trimmed; empty when it is no usable name (empty, or
// holding white space, "<", ">" or "/").
std::u16string EncloseElementName(std::u16string_view entered);
