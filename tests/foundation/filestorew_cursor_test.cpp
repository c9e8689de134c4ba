// FileStoreW line operations, the read cursor and the token reader.
#include "filestore_support.h"

#include "platform/base/charclass.h"

#include <string>
#include <vector>

namespace {

void fill(FileStoreW &f, const char16_t *text)
{
  // The heap string goes to addText and is not freed here.
  auto *s = new StrStoreExW();
  s->setString(text);
  f.addText(s, 0);
  // cursorLine counts from 1. Column -1 places the cursor before the line's first character, so
  // the first read starts at the text's beginning.
  f.cursorLine = 1;
  f.cursorColumn = -1;
}

std::vector<std::u16string> tokens(const char16_t *text, int nameMode, int count)
{
  FileStoreW f;
  fill(f, text);
  std::vector<std::u16string> out;
  StrStoreW token;
  // Once the text runs out, readToken yields an empty token, which the expectations below rely on.
  for (int i = 0; i < count; ++i) {
    f.readToken(token, nameMode);
    out.push_back(token.toU16String());
  }
  return out;
}

TEST(FileStoreLines, JoinRemoveDuplicatesSortTrim)
{
  FileStoreW f;
  StrStoreW out(u"keep");
  // On an empty store joinLines clears "keep" and returns the output's own buffer.
  EXPECT_EQ(f.joinLines(out, 4), std::u16string_view(out.getBuffer()).data());
  EXPECT_TRUE(out.isEmpty());
  // The trailing LF opens no line, so fill gives x, "", x, and addText with 0x20 adds a fourth,
  // empty line. removeDuplicateLines drops only the second x: both empty lines survive, giving
  // "x||".
  fill(f, u"x\n\nx\n");
  f.addText(new StrStoreExW(), 0x20);
  EXPECT_EQ(f.lineCount(), 4);
  EXPECT_EQ(f.removeDuplicateLines(), 1);
  EXPECT_EQ(joined(f), u"x||");
  // The separator goes between lines: with 2 it is CR LF, with 8 it is LF. The call with 8 keeps
  // the "> " already in the output.
  f.joinLines(out, 2);
  EXPECT_EQ(out.toU16String(), u"x\r\n\r\n");
  out.setString(u"> ");
  f.joinLines(out, 8);
  EXPECT_EQ(out.toU16String(), u"> x\n\n");

  FileStoreW s;
  fill(s, u" b \na\nB\n\xE9\nA");
  // Trimming first strips " b " to "b". sortLines then orders by code unit, so upper case comes
  // before lower and 0xE9 comes last; the descending sort is the exact reverse.
  s.trimLines();
  s.sortLines();
  EXPECT_EQ(joined(s), u"A|B|a|b|\xE9");
  s.sortLinesDescending();
  EXPECT_EQ(joined(s), u"\xE9|b|a|B|A");
  s.sortLinesNoCase();
  // The case-blind sort groups a/A and b/B but leaves the order inside each group unchecked.
  // Lower-cased, 0xE9 is still above 'b', so it stays last.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(vlm::toLowerUnit(s.lineAt(i)->getBuffer()[0]), i < 2 ? u'a' : u'b') << i;
  EXPECT_EQ(s.lineAt(4)->toU16String(), u"\xE9");
  s.sortLinesNoCaseDescending();
  EXPECT_EQ(s.lineAt(0)->toU16String(), u"\xE9");
}

TEST(FileStoreLines, GotoLine)
{
  FileStoreW f;
  fill(f, u"one\ntwo");
  f.cursorId = 7;
  SpecificLocationW where;
  // gotoLine takes a 0-based index: 1 selects "two" and sets cursorLine to 2. The location takes
  // cursorId as its source and -1 as its column.
  EXPECT_EQ(std::u16string(f.gotoLine(1, &where)), u"two");
  EXPECT_EQ(f.cursorLine, 2);
  EXPECT_EQ(f.counters[1], 2);
  EXPECT_EQ(where.source, 7);
  EXPECT_EQ(where.line, 2);
  EXPECT_EQ(where.column, -1);
  // Index 2 in a two-line store, and -1, return null and leave the cursor where it was.
  EXPECT_EQ(f.gotoLine(2, nullptr), nullptr);
  EXPECT_EQ(f.gotoLine(-1, nullptr), nullptr);
  EXPECT_EQ(f.cursorLine, 2);
}

TEST(FileStoreCursor, Tokens)
{
  using T = std::vector<std::u16string>;
  // In mode 1, '<', '=', '/' and '>' come out as single tokens, and quotes are removed from quoted
  // values.
  EXPECT_EQ(tokens(u"h1 x", 1, 3), (T{u"h1", u"x", u""}));
  EXPECT_EQ(tokens(u"<a href = \"x y\"/>", 1, 7), (T{u"<", u"a", u"href", u"=", u"x y", u"/", u">"}));
  EXPECT_EQ(tokens(u"  'it\"s' \"q\"", 0, 2), (T{u"it\"s", u"q"}));
  // Name characters include ':', '.', '-', '_', letters and the combining mark U+0300. '!' ends
  // the name.
  EXPECT_EQ(tokens(u"x:y.z-1_\xE9\x0300!", 1, 2), (T{u"x:y.z-1_\xE9\x0300", u"!"}));
  EXPECT_EQ(tokens(u"12-ab;", 0, 2), (T{u"12-ab", u";"}));
  EXPECT_EQ(tokens(u"a\n\n  b", 1, 2), (T{u"a", u"b"})) << "white space spans lines";
  // The quoted value spans lines: "one", one blank for the break, then "  two" whole, gives "one
  // two". The next break adds one more blank before "three".
  EXPECT_EQ(tokens(u"v=\"one\n  two\nthree\"x", 1, 4), (T{u"v", u"=", u"one   two three", u"x"}))
    << "each line break is one blank; the next line is taken whole";
  EXPECT_EQ(tokens(u"\"open\nend", 1, 2), (T{u"open end", u""})) << "unclosed at the end";

  FileStoreW f;
  fill(f, u"12-ab;");
  StrStoreW token;
  // After the first token, "12-ab", the cursor sits on ';'. The third read finds nothing, returns
  // an empty token and leaves the store at its end.
  f.readToken(token, 0);
  EXPECT_EQ(f.charAtCursor(), u';');
  f.readToken(token, 0);
  f.readToken(token, 0);
  EXPECT_TRUE(token.isEmpty());
  EXPECT_TRUE(f.atEnd());
}

TEST(FileStoreCursor, CursorOperations)
{
  FileStoreW f;
  fill(f, u"  <a>  \n\n x-->y");
  EXPECT_FALSE(f.atEnd());
  EXPECT_EQ(f.charAtCursor(), u' ');
  // skipBlanks returns 0 once it reaches a non-blank. Columns count from 1 here, so column 3 is
  // the '<' in "  <a>  ".
  EXPECT_EQ(f.skipBlanks(), 0);
  EXPECT_EQ(f.cursorColumn, 3);
  EXPECT_EQ(f.peekNextChar(0), u'a');
  EXPECT_TRUE(f.findCharAfterCursor(u'>', 1));
  EXPECT_FALSE(f.findCharAfterCursor(u'<', 1)) << "the cursor character itself does not count";
  EXPECT_TRUE(f.containsAfterCursor(u"<a", 1));
  EXPECT_FALSE(f.matchAhead(u"a>", 0));
  // matchAhead with 2 moves past the match. After "<a" the cursor therefore rests on '>'; with 0,
  // the failed match does not move it.
  EXPECT_TRUE(f.matchAhead(u"<a", 2));
  EXPECT_EQ(f.charAtCursor(), u'>');
  f.setCursor(1, 6);
  EXPECT_EQ(f.peekNextChar(1), 0) << "only blanks follow on the line";
  EXPECT_EQ(f.skipBlanks(), 0);
  EXPECT_EQ(f.cursorLine, 3);
  EXPECT_EQ(f.cursorColumn, 2);
  StrStoreExW comment;
  // readToStringInLine collects the text before "-->" and leaves the cursor after the marker.
  EXPECT_TRUE(f.readToStringInLine(comment, u"-->", 1));
  EXPECT_EQ(comment.toU16String(), u"x");
  EXPECT_EQ(f.charAtCursor(), u'y');
  const char16_t *at = f.pointerAtCursor();
  f.setCursorToPointer(at - 1);
  EXPECT_EQ(f.charAtCursor(), u'>');
  f.setCursorToPointer(at + 100);
  EXPECT_EQ(f.charAtCursor(), u'>') << "a pointer outside the line is refused";
  StrStoreW piece;
  // A failed search on the line sets the column back to -1. The next search for 'y' therefore
  // collects the line from its start, " x-->".
  EXPECT_FALSE(f.readToCharInLine(piece, u'<', 1));
  EXPECT_EQ(f.cursorColumn, -1);
  EXPECT_TRUE(f.readToCharInLine(piece, u'y', 1));
  EXPECT_EQ(piece.toU16String(), u" x-->");
  f.setCursor(3, 7);
  EXPECT_TRUE(f.atEnd());
  EXPECT_EQ(f.skipBlanks(), 1);
  EXPECT_EQ(f.cursorColumn, 7) << "the cursor stays when the lines run out";
  FileStoreW empty;
  EXPECT_TRUE(empty.atEnd());
  EXPECT_EQ(empty.charAtCursor(), 0);
  EXPECT_EQ(empty.pointerAtCursor(), nullptr);
}

TEST(FileStoreCursor, ReadUntil)
{
  FileStoreW f;
  fill(f, u"a<!-- one\ntwo &amp;\nthree --> b");
  f.setCursor(1, 6);
  FileStoreW collected;
  EXPECT_EQ(f.readUntilString(&collected, u"-->", 0x2), 0);
  EXPECT_EQ(joined(collected), u" one|two &|three ");
  EXPECT_EQ(f.charAtCursor(), u' ');
  EXPECT_EQ(f.cursorLine, 3);
  EXPECT_EQ(f.cursorColumn, 10);

  f.setCursor(1, 1);
  f.cursorColumn = -1;
  EXPECT_EQ(f.readUntilChar(nullptr, u'b', 0), 0);
  EXPECT_EQ(f.charAtCursor(), u'b');
  f.cursorLine = 1;
  f.cursorColumn = -1;
  // The collector's earlier lines are gone, so each call starts it anew. Flag 0 keeps entities as
  // written.
  EXPECT_EQ(f.readUntilChar(&collected, u'w', 0), 0);
  EXPECT_EQ(joined(collected), u"a<!-- one|t");
  EXPECT_EQ(f.charAtCursor(), u'w');

  f.cursorLine = 2;
  f.cursorColumn = -1;
  // A marker that is never found returns -3, and the lines gathered up to the end remain in the
  // collector. An empty marker returns -2.
  EXPECT_EQ(f.readUntilString(&collected, u"]]>", 0), -3);
  EXPECT_EQ(joined(collected), u"two &amp;|three --> b") << "what was collected stays";
  EXPECT_EQ(f.readUntilString(nullptr, u"x", 0), -1);
  EXPECT_EQ(f.readUntilString(&collected, u"", 0), -2);
}

} // namespace
