// The processing tools' text transforms: each changes only the spans it is about and leaves
// every other character of the text as it was.
#pragma once

#include <cstdint>
#include <string>

namespace vlmengine {

// Tag names, attribute names and keyword attribute values (align="Center", type="TEXT" of an
// input, ...) to lower or upper case. URLs, ids, classes, text, comments, script and style
// content, declarations and server blocks stay as they are.
std::u16string changeTagCase(const std::u16string& text, bool upper);

// Tags, comments, declarations, server blocks and script and style elements removed, character
// references decoded; the line breaks inside removed parts are kept, so lines stay where they were.
std::u16string extractText(const std::u16string& text);

// Unquoted attribute values put in double quotes (single quotes when the value holds a double
// quote); count receives the number of values quoted.
std::u16string quoteAttributeValues(const std::u16string& text, int32_t& count);

struct TemplateFields {
  std::u16string date, time, fileName;
};
// The template with {{content}} (the page's body content, else the whole page), {{title}} (the
// title element's content), {{date}}, {{time}} and {{filename}} filled in.
std::u16string applyTemplate(const std::u16string& page, const std::u16string& templateText,
                             const TemplateFields& fields);

// Decodes the character references of a text ("&amp;", "&#233;", "&#x2014;"); unknown ones stay.
std::u16string decodeReferences(const std::u16string& text);

// Line breaks (CR LF, LF, lone CR) of a file's bytes to `lineBreak`. UTF-16 files (by their
// byte-order mark) are converted in 16-bit units.
std::string convertLineBreaks(const std::string& bytes, const std::string& lineBreak);

}  // namespace vlmengine
