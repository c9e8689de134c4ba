// The transforms behind the editor popup's Selection submenu, over the foundation's string and
// line routines.
#include "editing/selection/selectiontransforms.h"

#include "foundation/files/filestorew.h"
#include "foundation/strstorew.h"
#include "foundation/text/strconv.h"
#include "platform/base/charclass.h"

#include <string>

namespace {

std::u16string decimal(int n)
{
  return StrStoreW(n).toU16String();
}

// n, a blank, the word with "s" unless n is 1, then the rest: "3 characters changed ...".
std::u16string counted(int n, const char16_t *word, std::u16string_view rest)
{
  return decimal(n) + u" " + makePlural(word, n).toU16String() + std::u16string(rest);
}

SelectionResult replaced(std::u16string text, int count, std::u16string message)
{
  return {true, std::move(text), count, std::move(message)};
}

SelectionResult unchanged(int count, std::u16string message)
{
  return {false, {}, count, std::move(message)};
}

// A result that replaces the selection only when something was done.
SelectionResult whenCounted(const StrStoreW &text, int n, std::u16string done, std::u16string none)
{
  // A count of zero or less leaves the selection as it is and reports the "none" message.
  return n > 0 ? replaced(text.toU16String(), n, std::move(done)) : unchanged(n, std::move(none));
}

bool endsWith(std::u16string_view text, std::u16string_view tail)
{
  // The size check comes first so that substr never starts past the end when the tail is longer
  // than the text.
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The lines of a text as views into one copy of it (CR LF, CR and LF end a line; a final line
// break opens no line), without a string per line.
void splitLines(FileStoreW &lines, std::u16string_view text)
{
  lines.text.setStringAndStringLength(text.data(), static_cast<int>(text.size()));
  lines.splitTextIntoLines();
}

// The lines joined with CR LF, and one more CR LF when finalBreak; sized once.
std::u16string joinCrLf(const FileStoreW &lines, std::size_t sizeHint, bool finalBreak)
{
  std::u16string out;
  // The selection's own size is a close estimate of the joined size; the two extra units leave
  // room for a final CR LF.
  out.reserve(sizeHint + 2);
  for (int i = 0; i < lines.lineCount(); ++i) {
    // The separator goes before every line except the first, so n lines give n - 1 breaks; a final
    // break comes only from finalBreak.
    if (i > 0)
      out += u"\r\n";
    unsigned length = 0;
    // A line whose text comes back null adds nothing, but it still counts for the separators
    // around it.
    if (const char16_t *line = lines.lineText(i, length))
      out.append(line, length);
  }
  if (finalBreak)
    out += u"\r\n";
  return out;
}

// A copy of the selected text for the string routines.
StrStoreW copyOf(std::u16string_view selected)
{
  StrStoreW text(0, static_cast<unsigned>(selected.size() + 1));
  text.setStringAndStringLength(selected.data(), static_cast<int>(selected.size()));
  return text;
}

// Every run of more than keep line breaks (CR LF) cut to keep, in one pass: the result of
// replacing keep + 1 breaks by keep until nothing is replaced, and in count the number of those
// replacements (each takes one break away). dropLeading: the breaks the text starts with end
// blank lines of their own (the selection starts at a line's start) and all go.
std::u16string collapseBreakRuns(std::u16string_view text, std::size_t keep, int &count, bool dropLeading = false)
{
  std::u16string out;
  out.reserve(text.size());
  count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // Traced with keep 1 on "a\r\n\r\n\r\nb": the run is 3, one break is kept, count becomes 2 and
    // the result is "a\r\nb".
    const std::size_t lineBreak = text.find(u"\r\n", i);
    if (lineBreak == std::u16string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, lineBreak - i));
    // Only a run at offset 0 counts as leading, so dropLeading never affects runs further in.
    const bool leading = dropLeading && lineBreak == 0;
    i = lineBreak;
    std::size_t run = 0;
    // Only whole CR LF pairs make up a run; a lone CR or LF is copied along with the text before
    // the next break.
    while (text.substr(i, 2) == u"\r\n") {
      ++run;
      i += 2;
    }
    // The number kept is the smaller of run and keep, or 0 for a leading run; for example, keep 2
    // with run 5 keeps 2 and adds 3 to count.
    const std::size_t kept = leading ? 0 : run >= keep ? keep : run;
    for (std::size_t k = 0; k < kept; ++k)
      out += u"\r\n";
    count += static_cast<int>(run - kept);
  }
  return out;
}

SelectionResult blankLinesResult(std::u16string text, int n)
{
  if (n <= 0)
    return unchanged(n, u"No blank lines removed.");
  return replaced(std::move(text), n, counted(n, u"blank line", u" removed."));
}

// Every line break but a final one changed to a blank, in one pass.
SelectionResult joinLines(std::u16string_view selected)
{
  // If the selection contains any CR LF, only CR LF counts as a break and a lone LF stays as it
  // is; otherwise LF is the break.
  const bool crLf = selected.find(u"\r\n") != std::u16string_view::npos;
  const std::u16string_view lineBreak = crLf ? u"\r\n" : u"\n";
  const bool finalBreak = endsWith(selected, lineBreak);
  // The final break is cut off before the scan so that it is not turned into a blank; it is put
  // back after the loop.
  const std::u16string_view body = selected.substr(0, selected.size() - (finalBreak ? lineBreak.size() : 0));
  std::u16string out;
  out.reserve(selected.size());
  int n = 0;
  std::size_t i = 0;
  // Traced on "a\r\nb\r\n": the body is "a\r\nb", one break becomes a blank, n is 1, and the
  // result is "a b\r\n".
  for (std::size_t found; (found = body.find(lineBreak, i)) != std::u16string_view::npos; i = found + lineBreak.size()) {
    out.append(body.substr(i, found - i));
    out += u' ';
    ++n;
  }
  out.append(body.substr(i));
  if (finalBreak)
    out.append(lineBreak);
  if (n <= 0)
    return unchanged(n, u"No line breaks removed.");
  return replaced(std::move(out), n, counted(n, u"line break", u" removed (changed to spaces)."));
}

SelectionResult removeDuplicateLines(std::u16string_view selected)
{
  FileStoreW lines;
  splitLines(lines, selected);
  // The selection is replaced even when n is 0; it is rebuilt with CR LF between lines, with a
  // final CR LF only if the selection ended in one.
  const int n = lines.removeDuplicateLines();
  return replaced(joinCrLf(lines, selected.size(), endsWith(selected, u"\r\n")), n,
                  counted(n, u"duplicate line", u" removed."));
}

// Every code point as "&#" decimal ";": a surrogate pair is one character, a lone surrogate
// stays one reference of its own.
SelectionResult toReferences(std::u16string_view selected)
{
  std::u16string out;
  // Six units per source unit is only a first size for the buffer; longer references make the
  // string grow.
  out.reserve(selected.size() * 6);
  int n = 0;
  for (std::size_t i = 0; i < selected.size(); ++i, ++n) {
    char32_t c = selected[i];
    // A high surrogate followed by a low one is merged into one code point: D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as "&#128512;". n goes up once per code
    // point.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < selected.size() && selected[i + 1] >= 0xDC00 && selected[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (selected[i + 1] - 0xDC00);
      ++i;
    }
    out += u"&#";
    for (const char d : std::to_string(static_cast<unsigned long>(c)))
      out += static_cast<char16_t>(d);
    out += u';';
  }
  // n is 0 only when the selection is empty, since each code unit or pair makes one reference.
  if (n == 0)
    return unchanged(0, u"No characters were changed to character references.");
  return replaced(std::move(out), n,
                  n == 1 ? u"1 character was changed to a character reference."
                         : decimal(n) + u" characters were changed to character references.");
}

