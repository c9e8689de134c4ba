// Persisted editor options: the option word, printing flags, margins, line breaks on save,
// reaction to changes on disk, tab and indent widths, font and colours.
#pragma once

#include "foundation/strstorew.h"

#include <QFont>

#include <cstdint>

class prgconfigclass {
public:
  prgconfigclass();
  // Copies every field (the options dialog works on a copy and commits on OK).
  void copyFrom(const prgconfigclass& other);

  uint32_t Flags40 = 0x3FF003FD;
  uint32_t PrintFlags = 0xFFFF;
  int32_t RightMargin = 80;
  int32_t SaveFileFormat = 1;   // line breaks when saving: 1 CR LF, 2 LF, 3 CR
  int32_t DocChangeAction = 1;  // document changed on disk: 1 ask, 2 reload, 3 ignore
  int32_t EditorFocusTime = 500;  // milliseconds a flashed line stays marked
  StrStoreW DefaultFileExtension{u"html"};
  int32_t TabWidth = 4;
  int32_t IndentWidth = 1;
  QFont editorFont;
  uint32_t EditorBackgroundColor = 0xFFFFFF;  // colours are 0x00BBGGRR
  uint32_t EditorFontColor = 0x800000;
  uint32_t EditorLineNumberColor = 0x000000;
  uint32_t EditorSelectedLineBgColor = 0xCEFFFC;
  uint32_t EditorFocusLineBgColor = 0x008000;
  StrStoreW NoExtensionFileTypeID;
};

// "Consolas" when that font is installed, else "Courier New".
QString defaultEditorFontName();
// The font style word of the settings: bold 0x1, italic 0x2, underline 0x4, strike-out 0x8.
int fontStyleOf(const QFont& font);
void applyFontStyle(QFont& font, int style);
