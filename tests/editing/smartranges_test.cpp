// What the smart spell check reads of a document: text and the alt, title and summary values of
// HTML-like documents, every word of other documents.
#include "editing/spelling/smartranges.h"

#include <gtest/gtest.h>

namespace {

// Collects the text of each range SmartCheckRanges gives and drops pieces made only of spaces and
// line feeds, so rows list only pieces with words.
std::vector<std::u16string> read(const std::u16string &text, bool htmlLike)
{
  std::vector<std::u16string> out;
  for (const auto &[begin, end] : SmartCheckRanges(text, htmlLike)) {
    std::u16string piece = text.substr(begin, end - begin);
    if (piece.find_first_not_of(u" \n") != std::u16string::npos)
      out.push_back(piece);
  }
  return out;
}

TEST(SmartCheckRanges, SkipsMarkupInHtmlLikeDocuments)
{
  struct Row {
    const char *name;
    std::u16string text;
    std::vector<std::u16string> read;
  } rows[] = {
      {"TextAndNamedAttributes", u"<img alt=\"teh cat\" src=\"teh.png\"><p title='x y'>Body</p>",
       {u"teh cat", u"x y", u"Body"}},
      {"CommentsScriptsStylesServerBlocks",
       u"a<!-- teh --><script>var teh;</script><STYLE>p{}</STYLE><?php teh ?><% teh %>b",
       {u"a", u"b"}},
      {"UnclosedScriptRunsToTheEnd", u"x<script>teh", {u"x"}},
      {"DeclarationSkipped", u"<!DOCTYPE html>word", {u"word"}},
      {"ALoneLessThanIsText", u"a < b", {u"a < b"}},
  };
  for (const Row &row : rows)
    EXPECT_EQ(read(row.text, true), row.read) << row.name;
  // A document that is not HTML-like is read as one range, markup included.
  EXPECT_EQ(read(u"<p>teh</p>", false), std::vector<std::u16string>{u"<p>teh</p>"}) << "other documents: all";
}

} // namespace

// mark is 1 when the line leaves a script or style element open, -1 when its last such tag closes
// one, and 0 when it has neither. element names that last tag in lower case and is checked only
// when mark is not 0. Names must match whole, so "<scripts>" counts as neither, while "<style"
// without ">" still opens.
TEST(LastRawElementTag, TellsWhetherTheLinesAfterAreInsideScriptOrStyle)
{
  const struct {
    const char16_t *line;
    int mark;
    const char *element;
  } rows[] = {
      {u"<p>text</p>", 0, ""},
      {u"<SCRIPT type=\"text/javascript\">", 1, "script"},
      {u"<style>", 1, "style"},
      {u"var a = 1; </script>", -1, "script"},
      {u"<script src=\"a.js\"></script>", -1, "script"},
      {u"</style><script>", 1, "script"},
      {u"<scripts> <styled>", 0, ""},
      {u"<style", 1, "style"},
  };
  for (const auto &row : rows) {
    std::string element;
    EXPECT_EQ(LastRawElementTag(row.line, element), row.mark) << row.element;
    if (row.mark) {
      EXPECT_EQ(element, row.element);
    }
  }
}

namespace {

// Unlike read, keeps every range as given, blank ones included.
std::vector<std::u16string> readCode(const std::u16string &text, CodeLanguage language, bool inComment = false)
{
  std::vector<std::u16string> out;
  for (const auto &[begin, end] : CodeCheckRanges(text, language, inComment))
    out.push_back(text.substr(begin, end - begin));
  return out;
}

} // namespace

// Only comments and string contents are read, with escapes kept as written. A string stops at a
// line end, and ${...} substitutions in a template are code. A regex literal and a division are
// neither string nor comment. inComment starts the text inside a block comment, and style sheets
// have no // comments.
TEST(CodeCheckRanges, ScriptsAndStyleSheetsAreReadOnlyInCommentsAndStrings)
{
  using L = CodeLanguage;
  struct Row {
    const char *name;
    std::u16string text;
    L language;
    bool inComment;
    std::vector<std::u16string> read;
  } rows[] = {
      {"IdentifiersSkipped", u"var msg = elem.innerHTML;", L::Script, false, {}},
      {"LineAndBlockComments", u"x = 1; // teh note\n/* blok\ntext */ y", L::Script, false, {u" teh note", u" blok\ntext "}},
      {"QuotedStringsWithEscapes", u"a = \"it\\\"s teh\"; b = 'wrod'", L::Script, false, {u"it\\\"s teh", u"wrod"}},
      {"QuotedStringEndsAtLineEnd", u"a = \"open\nvar msg", L::Script, false, {u"open"}},
      {"TemplateSubstitutionsAreCode", u"`helo ${nam} wrld`", L::Script, false, {u"helo ", u" wrld"}},
      {"RegexIsNoStringOrComment", u"s = s.replace(/\"|'[/]x/g, '');", L::Script, false, {}},
      {"DivisionIsNoRegex", u"h = w / 2; // half\n", L::Script, false, {u" half"}},
      {"StartsInsideAComment", u"still commnt */ var q;", L::Script, true, {u"still commnt "}},
      {"StyleSheetCommentsAndStrings", u"/* hedr */ p { font-family: \"Helvetca\"; color: red }", L::StyleSheet, false,
       {u" hedr ", u"Helvetca"}},
      {"StyleSheetHasNoLineComments", u"a { background: url(//cdn.example/x.png) }", L::StyleSheet, false, {}},
  };
  for (const Row &row : rows)
    EXPECT_EQ(readCode(row.text, row.language, row.inComment), row.read) << row.name;
}

TEST(LastBlockCommentMark, TellsWhetherTheLinesAfterAreInsideAComment)
{
  const struct {
    const char16_t *line;
    int mark;
  } rows[] = {
      {u"var a = 1;", 0}, {u"/* starts", 1}, {u"ends */ code", -1}, {u"/* one */ code", -1},
      {u"*/ code /* again", 1}, {u"/*/", 1},
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(LastBlockCommentMark(rows[i].line), rows[i].mark) << "row " << i;
}
