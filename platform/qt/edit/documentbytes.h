// An edit document's whole text in the buffer's own bytes, for a reader that takes UTF-8 (the
// validator engine) and should not get a UTF-16 copy line by line.
#pragma once

#include <string_view>

namespace vlm {

class EditDocument;

// UTF-8, lines ending in CR LF, without a copy; valid until the next change of the text.
std::string_view DocumentUtf8(const EditDocument &document);

} // namespace vlm