SelectionResult referencesToChars(std::u16string_view selected)
{
  StrStoreW text = copyOf(selected);
  // A count of zero or less means nothing was decoded; the result then keeps the selection and
  // reports 0.
  const int n = text.decodeCharacterReferences(16);
  if (n <= 0)
    return unchanged(0, u"No character references were changed to characters.");
  return replaced(text.toU16String(), n,
                  n == 1 ? u"1 character reference was changed to a character."
                         : decimal(n) + u" character references were changed to characters.");
}

} // namespace

SelectionResult TransformSelection(SelectionTransform kind, std::u16string_view selected, bool startsAtLineStart)
{
  // The copy is made for every kind, though several branches work on selected directly.
  StrStoreW text = copyOf(selected);
  switch (kind) {
  case SelectionTransform::Capitalize:
    text.capitalizeWords();
    // Capitalize has no count of its own, so change is detected by comparing the result with the
    // selection, and the count is reported as 0.
    if (text.view() == selected)
      return unchanged(0, u"No characters were changed.");
    return replaced(text.toU16String(), 0, u"Each word of the selected text was capitalized.");
  case SelectionTransform::Lowercase: {
    const int n = toLowerCountUpper(text.getBuffer());
    return whenCounted(text, n, counted(n, u"character", u" changed to lowercase."),
                       u"No characters were changed to lowercase.");
  }
  case SelectionTransform::Uppercase: {
    const int n = toUpperCountLower(text.getBuffer());
    return whenCounted(text, n, counted(n, u"character", u" changed to uppercase."),
                       u"No characters were changed to uppercase.");
  }
  case SelectionTransform::InvertCase: {
    const int n = text.swapCase();
    return whenCounted(text, n, counted(n, u"character", u" inverted."), u"No characters were inverted.");
  }
  case SelectionTransform::RemoveAllBlankLines: {
    int n = 0;
    // Keeping one break per run removes every blank line. When startsAtLineStart is set, the
    // breaks at the start go too: "\r\n\r\na" becomes "a" with a count of 2.
    std::u16string out = collapseBreakRuns(selected, 1, n, startsAtLineStart);
    return blankLinesResult(std::move(out), n);
  }
  case SelectionTransform::RemoveDoubleLineBreaks: {
    // The CR CR LF form is tried first; doubled CR LF pairs are collapsed only when that form
    // occurs nowhere.
    int n = text.replaceAll(u"\r\r\n", u"\r\n", true);
    if (n == 0)
      n = text.replaceAll(u"\r\n\r\n", u"\r\n", true);
    return blankLinesResult(text.toU16String(), n);
  }
  case SelectionTransform::RemoveDuplicateLines:
    return removeDuplicateLines(selected);
  case SelectionTransform::RemoveExtraBlankLines: {
    int n = 0;
    // Keeping two breaks per run leaves at most one blank line between lines: a run of 4 becomes
    // 2, and the count is 2.
    std::u16string out = collapseBreakRuns(selected, 2, n);
    return blankLinesResult(std::move(out), n);
  }
  case SelectionTransform::JoinLines:
    return joinLines(selected);
  case SelectionTransform::RemoveTags: {
    const int n = text.stripTags();
    return whenCounted(text, n, counted(n, u"tag", u" removed."), u"No tags removed.");
  }
  case SelectionTransform::RemoveWhitespace:
    text.collapseWhitespace(2);
    // Whitespace removal always replaces the selection and reports a count of 0, whether or not
    // anything changed.
    return replaced(text.toU16String(), 0, u"Whitespace characters removed.");
  case SelectionTransform::ToReferences:
    return toReferences(selected);
  case SelectionTransform::ToEntities: {
    int n = 0;
    StrStoreW escaped;
    // The escaped text is built in a separate store, and n is written back through the pointer;
    // the copy in text is only read.
    escaped.escapeHtml(text.getBuffer(), &n, 4);
    return whenCounted(escaped, n, counted(n, u"character", u" changed to entities."),
                       u"No characters were changed to entities.");
  }
  case SelectionTransform::ReferencesToChars:
    return referencesToChars(selected);
  }
  // Reached only for a kind value outside the enumeration; the message is then empty.
  return unchanged(0, {});
}

