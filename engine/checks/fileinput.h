// Reads a job's input file in file mode: decoding by byte-order mark, code page or UTF-8, and
// recognising files that are not text at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vlmengine {

struct FileInput {
  enum class Status { Ok, Unreadable, Binary, NotRegular };
  Status status = Status::Unreadable;
  std::vector<std::u16string> lines;
  int32_t firstInvalidLine = 0;  // 1-based line of the first byte that was not valid UTF-8; 0 none
  bool decodedAsLegacy = false;  // not UTF-8: decoded as windows-1252
};

// Reads `path` (UTF-8 file name) without ever blocking: anything but a regular file (or a link
// to one) is NotRegular and is not read. codePage: 65001 UTF-8 (invalid bytes become U+FFFD),
// 1200/1201 UTF-16 LE/BE, 1252 and 28591 single-byte, -1 or 0 detect (UTF-8 when the bytes
// are valid UTF-8, otherwise windows-1252). A byte-order mark wins over the code page.
FileInput readInputFile(const std::string& path, int32_t codePage);

// Splits a text at CR LF, LF and CR; the text after the last break is the last line.
std::vector<std::u16string> splitLines(const std::u16string& text);

}  // namespace vlmengine
