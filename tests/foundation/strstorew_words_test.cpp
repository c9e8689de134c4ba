// StrStoreW words, command-line options and file extensions.
#include "foundation/strstorew.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(StrStoreWWords, TakeFirstWord)
{
  // Each row holds the source, the flags, the word expected and what should remain of the source.
  struct Row { const char16_t *source; flags_t flags; const char16_t *word, *rest; };
  // Flags 0 only trim the source, flags 1 also remove the word from it, flags 2 let double quotes
  // group blanks into one word, and flags 4 also strip those quotes.
  const Row rows[] = {
    {u"  one two  ", 0, u"one", u"one two"},
    {u"  one two  ", 1, u"one", u" two"},
    {u"\"a b\" c", 1, u"\"a", u" b\" c"},            // quotes are ordinary without flags 2
    {u"\"a b\"c d", 3, u"\"a b\"", u"c d"},          // the closing quote ends the word
    {u"\"a b\" c", 7, u"a b", u" c"},                // unquoted
    {u"\"a\tb\" c", 3, u"\"a", u"\tb\" c"},          // only blanks are kept inside quotes
    {u"single", 1, u"single", u""},
    {u"", 1, u"", u""},
  };
  for (const Row &r : rows) {
    StrStoreW source(r.source), word(u"old");
    // The word's old text "old" is replaced, not appended to.
    word.takeFirstWord(source, r.flags);
    EXPECT_EQ(word.view(), r.word) << utf8(r.source);
    EXPECT_EQ(source.view(), r.rest) << utf8(r.source);
  }
}

TEST(StrStoreWWords, TakeCommandLineOption)
{
  // The table ends at its empty entry; "-INI" matches "ini" ignoring case, and the name written
  // back uses the table's spelling.
  const char16_t *const table[] = {u"inifile", u"ini", u"quietstart", u""};
  struct Row { const char16_t *text; flags_t flags; int result; const char16_t *name, *value, *rest; };
  // Result 1 means an option was taken and 0 that the text did not start with a listed "-" option;
  // then the text stays and name and value are emptied. Values may be double- or
  // apostrophe-quoted, an unclosed quote runs to the end, a bare value stops at a blank, and flags
  // 1 also drop the blanks after the value.
  const Row rows[] = {
    {u" -inifile \"C:\\a b\\x.ini\" rest", 0, 1, u"inifile", u"C:\\a b\\x.ini", u" rest"},
    {u" -inifile \"C:\\a b\\x.ini\" rest", 1, 1, u"inifile", u"C:\\a b\\x.ini", u"rest"},
    {u"-INI 'x y' z", 1, 1, u"ini", u"x y", u"z"},            // table spelling, apostrophes
    {u"-inifile bare tail", 0, 1, u"inifile", u"bare", u" tail"},
    {u"-inifile \"open quote", 0, 1, u"inifile", u"open quote", u""},
    {u"-inifile \"\" x", 1, 1, u"inifile", u"", u"x"},
    {u"-inifile   ", 0, 1, u"inifile", u"", u""},
    {u"-other x", 0, 0, u"", u"", u"-other x"},
    {u"inifile x", 0, 0, u"", u"", u"inifile x"},
  };
  for (const Row &r : rows) {
    StrStoreW text(r.text), name(u"n"), value(u"v");
    EXPECT_EQ(text.takeCommandLineOption(name, value, table, r.flags), r.result) << utf8(r.text);
    EXPECT_EQ(name.view(), r.name) << utf8(r.text);
    EXPECT_EQ(value.view(), r.value) << utf8(r.text);
    EXPECT_EQ(text.view(), r.rest) << utf8(r.text);
  }

  StrStoreW value;
  const char16_t *rest = nullptr;
  const char16_t *unclosed = u"'abc";
  // An unclosed apostrophe is expected to return 2 with rest at the terminator; an empty input
  // returns -1.
  EXPECT_EQ(readOptionValue(unclosed, value, &rest), 2);
  EXPECT_EQ(rest, unclosed + 4);
  EXPECT_EQ(readOptionValue(u"", value, &rest), -1);
  // "quietstartx" matches table entry 2, so a listed name may be followed by more units here.
  EXPECT_EQ(matchOptionName(u"quietstartx", table), 2);
}

