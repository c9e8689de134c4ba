// The parts of a document the smart spell check reads.
#include "editing/spelling/smartranges.h"

#include <string_view>

namespace {

// Only these five ASCII blanks separate tag parts; any other space character counts as part of a
// name or value.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
bool isLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

std::string lowerAscii(std::u16string_view s)
{
  std::string out;
  for (char16_t c : s)
    out.push_back(c < 0x80 ? static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c) : '?');
  return out;
}

size_t pastClose(const std::u16string &text, std::u16string_view close, size_t from)
{
  const size_t at = text.find(close, from);
  // If there is no closing mark, the construct runs to the end of the text.
  return at == std::u16string::npos ? text.size() : at + close.size();
}

// Reads the tag's attributes from i; checked values go to out. Returns the offset past '>'.
size_t readTag(const std::u16string &text, size_t i, std::vector<std::pair<size_t, size_t>> &out)
{
  const size_t n = text.size();
  while (i < n) {
    // Slashes are skipped like blanks, so a self-closing "/>" ends the tag at its '>'.
    while (i < n && (isBlank(text[i]) || text[i] == u'/'))
      ++i;
    if (i >= n)
      return n;
    if (text[i] == u'>')
      return i + 1;
    // A '<' ends an unfinished tag before it without taking it, so the next tag is still read from
    // there.
    if (text[i] == u'<')
      return i;
    const size_t nameStart = i;
    while (i < n && !isBlank(text[i]) && text[i] != u'=' && text[i] != u'>' && text[i] != u'/')
      ++i;
    // When the name is empty (the unit is '=', for example), one unit is stepped over so that the
    // loop always moves forward.
    if (i == nameStart)
      ++i;
    const std::string name = lowerAscii(std::u16string_view(text).substr(nameStart, i - nameStart));
    size_t k = i;
    while (k < n && isBlank(text[k]))
      ++k;
    // An attribute without '=' has no value; reading goes on from after its name.
    if (k >= n || text[k] != u'=')
      continue;
    ++k;
    while (k < n && isBlank(text[k]))
      ++k;
    size_t begin = k, end;
    // A quoted value's range lies inside the quotes; if the closing quote is missing, it runs to
    // the end of the text.
    if (k < n && (text[k] == u'"' || text[k] == u'\'')) {
      begin = k + 1;
      end = text.find(text[k], begin);
      if (end == std::u16string::npos)
        end = n;
      i = end < n ? end + 1 : n;
    } else {
      while (k < n && !isBlank(text[k]) && text[k] != u'>')
        ++k;
      // An unquoted value ends at a blank or '>'.
      end = i = k;
    }
    // Only alt, title and summary values are checked: `<img alt="A cat">` adds the range of "A
    // cat".
    if (name == "alt" || name == "title" || name == "summary")
      out.emplace_back(begin, end);
  }
  return n;
}

} // namespace

