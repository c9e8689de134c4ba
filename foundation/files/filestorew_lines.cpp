// FileStoreW: operations on the whole list of lines.
#include "foundation/files/filestorew.h"

#include "platform/base/charclass.h"

#include <string_view>
#include <unordered_set>

namespace {

int compareUnits(const StrStoreW *a, const StrStoreW *b, bool noCase)
{
  const std::u16string_view x = a->view(), y = b->view();
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t p = noCase ? vlm::toLowerUnit(x[i]) : x[i];
    const char16_t q = noCase ? vlm::toLowerUnit(y[i]) : y[i];
    if (p != q) return p < q ? -1 : 1;
  }
  return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

// Missing lines sort first.
int compareSlots(StrStoreW *const *a, StrStoreW *const *b, bool noCase)
{
  if (!*a || !*b) return (*a ? 1 : 0) - (*b ? 1 : 0);
  return compareUnits(*a, *b, noCase);
}

int ascending(StrStoreW *const *a, StrStoreW *const *b) { return compareSlots(a, b, false); }
int descending(StrStoreW *const *a, StrStoreW *const *b) { return compareSlots(b, a, false); }
int ascendingNoCase(StrStoreW *const *a, StrStoreW *const *b) { return compareSlots(a, b, true); }
int descendingNoCase(StrStoreW *const *a, StrStoreW *const *b) { return compareSlots(b, a, true); }

} // namespace

const char16_t *FileStoreW::joinLines(StrStoreW &out, unsigned flags)
{
  if (!(flags & 8)) out.setString(nullptr);
  const char16_t *separator = (flags & 2) ? u"\r\n" : u"\n";
  for (int i = 0; i < lineCount(); ++i) {
    if (i > 0) out.append(separator);
    if (const StrStoreW *line = lineAt(i)) out.append(*line);
  }
  return (flags & 4) ? out.getBuffer() : nullptr;
}

int FileStoreW::removeDuplicateLines()
{
  // Keeping the first of each non-empty text removes exactly the later lines equal to it.
  std::unordered_set<std::u16string_view> seen;
  int removed = 0;
  for (int i = 0; i < lineCount();) {
    const StrStoreW *line = lineAt(i);
    if (line && !line->isEmpty() && !seen.insert(line->view()).second) {
      lines.removePointerAt(static_cast<unsigned>(i));
      ++removed;
      continue;
    }
    ++i;
  }
  return removed;
}

void FileStoreW::sortLines() { lines.sortPointers(ascending); }
void FileStoreW::sortLinesDescending() { lines.sortPointers(descending); }
void FileStoreW::sortLinesNoCase() { lines.sortPointers(ascendingNoCase); }
void FileStoreW::sortLinesNoCaseDescending() { lines.sortPointers(descendingNoCase); }

void FileStoreW::trimLines()
{
  for (int i = 0; i < lineCount(); ++i)
    if (StrStoreW *line = lineAt(i)) line->trim();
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
