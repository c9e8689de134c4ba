// Command-line pre-scan.
#include "app/core/scancommandline.h"

namespace {
const char16_t* const kLeadingOptions[] = {u"inifile", u"msgwindow", u""};
const char16_t* const kQuietWords[] = {u"-b", u"-b0", u"-b1", u"-b2", u"-b3", u"-b4", u"-b5", u"-b6", u"-b7", u"-b8", u"-b9"};
} // namespace

void scanCommandLine(CommandLineScan scan)
{
  StrStoreW& line = scan.line;
  if (line.isEmpty())
    return;
  bool quiet = false;
  // "-quietstart" is taken off the line before the leading options are read, so it never reaches
  // the queued command line; on its own it sets quiet, and the "-b" words are then not looked for.
  if (containsWord(line.getBuffer(), u"-quietstart")) {
    line.removeCommandLineOption(u"-quietstart", 1);
    quiet = true;
  }
  StrStoreW name, value;
  // Options are taken off the front for as long as the call gives 1; a repeated "msgwindow"
  // overwrites the earlier value, so the last one given counts.
  while (line.takeCommandLineOption(name, value, kLeadingOptions, 1) == 1) {
    // "-inifile" is read from the process's own arguments when the folders are worked out.
    if (StrStoreW::isEqualNoCase(name, StrStoreW(u"msgwindow"))) {
      if (!scan.messageWindowName)
        scan.messageWindowName = std::make_unique<StrStoreW>();
      scan.messageWindowName->setString(value);
    }
  }
  if (!quiet && !line.isEmpty())
    for (const char16_t* word : kQuietWords)
      if (containsWord(line.getBuffer(), word)) {
        quiet = true;
        break;
      }
  if (quiet)
    scan.runFlags |= 0x40;
  // Trimmed first, so a line left with only spaces after the options were taken off counts as no
  // command line.
  line.trim();
  if (!line.isEmpty())
    scan.hasCommandLine = 1;
}
