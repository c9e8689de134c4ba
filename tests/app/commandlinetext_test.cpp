// Command-line text: rebuilt from arguments, split into words, the "-X" job, absolute paths.
#include "app/core/commandlinetext.h"

#include <QString>

#include <gtest/gtest.h>

#include <iterator>

namespace {

TEST(CommandLineText, ArgumentsWithBlanksAreQuoted)
{
  const char* argv[] = {"/opt/vlm/velmora-lite", "-msgwindow", "My Window", "a.html", "", "\xC3\xA9t\xC3\xA9.html"};
  EXPECT_EQ(commandLineFromArguments(6, argv), u"-msgwindow \"My Window\" a.html \"\" \u00E9t\u00E9.html");
  EXPECT_EQ(commandLineFromArguments(1, argv), u"");
}

TEST(CommandLineText, NamesThatAreNotUtf8KeepTheirBytes)
{
  // FF FE is no UTF-8: it travels as escaped bytes, not as the U+FFFD of another file's name.
  const char* argv[] = {"velmora-lite", "\xFF\xFE.html", "\xEF\xBF\xBD.html"};
  EXPECT_EQ(commandLineFromArguments(3, argv), u"\xDCFF\xDCFE.html \uFFFD.html");
  EXPECT_EQ(makeDocumentPathsAbsolute(u"\xDCFF\xDCFE.html", u"/tmp/\xDCE9"), u"/tmp/\xDCE9/\xDCFF\xDCFE.html");
}

TEST(CommandLineText, WordsKeepQuotedBlanks)
{
  EXPECT_EQ(splitCommandLineWords(u"  a.html \"/x/My File.html\"\tb "),
            (std::vector<std::u16string>{u"a.html", u"/x/My File.html", u"b"}));
  EXPECT_TRUE(splitCommandLineWords(u"   ").empty());
}

TEST(CommandLineText, EveryCharacterOfANameComesBack)
{
  // File names may hold quotes and blanks anywhere; the rebuilt line must give each one back.
  const char* argv[] = {"velmora-lite", "a\"b.html", "\"lead.html", "trail\"", "a b\".html", "\"", "\"\"", "x  y", "\t"};
  const int argc = int(std::size(argv));
  const std::u16string line = commandLineFromArguments(argc, argv);
  std::vector<std::u16string> expected;
  for (int i = 1; i < argc; ++i)
    expected.push_back(QString::fromUtf8(argv[i]).toStdU16String());
  EXPECT_EQ(splitCommandLineWords(line), expected) << QString::fromStdU16String(line).toStdString();
  // The queue reads the same words one at a time.
  std::u16string rest = line;
  for (const std::u16string& word : expected)
    EXPECT_EQ(takeCommandLineWord(rest), word);
  EXPECT_TRUE(rest.empty());

  // A hand-over rewrites the line with absolute paths and loses nothing either.
  std::vector<std::u16string> absolute;
  for (const std::u16string& word : expected)
    absolute.push_back(u"/w/" + word);
  EXPECT_EQ(splitCommandLineWords(makeDocumentPathsAbsolute(line, u"/w")), absolute);
}

TEST(CommandLineText, QuotedWordsAsTheQueueReadsThem)
{
  struct Case { const char16_t* line; std::vector<std::u16string> words; };
  const Case cases[] = {
    {u"\"a b\"c d", {u"a b", u"c", u"d"}},        // a closing quote ends the word
    {u"\"a \"\"b\"\"\"", {u"a \"b\""}},          // two quotes inside stand for one
    {u"\"open quote", {u"open quote"}},          // no closing quote: to the end
    {u"mid\"dle \"x\"", {u"mid\"dle", u"x"}},       // a quote inside a bare word is kept
    {u"\"\" a.html", {u"", u"a.html"}},            // an empty quoted word
  };
  for (const Case& c : cases)
    EXPECT_EQ(splitCommandLineWords(c.line), c.words) << QString::fromStdU16String(c.line).toStdString();
}

TEST(CommandLineText, RemoveAssociationsJobOnlyForTheExactWord)
{
  struct Case { const char16_t* line; bool job; };
  const Case cases[] = {
    {u"-x", true}, {u"-X", true}, {u" -x", true}, {u"-x a.html", true},
    {u"-xnotes.html", false}, {u"-Xtra", false}, {u"x", false}, {u"-", false}, {u"", false}, {u"a.html -x", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isRemoveAssociationsJob(c.line), c.job) << std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line));
}

TEST(CommandLineText, RelativeDocumentsBecomeAbsoluteAgainstTheSendersFolder)
{
  struct Case { const char16_t* line; const char16_t* expected; };
  const Case cases[] = {
    {u"a.html", u"/home/u/work/a.html"},
    {u"\"sub dir/b.html\" ../c.css", u"\"/home/u/work/sub dir/b.html\" /home/u/c.css"},
    {u"/etc/x.html", u"/etc/x.html"},
    {u"-BringToFront", u"-BringToFront"},
    {u"-b2 a.html", u"-b2 /home/u/work/a.html"},
    {u"http://example.com/x.html file:///tmp/y.html", u"http://example.com/x.html file:///tmp/y.html"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(makeDocumentPathsAbsolute(c.line, u"/home/u/work"), c.expected);
}

} // namespace
