// The parts of a document the smart spell check reads.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Ranges [begin, end) of the text to check. HTML-like documents: the text content and the values
// of alt, title and summary attributes; tags, comments, declarations, script and style elements
// and server blocks (<?...?>, <%...%>) are skipped. Other documents: the whole text.
std::vector<std::pair<size_t, size_t>> SmartCheckRanges(const std::u16string &text, bool htmlLike);

// The last script or style tag of a line: 1 when it opens the element (its name, lower case, in
// element), -1 when it closes one, 0 when the line has none. Tells whether lines that follow are
// still inside a script or style element.
int LastRawElementTag(const std::u16string &line, std::string &element);
