// The rows of the editor options dialog's tree, check boxes and radio groups.
#include "app/options/editoroptionstables.h"

#include <cstring>
#include <string_view>

namespace {

using P = OptionsPage;
using W = OptionWord;

// Rows are kept in display order, and a row's parent holds the caption of an earlier top-level
// row. Both "Editor" and "Files" show the Blank page, but only the "Editor" row has a fixed
// header. Because lookups by page take the first match, the Blank page's help topic comes from the
// "Editor" row.
const OptionsTreeRow kTree[] = {
  {u"Editor", nullptr, P::Blank, u"Please select an options page", u"editor_options.htm"},
  {u"Fonts and Colors", u"Editor", P::FontsAndColors, nullptr, u"editor_fonts_and_colors_node.htm"},
  {u"HTML/Autotype", u"Editor", P::Html, nullptr, u"editor_html_node.htm"},
  {u"Line Highlighting", u"Editor", P::LineHighlighting, nullptr, u"editor_line_highlighting_node.htm"},
  {u"Other Editor", u"Editor", P::OtherEditor, nullptr, u"editor_other_editor_node.htm"},
  {u"Spell Checking", u"Editor", P::Spelling, nullptr, u"editor_spelling_node.htm"},
  {u"Files", nullptr, P::Blank, nullptr, u"editor_options.htm"},
  {u"File Associations", u"Files", P::FileAssociations, nullptr, u"editor_file_associations_node.htm"},
  {u"File Options", u"Files", P::FileOptions, nullptr, u"editor_file_options_node.htm"},
  {u"File Types", u"Files", P::FileTypes, nullptr, u"editor_file_types_node.htm"},
  {u"Internet Explorer", nullptr, P::InternetExplorer, nullptr, u"editor_ie_node.htm"},
  {u"Miscellaneous", nullptr, P::Miscellaneous, nullptr, u"editor_miscellaneous_node.htm"},
  {u"Results Window", nullptr, P::Results, nullptr, u"editor_results_window_node.htm"},
  {u"Startup", nullptr, P::Startup, nullptr, u"editor_startup_node.htm"},
};

// Each row ties a check box's object name to the page it sits on, the option word it edits, and
// the bit within that word. A bit is only identified by the word and mask together. For example,
// mask 0x4000000 is used by Flags3 (UseStrongAndEm), Flags4 (SmartIndent) and Flags40
// (BackUnindents). So the mask alone must never be used to pick the row.
const OptionsCheckBoxRow kCheckBoxes[] = {
  {P::Html, "InsertHTMLUppercase",
   u"&Insert HTML tags in uppercase (may not change case in XHTML documents) (default: unchecked)", W::Editor, 0x400},
  {P::Html, "EndTagCompletionCheckBox",
   u"Auto-&type end tags (example: automatically type \"</p>\" when \"<p>\" is typed) (default: unchecked)",
   W::Flags3, 0x400},
  {P::Html, "UseStrongAndEmCheckBox",
   u"&Use Ctrl+B for <strong> (instead of <b>) and Ctrl+I for <em> (instead of <i>) (default: checked)", W::Flags3,
   0x4000000},
  {P::Html, "EndTagCompletion2CheckBox",
   u"Auto-&complete end tags (example: automatically type \"p>\" when \"</\" is typed) (default: checked)",
   W::Flags4, 0x10000000},
  {P::LineHighlighting, "HighlightCurrentLineCheckBox",
   u"C&urrent line - highlight line that cursor is on (default: checked)", W::Flags4, kFlags4HighlightCurrentLine},
  {P::LineHighlighting, "HighlightFocusLineCheckBox",
   u"F&ocus line - highlight line that cursor is moving to (makes the line easier to find) (default: checked)",
   W::Flags4, kFlags4HighlightFocusLine},
  {P::LineHighlighting, "HighlightErrorLinesCheckBox", u"&Error lines in maroon (default: checked)", W::Editor,
   0x1000000},
  {P::LineHighlighting, "HighlightWarningLinesCheckBox", u"&Warnings lines in yellow (default: checked)", W::Editor,
   0x2000000},
  {P::LineHighlighting, "HighlightMessageLinesCheckBox",
   u"&Message (not errors or warnings) lines in blue (default: checked)", W::Editor, 0x100000},
  {P::OtherEditor, "AutoIndentCheckBox",
   u"&Auto Indent - ENTER puts cursor under first non-whitespace char in previous line (default: checked)",
   W::Flags40, 0x800000},
  {P::OtherEditor, "SmartIndentCheckBox",
   u"&Smart Indent/Unindent - consider previous lines when indenting or unindenting (default: checked)", W::Flags4,
   0x4000000},
  {P::OtherEditor, "BackUnindentsCheckBox",
   u"&Back Unindents - BACKSPACE aligns the cursor to the previous indentation level (default: checked)",
   W::Flags40, 0x4000000},
  {P::OtherEditor, "UseTabCharacterCheckBox",
   u"&Use Tab Character - TAB uses the actual tab character instead of spaces (default: checked)", W::Flags40,
   0x20000000},
  {P::OtherEditor, "LeaveTrailingSpacesCheckBox",
   u"L&eave Trailing Spaces - ENTER keeps whitespace at the end of the line (default: checked)", W::Flags3, 0x1},
  {P::OtherEditor, "CursorBountToCharsCheckBox",
   u"Cursor B&ound to Chars - cursor passes through tabs and can't go past end of line (default: checked)",
   W::Flags40, 0x20000},
  {P::OtherEditor, "WrapAtMarginCheckBox",
   u"&Wrap at Margin - if word wrap is on, wrap at the right margin (default: unchecked)", W::Flags40, 0x200000},
  {P::Spelling, "LiveSpellingCheckBox",
   u"&Live Spelling - underline misspelled words with a squiggly red line (default: checked)", W::Flags3,
   kFlags3LiveSpelling},
  {P::FileOptions, "AutoSaveBeforeViewingCheckBox",
   u"&Save documents (don't ask to save) before viewing them with an external viewer (default: unchecked)",
   W::Editor, 0x800},
  {P::FileOptions, "AutoValidateWhenOpenedCheckBox",
   u"&Validate documents when opened (recognized document types only) (default: unchecked)", W::Flags2V45, 0x2},
  {P::FileOptions, "AutoValidateOnReload", u"&Revalidate documents when they're reloaded (default: checked)",
   W::Flags2V45, 0x20000000},
  {P::Miscellaneous, "EnablePasswordSecurityCheckBox",
   u"Enable &password security (don't store passwords) (default: checked)", W::Flags3, kFlags3PasswordSecurity},
  {P::Results, "SortByTypeCheckBox",
   u"So&rt messages in the Messages tab by message type (default: unchecked)", W::Flags2V45, 0x20},
  {P::Results, "AutoJumpCheckBox",
   u"Automatically &jump to the first error or warning message after validating (default: checked)", W::Flags2V45,
   0x2000000},
  {P::Startup, "OpenLastCheckBox", u"Re&open documents that were open at the last shutdown (default: checked)",
   W::Editor, 0x400000},
  {P::Startup, "NewVersionCheckBox", u"&Periodically ask to check for a new version (default: checked)", W::Editor,
   0x8000000},
  {P::Startup, "NewInstanceQueryCheckBox",
   u"&If an instance of VLM is already running then ask to run a separate instance (default: checked)",
   W::Flags2V45, 0x10000000},
  {P::Startup, "SplashScreenCheckBox",
   u"Show &splash/status window (disabling may slightly decrease startup time) (default: checked)", W::Flags5,
   0x100},
  {P::Startup, "StartUpTipsCheckBox", u"Show startup &tips (default: checked)", W::TipFlags, kTipStartupTips},
};

// The values are not in item order. Item 0 stands for 1, item 1 for 3 and item 2 for 2. So
// radioItemOfValue with 3 gives item 1 (Macintosh), and the value cannot be worked out as item +
// 1.
const OptionsRadioMapping kSaveFileFormat = {
  u"Save File Format (default: DOS/Windows)",
  {u"&DOS/Windows (CR/LF)", u"&Macintosh (CR)", u"UNI&X (LF)"},
  {1, 3, 2},
};

// Here the values follow item order, so value v maps to item v - 1. A stored 0 or 4 matches no
// item and gives -1.
const OptionsRadioMapping kDocChangeAction = {
  u"If the Document Being Edited Changes on Disk (default: Prompt)",
  {u"&Prompt to reload from disk", u"&Automatically reload from disk without prompting",
   u"Do not prompt and do &not reload from disk"},
  {1, 2, 3},
};

} // namespace

