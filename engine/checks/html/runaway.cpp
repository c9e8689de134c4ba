// Tells libtidy's runaway recursion from deep nesting.
#include "engine/checks/html/runaway.h"

#include <algorithm>

#include "engine/checks/html/nesting.h"

namespace vlmengine {

namespace {

// libtidy uses at most about 300 bytes of stack per level the nesting estimate counts (a table
// row's cell, a list's item and their own frames); each level is allowed several times that.
constexpr size_t kStackPerLevel = 2048;
// Below this, nesting is not looked at: ordinary pages never use so much, and the estimate is
// read only for the rare page that does. It leaves room for 3,000 levels the estimate misses.
constexpr size_t kStackBase = size_t(1) << 20;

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

RunawayWatch::RunawayWatch(const JobText& text, const void* stackTop)
    : text_(text), stackTop_(static_cast<const char*>(stackTop)), allowance_(kStackBase) {}

bool RunawayWatch::recursing(const void* frame) {
  const char* here = static_cast<const char*>(frame);
  if (here > stackTop_ || static_cast<size_t>(stackTop_ - here) <= allowance_) return false;
  if (!nestingKnown_) {  // the page may nest this deeply: allow for its nesting
    nestingKnown_ = true;
    const Nesting nesting = deepestNesting(text_, kMaxCheckedNesting, kMaxCheckedAttributes);
    allowance_ += kStackPerLevel * static_cast<size_t>(std::max(nesting.depth, 0));
    return recursing(frame);
  }
  return true;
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