SelectionResult EncloseLines(std::u16string_view selected, std::u16string_view name, int mode, bool xhtml)
{
  StrStoreW text = copyOf(selected);
  // CR LF is made a single LF before splitting, so the final-break test looks for LF alone.
  text.replaceAll(u"\r\n", u"\n", true);
  const bool finalBreak = endsWith(text.view(), u"\n");
  FileStoreW lines;
  splitLines(lines, text.view());
  const std::u16string element(name);
  std::u16string out;
  // The size estimate allows each line two copies of the name plus the tag punctuation and the
  // line break.
  out.reserve(selected.size() + static_cast<std::size_t>(lines.lineCount()) * (2 * element.size() + 8));
  int enclosed = 0;
  for (int i = 0; i < lines.lineCount(); ++i) {
    unsigned length = 0;
    const char16_t *line = lines.lineText(i, length);
    // A line whose text comes back null is treated as empty, so it stays as it is and is not
    // counted.
    const std::u16string_view content(line ? line : u"", length);
    if (!content.empty()) {
      ++enclosed;
      if (mode == kEncloseEachLine)
        out += u"<" + element + u">" + std::u16string(content) + u"</" + element + u">";
      else
        out += std::u16string(content) + u"<" + element + (xhtml ? u" />" : u">");
    }
    // CR LF follows every line, empty ones included, so the output always uses CR LF whatever the
    // input used.
    out += u"\r\n";
  }
  // Without a final break the last CR LF is taken off again. Traced on "a\r\nb" with name p in
  // mode 0: the result is "<p>a</p>\r\n<p>b</p>", and the message is "2 out of 2 lines enclosed."
  if (!finalBreak && out.size() >= 2)
    out.resize(out.size() - 2);
  const int total = lines.lineCount();
  return replaced(std::move(out), enclosed,
                  decimal(enclosed) + u" out of " + counted(total, u"line", mode == kEncloseEachLine ? u" enclosed." : u" affected."));
}

