// StrStoreW words, command-line options and file-name extensions.
#include "foundation/strstorew.h"

#include "foundation/paths/pathprocessorw.h"

#include "platform/base/charclass.h"
#include "platform/base/codepage.h"
#include "platform/base/widecompare.h"

#include <string>
#include <sys/stat.h>

namespace {

bool isQuote(char16_t c) { return c == u'"' || c == u'\''; }

const char16_t *skipSpace(const char16_t *p)
{
  while (*p && isSpaceChar(*p)) ++p;
  return p;
}

// Where an option may begin or end: white space, a quote or the text's ends.
bool isOptionBoundary(char16_t c) { return c == 0 || isSpaceChar(c) || isQuote(c); }

// The text after the last '.' of path, scanning back as flags 1 and 2 of getFileExtension say.
bool findExtension(const std::u16string &path, flags_t flags, std::u16string &extension)
{
  // Scans back from the end and stops at the first '.'. Flags 1 stops at a backslash and flags 2
  // at either slash. Example: "dir.v/file" with flags 2 stops at '/' and reports no extension;
  // without flags the result is "v/file". A trailing '.' gives true with an empty extension.
  for (std::size_t i = path.size(); i > 0; --i) {
    const char16_t c = path[i - 1];
    if (c == u'.') {
      extension = path.substr(i);
      return true;
    }
    if ((flags & 1) && c == u'\\') break;
    if ((flags & 2) && (c == u'/' || c == u'\\')) break;
  }
  extension.clear();
  return false;
}

// Language suffixes of localized pages ("page.html.en").
const char16_t *const kLanguageCodes[] = {
  u"dk", u"nl", u"en", u"ee", u"fr", u"de", u"el", u"he", u"it", u"ja", u"kr", u"nn",
  u"no", u"po", u"pt", u"pt-br", u"lu", u"ca", u"es", u"se", u"cz", u"ru", u"tw", u""};

// The path is encoded as UTF-8 for stat; false also when the encoding fails.
bool fileExists(const char16_t *path)
{
  std::string bytes;
  if (!vlm::encodeCodePage(path, vlm::unitLength(path), vlm::kCodePageUtf8, bytes)) return false;
  struct stat st;
  return ::stat(bytes.c_str(), &st) == 0;
}

} // namespace

void StrStoreW::takeFirstWord(StrStoreW &source, flags_t flags)
{
  // source is trimmed first, so leading white space never yields an empty word.
  source.trim();
  const char16_t *s = source.items;
  const unsigned n = source.length;
  unsigned end = n;
  bool quoted = false;
  for (unsigned i = 0; i < n; ++i) {
    const char16_t c = s[i];
    // With flags 2 a quoted run keeps plain spaces, and the closing quote ends the word
    // inclusively. Example: "a b" c yields the five units "a b" with its quotes. Any other white
    // space, such as a tab, still ends the word.
    if ((flags & 2) && c == u'"') {
      if (quoted) {
        end = i + 1;  // the closing quotation mark is the word's last unit
        break;
      }
      quoted = true;
      continue;
    }
    if (isSpaceChar(c) && !(quoted && c == u' ')) {
      end = i;
      break;
    }
  }
  StrStoreW word;
  word.setStringAndStringLength(s, static_cast<int>(end));
  if (flags & 4) word.unquote();
  // Flags 1 removes the word from source but not the space after it; the next call's trim drops
  // that space.
  if (flags & 1) source.removeLeading(static_cast<int>(end));
  setString(word);
}

int matchOptionName(const char16_t *text, const char16_t *const *table)
{
  if (!text || !table) return -1;
  // The first table entry that is a case-insensitive prefix of text wins. With the table {"o",
  // "out"}, the text "out" matches index 0, so longer names must come before their prefixes.
  for (int i = 0; table[i] && table[i][0]; ++i)
    if (vlm::compareNoCaseN(text, table[i], vlm::unitLength(table[i])) == 0) return i;
  return -1;
}

// Returns -1 at the end of the text, 0 for an unquoted word, 1 for a closed quoted run and 2 for
// an unclosed one. The value never includes the quotes, and rest points just past what was read.
int readOptionValue(const char16_t *text, StrStoreW &value, const char16_t **rest)
{
  value.setString(nullptr);
  if (!*text) {
    *rest = text;
    return -1;
  }
  if (isQuote(*text)) {
    const char16_t quote = *text;
    const char16_t *end = text + 1;
    while (*end && *end != quote) ++end;
    value.setStringAndStringLength(text + 1, static_cast<int>(end - text - 1));
    if (*end) {
      *rest = end + 1;
      return 1;
    }
    *rest = end;
    return 2;
  }
  const char16_t *end = text;
  while (*end && !isSpaceChar(*end)) ++end;
  value.setStringAndStringLength(text, static_cast<int>(end - text));
  *rest = end;
  return 0;
}

