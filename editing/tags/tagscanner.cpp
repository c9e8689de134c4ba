// The tag scanner's four walks over the lines of a text.
#include "editing/tags/tagscanner.h"

#include "platform/base/charclass.h"
#include "platform/qt/edit/editdocument.h"

namespace {

int lengthOf(const ZRFindTagClass &s)
{
  return static_cast<int>(s.lineText.getLength());
}

// The unit at i of the loaded line; 0 outside it.
char16_t at(const ZRFindTagClass &s, int i)
{
  return i >= 0 && i < lengthOf(s) ? s.lineText.getBuffer()[i] : char16_t(0);
}

// Copies the line and resets its read position; pos is left to the caller.
void loadLine(ZRFindTagClass &s, int line)
{
  s.line = line;
  const std::u16string text = s.document ? s.document->lineText(line) : std::u16string();
  s.lineText.setStringAndStringLength(text.data(), static_cast<int>(text.size()));
  s.lineText.readPosition = 0;
  s.flags |= kTagLineLoaded;
}

void ensureLoaded(ZRFindTagClass &s)
{
  // Only the first call loads s.line and puts pos at column; later calls keep the current line and
  // pos.
  if (s.flags & kTagLineLoaded)
    return;
  loadLine(s, s.line);
  s.pos = s.column;
}

// Goes to the previous line's last character (-1 when that line is empty); false on line 0.
bool previousLine(ZRFindTagClass &s)
{
  if (s.line <= 0)
    return false;
  loadLine(s, s.line - 1);
  // An empty line gives -1, so the caller's loop steps straight on to the line before it.
  s.pos = lengthOf(s) - 1;
  return true;
}

void readName(ZRFindTagClass &s, int start)
{
  const std::u16string_view line(s.lineText.getBuffer(), static_cast<std::size_t>(lengthOf(s)));
  const int end = static_cast<int>(tagNameEnd(line, static_cast<std::size_t>(start)));
  s.nameStart = start;
  s.nameEnd = end;
  // nameStart and nameEnd are set even when the name is empty.
  if (end > start)
    s.name.setStringAndStringLength(s.lineText.getBuffer() + start, end - start);
  else
    s.name.setString(nullptr);
}

} // namespace

StringLineSource StringLineSource::fromText(std::u16string_view text)
{
  std::vector<std::u16string> lines;
  // Empty text gives no lines at all; "a\r\nb\n" gives "a", "b" and "".
  if (text.empty())
    return StringLineSource(std::move(lines));
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n')
      continue;
    lines.emplace_back(text.substr(start, i - start));
    // A CR followed by LF is one break, not two.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
      ++i;
    start = i + 1;
  }
  lines.emplace_back(text.substr(start));
  return StringLineSource(std::move(lines));
}

std::u16string StringLineSource::lineText(int line) const
{
  return line >= 0 && line < lineCount() ? lines_[static_cast<std::size_t>(line)] : std::u16string();
}

int DocumentLineSource::lineCount() const
{
  return document_.lineCount();
}

std::u16string DocumentLineSource::lineText(int line) const
{
  return document_.lineText(line);
}

bool FindPreviousTag(ZRFindTagClass &s)
{
  ensureLoaded(s);
  // Cleared for each call, since the self-closing bit belongs only to the tag found now.
  s.flags &= ~kTagSelfClosing;
  bool inTag = false;
  char16_t quote = 0;
  for (;;) {
    if (s.pos < 0) {
      if (!previousLine(s))
        return false;
      continue;
    }
    const char16_t c = at(s, s.pos);
    if (c == u'"' || c == u'\'') {
      // Going backward, the ">" is met before the "<", so inTag marks the inside of a tag. Quotes
      // outside a tag are stepped over without changing the quote state.
      if (inTag) {
        if (!quote)
          quote = c;
        else if (quote == c)
          quote = 0;
      }
      --s.pos;
      continue;
    }
    if (quote) {
      --s.pos;
      continue;
    }
    if (c == u'>') {
      inTag = true;
      int p = s.pos - 1;
      while (p >= 0 && isSpaceChar(at(s, p)))
        --p;
      // Blanks and a "/" before ">" are passed here, so "<br />" sets the self-closing bit and the
      // scan goes on before the slash.
      if (p >= 0 && at(s, p) == u'/') {
        s.flags |= kTagSelfClosing;
        --p;
      } else {
        s.flags &= ~kTagSelfClosing;
      }
      s.pos = p;
      continue;
    }
    if (c == u'<') {
      inTag = false;
      const int lt = s.pos;
      // An end tag is returned even with an empty name; a start tag needs a name.
      if (at(s, lt + 1) == u'/') {
        readName(s, lt + 2);
        s.flags |= kTagEndTag;
        s.pos = lt - 1;
        return true;
      }
      readName(s, lt + 1);
      if (!s.name.isEmpty()) {
        s.flags &= ~kTagEndTag;
        s.pos = lt - 1;
        return true;
      }
      // "<!--", "<!DOCTYPE", "<?xml", "< ": no tag.
    }
    --s.pos;
  }
}