SelectionResult SortLines(std::u16string_view selected, unsigned flags)
{
  FileStoreW lines;
  splitLines(lines, selected);
  // The case-sensitive flag picks an ordinal sort and the descending flag reverses the order,
  // giving one of four sort routines.
  if (flags & kSortCaseSensitive) {
    if (flags & kSortDescending)
      lines.sortLinesDescending();
    else
      lines.sortLines();
  } else if (flags & kSortDescending) {
    lines.sortLinesNoCaseDescending();
  } else {
    lines.sortLinesNoCase();
  }
  // The count is every line of the selection, not the number of lines that moved.
  const int n = lines.lineCount();
  return replaced(joinCrLf(lines, selected.size(), endsWith(selected, u"\r\n")), n, counted(n, u"line", u" sorted."));
}

SelectionResult RemoveWhitespaceAtLineEnds(std::u16string_view selected, bool endsAtLineEnd)
{
  // CR and LF are excluded, so line breaks are never taken as trailing white space.
  auto blank = [](char16_t c) { return c != u'\r' && c != u'\n' && isSpaceChar(c); };
  std::u16string out;
  out.reserve(selected.size());
  int removed = 0;
  std::size_t start = 0;
  // The `<=` lets a selection that ends in a break still visit the empty last line, which then
  // stops the loop.
  while (start <= selected.size()) {
    std::size_t end = selected.find_first_of(u"\r\n", start);
    const bool lastLine = end == std::u16string_view::npos;
    if (lastLine)
      end = selected.size();
    std::size_t keep = end;
    // The last line is trimmed only when endsAtLineEnd is set, since otherwise its trailing white
    // space sits before text outside the selection.
    if (!lastLine || endsAtLineEnd)
      while (keep > start && blank(selected[keep - 1]))
        --keep;
    // Traced on "a  \r\nb " with endsAtLineEnd false: two blanks are removed from the first line,
    // "b " is kept, and removed is 2.
    removed += static_cast<int>(end - keep);
    out.append(selected.substr(start, keep - start));
    if (lastLine)
      break;
    // The line break itself, CR LF as one.
    std::size_t next = end + 1;
    // CR LF is copied as one break; a lone CR or a lone LF is one break each.
    if (selected[end] == u'\r' && next < selected.size() && selected[next] == u'\n')
      ++next;
    out.append(selected.substr(end, next - end));
    start = next;
  }
  if (removed == 0)
    return unchanged(0, u"No lines changed.");
  return replaced(std::move(out), removed, u"Whitespace characters removed.");
}

std::u16string EncloseElementName(std::u16string_view entered)
{
  StrStoreW name = copyOf(entered);
  // The name is trimmed first, so blanks around it do not reject it.
  name.trim();
  // Any blank, angle bracket or slash inside the name rejects it entirely, and the empty result
  // tells the caller not to use it.
  for (const char16_t c : name.view())
    if (isSpaceChar(c) || c == u'<' || c == u'>' || c == u'/')
      return {};
  return name.toU16String();
}
