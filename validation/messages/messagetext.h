// Texts made from validator messages: the export for the clipboard, the message view's details,
// the placeholder texts, and the comparisons behind sorting the results list.
#pragma once

#include "foundation/strstorew.h"

#include <string>
#include <string_view>
#include <vector>

class msginfoclass;
class ValidatorMessages;

namespace vlm {
class EditDocument;
} // namespace vlm

// index >= 0: "index+1. " + type name, else the type name alone; then " in line N" and
// " at character N" when positive, ": " and the text; ends with "\n\n" ("\n" for a negative
// index). Appended to text.
void FormatMessage(const msginfoclass &message, StrStoreW &text, int index);

// The export of every message: pieces split into lines at LF, lines joined with CR LF.
// documentName is the name shown in the header (without quotes).
std::u16string BuildMessageExport(const ValidatorMessages &list, std::u16string_view documentName);
// One message without number, lines joined with CR LF.
std::u16string BuildSingleMessageExport(const msginfoclass &message);

// The lines the message view shows for a message. showAll adds every other message of the same
// line (prefixed "(Styles) " or "(Accessibility) " by category), each followed by "---", and a
// count line.
std::vector<std::u16string> MessageDetailLines(const ValidatorMessages &list, const msginfoclass &message,
                                               bool showAll);
// Replaces the message view's text: the first line (when not empty) and "---".
void ShowMessageViewText(vlm::EditDocument &view, std::u16string_view text);
void ShowMessageDetails(vlm::EditDocument &view, const ValidatorMessages &list, const msginfoclass &message,
                        bool showAll);

// Placeholder texts of the results panels: kind 1 messages, 2 links, 3 structure; else empty.
const char16_t *GetValidateFirstText(int kind);

// Sorting ranks: "Error" 1, "Warning" 2, "Message" 3, "Comment" 4 (any case), else -1.
int MessageTypeRank(std::u16string_view typeName);
// Line sub-items compared as numbers, an empty line counting as 999999999.
int CompareMessageLines(std::u16string_view a, std::u16string_view b);

// Sort-state bits of a document's results list.
enum MessageSortBits : unsigned {
  kSortAscending = 1,
  kSortByType = 2,
  kSortOn = 4,
  kSortByLine = 8,
  kSortByText = 0x10,
};
// The new sort state after a click on a column (0 type, 1 line, 2 text).
unsigned SortStateAfterColumnClick(unsigned state, int column);
// One row as the results list shows it: caption (type name), line text, message text.
struct MessageRow {
  std::u16string_view type, line, text;
};
// Compares two rows under a sort state; 0 without a sort key.
int CompareMessageItems(const MessageRow &a, const MessageRow &b, unsigned state);

// Puts the export on the clipboard: flags 1 required, 2 does nothing more; 8 the selected
// message only (when it is still in the list), else every message. Returns the text put there
// (empty when nothing was).
std::u16string ExportMessages(const ValidatorMessages &list, const msginfoclass *selected,
                              std::u16string_view documentName, unsigned flags);
