// Decoding a text file's bytes for the editor: the encoding decided by a byte-order mark, the
// code page given, and for an undecided code page the UTF-16 test in both byte orders; the text
// written as UTF-8 with every line break as CR LF (as the editor holds it), in one pass where the
// encoding allows. A decode that has to replace bytes, or whose text would not be written back as
// the same bytes, says so: the document is then lossy.
#pragma once

#include <string>
#include <string_view>

namespace vlm {

struct TextFileDecoding {
  int codePage = 0;   // decoded with (1252 when code page 0 met bytes that are not UTF-8)
  bool bom = false;   // the bytes began with the code page's byte-order mark (not decoded)
  bool lossy = false; // bytes were replaced: writing the text back cannot give them again
};

// Decodes bytes into out (replaced). defaultCodePage negative counts as 0. False when the code
// page cannot be decoded here (out is then empty).
bool decodeTextFileForEditor(std::string_view bytes, int defaultCodePage, std::string &out,
                             TextFileDecoding &how);

} // namespace vlm
