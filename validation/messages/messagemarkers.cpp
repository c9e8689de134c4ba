/*
 * Reads and writes two named marker sets of an editor document. Set 0 holds message bookmarks
 * named "mark" plus a number, and set 1 holds line highlights named "line" plus a zero-based line.
 * Both names come from numbered, so a lookup finds a marker only when it builds exactly the text
 * the writer used. The highlight functions turn any exception into a neutral result rather than
 * letting it escape.
 */
#include "validation/messages/messagemarkers.h"

#include "foundation/strstorew.h"
#include "platform/qt/edit/editdocument.h"

#include <algorithm>
#include <string>

namespace {

std::u16string numbered(const char16_t *prefix, int number)
{
  return std::u16string(prefix) + StrStoreW(number).toU16String();
}

} // namespace

std::u16string MessageBookmarkName(int bookmark) { return numbered(u"mark", bookmark); }
std::u16string LineHighlightName(int line) { return numbered(u"line", line); }

// The line is read before the optional removal. lineOf is zero-based, so the +1 gives the 1-based
// line that callers expect.
int GetMarkerLine(vlm::EditDocument *document, int bookmark, unsigned flags)
{
  if (!document || bookmark < 0)
    return -1;
  vlm::MarkerSet &set = document->markerSet(0);
  vlm::NamedMarker *marker = set.find(MessageBookmarkName(bookmark));
  if (!marker)
    return -1;
  const int line = set.lineOf(*marker) + 1;
  if (flags & 1)
    set.remove(marker);
  return line;
}

int GetMarkerOffset(vlm::EditDocument *document, int bookmark)
{
  if (!document || bookmark < 0)
    return -1;
  vlm::MarkerSet &set = document->markerSet(0);
  const vlm::NamedMarker *marker = set.find(MessageBookmarkName(bookmark));
  return marker ? set.offsetOf(*marker) : -1;
}

int GetLineHighlight(vlm::EditDocument *document, int line)
{
  if (!document)
    return kHighlightNone;
  // Any exception from the marker set, such as a line outside the document, reads as no highlight.
  try {
    const vlm::NamedMarker *marker = document->markerSet(1).find(LineHighlightName(line));
    return marker ? static_cast<int>(marker->data) : kHighlightNone;
  } catch (...) {
    return kHighlightNone;
  }
}

int SetLineHighlight(vlm::EditDocument *document, int line, int kind)
{
  if (!document)
    return 0;
  try {
    // Checking the line first means an out-of-range line fails without disturbing any existing
    // marker. The old marker is removed by name before the new one is added.
    if (document->lineStart(line) < 0)
      return 0;
    document->markerSet(1).remove(LineHighlightName(line));
  } catch (...) {
    return 0;
  }
  return AddLineHighlight(document, line, kind);
}

int AddLineHighlight(vlm::EditDocument *document, int line, int kind)
{
  if (!document)
    return 0;
  try {
    const int start = document->lineStart(line);
    if (start < 0)
      return 0;
    document->markerSet(1).add(LineHighlightName(line), start, kind);
    return 1;
  } catch (...) {
    return 0;
  }
}

void ClearLineHighlights(vlm::EditDocument *document)
{
  if (document)
    document->markerSet(1).clear();
}

int MessageLineOffset(const vlm::EditDocument *document, int line, int character)
{
  if (!document || line <= 0)
    return -1;
  const int start = document->lineStart(line - 1);
  if (start < 0 || line - 1 >= document->lineCount())
    return -1;
  const int lineLength = std::max(0, document->lineLength(line - 1));
  const int column = character > 0 ? std::min(character - 1, lineLength) : 0;
  return start + column;
}
