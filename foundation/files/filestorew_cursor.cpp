// FileStoreW: the read cursor and the token reader that walk the lines character by character.
#include "foundation/files/filestorew.h"

#include "foundation/text/textconv.h"
#include "platform/base/charclass.h"

#include <string_view>

namespace {

std::size_t lengthOf(const char16_t *s) { return s ? std::char_traits<char16_t>::length(s) : 0; }

// Index of s in line at or after from, or npos.
std::size_t findIn(const StrStoreW &line, std::size_t from, const char16_t *s)
{
  if (from > line.getLength()) return std::u16string_view::npos;
  // A null or empty s matches at from itself, as long as from lies within the line.
  return line.view().find(std::u16string_view(s, lengthOf(s)), from);
}

bool isValueWordChar(char16_t c)
{
  return (c >= u'0' && c <= u'9') || c == u'-' || vlm::isAlphaUnit(c);
}

bool isNameWordChar(char16_t c)
{
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u':' || c == u'_') return true;
  return isXmlNameChar(c);
}

// The new string belongs to the caller; each caller here hands it straight to addText, which takes
// it over.
StrStoreExW *pieceOf(const StrStoreW &line, std::size_t from, std::size_t to)
{
  auto *piece = new StrStoreExW();
  piece->setStringAndStringLength(line.getBuffer() + from, static_cast<int>(to - from));
  return piece;
}

} // namespace

// A zero or negative argument leaves that coordinate as it is, so this cannot put the cursor back
// to -1.
void FileStoreW::setCursor(int line, int column)
{
  if (line > 0) cursorLine = line;
  if (column > 0) cursorColumn = column;
}

void FileStoreW::setCursorToPointer(const char16_t *position)
{
  const StrStoreW *line = cursorLineString();
  if (!line || !position) return;
  const char16_t *start = line->getBuffer();
  // position may point at the line's terminator, which gives column length + 1; a pointer outside
  // the line leaves the cursor unchanged.
  if (position >= start && position <= start + line->getLength())
    cursorColumn = static_cast<int>(position - start) + 1;
}

char16_t FileStoreW::charAtCursor() const
{
  const StrStoreW *line = cursorLineString();
  if (!line) return 0;
  // A column past the line's end gives 0, the same as a NUL unit inside the line.
  const auto i = static_cast<unsigned>(cursorIndex());
  return i < line->getLength() ? line->getBuffer()[i] : 0;
}

const char16_t *FileStoreW::pointerAtCursor() const
{
  const StrStoreW *line = cursorLineString();
  if (!line) return nullptr;
  // The index is clamped, so the pointer never passes the terminator: column 10 on a 4-unit line
  // points at index 4.
  const auto i = std::min(static_cast<unsigned>(cursorIndex()), line->getLength());
  return line->getBuffer() + i;
}

bool FileStoreW::atEnd() const
{
  if (lineCount() == 0 || cursorLine > lineCount()) return true;
  // A NUL unit at the cursor on the last line also counts as the end.
  return cursorLine == lineCount() && charAtCursor() == 0;
}

int FileStoreW::skipBlanks()
{
  // The scan starts at the cursor on its line and at index 0 on each later line. On success the
  // cursor moves to the first non-blank and 0 is returned; otherwise it returns 1 and the cursor
  // does not move.
  int line = cursorLine < 1 ? 1 : cursorLine;
  std::size_t i = static_cast<std::size_t>(cursorIndex());
  for (; line <= lineCount(); ++line, i = 0) {
    const StrStoreW *text = lineAt(line - 1);
    if (!text) continue;
    for (; i < text->getLength(); ++i)
      if (!isSpaceChar(text->getBuffer()[i])) {
        cursorLine = line;
        cursorColumn = static_cast<int>(i) + 1;
        return 0;
      }
  }
  return 1;
}

char16_t FileStoreW::peekNextChar(unsigned flags) const
{
  const StrStoreW *line = cursorLineString();
  if (!line) return 0;
  // Only the rest of the cursor's line is looked at, starting one unit past the cursor; flags 1
  // skips blanks.
  for (std::size_t i = static_cast<std::size_t>(cursorIndex()) + 1; i < line->getLength(); ++i) {
    const char16_t c = line->getBuffer()[i];
    if (!(flags & 1) || !isSpaceChar(c)) return c;
  }
  return 0;
}

bool FileStoreW::findCharAfterCursor(char16_t c, unsigned) const
{
  const StrStoreW *line = cursorLineString();
  if (!line) return false;
  // The character at the cursor itself is not searched, unlike containsAfterCursor, which starts
  // at the cursor.
  return line->view().find(c, static_cast<std::size_t>(cursorIndex()) + 1) != std::u16string_view::npos;
}

bool FileStoreW::containsAfterCursor(const char16_t *s, unsigned) const
{
  const StrStoreW *line = cursorLineString();
  return line && s && findIn(*line, static_cast<std::size_t>(cursorIndex()), s) != std::u16string_view::npos;
}

bool FileStoreW::matchAhead(const char16_t *s, unsigned flags)
{
  const StrStoreW *line = cursorLineString();
  if (!line || !s) return false;
  std::size_t i = static_cast<std::size_t>(cursorIndex());
  if (flags & 1)
    while (i < line->getLength() && isSpaceChar(line->getBuffer()[i])) ++i;
  const std::u16string_view pattern(s, lengthOf(s));
  if (i > line->getLength() || line->view().substr(i, pattern.size()) != pattern) return false;
  // Example: cursor at column 1 on "  ab", s "ab" and flags 3 gives i = 2, and the cursor moves to
  // column 5.
  if (flags & 2) cursorColumn = static_cast<int>(i + pattern.size()) + 1;
  return true;
}