TEST(StrStoreWWords, RemoveCommandLineOption)
{
  struct Row { const char16_t *text; flags_t flags; int result; const char16_t *after; };
  // Result 2 means the option was removed and 1 that it was not found. With flags 0 the option is
  // removed together with a following value, quoted or bare; with flags 1 only the option and its
  // trailing blank go. A quoted text that merely contains the option is left whole, and
  // "-quietstartx" does not match.
  const Row rows[] = {
    {u"a -quietstart b", 1, 2, u"a b"},
    {u"a -quietstart b", 0, 2, u"a "},
    {u"-quietstart", 0, 2, u""},
    {u"-QuietStart x.htm", 1, 2, u"x.htm"},
    {u"-quietstart \"a b\" c", 0, 2, u"c"},
    {u"x \"-quietstart\" y", 1, 2, u"x y"},
    // A quoted path that merely contains the option text stays whole.
    {u"\"/tmp/-quietstart dir/a.htm\" -quietstart", 1, 2, u"\"/tmp/-quietstart dir/a.htm\" "},
    {u"\"/tmp/-quietstart dir/a.htm\"", 1, 1, u"\"/tmp/-quietstart dir/a.htm\""},
    {u"a -quietstartx b", 1, 1, u"a -quietstartx b"},
    {u"a b", 0, 1, u"a b"},
  };
  for (const Row &r : rows) {
    StrStoreW s(r.text);
    EXPECT_EQ(s.removeCommandLineOption(u"-quietstart", r.flags), r.result) << utf8(r.text);
    EXPECT_EQ(s.view(), r.after) << utf8(r.text);
  }
}

TEST(StrStoreWWords, GetFileExtensionFlags)
{
  // Flags 4 cut the path at '?' and '#', flags 1 stop at backslashes and flags 2 at slashes. Flags
  // 8 skip a final language code such as en, EN or pt-br when an extension stands before it, but
  // keep an unknown one like xx. A missing extension or a trailing dot gives "".
  struct Row { const char16_t *path; flags_t flags; const char16_t *extension; };
  const Row rows[] = {
    {u"index.php?x=1", 4, u"php"},
    {u"index.php?x=1", 0, u"php?x=1"},
    {u"http://host/dir/page.htm?x=1#top", 4 | 2, u"htm"},
    {u"http://host/page.htm#a.b", 4, u"htm"},
    {u"C:\\dir.d\\file", 1, u""},
    {u"C:\\dir.d\\file", 0, u"d\\file"},
    {u"/home/u/dir.d/file", 2, u""},
    {u"/home/u/dir.d/file", 1, u"d/file"},
    {u"page.html.en", 10, u"html"},
    {u"page.html.EN", 8, u"html"},
    {u"page.html.en", 2, u"en"},
    {u"page.html.pt-br", 8, u"html"},
    {u"readme.en", 8, u"en"},      // nothing behind the language code: it stays
    {u"page.html.xx", 8, u"xx"},
    {u"noext", 2, u""},
    {u"trailing.", 2, u""},
  };
  for (const Row &r : rows) {
    StrStoreW s(u"old");
    s.getFileExtension(r.path, r.flags);
    EXPECT_EQ(s.view(), r.extension) << utf8(r.path) << " flags " << r.flags;
  }
}

TEST(StrStoreWWords, AddDefaultExtension)
{
  // "." and the default are added only when the last component has no extension; a trailing dot is
  // reused, a dot in a directory name is ignored, and an empty default changes nothing.
  EXPECT_EQ(addDefaultExtension(u"/tmp/page", u"htm", 0).view(), u"/tmp/page.htm");
  EXPECT_EQ(addDefaultExtension(u"/tmp/page.", u"htm", 0).view(), u"/tmp/page.htm");
  EXPECT_EQ(addDefaultExtension(u"/tmp/page.php", u"htm", 0).view(), u"/tmp/page.php");
  EXPECT_EQ(addDefaultExtension(u"/tmp/dir.d/page", u"htm", 0).view(), u"/tmp/dir.d/page.htm");
  EXPECT_EQ(addDefaultExtension(u"/tmp/page", u"", 0).view(), u"/tmp/page");

  // With flags 1 an existing file without extension keeps its name.
  char name[] = "/tmp/vlm_adddefext_XXXXXX";
  // mkstemp creates the file, so the path names an existing file.
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  std::u16string path;
  for (const char *p = name; *p; ++p) path.push_back(static_cast<char16_t>(*p));
  // mkstemp names may hold a dot-free suffix only; make sure it has no extension.
  ASSERT_EQ(path.find(u'.'), std::u16string::npos);
  // With flags 1 the existing file keeps its name; with flags 0 the extension is added anyway.
  EXPECT_EQ(addDefaultExtension(path.c_str(), u"htm", 1).view(), path);
  EXPECT_EQ(addDefaultExtension(path.c_str(), u"htm", 0).view(), path + u".htm");
  std::remove(name);
}

} // namespace