// The span covers the static array, so it stays valid for the whole run.
std::span<const OptionsTreeRow> optionsTreeRows() { return kTree; }

const OptionsTreeRow *findOptionsTreeRow(const char16_t *node)
{
  // A null caption is turned away here, before it can reach the u16string_view comparison.
  if (!node)
    return nullptr;
  // The comparison is exact and case-sensitive, and the first matching row wins. For example,
  // u"Files" gives the top-level Files row, not one of its children.
  for (const OptionsTreeRow &row : kTree)
    if (std::u16string_view(row.node) == node)
      return &row;
  return nullptr;
}

const char16_t *optionsPageHelpTopic(OptionsPage page)
{
  // Every enumerator of OptionsPage has at least one row. Blank has two, and the "Editor" row
  // comes first.
  for (const OptionsTreeRow &row : kTree)
    if (row.page == page)
      return row.helpTopic;
  // This fallback is reached only by a page value outside the listed enumerators.
  return u"editor_options.htm";
}

std::span<const OptionsCheckBoxRow> optionsCheckBoxRows() { return kCheckBoxes; }

// Names are matched exactly as they stand in the table. "AutoValidateOnReload" has no "CheckBox"
// suffix, so a search for "AutoValidateOnReloadCheckBox" gives null.
const OptionsCheckBoxRow *findOptionsCheckBox(const char *control)
{
  // A null control matches no row, so the loop ends with null without calling strcmp on it.
  for (const OptionsCheckBoxRow &row : kCheckBoxes)
    if (control && std::strcmp(row.control, control) == 0)
      return &row;
  return nullptr;
}

// Both return references to the static mappings. Callers share them and must not keep copies that
// they expect to stay in step.
const OptionsRadioMapping &saveFileFormatMapping() { return kSaveFileFormat; }
const OptionsRadioMapping &docChangeActionMapping() { return kDocChangeAction; }

// This gives the index of the first value equal to value. An unknown stored value gives -1, so the
// caller has to decide which radio item, if any, to check.
int radioItemOfValue(const OptionsRadioMapping &mapping, int32_t value)
{
  // The bound of 3 matches the fixed size of values[] and items[].
  for (int i = 0; i < 3; ++i)
    if (mapping.values[i] == value)
      return i;
  return -1;
}
