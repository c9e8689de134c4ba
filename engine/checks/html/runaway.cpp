// Tells libtidy's runaway recursion from deep nesting.
#include "engine/checks/html/runaway.h"

#include <algorithm>

#include "engine/checks/html/nesting.h"

namespace vlmengine {

namespace {

// Below this many reports in a row at one place, nesting is not looked at: libtidy inserts a few
// elements at one place (a table's body and row), or reopens the inline elements open there.
constexpr int32_t kRunBase = 500;
// Beyond it, each level the nesting estimate counts allows this many.
constexpr int32_t kRunPerLevel = 2;

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ':' ||
         c == '_' || c == '.';
}

// The element name in "<name>" or "</name>" within a report's text; empty when none.
std::string_view namedElement(std::string_view reportText) {
  size_t start = reportText.find('<');
  if (start == std::string_view::npos) return {};
  ++start;
  if (start < reportText.size() && reportText[start] == '/') ++start;
  size_t end = start;
  while (end < reportText.size() && isNameChar(reportText[end])) ++end;
  if (end == start || end >= reportText.size() || reportText[end] != '>') return {};
  return reportText.substr(start, end - start);
}

// The byte offset of libtidy's 1-based `column` (one per character, a tab counting one).
size_t byteOfColumn(std::string_view line, int32_t column) {
  size_t byte = 0;
  for (int32_t seen = 1; byte < line.size() && seen < column; ++seen) {
    ++byte;
    while (byte < line.size() && (static_cast<unsigned char>(line[byte]) & 0xC0) == 0x80) ++byte;
  }
  return byte;
}

// Whether `bytes` holds a start tag of `name` (any case) before `end`, looking from the end.
bool hasStartTag(std::string_view bytes, size_t end, std::string_view name) {
  for (size_t at = std::min(end, bytes.size()); at-- > 0;) {
    if (bytes[at] != '<' || at + 1 + name.size() > bytes.size()) continue;
    bool same = true;
    for (size_t k = 0; same && k < name.size(); ++k) same = lowerAscii(bytes[at + 1 + k]) == lowerAscii(name[k]);
    const size_t after = at + 1 + name.size();
    if (same && (after == bytes.size() || !isNameChar(bytes[after]))) return true;
  }
  return false;
}

}  // namespace

bool RunawayWatch::recursing(int32_t code, int32_t line, int32_t column, const void* frame) {
  const auto here = reinterpret_cast<uintptr_t>(frame);
  const bool deeper = code == code_ && line == line_ && column == column_ && here < frame_;  // the stack grows down
  code_ = code;
  line_ = line;
  column_ = column;
  frame_ = here;
  run_ = deeper ? run_ + 1 : 1;
  if (run_ <= kRunBase) return false;
  if (!nestingKnown_) {  // the page may nest this deeply: allow for its nesting
    nestingKnown_ = true;
    const Nesting nesting = deepestNesting(text_, kMaxCheckedNesting, kMaxCheckedAttributes);
    allowed_ = kRunBase + kRunPerLevel * std::max(nesting.depth, 0);
  }
  return run_ > allowed_;
}

int32_t RunawayWatch::recursionLine(int32_t line, int32_t column, std::string_view reportText) const {
  const auto lineCount = static_cast<int32_t>(text_.lineCount());
  if (line <= 0 || lineCount == 0) return line;
  const std::string_view name = namedElement(reportText);
  if (name.empty()) return line;
  const int32_t from = std::min(line, lineCount);
  for (int32_t at = from; at >= 1; --at) {
    const std::string_view bytes = text_.line(static_cast<size_t>(at - 1));
    const size_t end = at == line ? byteOfColumn(bytes, column) : bytes.size();
    if (hasStartTag(bytes, end, name)) return at;
  }
  return line;
}

}  // namespace vlmengine
