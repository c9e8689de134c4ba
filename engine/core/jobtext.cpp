// The text a job checks, held once as UTF-8 with the start of every line.
#include "engine/core/jobtext.h"

#include <cstring>

#include "engine/core/textutil.h"

namespace vlmengine {

namespace {

// True when eight bytes are ASCII without NUL, CR or LF: nothing in them needs a look.
bool plainWord(uint64_t w) {
  constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
  const auto hasZero = [](uint64_t v) { return ((v - ones) & ~v & highs) != 0; };
  return (w & highs) == 0 && !hasZero(w) && !hasZero(w ^ (ones * '\n')) && !hasZero(w ^ (ones * '\r'));
}

// UTF-8 for libtidy of one supplied line (see the header): a CR or LF inside it is a byte of its
// own in UTF-8, so it can be made a blank after encoding.
void appendLineForTidy(const std::u16string& text, std::string& out) {
  const size_t from = out.size();
  appendUtf8(out, text);
  for (size_t i = from; i < out.size(); ++i)
    if (out[i] == '\r' || out[i] == '\n') out[i] = ' ';
}

}  // namespace

JobText::JobText(std::string_view bytes) {
  // One pass: the line breaks, and whether the bytes may go to libtidy as they stand (the
  // editor's always may: it keeps UTF-8 with CR LF line breaks).
  bool usable = true;
  const char* data = bytes.data();
  const size_t size = bytes.size();
  if (size > 0) lineStarts_.push_back(0);
  for (size_t i = 0; i < size;) {
    if (i + 8 <= size) {
      uint64_t w;
      std::memcpy(&w, data + i, 8);
      if (plainWord(w)) {
        i += 8;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(data[i]);
    if (c == '\r' || c == '\n') {
      lineEnds_.push_back(i);
      const bool crLf = c == '\r' && i + 1 < size && data[i + 1] == '\n';
      if (c == '\r' && !crLf) usable = false;  // libtidy starts a line at a lone CR but goes on counting columns
      i += crLf ? 2 : 1;
      lineStarts_.push_back(i);
    } else if (c == 0) {
      usable = false;
      ++i;
    } else if (c < 0x80) {
      ++i;
    } else if (char32_t decoded; const size_t n = decodeUtf8(bytes, i, decoded)) {
      i += n;
    } else {
      usable = false;
      ++i;
    }
  }
  if (size > 0) lineEnds_.push_back(size);
  if (usable) {
    bytes_ = bytes;
    return;
  }
  // Read as the editor reads such bytes, then taken as supplied lines.
  decoded_.reserve(lineStarts_.size());
  for (size_t i = 0; i < lineStarts_.size(); ++i)
    decoded_.push_back(fromUtf8(bytes.substr(lineStarts_[i], lineEnds_[i] - lineStarts_[i])));
  haveDecoded_ = true;
  supplied_ = &decoded_;
  indexLines();
}

JobText::JobText(const std::vector<std::u16string>& lines) : supplied_(&lines) { indexLines(); }

void JobText::indexLines() {
  const std::vector<std::u16string>& lines = *supplied_;
  size_t total = 0;
  for (const std::u16string& l : lines) total += l.size() + 1;
  own_.clear();
  own_.reserve(total + total / 4);
  lineStarts_.clear();
  lineEnds_.clear();
  lineStarts_.reserve(lines.size());
  lineEnds_.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) own_.push_back('\n');
    lineStarts_.push_back(own_.size());
    appendLineForTidy(lines[i], own_);
    lineEnds_.push_back(own_.size());
  }
  bytes_ = own_;
}

std::string_view JobText::line(size_t index) const {
  return bytes_.substr(lineStarts_[index], lineEnds_[index] - lineStarts_[index]);
}

int32_t JobText::character(size_t index, size_t byteOffset) const {
  const std::string_view text = line(index).substr(0, byteOffset);
  int32_t units = 0;
  for (const char b : text) {
    const auto c = static_cast<unsigned char>(b);
    if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;  // a lead byte: one character, two units past the BMP
  }
  return units + 1;
}

const std::vector<std::u16string>& JobText::lines() const {
  if (supplied_) return *supplied_;
  if (!haveDecoded_) {
    decoded_.reserve(lineStarts_.size());
    for (size_t i = 0; i < lineStarts_.size(); ++i) decoded_.push_back(fromUtf8(line(i)));
    haveDecoded_ = true;
  }
  return decoded_;
}

}  // namespace vlmengine
