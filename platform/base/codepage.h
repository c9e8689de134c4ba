// Conversion between UTF-16 text and the bytes of a Windows code page, with the behaviour the
// editor's file and string code was written against. Every byte <-> text conversion of the
// system goes through here.
//
// Code page numbers are Windows numbers: 0 the system ANSI code page (UTF-8 here), 1200 UTF-16LE,
// 1201 UTF-16BE, 65001 UTF-8, 65000 UTF-7, 1252 windows-1252, 932 Shift-JIS, 28591 ISO-8859-1...
// UTF-32 (12000, 12001) is not a valid code page, as on the original platform.
//
// Decoding: invalid UTF-8 becomes U+FFFD; the undefined bytes of windows-1252 (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become U+0081 etc., so every byte comes back on encoding. Code page 0 decodes UTF-8,
// but bytes that are not valid UTF-8 are decoded as windows-1252 instead, and the caller is told
// (decodedAs), so that a legacy document keeps 1252 and saves back byte-identical.
// Encoding: characters the code page cannot hold become "?" (never a best-fit look-alike);
// lone surrogates become U+FFFD in UTF-8 and "?" elsewhere.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vlm {

inline constexpr int kCodePageAnsi = 0;
inline constexpr int kCodePageUtf16LE = 1200;
inline constexpr int kCodePageUtf16BE = 1201;
inline constexpr int kCodePageWindows1252 = 1252;
inline constexpr int kCodePageUtf7 = 65000;
inline constexpr int kCodePageUtf8 = 65001;

// Replaces out with the text of count bytes in codePage. Every byte is decoded, NUL bytes
// included (they become U+0000). Returns false, with out emptied, when the code page cannot be
// decoded here (unknown, negative, UTF-32). decodedAs (optional) receives the code page actually
// used: codePage itself, except 1252 when code page 0 met bytes that are not valid UTF-8.
// replaced (optional) is set when bytes that are not valid in the code page were replaced
// (U+FFFD or the code page's substitute), so writing the text back cannot give them again.
bool decodeCodePage(const char *bytes, std::size_t count, int codePage, std::u16string &out,
                    int *decodedAs = nullptr, bool *replaced = nullptr);

// The same into a caller buffer of at least decodedCapacity(count, codePage) units, for large
// texts that should not be copied again; length receives the number of units written.
std::size_t decodedCapacity(std::size_t count, int codePage);
bool decodeCodePageInto(const char *bytes, std::size_t count, int codePage, char16_t *out,
                        std::size_t &length, int *decodedAs = nullptr, bool *replaced = nullptr);

// The 256 units of a single-byte code page (byte b decodes to table[b]), or null when the code
// page is not single-byte. replacedBytes (optional) receives the 256 flags of the bytes that have
// no character in the code page (they decode to a substitute).
const char16_t *singleByteTable(int codePage, const bool **replacedBytes = nullptr);

// Replaces out with count UTF-16 units of text in codePage, without a terminating NUL. Returns
// false, with out emptied, when the code page cannot be encoded here. usedDefaultChar (optional)
// is set when any character had to be replaced by "?" (or U+FFFD for a lone surrogate in UTF-8).
bool encodeCodePage(const char16_t *text, std::size_t count, int codePage, std::string &out,
                    bool *usedDefaultChar = nullptr);

inline bool decodeCodePage(std::string_view bytes, int codePage, std::u16string &out,
                           int *decodedAs = nullptr, bool *replaced = nullptr)
{
  return decodeCodePage(bytes.data(), bytes.size(), codePage, out, decodedAs, replaced);
}
inline bool encodeCodePage(std::u16string_view text, int codePage, std::string &out,
                           bool *usedDefaultChar = nullptr)
{
  return encodeCodePage(text.data(), text.size(), codePage, out, usedDefaultChar);
}

// True for the code pages that hold every character: 0 (written as UTF-8), UTF-8 and UTF-16.
bool holdsEveryCharacter(int codePage);

// The characters of text (code points) that codePage cannot hold: encoding would write each as
// "?". sample (optional) receives the first sampleMax different ones. 0 for code page 0 and the
// UTF code pages (which hold every character), and for a code page that cannot be encoded here.
std::size_t countUnencodable(std::u16string_view text, int codePage, std::u16string *sample = nullptr,
                             std::size_t sampleMax = 5);

// True when count bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool isValidUtf8(const char *bytes, std::size_t count);

// True when the code page can be decoded and encoded here (0 included).
bool isValidCodePage(int codePage);

// True for the code pages that carry a byte-order mark: UTF-8 (65001) and UTF-16 (1200, 1201).
bool isUnicodeCodePage(int codePage);

// One convertible code page with its display name ("Western European (Windows)").
struct CodePageInfo {
  int codePage;
  std::u16string_view name;
};

// Every code page that can be converted here, in a fixed order for lists shown to the user:
// Unicode first, then the Windows, ISO, DOS, Mac and other families. Code page 0 is not listed.
std::span<const CodePageInfo> availableCodePages();

// The display name of a code page; empty when it cannot be converted here. Code page 0 is
// "System default (UTF-8)".
std::u16string_view codePageName(int codePage);

} // namespace vlm
