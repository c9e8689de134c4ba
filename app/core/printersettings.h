// The printer settings the program keeps between runs, stored as one text value of the settings
// store: "Name=Value" lines (a backslash, CR and LF inside a value written as "\\", "\r" and
// "\n"; numbers as the shortest text that reads back the same). Printing applies them to the Qt
// printer it creates.
#pragma once

#include <string>
#include <string_view>

struct PrinterSettings {
  int units = 1;  // 1 inches, 0 millimetres (margins are in these units)
  double marginLeft = 0.5, marginTop = 0.5, marginRight = 0.5, marginBottom = 0.5;
  int orientation = 0;  // 0 portrait, 1 landscape
  std::u16string printerName;  // empty: the default printer
  std::u16string paperName;    // empty: the printer's default paper
  std::u16string headerTemplate;
  std::u16string footerTemplate = u"Page [Page] of [PagesCount] - [Title]";

  std::u16string toText() const;
  // Reads a text made by toText, which gives back exactly what was written; false (out
  // unchanged) for any line it does not understand.
  static bool fromText(std::u16string_view text, PrinterSettings& out);

  bool operator==(const PrinterSettings&) const = default;
};
