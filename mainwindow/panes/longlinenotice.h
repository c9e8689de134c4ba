// The one-time notice that a document holds lines longer than the syntax highlighter parses.
#pragma once

#include <string>

class fileinfoclass;

// The notice's text for a document (its quoted name), the maximum parsed length, and its longest
// line (1-based) with that line's length.
std::u16string LongLineNoticeText(const std::u16string &quotedName, int maximum, int line, int length);

// Shows the notice (no owner, "TipFlags" bit 0x400000) when the document's long-line check was
// just worked out afresh and found a line over the limit; a cached answer shows nothing.
void ShowLongLineNotice(fileinfoclass *document);
