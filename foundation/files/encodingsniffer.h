// The parts of FileStoreW's sniffer that a load in pieces drives itself: which test decides for
// a file's start, and the search for a meta element's charset, fed as the bytes come in.
#pragma once

#include <cstddef>

namespace sniffer {

enum class Test {
  mark,           // a byte-order mark
  xmlDeclaration, // the encoding of a leading XML declaration (its first line)
  cssCharset,     // a leading "@charset" rule (its first line)
  metaCharset,    // the first "<meta" of the file and the first "charset=" after it
};

// The test for a buffer whose bytes are followed by a zero byte; start receives the first byte
// after leading white space.
Test testFor(const char *bytes, unsigned fileTypeHint, const char *&start);

// The meta test over bytes that arrive in order. Every search stops at the first zero byte.
class MetaCharsetSearch {
public:
  // start: the first byte after leading white space (its own byte is not looked at).
  explicit MetaCharsetSearch(const char *start);
  // Bytes up to end are there (complete: end is the file's end, with two zero bytes behind it).
  // True once the answer is known and no later byte can change it. A later call looks at no byte
  // more than 40 before the end of the earlier one.
  bool feed(const char *end, bool complete);
  bool found() const { return codePage_ >= 0; }
  int codePage() const { return codePage_; }

private:
  const char *pos_;
  bool afterMeta_ = false; // "<meta" found: looking for "charset="
  bool done_ = false;
  int codePage_ = -1;
};

} // namespace sniffer