std::vector<std::pair<size_t, size_t>> SmartCheckRanges(const std::u16string &text, bool htmlLike)
{
  std::vector<std::pair<size_t, size_t>> ranges;
  // Text that is not HTML-like is checked whole, as one range.
  if (!htmlLike) {
    ranges.emplace_back(0, text.size());
    return ranges;
  }
  const size_t n = text.size();
  size_t textStart = 0, i = 0;
  auto flush = [&](size_t upTo) {
    if (upTo > textStart)
      ranges.emplace_back(textStart, upTo);
  };
  while ((i = text.find(u'<', i)) != std::u16string::npos) {
    const char16_t next = i + 1 < n ? text[i + 1] : 0;
    size_t end;
    std::vector<std::pair<size_t, size_t>> values;
    std::string element;
    // Comments, declarations, processing instructions and "<%" blocks are skipped whole, including
    // their contents.
    if (text.compare(i, 4, u"<!--") == 0)
      end = pastClose(text, u"-->", i + 4);
    else if (next == u'!')
      end = pastClose(text, u">", i + 2);
    else if (next == u'?' || next == u'%')
      end = pastClose(text, next == u'%' ? u"%>" : u"?>", i + 2);
    else if (isLetter(next) || (next == u'/' && i + 2 < n && isLetter(text[i + 2]))) {
      size_t k = i + (next == u'/' ? 2 : 1);
      const size_t nameStart = k;
      while (k < n && !isBlank(text[k]) && text[k] != u'>' && text[k] != u'/')
        ++k;
      // A closing tag records no element, so "</script>" does not start a raw skip.
      if (next != u'/')
        element = lowerAscii(std::u16string_view(text).substr(nameStart, k - nameStart));
      end = readTag(text, k, values);
    } else {
      ++i;
      continue;
    }
    // The text before the tag is added first and its attribute values after it, which keeps the
    // ranges in document order.
    flush(i);
    ranges.insert(ranges.end(), values.begin(), values.end());
    i = textStart = end;
    // The contents of script and style are not checked: the next text starts at the first "</"
    // followed by the element's name, and that closing tag is read on the next turn. If there is
    // none, the skip runs to the end.
    if (element == "script" || element == "style") {
      size_t close = n;
      for (size_t at = text.find(u"</", i); at != std::u16string::npos; at = text.find(u"</", at + 2)) {
        if (lowerAscii(std::u16string_view(text).substr(at + 2, element.size())) == element) {
          close = at;
          break;
        }
      }
      i = textStart = close;
    }
  }
  // Adds any text after the last tag.
  flush(n);
  return ranges;
}

int LastRawElementTag(const std::u16string &line, std::string &element)
{
  int mark = 0;
  const size_t n = line.size();
  // Every '<' on the line is examined, and a later match overwrites an earlier one, so the last
  // script or style tag decides: 1 for an opening tag, -1 for a closing one, 0 for none.
  for (size_t i = line.find(u'<'); i != std::u16string::npos; i = line.find(u'<', i + 1)) {
    const bool closing = i + 1 < n && line[i + 1] == u'/';
    const size_t nameStart = i + (closing ? 2 : 1);
    for (const char *name : {"script", "style"}) {
      const size_t length = std::string_view(name).size();
      if (lowerAscii(std::u16string_view(line).substr(nameStart, length)) != name)
        continue;
      const size_t after = nameStart + length;
      // The name must end at a blank, '>', '/' or the line's end, so "<scripts" does not count.
      if (after < n && !isBlank(line[after]) && line[after] != u'>' && line[after] != u'/')
        continue;
      mark = closing ? -1 : 1;
      element = name;
    }
  }
  return mark;
}

namespace {

// A slash here starts a regular expression rather than a division: after an operator, an
// opening bracket or nothing at all, or after a keyword that ends no expression.
bool regexCanStart(const std::u16string &text, size_t at)
{
  size_t i = at;
  // Blanks before the slash are skipped, and a slash at the start of the text begins a regular
  // expression.
  while (i > 0 && isBlank(text[i - 1]))
    --i;
  if (i == 0)
    return true;
  const char16_t c = text[i - 1];
  if (std::u16string_view(u"(,=:[!&|?{};+-*%<>~^").find(c) != std::u16string_view::npos)
    return true;
  size_t start = i;
  // The word before the slash is collected and compared with the keywords: "return /x/" starts a
  // regular expression, while in "a / b" the word "a" makes the slash a division.
  while (start > 0 && (isLetter(text[start - 1]) || text[start - 1] == u'_' || text[start - 1] == u'$' ||
                       (text[start - 1] >= u'0' && text[start - 1] <= u'9')))
    --start;
  const std::string word = lowerAscii(std::u16string_view(text).substr(start, i - start));
  return word == "return" || word == "typeof" || word == "case" || word == "do" || word == "else" ||
         word == "in" || word == "of" || word == "new" || word == "delete" || word == "void" ||
         word == "throw" || word == "yield" || word == "await";
}

} // namespace

