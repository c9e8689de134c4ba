// How much memory the program may still take, and whether a document of a given file size fits.
#pragma once

#include <cstdint>
#include <string>

namespace vlm {

// Bytes of memory: what can be taken now without pushing other memory out, and the most the
// process could ever hold (memory and swap, capped by the process's and its group's limits).
struct MemoryRoom {
  std::uint64_t available = 0;
  std::uint64_t total = 0;
};

// The room now (from /proc/meminfo, the address-space limit and the control group's limit).
MemoryRoom memoryRoom();

// What loading a file of this size with this many line breaks takes at its peak, by our estimate:
// the file's bytes, the decoded text, the editor's text and its style bytes are held at once,
// with some to spare; and each line costs the editor's line index, its UTF-16 line index and the
// per-line data of the edit layer, whatever its length (a file of empty lines needs many times
// its size).
std::uint64_t documentMemoryNeed(std::uint64_t fileSize, std::uint64_t lineBreaks = 0);
// What one line costs beyond its bytes: about 14 bytes measured with a page of 20 million empty
// lines open (Release build, one view shown), doubled for the other pane's wrap index and the
// indexes' growth while the text is loaded.
constexpr std::uint64_t kNeedPerLine = 32;

// The line breaks (LF, CR LF or a lone CR) of the file at path (native bytes); 0 when it cannot
// be read.
std::uint64_t fileLineBreaks(const std::string& path);

// The editor addresses its text with 32-bit offsets: a larger file can never be a document.
constexpr std::uint64_t kLargestDocumentFile = 0x7FFFFFFF;

enum class MemoryFit { fits, tight, cannotFit };
// cannotFit when the file is larger than a document can be or its need exceeds the total room;
// tight when its need exceeds what is available now.
MemoryFit documentMemoryFit(std::uint64_t fileSize, const MemoryRoom &room);
MemoryFit documentMemoryFit(std::uint64_t fileSize, std::uint64_t lineBreaks, const MemoryRoom &room);

} // namespace vlm
