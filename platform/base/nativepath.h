// File names between the program's UTF-16 text and the operating system's bytes.
// A native name is any byte string; bytes that are not UTF-8 travel inside the program as lone
// surrogates U+DC80..U+DCFF (the surrogate-escape convention), so every name read from the system
// converts back to the very same bytes and names the same file.
#pragma once

#include <string>
#include <string_view>

namespace vlm {

// UTF-16 text of native name bytes; never fails and loses nothing.
std::u16string pathFromNative(std::string_view bytes);

// Native bytes of a UTF-16 name. False when the name holds a character that no file name can
// carry (a NUL, or a lone surrogate other than an escaped byte); out is then empty.
bool toNativePath(std::u16string_view path, std::string &out);

// Native bytes of a UTF-16 name; empty when the name cannot be carried (see toNativePath).
std::string nativePath(std::u16string_view path);

} // namespace vlm