bool FileStoreW::readToCharInLine(StrStoreW &out, char16_t c, unsigned)
{
  out.setString(nullptr);
  const StrStoreW *line = cursorLineString();
  const std::size_t from = static_cast<std::size_t>(cursorIndex());
  // The search starts one unit past the cursor, so the character at the cursor goes into out even
  // when it equals c. For "a,b" with the cursor at column 1, at is 1, out is "a", and the cursor
  // ends on the comma.
  const std::size_t at = line ? line->view().find(c, from + 1) : std::u16string_view::npos;
  if (at == std::u16string_view::npos) {
    cursorColumn = -1;
    return false;
  }
  out.setStringAndStringLength(line->getBuffer() + from, static_cast<int>(at - from));
  cursorColumn = static_cast<int>(at) + 1;
  return true;
}

bool FileStoreW::readToStringInLine(StrStoreExW &out, const char16_t *s, unsigned)
{
  out.reset(0);
  const StrStoreW *line = cursorLineString();
  const std::size_t from = static_cast<std::size_t>(cursorIndex());
  const std::size_t at = line && s ? findIn(*line, from, s) : std::u16string_view::npos;
  if (at == std::u16string_view::npos) {
    cursorColumn = -1;
    return false;
  }
  // Unlike readToCharInLine, the search starts at the cursor and the cursor ends behind s.
  out.setStringAndStringLength(line->getBuffer() + from, static_cast<int>(at - from));
  cursorColumn = static_cast<int>(at + lengthOf(s)) + 1;
  return true;
}

int FileStoreW::readUntilChar(FileStoreW *out, char16_t c, unsigned flags)
{
  const char16_t terminator[] = {c, 0};
  // The result of the search is dropped and 0 is always returned; the cursor stops on c, not
  // behind it.
  collectUntil(out, terminator, flags, false);
  return 0;
}

int FileStoreW::readUntilString(FileStoreW *out, const char16_t *s, unsigned flags)
{
  if (!out) return -1;
  if (!s || !*s) return -2;
  return collectUntil(out, s, flags, true);
}

int FileStoreW::collectUntil(FileStoreW *out, const char16_t *s, unsigned flags, bool behind)
{
  if (out) out->reset();
  // Only flags 2 and 8 reach addText; the final piece also carries flag 1.
  const unsigned passOn = flags & (0x2 | 0x8);
  const std::size_t n = lengthOf(s);
  std::size_t from = static_cast<std::size_t>(cursorIndex());
  for (;;) {
    const StrStoreW *line = cursorLineString();
    if (!line) return -3;
    // The cursor column may lie past the line's end.
    from = std::min<std::size_t>(from, line->getLength());
    const std::size_t at = findIn(*line, from, s);
    if (at != std::u16string_view::npos) {
      if (out) out->addText(pieceOf(*line, from, at), passOn | 0x1);
      cursorColumn = static_cast<int>(behind ? at + n : at) + 1;
      return 0;
    }
    // Every source line becomes one line of out.
    if (out) out->addText(pieceOf(*line, from, line->getLength()), passOn);
    // When s never appears, out keeps everything collected up to the end of the last line.
    if (cursorLine >= lineCount()) {
      cursorColumn = static_cast<int>(line->getLength()) + 1; // at the end of the last line
      return -3;
    }
    ++cursorLine;
    cursorColumn = -1;
    from = 0;
  }
}

void FileStoreW::readToken(StrStoreW &out, int nameMode)
{
  out.setString(nullptr);
  if (skipBlanks() != 0) {
    // The lines ran out: the cursor goes to the end of the last line.
    if (const StrStoreW *last = lineAt(lineCount() - 1)) {
      cursorLine = lineCount();
      cursorColumn = static_cast<int>(last->getLength()) + 1;
    }
    return;
  }
  const StrStoreW *line = cursorLineString();
  std::size_t i = static_cast<std::size_t>(cursorIndex());
  // skipBlanks succeeded, so i indexes a non-blank unit of this line.
  const char16_t first = line->getBuffer()[i];
  // A quoted value is returned without its quotes, and the cursor ends just behind the closing
  // quote (close + 2 in 1-based columns).
  if (first == u'"' || first == u'\'') {
    ++i;
    for (;;) {
      const std::size_t close = line->view().find(first, i);
      if (close != std::u16string_view::npos) {
        out.append(line->getBuffer() + i, static_cast<int>(close - i));
        cursorColumn = static_cast<int>(close) + 2;
        return;
      }
      out.append(line->getBuffer() + i, static_cast<int>(line->getLength() - i));
      if (cursorLine >= lineCount()) {
        cursorColumn = static_cast<int>(line->getLength()) + 1;
        return;
      }
      out.appendChar(u' '); // one blank for each line break
      ++cursorLine;
      cursorColumn = -1;
      i = 0;
      line = cursorLineString();
      if (!line) return;
    }
  }
  if (first == u'/' || first == u'<' || first == u'=' || first == u'>') {
    out.appendChar(first);
    cursorColumn = static_cast<int>(i) + 2;
    return;
  }
  // The first unit is always taken, even when it is not a word character. Example: "abc=1" from
  // column 1 in value mode gives "abc", and the cursor ends at column 4, on the '='.
  std::size_t end = i + 1;
  const char16_t *t = line->getBuffer();
  while (end < line->getLength() && (nameMode == 1 ? isNameWordChar(t[end]) : isValueWordChar(t[end])))
    ++end;
  out.append(t + i, static_cast<int>(end - i));
  cursorColumn = static_cast<int>(end) + 1;
}
