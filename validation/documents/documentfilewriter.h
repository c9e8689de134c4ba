// Writing an editor document's text to a file: encoded in a code page, with the chosen line
// break and byte-order mark, through a temporary file renamed over the target only when every
// byte was written and flushed (a short write, a full disk or a size limit leaves the old file).
#pragma once

#include <string>

namespace vlm {
class EditDocument;
enum class LineBreakStyle;
} // namespace vlm

// The bytes of the document's text as they go to the file. Code page 0 is UTF-8 here. False with
// error when the code page cannot be encoded.
bool encodeEditDocument(const vlm::EditDocument &document, int codePage, bool bom, vlm::LineBreakStyle lineBreak,
                        std::string &bytes, std::u16string &error);

// Encodes and writes; false with error naming the file and the failing step.
bool writeEditDocument(const vlm::EditDocument &document, const std::u16string &path, int codePage, bool bom,
                       vlm::LineBreakStyle lineBreak, std::u16string &error);
