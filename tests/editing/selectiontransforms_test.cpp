// The commands on selected text as plain transforms: what each makes of a selection (CR LF line
// ends, as the edit layer hands it out) and what it says.
#include "editing/selection/selectiontransforms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Prints CR and LF as \r and \n and any non-ASCII unit as '?', so a failed comparison shows where
// line ends differ.
std::string utf8(std::u16string_view s)
{
  std::string out;
  for (char16_t c : s) {
    if (c == u'\r')
      out += "\\r";
    else if (c == u'\n')
      out += "\\n";
    else
      out += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return out;
}

using T = SelectionTransform;

// One row of the table. run is the command under test with its options bound, output is checked
// only when replace is true, and message is always checked.
struct Case {
  const char *name;
  std::function<SelectionResult(std::u16string_view)> run;
  std::u16string_view input;
  bool replace;
  std::u16string_view output;  // when replace
  std::u16string_view message;
};

// Binds a selection transform for a selection that starts at a line's start.
std::function<SelectionResult(std::u16string_view)> transform(T kind)
{
  return [kind](std::u16string_view s) { return TransformSelection(kind, s); };
}

// A selection that starts after a line's start.
std::function<SelectionResult(std::u16string_view)> transformMidLine(T kind)
{
  return [kind](std::u16string_view s) { return TransformSelection(kind, s, false); };
}

// mode is kEncloseEachLine, which wraps each line in a start and end tag, or kEndEachLine, which
// appends one tag. xhtml writes "<br />" instead of "<br>".
std::function<SelectionResult(std::u16string_view)> enclose(std::u16string_view name, int mode, bool xhtml)
{
  return [name, mode, xhtml](std::u16string_view s) { return EncloseLines(s, name, mode, xhtml); };
}

std::function<SelectionResult(std::u16string_view)> sort(unsigned flags)
{
  return [flags](std::u16string_view s) { return SortLines(s, flags); };
}

// With endsAtLineEnd false, the selection's last line is cut off mid-line, so its trailing
// whitespace is kept, as the "SelectionEndsMidLine" row shows.
std::function<SelectionResult(std::u16string_view)> lineEnds(bool endsAtLineEnd)
{
  return [endsAtLineEnd](std::u16string_view s) { return RemoveWhitespaceAtLineEnds(s, endsAtLineEnd); };
}

// Line counts follow the breaks: "a\r\n\r\nb\r\n" holds three lines (a, an empty one and b), so 2
// out of 3 are enclosed and the empty line and final break stay. A case-sensitive sort orders by
// code unit, which puts "B" before "a" and "b". Joining leaves a lone LF in CR LF text and turns
// each CR LF into one blank. A surrogate pair counts as one character, &#128512;, and a lone
// surrogate is written as its own value. Entities are made for "<", "&" and ">" but not for the
// quote.
const Case kCases[] = {
  {"LowercaseCounts", transform(T::Lowercase), u"ABC", true, u"abc", u"3 characters changed to lowercase."},
  {"LowercaseNothingToDo", transform(T::Lowercase), u"abc", false, u"", u"No characters were changed to lowercase."},
  {"UppercaseOne", transform(T::Uppercase), u"aB", true, u"AB", u"1 character changed to uppercase."},
  {"UppercaseNothingToDo", transform(T::Uppercase), u"A1", false, u"", u"No characters were changed to uppercase."},
  {"InvertCase", transform(T::InvertCase), u"aB", true, u"Ab", u"2 characters inverted."},
  {"InvertNothing", transform(T::InvertCase), u"12", false, u"", u"No characters were inverted."},
  {"Capitalize", transform(T::Capitalize), u"hello WORLD", true, u"Hello World",
   u"Each word of the selected text was capitalized."},
  {"CapitalizeUnchanged", transform(T::Capitalize), u"Hello", false, u"", u"No characters were changed."},
  {"EncloseInLiKeepsEmptyLineAndFinalBreak", enclose(u"li", kEncloseEachLine, false), u"a\r\n\r\nb\r\n", true,
   u"<li>a</li>\r\n\r\n<li>b</li>\r\n", u"2 out of 3 lines enclosed."},
  {"EncloseOneLineWithoutBreak", enclose(u"p", kEncloseEachLine, false), u" a", true, u"<p> a</p>",
   u"1 out of 1 line enclosed."},
  {"EndInBrXhtml", enclose(u"br", kEndEachLine, true), u"a\r\nb", true, u"a<br />\r\nb<br />", u"2 out of 2 lines affected."},
  {"EndInBrHtml", enclose(u"br", kEndEachLine, false), u"a\r\n\r\n", true, u"a<br>\r\n\r\n", u"1 out of 2 lines affected."},
  {"JoinLinesKeepsFinalBreak", transform(T::JoinLines), u"a\r\nb\r\n", true, u"a b\r\n",
   u"1 line break removed (changed to spaces)."},
  {"JoinLinesLf", transform(T::JoinLines), u"a\nb\nc", true, u"a b c", u"2 line breaks removed (changed to spaces)."},
  {"JoinOneLine", transform(T::JoinLines), u"abc\r\n", false, u"", u"No line breaks removed."},
  {"AllBlankLines", transform(T::RemoveAllBlankLines), u"a\r\n\r\n\r\nb\r\n", true, u"a\r\nb\r\n", u"2 blank lines removed."},
  {"NoBlankLines", transform(T::RemoveAllBlankLines), u"a\r\nb", false, u"", u"No blank lines removed."},
  {"AllBlankLinesLeadingOnes", transform(T::RemoveAllBlankLines), u"\r\n\r\na\r\n\r\nb", true, u"a\r\nb",
   u"3 blank lines removed."},
  {"AllBlankLinesLeadingOne", transform(T::RemoveAllBlankLines), u"\r\na\r\n", true, u"a\r\n", u"1 blank line removed."},
  {"AllBlankLinesFromALineEndKeepsItsBreak", transformMidLine(T::RemoveAllBlankLines), u"\r\n\r\na", true, u"\r\na",
   u"1 blank line removed."},
  {"JoinLinesLeavesLoneLfInCrLfText", transform(T::JoinLines), u"a\nb\r\nc\r\n\r\nd", true, u"a\nb c  d",
   u"3 line breaks removed (changed to spaces)."},
  {"ExtraBlankLinesFiveBreaksLeaveTwo", transform(T::RemoveExtraBlankLines), u"a\r\n\r\n\r\n\r\n\r\nb", true,
   u"a\r\n\r\nb", u"3 blank lines removed."},
  {"DoubleBreaksOnlyCrCrLfWhenThereAreSome", transform(T::RemoveDoubleLineBreaks), u"a\r\r\nb\r\n\r\nc", true,
   u"a\r\nb\r\n\r\nc", u"1 blank line removed."},
  {"DoubleBreaksOnePass", transform(T::RemoveDoubleLineBreaks), u"a\r\n\r\n\r\nb", true, u"a\r\n\r\nb",
   u"1 blank line removed."},
  {"DuplicatesKeepEmptyLines", transform(T::RemoveDuplicateLines), u"a\r\n\r\nb\r\n\r\n", true, u"a\r\n\r\nb\r\n\r\n",
   u"0 duplicate lines removed."},
  {"DuplicateCaseSensitive", transform(T::RemoveDuplicateLines), u"a\r\nA\r\na\r\nb", true, u"a\r\nA\r\nb",
   u"1 duplicate line removed."},
  {"DuplicatesInterleavedKeepFirstOfEach", transform(T::RemoveDuplicateLines), u"a\r\nb\r\na\r\nc\r\nb\r\n\r\nc\r\nd",
   true, u"a\r\nb\r\nc\r\n\r\nd", u"3 duplicate lines removed."},
  {"SortCaseSensitiveOrdinal", sort(kSortCaseSensitive), u"b\r\nB\r\na", true, u"B\r\na\r\nb", u"3 lines sorted."},
  {"SortCaseSensitiveDescending", sort(kSortCaseSensitive | kSortDescending), u"b\r\nB\r\na\r\n", true,
   u"b\r\na\r\nB\r\n", u"3 lines sorted."},
  {"SortWithoutCase", sort(0), u"b\r\nA\r\nc\r\n", true, u"A\r\nb\r\nc\r\n", u"3 lines sorted."},
  {"SortWithoutCaseDescending", sort(kSortDescending), u"a\r\nC\r\nb", true, u"C\r\nb\r\na", u"3 lines sorted."},
  {"SortOneLine", sort(0), u"x", true, u"x", u"1 line sorted."},
  {"RemoveTags", transform(T::RemoveTags), u"<b>x</b> y", true, u"x y", u"2 tags removed."},
  {"NoTags", transform(T::RemoveTags), u"x > y", false, u"", u"No tags removed."},
  {"WhitespaceCharacters", transform(T::RemoveWhitespace), u"a b\r\n\tc", true, u"abc", u"Whitespace characters removed."},
  {"WhitespaceAtLineEnds", lineEnds(true), u"a  \r\nb\t\r\n  \r\nc  ", true, u"a\r\nb\r\n\r\nc",
   u"Whitespace characters removed."},
  {"WhitespaceAtLineEndsSelectionEndsMidLine", lineEnds(false), u"a \r\nc  ", true, u"a\r\nc  ",
   u"Whitespace characters removed."},
  {"WhitespaceAtLineEndsNothing", lineEnds(true), u"a\r\n\r\nb", false, u"", u"No lines changed."},
  {"ReferencesTwo", transform(T::ToReferences), u"\u00E9<", true, u"&#233;&#60;",
   u"2 characters were changed to character references."},
  {"ReferencesOne", transform(T::ToReferences), u"x", true, u"&#120;", u"1 character was changed to a character reference."},
  {"ReferencesPairIsOneCharacter", transform(T::ToReferences), u"\U0001F600", true, u"&#128512;",
   u"1 character was changed to a character reference."},
  {"ReferencesLoneSurrogate", transform(T::ToReferences), u"\xD83D" u"a", true, u"&#55357;&#97;",
   u"2 characters were changed to character references."},
  {"Entities", transform(T::ToEntities), u"<a & b>\"", true, u"&lt;a &amp; b&gt;\"", u"3 characters changed to entities."},
  {"NoEntities", transform(T::ToEntities), u"a\"b", false, u"", u"No characters were changed to entities."},
  {"ReferencesToCharsTwo", transform(T::ReferencesToChars), u"&lt;&#233;", true, u"<\u00E9",
   u"2 character references were changed to characters."},
  {"ReferencesToCharsOne", transform(T::ReferencesToChars), u"&amp;x", true, u"&x",
   u"1 character reference was changed to a character."},
  {"ReferencesToCharsAboveTheBasicPlane", transform(T::ReferencesToChars), u"&#128512;&#x1D504;&Afr;", true,
   u"\U0001F600\U0001D504\U0001D504", u"3 character references were changed to characters."},
  {"ReferencesToCharsNone", transform(T::ReferencesToChars), u"a & b", false, u"",
   u"No character references were changed to characters."},
};

// Parameterised fixture over kCases; each row runs as a test of its own.
class Transforms : public testing::TestWithParam<Case> {};

TEST_P(Transforms, OutputAndMessage)
{
  const Case &c = GetParam();
  const SelectionResult result = c.run(c.input);
  EXPECT_EQ(result.replace, c.replace);
  // Rows that make no replacement leave their output column empty, and their text is not compared.
  if (c.replace) {
    EXPECT_EQ(utf8(result.text), utf8(c.output));
  }
  EXPECT_EQ(utf8(result.message), utf8(c.message));
}

// Each row's name becomes its test's name, so names must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Transforms, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A large selection joined in one pass: every break but the final one is a blank, none lost.
TEST(JoinLines, LargeSelectionJoinsEveryLine)
{
  std::u16string input, expected;
  // 400000 lines of "line N\r\n". Joined, every break but the last becomes a single blank, so the
  // count is 399999 and only the final CR LF survives.
  const int lines = 400000;
  for (int i = 0; i < lines; ++i) {
    std::u16string line = u"line ";
    // std::to_string gives ASCII digits, which are widened one by one to char16_t.
    for (const char d : std::to_string(i))
      line += static_cast<char16_t>(d);
    input += line + u"\r\n";
    expected += line + (i + 1 < lines ? u" " : u"\r\n");
  }
  const SelectionResult result = TransformSelection(T::JoinLines, input);
  ASSERT_TRUE(result.replace);
  EXPECT_EQ(result.count, lines - 1);
  // Compared with EXPECT_TRUE, so a failure does not print both strings, each millions of
  // characters long.
  EXPECT_TRUE(result.text == expected);
}

TEST(EncloseElementName, TrimmedAndRefusedWhenItCannotBeAName)
{
  // Blanks around the name are trimmed. An empty result means the name was refused: it was empty
  // or blank, or held a blank, "<", "/" or ">".
  EXPECT_EQ(EncloseElementName(u"  span "), u"span");
  for (std::u16string_view bad : {u"", u"  ", u"my span", u"<span>", u"/span", u"a>b"})
    EXPECT_EQ(EncloseElementName(bad), u"") << utf8(bad);
}

} // namespace
