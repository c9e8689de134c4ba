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