bool ReadTagNameBackward(ZRFindTagClass &s, unsigned mode)
{
  // Unlike FindPreviousTag, quotes are not tracked, and the search includes pos itself.
  ensureLoaded(s);
  const int savedPos = s.pos;
  const int savedLine = s.line;
  for (;;) {
    if (s.pos < 0) {
      if (!previousLine(s))
        break;
      continue;
    }
    const char16_t c = at(s, s.pos);
    if (c == u'<') {
      const char16_t next = at(s, s.pos + 1);
      if (next == u'/' || isTagNameStartChar(next)) {
        s.ltColumn = s.pos;
        int start = s.pos + 1;
        if (next == u'/') {
          ++start;
          s.flags |= kTagEndTag;
        }
        readName(s, start);
        return true;
      }
    } else if (c == u'>' && (mode & kReadStopAtGt)) {
      // With kReadStopAtGt, a ">" met before any "<" means the position lies after a tag, not in
      // one.
      break;
    }
    --s.pos;
  }
  // The saved line is reloaded only when the walk left it.
  if (s.line != savedLine)
    loadLine(s, savedLine);
  s.pos = savedPos;
  return false;
}

bool FindNextTag(ZRFindTagClass &s)
{
  ensureLoaded(s);
  s.flags &= ~kTagSelfClosing;
  for (;;) {
    const std::u16string_view text = s.lineText.view();
    // A pos of -1 is read as the line's start.
    const std::size_t from = s.pos < 0 ? 0 : static_cast<std::size_t>(s.pos);
    const std::size_t lt = from < text.size() ? text.find(u'<', from) : std::u16string_view::npos;
    if (lt != std::u16string_view::npos) {
      const int i = static_cast<int>(lt);
      if (at(s, i + 1) == u'/') {
        readName(s, i + 2);
        s.flags |= kTagEndTag;
      } else {
        readName(s, i + 1);
        s.flags &= ~kTagEndTag;
      }
      // pos goes to the unit after "<", so the next call finds the next "<" and not this one.
      s.pos = i + 1;
      return true;
    }
    // Without a document, the search ends with the loaded line.
    if (!s.document || s.line + 1 >= s.document->lineCount())
      return false;
    loadLine(s, s.line + 1);
    s.pos = 0;
  }
}

bool FindTagEnd(ZRFindTagClass &s)
{
  ensureLoaded(s);
  // An out-of-range column leaves the read position as it was. Later lines start at 0 because
  // loadLine resets it.
  if (s.column >= 0 && s.column <= lengthOf(s))
    s.lineText.readPosition = s.column;
  unsigned quotes = 0;
  for (;;) {
    // One quotes variable is passed to every call, so the quote state carries across lines.
    const int gt = s.lineText.findCharOutsideQuotes(u'>', quotes);
    if (gt >= 0) {
      s.gtIndex = gt;
      int p = gt - 1;
      while (p >= 0 && isSpaceChar(at(s, p)))
        --p;
      // Only set here, never cleared, so any earlier bit stays.
      if (p >= 0 && at(s, p) == u'/')
        s.flags |= kTagSelfClosing;
      s.pos = gt + 1;
      return true;
    }
    if (!s.document || s.line + 1 >= s.document->lineCount())
      return false;
    loadLine(s, s.line + 1);
  }
}
