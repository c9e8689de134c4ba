// The text a job checks, held once as UTF-8 with the start of every line: libtidy reads these
// bytes as they stand, the nesting estimate and the column map walk them, and the own checks
// and spelling get UTF-16 made from them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vlmengine {

// The largest text a job takes (a file read in file mode, or a text handed over whole).
inline constexpr size_t kMaxJobTextBytes = size_t(512) << 20;

class JobText {
 public:
  // A document's UTF-8 text; lines end at CR LF, LF or CR, and an empty text has no lines.
  // Valid UTF-8 without NUL or a lone CR is used in place (`bytes` must outlive this); otherwise
  // each line is read as UTF-16 (every invalid byte a U+FFFD) and taken as supplied lines are.
  explicit JobText(std::string_view bytes);
  // Supplied UTF-16 lines (kept by reference; they must outlive this), encoded so that every
  // UTF-16 character stays one code point: NUL and lone surrogates become U+FFFD, and a CR or
  // LF inside a line a blank (it would start a line). One LF between lines, none after the last.
  explicit JobText(const std::vector<std::u16string>& lines);
  JobText(const JobText&) = delete;
  JobText& operator=(const JobText&) = delete;

  // What libtidy reads: valid UTF-8 without NUL, the lines with their line breaks.
  std::string_view bytes() const { return bytes_; }
  size_t lineCount() const { return lineStarts_.size(); }
  // A line's bytes without its line break; index 0-based.
  std::string_view line(size_t index) const;

  // The 1-based UTF-16 character of a line's byte offset (counted from the line's start).
  int32_t character(size_t index, size_t byteOffset) const;

  // The lines as UTF-16, as the editor holds them: the supplied ones, or made here (call before
  // any thread shares this object, or from one thread only).
  const std::vector<std::u16string>& lines() const;
  // The supplied (or read-as-UTF-16) lines; null when the bytes are used in place.
  const std::vector<std::u16string>* suppliedLines() const { return supplied_; }

 private:
  void indexLines();

  std::string_view bytes_;
  std::string own_;                               // the bytes when they could not be used in place
  std::vector<size_t> lineStarts_;                // byte offset of each line's first byte
  std::vector<size_t> lineEnds_;                  // byte offset of each line's break (or the end)
  const std::vector<std::u16string>* supplied_ = nullptr;
  mutable std::vector<std::u16string> decoded_;   // the lines as UTF-16, made on demand
  mutable bool haveDecoded_ = false;
};

}  // namespace vlmengine
