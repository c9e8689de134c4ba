// The printer-settings text gives back exactly what was written.
#include "app/core/printersettings.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// Round-trips three settings objects through toText and fromText: the defaults, one whose texts
// hold a lone CR, CRLF, LF and backslashes (one of them at the very end), and one whose margins
// need every digit of a double and whose paper name holds a character outside the Basic
// Multilingual Plane.
TEST(PrinterSettingsText, EveryValueRoundTrips)
{
  PrinterSettings lineBreaks;
  lineBreaks.headerTemplate = u"lone\rCR";
  lineBreaks.footerTemplate = u"two\r\nlines\nand\\r a backslash \\";
  lineBreaks.printerName = u"\\\\server\\queue";
  PrinterSettings precise;
  precise.units = 0;
  precise.marginLeft = 12.3456789;
  precise.marginTop = 0.1 + 0.2;  // no short decimal
  precise.marginRight = 999.999999999;
  precise.marginBottom = 1e-9;
  precise.orientation = 1;
  precise.paperName = u"A4 \u00E9 = \U0001F600";
  for (const PrinterSettings& written : {PrinterSettings(), lineBreaks, precise}) {
    const std::u16string text = written.toText();
    PrinterSettings read;
    // Starts from a value that the written text must overwrite, so a field that fromText skipped
    // would show up as a mismatch instead of passing by chance.
    read.footerTemplate = u"not read";
    // On a failed parse the message shows the text that was written.
    ASSERT_TRUE(PrinterSettings::fromText(text, read)) << QString::fromStdU16String(text).toStdString();
    EXPECT_EQ(read, written);
  }
}

// Text with single backslashes that form no escape must read back unchanged, so "\p" and "\f" here
// each stay two characters.
TEST(PrinterSettingsText, OlderTextsWithPlainBackslashesStillRead)
{
  PrinterSettings read;
  ASSERT_TRUE(PrinterSettings::fromText(u"Header=C:\\path\\file [Page]\nMarginLeft=0.75\n", read));
  EXPECT_EQ(read.headerTemplate, u"C:\\path\\file [Page]");
  EXPECT_EQ(read.marginLeft, 0.75);
}

} // namespace