int StrStoreW::takeCommandLineOption(StrStoreW &name, StrStoreW &value, const char16_t *const *table,
                                     flags_t flags)
{
  name.setString(nullptr);
  value.setString(nullptr);
  const char16_t *p = skipSpace(items);
  // When this returns 0 the text is left as it was, with name and value emptied.
  if (*p != u'-') return 0;
  const int option = matchOptionName(p + 1, table);
  if (option < 0) return 0;
  name.setString(table[option]);
  // Whatever word follows the option is taken as its value.
  p = skipSpace(p + 1 + vlm::unitLength(table[option]));
  const char16_t *rest = p;
  readOptionValue(p, value, &rest);
  if (flags & 1) rest = skipSpace(rest);
  setString(rest);
  return 1;
}

int StrStoreW::removeCommandLineOption(const char16_t *option, flags_t flags)
{
  const std::size_t m = vlm::unitLength(option);
  if (m == 0) return 1;
  // Only an occurrence that stands as a word counts: a quoted path that merely contains the
  // option's text is not touched.
  int at = -1;
  for (int from = 0;;) {
    at = findNoCaseFrom(items, option, from);
    if (at < 0) return 1;
    if ((at == 0 || isOptionBoundary(items[at - 1])) && isOptionBoundary(items[at + m])) break;
    from = at + 1;
  }
  // An opening quotation mark right before the option is removed with it.
  const unsigned keep = (at > 0 && items[at - 1] == u'"') ? static_cast<unsigned>(at - 1) : static_cast<unsigned>(at);
  unsigned p = static_cast<unsigned>(at);
  while (p < length && !isSpaceChar(items[p])) ++p;
  while (p < length && isSpaceChar(items[p])) ++p;
  if (!(flags & 1)) {
    if (p < length && items[p] == u'"') {
      ++p;
      while (p < length && items[p] != u'"') ++p;
      if (p < length) ++p;
    } else {
      while (p < length && !isSpaceChar(items[p])) ++p;
    }
    // When the option began the text or followed white space, the spaces after the removed part
    // are dropped too. Example: removing "-o" from "a -o x b": at = 2, p moves past "-o", the
    // space, "x" and the next space to 7, so the result is "a " + "b".
    if (keep == 0 || isSpaceChar(items[keep - 1]))
      while (p < length && isSpaceChar(items[p])) ++p;
  }
  StrStoreW result(0, keep + (length - p) + 1);
  result.append(items, static_cast<int>(keep));
  result.append(items + p, static_cast<int>(length - p));
  setString(result);
  return 2;
}

void StrStoreW::getFileExtension(const char16_t *path, flags_t flags)
{
  setString(nullptr);
  if (!path) return;
  std::u16string text(path);
  // Flags 4 treats path as a URL: only its file name, with any fragment removed, is searched.
  if (flags & 4) {
    StrStoreW part;
    getUrlFileName(part, text.c_str(), 0);
    removeUrlFragment(part, part.getBuffer());
    text = part.toU16String();
  }
  std::u16string extension;
  if (!findExtension(text, flags, extension)) return;
  // Flags 8 looks past a language suffix. Example: "page.html.en" ends in "en", which is in
  // kLanguageCodes, so the text is cut to "page.html" and the result is "html". When there is no
  // inner dot, "en" is kept.
  if ((flags & 8) && isInListNoCase(extension.c_str(), kLanguageCodes)) {
    // "page.html.en": look past the language suffix for the real extension.
    text.resize(text.size() - extension.size() - 1);
    std::u16string inner;
    if (findExtension(text, flags & 3, inner)) extension = inner;
  }
  setStringAndStringLength(extension.data(), static_cast<int>(extension.size()));
}

// The path comes back unchanged when extension is empty, when path already has an extension, or,
// with flags 1, when a file by that name exists. Example: "readme." has an empty extension, so the
// trailing '.' is removed and "readme.txt" is built for "txt".
StrStoreW addDefaultExtension(const char16_t *path, const char16_t *extension, flags_t flags)
{
  StrStoreW result(path);
  if (!extension || !*extension) return result;
  StrStoreW present;
  present.getFileExtension(path, 2);  // paths are POSIX: the scan stops at '/' (and '\')
  if (!present.isEmpty()) return result;
  if ((flags & 1) && fileExists(result.getBuffer())) return result;
  result.removeTrailingChar(u'.');
  result.appendChar(u'.');
  result.append(extension);
  return result;
}
