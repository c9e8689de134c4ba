// UTF-8 at the operating-system boundary (file names, environment, store files) and UTF-16 inside.
#pragma once

#include <string>
#include <string_view>

namespace vlm {

// Ill-formed UTF-16 (lone surrogates) becomes U+FFFD.
std::string toUtf8(std::u16string_view text);
// Ill-formed UTF-8 becomes U+FFFD; validOut (when given) tells whether the bytes were well-formed.
std::u16string fromUtf8(std::string_view bytes, bool* validOut = nullptr);

// Case-insensitive equality of two texts, folding each UTF-16 unit to lower case.
bool equalsNoCase(std::u16string_view a, std::u16string_view b);
// Per-unit lower-case copy, the key under which case-insensitive names are looked up.
std::u16string lowerCaseKey(std::u16string_view text);

} // namespace vlm
