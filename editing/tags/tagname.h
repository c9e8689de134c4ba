// What a tag name is made of, shared by the tag scanner, Find Matching Tag, the automatic end
// tags and the dynamic help: HTML and XML names, custom elements ("my-basket") included.
#pragma once

#include <cstddef>
#include <string_view>

// A name starts with a letter, "_" or ":" (so "<-", "<." and "<1" in a script are no tags).
bool isTagNameStartChar(char16_t c);
// Later characters also take digits, "-" and ".".
bool isTagNameChar(char16_t c);
// One past the name that starts at start (start itself when no name starts there).
std::size_t tagNameEnd(std::u16string_view text, std::size_t start);
