// The editor options dialog as data: its page tree, the check boxes with the option bit each
// one edits, and the two radio groups with their item-to-value mappings. The form is built from
// these tables and the tests read the same rows.
#pragma once

#include <cstdint>
#include <span>

// The option words the dialog edits.
enum class OptionWord {
  Editor,     // prgconfigclass::Flags40, the editor settings' word
  Flags40,    // interfaceclass words
  Flags2V45,
  Flags3,
  Flags4,
  Flags5,
  TipFlags,
};

// Pages of the dialog's stack, in stack order.
enum class OptionsPage {
  Blank,
  FontsAndColors,
  Html,
  LineHighlighting,
  OtherEditor,
  Spelling,
  FileAssociations,
  FileOptions,
  FileTypes,
  InternetExplorer,
  Miscellaneous,
  Results,
  Startup,
};
inline constexpr int kOptionsPageCount = 13;

struct OptionsTreeRow {
  const char16_t *node;
  const char16_t *parent;  // null: a top-level node
  OptionsPage page;
  const char16_t *fixedHeader;  // null: the node's path
  const char16_t *helpTopic;
};
std::span<const OptionsTreeRow> optionsTreeRows();
// The row of a node caption (matched exactly); null when none.
const OptionsTreeRow *findOptionsTreeRow(const char16_t *node);
// The help topic of the page shown ("editor_options.htm" for the blank page).
const char16_t *optionsPageHelpTopic(OptionsPage page);

struct OptionsCheckBoxRow {
  OptionsPage page;
  const char *control;  // the object name of the check box
  const char16_t *caption;
  OptionWord word;
  uint32_t mask;
};
std::span<const OptionsCheckBoxRow> optionsCheckBoxRows();
const OptionsCheckBoxRow *findOptionsCheckBox(const char *control);

// A radio group: item i stands for values[i].
struct OptionsRadioMapping {
  const char16_t *title;
  const char16_t *items[3];
  int32_t values[3];
};
const OptionsRadioMapping &saveFileFormatMapping();
const OptionsRadioMapping &docChangeActionMapping();
// The item of a value; -1 for a value outside the mapping.
int radioItemOfValue(const OptionsRadioMapping &mapping, int32_t value);

// Bits the dialog reads or changes beyond its check boxes.
inline constexpr uint32_t kFlags2TransientBits = 0x1000 | 0x40;  // stored cleared at every OK
inline constexpr uint32_t kFlags3LiveSpelling = 0x80;
inline constexpr uint32_t kFlags3PasswordSecurity = 0x40;
inline constexpr uint32_t kFlags4HighlightCurrentLine = 0x100000;
inline constexpr uint32_t kFlags4HighlightFocusLine = 0x400000;
inline constexpr uint32_t kTipStartupTips = 0x2;          // the one tip bit the dialog edits
inline constexpr uint32_t kTipFontColorNotice = 0x80000;
