// The long-line notice of the idle call.
#include "mainwindow/panes/longlinenotice.h"

#include "app/core/prgclass.h"
#include "app/dialogs/tipform.h"
#include "app/settings/interfaceclass.h"
#include "validation/documents/documentservices.h"
#include "validation/documents/fileinfoclass.h"

namespace {

// to_string yields only ASCII digits and a minus sign, so widening each char gives the same text
// in UTF-16.
std::u16string decimal(int value)
{
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

} // namespace

std::u16string LongLineNoticeText(const std::u16string &quotedName, int maximum, int line, int length)
{
  return u"*** IMPORTANT! ***\n\nThe current document (" + quotedName +
         u") contains line lengths that exceed the maximum line length that the syntax highlighter parses.\n\n"
         u"This may result in problems with syntax highlighting and spell checking with lines that exceed the "
         u"maximum parse length.\n\nThe current setting is " +
         decimal(maximum) + u" characters and this document contains at least one line (line #" + decimal(line) +
         u") that is " + decimal(length) +
         u" characters.\n\nAny text on a line after the limit will appear as black text and will not be syntax "
         u"highlighted.\n\nTo increase or change the maximum line length to parse, please see the 'Editor->Other "
         u"Editor' options page in the Editor Options.\n\nNOTE: This limit exists to increase editor performance.";
}

// Nothing is shown when the tip's bit is clear in TipFlags. The text appears only when
// HasOverlongLines finds an overlong line and reports computed as 1, meaning the answer was worked
// out on this call. ShowOneTimeTip receives the address of TipFlags together with the bit.
void ShowLongLineNotice(fileinfoclass *document)
{
  if (!document || !prg || !prg->interfaceSettings || !(prg->interfaceSettings->TipFlags & TIP_LONG_LINES))
    return;
  int computed = 0, longest = 0, line = 0;
  if (!document->HasOverlongLines(computed, longest, line) || computed != 1)
    return;
  StrStoreW quoted;
  const std::u16string text = LongLineNoticeText(document->GetQuotedName(quoted, 1).toU16String(),
                                                 documentServices().maxLineLengthToParse(), line, longest);
  ShowOneTimeTip(nullptr, text.c_str(), &prg->interfaceSettings->TipFlags, 0, TIP_LONG_LINES);
}
