// FileStoreW: operations on the whole list of lines.
#include "foundation/files/filestorew.h"

#include "platform/base/charclass.h"

#include <string_view>
#include <unordered_set>

namespace {

// The unit folded to lower case; ASCII without the case-mapping tables (the same result).
char16_t lowerUnit(char16_t c)
{
  if (c < 0x80)
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  return vlm::toLowerUnit(c);
}

int compareUnits(std::u16string_view x, std::u16string_view y, bool noCase)
{
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (x[i] == y[i])
      continue;
    const char16_t p = noCase ? lowerUnit(x[i]) : x[i];
    const char16_t q = noCase ? lowerUnit(y[i]) : y[i];
    if (p != q) return p < q ? -1 : 1;
  }
  return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

// Missing lines sort first.
int compareSlots(const char16_t *a, unsigned aLength, const char16_t *b, unsigned bLength, bool noCase)
{
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  return compareUnits({a, aLength}, {b, bLength}, noCase);
}

bool ascending(const char16_t *a, unsigned al, const char16_t *b, unsigned bl)
{
  return compareSlots(a, al, b, bl, false) < 0;
}
bool descending(const char16_t *a, unsigned al, const char16_t *b, unsigned bl)
{
  return compareSlots(b, bl, a, al, false) < 0;
}
bool ascendingNoCase(const char16_t *a, unsigned al, const char16_t *b, unsigned bl)
{
  return compareSlots(a, al, b, bl, true) < 0;
}
bool descendingNoCase(const char16_t *a, unsigned al, const char16_t *b, unsigned bl)
{
  return compareSlots(b, bl, a, al, true) < 0;
}

} // namespace

const char16_t *FileStoreW::joinLines(StrStoreW &out, unsigned flags)
{
  if (!(flags & 8)) out.setString(nullptr);
  const char16_t *separator = (flags & 2) ? u"\r\n" : u"\n";
  for (int i = 0; i < lineCount(); ++i) {
    if (i > 0) out.append(separator);
    unsigned length = 0;
    if (const char16_t *line = lineText(i, length)) out.append(line, static_cast<int>(length));
  }
  return (flags & 4) ? out.getBuffer() : nullptr;
}

int FileStoreW::removeDuplicateLines()
{
  // Keeping the first of each non-empty text removes exactly the later lines equal to it. The
  // kept lines are never moved before a later line is compared, so the views stay valid; one
  // pass, since removing line by line moves the rest of the list each time.
  std::unordered_set<std::u16string_view> seen;
  seen.reserve(static_cast<std::size_t>(lineCount()));
  return static_cast<int>(lines.removeLinesWhere([&seen](unsigned, std::u16string_view line) {
    return !line.empty() && !seen.insert(line).second;
  }));
}

void FileStoreW::sortLines() { lines.sortLines(ascending); }
void FileStoreW::sortLinesDescending() { lines.sortLines(descending); }
void FileStoreW::sortLinesNoCase() { lines.sortLines(ascendingNoCase); }
void FileStoreW::sortLinesNoCaseDescending() { lines.sortLines(descendingNoCase); }

void FileStoreW::trimLines()
{
  lines.trimAll();
}

const char16_t *FileStoreW::gotoLine(int index, SpecificLocationW *location)
{
  const StrStoreW *line = lineAt(index);
  if (!line) return nullptr;
  cursorLine = index + 1;
  cursorColumn = -1;
  counters[1] = index + 1;
  currentLineText = line->getBuffer();
  if (location) *location = SpecificLocationW(cursorId, cursorLine, cursorColumn);
  return currentLineText;
}
