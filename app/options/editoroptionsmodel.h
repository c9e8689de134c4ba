// The working state of the editor options dialog, without widgets: copies of the editor settings,
// the interface option words, the tip flags, the maximum line length and the results font, the
// bit edits of the check boxes, and the reading of the fields on OK.
#pragma once

#include "app/filetypes/parserclass.h"
#include "app/options/editoroptionstables.h"
#include "app/settings/prgconfigclass.h"
#include "foundation/strstorew.h"

#include <cstdint>
#include <string>
#include <string_view>

class QWidget;
class interfaceclass;

// Prepared-pages bits: set once, never cleared while the dialog exists.
inline constexpr uint8_t kPreparedFileTypes = 0x1;
inline constexpr uint8_t kPreparedPreview = 0x2;

// The fields' contents as OK reads them.
struct EditFieldTexts {
  std::u16string rightMargin, tabWidth, indentWidth, focusTime, maxLineLength;
  std::u16string noExtensionType;   // the combo's text; "Unrecognized" finds no type
  std::u16string defaultExtension;
  std::u16string resultsFontName;
  int saveFileFormatItem = -1;      // -1: no item selected
  int docChangeItem = -1;
};

class EditorOptionsModel {
public:
  uint8_t preparedPages = 0;
  int32_t openOnFileTypes = 0;  // 1: select File Types at the next show (then -1)
  prgconfigclass editor;
  uint32_t flags40 = 0, flags2V45 = 0, flags3 = 0, flags4 = 0, flags5 = 0;
  uint32_t tipFlags = 0;
  int32_t maxLineLength = 0;
  StrStoreW resultsFontName;

  // Every show: the working copies from the program's settings, with the "Flags2V45" bits that
  // are stored cleared at every OK cleared.
  void load(const prgconfigclass &config, const interfaceclass &iface);

  uint32_t &word(OptionWord which);
  uint32_t word(OptionWord which) const { return const_cast<EditorOptionsModel *>(this)->word(which); }
  bool isSet(OptionWord which, uint32_t mask) const { return (word(which) & mask) != 0; }
  void setFlagBit(OptionWord which, uint32_t mask, bool on);

  // OK: the fields read into the working copies (a field that is not a number, or out of its
  // range, leaves the value), the maximum line length and results font stored directly, the
  // working copies written back, and with password security on the stored web passwords deleted.
  // Of the tip flags only the start-up tips bit is taken: notices answered meanwhile keep their
  // bits in the program's own word. fileTypes is null when the File Types page was never filled.
  void ReadEditFields(const EditFieldTexts &fields, prgconfigclass &config, interfaceclass &iface,
                      FileTypeList *fileTypes, QWidget *owner);
};

// A decimal integer (blanks around it allowed); false for anything else.
bool parseDecimal(const std::u16string &text, int32_t &value);

// The preview's message-line colours over the whole line: a line containing " line" whose letters
// contain, ignoring case, "errorline" (white on maroon), else "warningline" (black on yellow),
// else "messageline" (white on navy). False (syntax colours kept) for any other line.
bool previewLineColors(std::u16string_view line, int &background, int &text);