std::vector<std::pair<size_t, size_t>> CodeCheckRanges(const std::u16string &text, CodeLanguage language,
                                                       bool startsInComment)
{
  std::vector<std::pair<size_t, size_t>> ranges;
  const size_t n = text.size();
  const bool script = language == CodeLanguage::Script;
  auto add = [&](size_t begin, size_t end) {
    if (end > begin)
      ranges.emplace_back(begin, end);
  };
  // A block comment from i (past its "/*"); returns the offset past its end.
  auto blockComment = [&](size_t i) {
    const size_t close = text.find(u"*/", i);
    const size_t end = close == std::u16string::npos ? n : close;
    add(i, end);
    return close == std::u16string::npos ? n : close + 2;
  };
  size_t i = startsInComment ? blockComment(0) : 0;
  while (i < n) {
    const char16_t c = text[i];
    const char16_t next = i + 1 < n ? text[i + 1] : 0;
    // Block comments are read in both languages; "//" line comments are read only for Script.
    if (c == u'/' && next == u'*') {
      i = blockComment(i + 2);
    } else if (script && c == u'/' && next == u'/') {
      const size_t eol = text.find(u'\n', i + 2);
      const size_t end = eol == std::u16string::npos ? n : eol;
      add(i + 2, end);
      i = end;
    } else if (c == u'"' || c == u'\'' || (script && c == u'`')) {
      // A string ends at its quote; a quoted string also at the line's end. A template's
      // substitutions are code.
      size_t k = i + 1, begin = k;
      int depth = 0;
      while (k < n) {
        const char16_t d = text[k];
        // A backslash skips the unit after it, so an escaped quote does not end the string.
        if (d == u'\\') {
          k += 2;
          continue;
        }
        if (depth == 0 && d == c)
          break;
        // Quoted strings end at a line break; a template string runs on across lines.
        if (c != u'`' && d == u'\n')
          break;
        // At "${" the text so far becomes a range, and depth follows the braces until the matching
        // '}', after which a new range begins: `a ${x} b` gives "a " and " b".
        if (c == u'`' && depth == 0 && d == u'$' && k + 1 < n && text[k + 1] == u'{') {
          add(begin, k);
          depth = 1;
          k += 2;
          continue;
        }
        if (depth > 0 && d == u'{')
          ++depth;
        if (depth > 0 && d == u'}' && --depth == 0)
          begin = k + 1;
        ++k;
      }
      // A backslash near the end can carry k past n, so k is brought back to n.
      k = std::min(k, n);
      // A substitution left open at the end adds nothing more.
      if (depth == 0)
        add(begin, k);
      i = k < n ? k + 1 : n;
    } else if (script && c == u'/' && regexCanStart(text, i)) {
      // A regular expression: skipped, brackets and escapes included, up to the line's end.
      size_t k = i + 1;
      bool inClass = false;
      // A regular expression adds no range; a '/' inside a bracket class does not end it, and
      // neither does an escaped unit.
      while (k < n && text[k] != u'\n') {
        if (text[k] == u'\\')
          ++k;
        else if (text[k] == u'[')
          inClass = true;
        else if (text[k] == u']')
          inClass = false;
        else if (text[k] == u'/' && !inClass)
          break;
        ++k;
      }
      i = std::min(n, k + 1);
    } else {
      ++i;
    }
  }
  return ranges;
}

int LastBlockCommentMark(const std::u16string &line)
{
  const size_t open = line.rfind(u"/*");
  const size_t close = line.rfind(u"*/");
  if (open == std::u16string::npos && close == std::u16string::npos)
    return 0;
  if (close == std::u16string::npos)
    return 1;
  if (open == std::u16string::npos)
    return -1;
  // The later mark counts; "/*/" opens.
  return open + 1 >= close ? 1 : -1;
}
