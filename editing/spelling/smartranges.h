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

// Script and style sheet files hold words only in their comments and strings.
enum class CodeLanguage { Script, StyleSheet };

// Ranges [begin, end) of the comments and string literals of script or style sheet text (their
// contents, without the quotes and comment marks). startsInComment: the text starts inside a
// block comment opened before it.
std::vector<std::pair<size_t, size_t>> CodeCheckRanges(const std::u16string &text, CodeLanguage language,
                                                       bool startsInComment = false);

// The last block comment mark of a line: 1 when it opens a comment ("/*") that the line leaves
// open, -1 when it closes one ("*/"), 0 when the line has none.
int LastBlockCommentMark(const std::u16string &line);
