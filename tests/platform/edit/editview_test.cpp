// Edit view: documents shared by views, per-view caret, line colours, commands and search.
#include "edittestsupport.h"

#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QKeyEvent>
#include <algorithm>
#include <vector>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>

#include <functional>
#include <QMimeData>

namespace vlm {
namespace {

using SB = QsciScintillaBase;

void pressKey(QWidget *w, int key, const QString &text = {})
{
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

class EditViewTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    test::ensureApplication();
    view1 = std::make_unique<EditView>();
    view2 = std::make_unique<EditView>();
    for (EditView *v : {view1.get(), view2.get()}) {
      v->resize(400, 300);
      v->show();
    }
    QApplication::processEvents();
    doc = std::make_unique<EditDocument>();
    doc->setText(u"line0\r\nline1\r\nline2\r\nline3");
  }
  void TearDown() override
  {
    view1.reset();
    view2.reset();
  }
  std::unique_ptr<EditView> view1, view2;
  std::unique_ptr<EditDocument> doc;
};

TEST_F(EditViewTest, TwoViewsOnOneDocumentKeepTheirOwnCaret)
{
  view1->attachDocument(doc.get());
  view2->attachDocument(doc.get());
  view1->setSelectionOffsets(7, 10);
  view2->setCaretOffset(16);
  EXPECT_EQ(view1->anchorOffset(), 7);
  EXPECT_EQ(view1->caretOffset(), 10);
  EXPECT_EQ(view2->caretOffset(), 16);
  // An edit through one view is seen by the other.
  view2->replaceSelection(u"X");
  EXPECT_EQ(view1->document()->lineText(2), u"liXne2");
  // Switching view 1 away and back restores its selection.
  EditDocument other;
  other.setText(u"other");
  view1->attachDocument(&other);
  EXPECT_EQ(view1->caretOffset(), 0);
  view1->setCaretOffset(3);
  view1->attachDocument(doc.get());
  EXPECT_EQ(view1->selectedText(), u"lin");
  view1->attachDocument(&other);
  EXPECT_EQ(view1->caretOffset(), 3);
  // A destroyed document is let go by the views that showed it.
  view1->attachDocument(doc.get());
  doc.reset();
  EXPECT_EQ(view1->document(), nullptr);
  EXPECT_EQ(view2->document(), nullptr);
  EXPECT_FALSE(view1->hasDocumentState(&other) == false);
}

TEST_F(EditViewTest, EnteringIsTheFocusMovingInNotTheWindowOrAMenuGivingItBack)
{
  const struct {
    Qt::FocusReason reason;
    bool entered;
  } rows[] = {{Qt::MouseFocusReason, true},         {Qt::TabFocusReason, true},
              {Qt::OtherFocusReason, true},         {Qt::ActiveWindowFocusReason, false},
              {Qt::PopupFocusReason, false},        {Qt::MenuBarFocusReason, false}};
  int entered = 0;
  view1->onEnter = [&entered](EditView &) { ++entered; };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.reason);
    entered = 0;
    QFocusEvent in(QEvent::FocusIn, row.reason);
    QApplication::sendEvent(view1.get(), &in);
    EXPECT_EQ(entered, row.entered ? 1 : 0);
  }
}

TEST_F(EditViewTest, CaretMovesKeepASelectionOnlyAtItsEnds)
{
  view1->attachDocument(doc.get());
  view1->setSelectionOffsets(0, 5);
  view1->setCaretOffset(0); // to the selection's other end: selected right to left
  EXPECT_EQ(view1->selectedText(), u"line0");
  EXPECT_EQ(view1->caretOffset(), 0);
  view1->setCaretOffset(3);
  EXPECT_FALSE(view1->hasSelection());
}

TEST_F(EditViewTest, LineColoursAreSetAndClearedPerView)
{
  view1->attachDocument(doc.get());
  view2->attachDocument(doc.get());
  std::vector<int> painted;
  int colourLine = 1;
  view1->onLineColors = [&](EditView &v, int displayLine, LineAttributes &a) {
    painted.push_back(displayLine);
    if (v.lineFromDisplayLine(displayLine) != colourLine)
      return false;
    a.background = 0x000080;
    a.text = 0xFFFFFF;
    return true;
  };
  view1->repaintNow();
  EXPECT_FALSE(painted.empty());
  auto markersOn = [&](EditView &v, int line) {
    return v.SendScintilla(SB::SCI_MARKERGET, static_cast<unsigned long>(line));
  };
  const long mask = markersOn(*view1, 1);
  ASSERT_NE(mask, 0);
  EXPECT_EQ(markersOn(*view1, 0), 0);
  // The markers live in the document, but the other view draws them as nothing.
  EXPECT_EQ(view2->SendScintilla(SB::SCI_MARKERSYMBOLDEFINED, static_cast<unsigned long>(__builtin_ctzl(mask))),
            long(SB::SC_MARK_EMPTY));
  // The handler no longer colours the line: the next paint clears it.
  colourLine = -1;
  view1->repaintNow();
  EXPECT_EQ(markersOn(*view1, 1), 0);
  // Editing the text does not set the modified state for colouring.
  doc->setModified(false);
  colourLine = 2;
  view1->repaintNow();
  EXPECT_FALSE(doc->isModified());
}

TEST_F(EditViewTest, NumberedCommandsAndTheirEvents)
{
  view1->attachDocument(doc.get());
  std::vector<std::pair<int, std::u16string>> after;
  view1->onAfterCommand = [&](EditView &, int cmd, std::u16string_view text) { after.emplace_back(cmd, text); };
  view1->setCaretOffset(doc->lineStart(1));
  EXPECT_TRUE(view1->executeCommand(sedDeleteLine));
  EXPECT_EQ(doc->text(), u"line0\r\nline2\r\nline3");
  view1->setCaretOffset(2);
  EXPECT_TRUE(view1->executeCommand(sedDeleteToLineEnd));
  EXPECT_EQ(doc->lineText(0), u"li");
  EXPECT_TRUE(view1->executeCommand(sedStr, u"</p>"));
  EXPECT_EQ(doc->lineText(0), u"li</p>");
  EXPECT_EQ(view1->caretOffset(), 6);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[2], std::make_pair(int(sedStr), std::u16string(u"</p>")));
  // Typed characters arrive as sedChar with their text; a caret move as another command.
  pressKey(view1.get(), Qt::Key_A, "a");
  EXPECT_EQ(after.back(), std::make_pair(int(sedChar), std::u16string(u"a")));
  pressKey(view1.get(), Qt::Key_Left);
  EXPECT_EQ(after.back().first, int(sedOther));
  pressKey(view1.get(), Qt::Key_Backspace);
  EXPECT_EQ(after.back().first, int(sedBackspaceOrUnindent));
  // A read-only document takes no command.
  doc->setReadOnly(true);
  EXPECT_FALSE(view1->executeCommand(sedNewLine));
}

TEST_F(EditViewTest, TypedCharactersOutsideTheBasicPlaneAreKept)
{
  doc->setText(u"");
  view1->attachDocument(doc.get());
  std::vector<std::u16string> typed;
  view1->onAfterCommand = [&](EditView &, int cmd, std::u16string_view text) {
    if (cmd == sedChar)
      typed.emplace_back(text);
  };
  // An emoji comes as one key event whose text is a surrogate pair.
  const QString emoji = QString::fromUtf16(u"\U0001F600");
  pressKey(view1.get(), Qt::Key_A, "a");
  pressKey(view1.get(), Qt::Key_unknown, emoji);
  pressKey(view1.get(), Qt::Key_B, "b");
  EXPECT_EQ(doc->text(), u"a\U0001F600b");
  EXPECT_EQ(view1->caretOffset(), 4);
  ASSERT_EQ(typed.size(), 3u);
  EXPECT_EQ(typed[1], u"\U0001F600");
  // A control character is no typed text.
  pressKey(view1.get(), Qt::Key_unknown, QStringLiteral("\x01"));
  EXPECT_EQ(doc->text(), u"a\U0001F600b");
  EXPECT_EQ(typed.size(), 3u);
}

TEST_F(EditViewTest, TypingReportsTheCaretMove)
{
  view1->attachDocument(doc.get());
  view1->setFocus();
  QApplication::processEvents();
  view1->setCaretOffset(0);
  QApplication::processEvents();
  std::vector<int> carets;
  view1->onStatusChanged = [&](EditView &v, unsigned changes) {
    if (changes & EditView::scCursor)
      carets.push_back(v.caretOffset());
  };
  // Each typed character moves the caret; the status line hears of every move as it is painted.
  for (const char *typed : {"a", "b"}) {
    pressKey(view1.get(), Qt::Key_A, typed);
    view1->repaintNow();
    QApplication::processEvents();
  }
  ASSERT_FALSE(carets.empty());
  EXPECT_EQ(carets.back(), 2);
  EXPECT_NE(std::find(carets.begin(), carets.end(), 1), carets.end());
}

TEST_F(EditViewTest, NewLineIndentsAndDropsTrailingBlanks)
{
  view1->attachDocument(doc.get());
  doc->setText(u"  <p>   ");
  EditViewSettings s = view1->settings();
  s.autoIndent = true;
  s.keepTrailingBlanks = false;
  ASSERT_TRUE(view1->applySettings(s));
  view1->setCaretOffset(doc->length());
  view1->executeCommand(sedNewLine);
  EXPECT_EQ(doc->text(), u"  <p>\r\n  ");
  EXPECT_EQ(view1->caretOffset(), doc->length());
}

// Typing with auto-indent and Backspace in the indentation: the user's tabs and spaces stay as
// written, and Backspace takes whole characters (a tab is never turned into spaces).
struct TypingCase {
  const char *name;
  bool useTabs, backspaceUnindents;
  int indentWidth;
  const char16_t *before;          // the text, the caret at its end
  std::vector<int> commands;       // sedChar types "Y"
  const char16_t *after;
};

class TypingTest : public EditViewTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingTest, IndentCharactersStayTheUsers)
{
  const TypingCase &c = GetParam();
  view1->attachDocument(doc.get());
  EditViewSettings s = view1->settings();
  s.autoIndent = true;
  s.useTabs = c.useTabs;
  s.backspaceUnindents = c.backspaceUnindents;
  s.tabWidth = 4;
  s.indentWidth = c.indentWidth;
  ASSERT_TRUE(view1->applySettings(s));
  doc->setText(c.before);
  view1->setCaretOffset(doc->length());
  for (const int command : c.commands)
    ASSERT_TRUE(view1->executeCommand(command, u"Y"));
  EXPECT_EQ(doc->text(), c.after);
  EXPECT_EQ(view1->caretOffset(), doc->length());
}

constexpr int kEnter = sedNewLine, kBack = sedBackspaceOrUnindent, kY = sedChar;

INSTANTIATE_TEST_SUITE_P(
    Table, TypingTest,
    ::testing::Values(
        // The default options: TAB characters, Backspace unindents, indent width 1.
        TypingCase{"TabThenBackspaceRemovesTheWholeTab", true, true, 1, u"\tX", {kEnter, kBack, kY}, u"\tX\r\nY"},
        TypingCase{"PlainBackspaceRemovesTheTab", true, false, 1, u"\tX", {kEnter, kBack, kY}, u"\tX\r\nY"},
        TypingCase{"SpacesStaySpacesWithTabsChosen", true, true, 1, u"    X", {kEnter, kY}, u"    X\r\n    Y"},
        TypingCase{"TabsStayTabsWithSpacesChosen", false, true, 4, u"\t\tX", {kEnter, kY}, u"\t\tX\r\n\t\tY"},
        TypingCase{"MixedIndentKeptAndOneColumnBack", true, true, 1, u"\t  X", {kEnter, kBack, kY}, u"\t  X\r\n\t Y"},
        TypingCase{"SpacesBackToThePreviousIndentStop", false, true, 4, u"        X", {kEnter, kBack, kY},
                   u"        X\r\n    Y"},
        TypingCase{"TabWiderThanTheIndentWidthGoesWhole", false, true, 2, u"\tX", {kEnter, kBack, kY}, u"\tX\r\nY"},
        TypingCase{"EmptyLinesAreSkippedForTheIndent", true, true, 1, u"\tX\r\n", {kEnter, kY}, u"\tX\r\n\r\n\tY"}),
    [](const ::testing::TestParamInfo<TypingCase> &info) { return std::string(info.param.name); });

struct IndentCase {
  const char *name;
  const char16_t *text;
  int anchor, caret;
  int command;
  const char16_t *expected;
};

class IndentTest : public EditViewTest, public ::testing::WithParamInterface<IndentCase> {};

TEST_P(IndentTest, IndentsSelectedLines)
{
  const IndentCase &c = GetParam();
  view1->attachDocument(doc.get());
  EditViewSettings s = view1->settings();
  s.indentWidth = 2;
  s.useTabs = false;
  ASSERT_TRUE(view1->applySettings(s));
  doc->setText(c.text);
  view1->setSelectionOffsets(c.anchor, c.caret);
  ASSERT_TRUE(view1->executeCommand(c.command));
  EXPECT_EQ(doc->text(), c.expected);
  doc->undo(); // one step
  EXPECT_EQ(doc->text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, IndentTest,
    ::testing::Values(
        IndentCase{"IndentCaretLine", u"a\r\nb", 3, 3, sedIndent, u"a\r\n  b"},
        IndentCase{"IndentTwoLinesNotTheOneAfterTheSelection", u"a\r\nb\r\nc", 0, 6, sedIndent, u"  a\r\n  b\r\nc"},
        IndentCase{"UnindentStopsAtZero", u" a\r\n   b", 0, 8, sedUnIndent, u"a\r\n b"},
        IndentCase{"ToPrevIndentTakesDeeperLineAbove", u"      x\r\n\r\ny", 11, 11, sedIndentToPrevIndent,
                   u"      x\r\n\r\n      y"},
        IndentCase{"ToPrevIndentFallsBackToWidth", u"x\r\n  y", 5, 5, sedIndentToPrevIndent, u"x\r\n    y"},
        IndentCase{"UnindentToShallowerLineAbove", u" a\r\n      b", 5, 5, sedUnIndentToPrevIndent, u" a\r\n b"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditViewTest, SearchAndReplaceOverUtf16Text)
{
  view1->attachDocument(doc.get());
  doc->setText(u"\U0001F600 foo Foo\r\nfood foo  \r\nbar   ");
  SearchArguments args;
  args.search = u"foo";
  args.options = soWholeWords;
  ASSERT_TRUE(view1->searchFirst(args));
  EXPECT_EQ(view1->selectionStart(), 3); // after the two-unit emoji and a blank
  ASSERT_TRUE(view1->searchNext());
  EXPECT_EQ(view1->selectionStart(), 7); // case-insensitive
  ASSERT_TRUE(view1->searchNext());
  EXPECT_EQ(view1->selectedText(), u"foo");
  EXPECT_EQ(view1->selectionStart(), 17); // "food" skipped as a part word
  EXPECT_FALSE(view1->searchNext());
  // Backward from the end.
  args.direction = SearchDirection::Backward;
  args.start = SearchStart::TextStartEnd;
  ASSERT_TRUE(view1->searchFirst(args));
  EXPECT_EQ(view1->selectionStart(), 17);
  // Blanks at line ends removed by a regular expression, one undo step, line breaks kept.
  SearchArguments ws;
  ws.search = u"\\s*$";
  ws.options = soRegexp;
  EXPECT_EQ(view1->replaceAll(ws, ReplaceBounds::AllText), 2);
  EXPECT_EQ(doc->text(), u"\U0001F600 foo Foo\r\nfood foo\r\nbar");
  doc->undo();
  EXPECT_EQ(doc->lineText(2), u"bar   ");
  // Group substitution and replace-next.
  SearchArguments sub;
  sub.search = u"(f)(o+)";
  sub.replace = u"\\2\\1";
  sub.options = soRegexp | soRegexpSubstitute | soCaseSensitive;
  sub.start = SearchStart::TextStartEnd;
  ASSERT_TRUE(view1->searchFirst(sub));
  EXPECT_TRUE(view1->replaceNext());
  EXPECT_EQ(doc->lineText(0), u"\U0001F600 oof Foo");
  EXPECT_EQ(view1->selectedText(), u"foo"); // the next match, in "food"
  // Another view takes the arguments.
  view2->assignSearchReplaceArgs(*view1);
  EXPECT_EQ(view2->searchArguments(), view1->searchArguments());
  EXPECT_EQ(view2->searchState(), stInReplace);
  // An invalid pattern finds nothing.
  SearchArguments bad;
  bad.search = u"(";
  bad.options = soRegexp;
  EXPECT_FALSE(isValidSearch(bad));
  EXPECT_FALSE(view1->searchFirst(bad));
}

TEST_F(EditViewTest, ReplaceAllIsOneStepThatKeepsMarkersOnTheirLines)
{
  const std::u16string text = u"<p id=\"n12\">a</p>\r\n<p id=\"n3\">b</p>\r\nplain\r\n<p id=\"n45\"> <p id=\"n6\">";
  view1->attachDocument(doc.get());
  doc->setText(text);
  doc->clearUndo();
  doc->bookmarks().add(u"1", doc->lineStart(1) + 3);
  doc->markerSet(0).add(u"m", doc->lineStart(3) + 5);
  doc->markerSet(1).add(u"end", doc->lineStart(3) + doc->lineLength(3));
  SearchArguments args;
  args.search = u"id=\"n(\\d)(\\d*)\"";
  args.replace = u"data-k=\"\\2-\\1\"";
  args.options = soRegexp | soRegexpSubstitute | soCaseSensitive;
  EXPECT_EQ(view1->replaceAll(args, ReplaceBounds::AllText), 4);
  // The same text as replacing the matches one by one.
  EditDocument one;
  one.setText(text);
  view2->attachDocument(&one);
  args.start = SearchStart::TextStartEnd;
  ASSERT_TRUE(view2->searchFirst(args));
  while (view2->replaceNext()) {
  }
  EXPECT_EQ(doc->text(), one.text());
  EXPECT_EQ(doc->lineText(3), u"<p data-k=\"5-4\"> <p data-k=\"-6\">");
  auto lineOf = [&](MarkerSet &set) { return set.lineOf(*set.at(0)); };
  EXPECT_EQ(lineOf(doc->bookmarks()), 1);
  EXPECT_EQ(lineOf(doc->markerSet(0)), 3);
  EXPECT_EQ(doc->markerSet(1).offsetOf(*doc->markerSet(1).at(0)), doc->lineStart(3) + doc->lineLength(3));
  EXPECT_EQ(view1->SendScintilla(SB::SCI_MARKERNEXT, 0, 1L << 24), 1); // the bookmark bar's symbol
  doc->undo();
  EXPECT_EQ(doc->text(), text);
  EXPECT_FALSE(doc->canUndo());
  EXPECT_EQ(lineOf(doc->bookmarks()), 1);
  EXPECT_EQ(lineOf(doc->markerSet(0)), 3);
}

// Replace All makes one edit of the text; its markers end where replacing the matches one by one
// puts them, and so do its undo and redo. Each row: text, search (plain or expression), replacement.
struct SpanCase {
  const char *name;
  const char16_t *text;
  const char16_t *search;
  const char16_t *replace;
  unsigned options;
};

const SpanCase kSpanCases[] = {
    {"LongerReplacementWithLineBreaks", u"ab foo cd\r\nfoo\r\nxx foofoo y\r\n\U0001F600foo", u"foo", u"q\r\nq", 0},
    {"ShorterReplacement", u"<b>x</b> <b>y</b>\r\n\r\n<b>\u00E9</b>", u"<b>", u"", 0},
    {"EmptyMatchesAtLineEnds", u"a\r\nbb\r\n\r\nccc", u"$", u";", soRegexp},
    {"MatchesAcrossLines", u"x\r\ny\r\nx\r\ny", u"x\r\ny", u"z", 0},
};

class ReplaceAllSpanTest : public EditViewTest, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(ReplaceAllSpanTest, MarkersFollowAsIfReplacedOneByOne)
{
  const SpanCase &c = GetParam();
  SearchArguments args;
  args.search = c.search;
  args.replace = c.replace;
  args.options = c.options | soCaseSensitive;
  EditDocument reference;
  for (EditDocument *d : {doc.get(), &reference}) {
    d->setText(c.text);
    d->clearUndo();
    for (int offset = 0; offset <= d->length(); ++offset)
      d->markerSet(0).add(u"m", offset);
  }
  auto offsets = [](EditDocument &d) {
    std::vector<int> out;
    for (int i = 0; i < d.markerSet(0).count(); ++i)
      out.push_back(d.markerSet(0).offsetOf(*d.markerSet(0).at(i)));
    return out;
  };
  view1->attachDocument(doc.get());
  const int count = view1->replaceAll(args, ReplaceBounds::AllText);
  {
    // The reference: one edit per match, from the last.
    std::vector<SearchMatch> matches;
    for (int from = 0;;) {
      const SearchMatch m = findInDocument(reference, args, from, true);
      if (!m.found() || m.start < from)
        break;
      matches.push_back(m);
      from = m.start + std::max(m.length, 1);
    }
    CompoundEdit edit(reference);
    for (auto it = matches.rbegin(); it != matches.rend(); ++it)
      reference.replaceText(it->start, it->length, c.replace);
    EXPECT_EQ(count, static_cast<int>(matches.size()));
  }
  EXPECT_EQ(doc->text(), reference.text());
  EXPECT_EQ(offsets(*doc), offsets(reference));
  doc->undo();
  reference.undo();
  EXPECT_EQ(doc->text(), c.text);
  EXPECT_EQ(offsets(*doc), offsets(reference));
  doc->redo();
  reference.redo();
  EXPECT_EQ(doc->text(), reference.text());
  EXPECT_EQ(offsets(*doc), offsets(reference));
  // Any other edit ends the span's hold on the markers; they follow that edit as usual.
  doc->undo();
  std::vector<int> shifted = offsets(*doc);
  for (int &o : shifted)
    o += 2;
  doc->insertText(0, u"\r\n");
  EXPECT_EQ(offsets(*doc), shifted);
  doc->undo();
  doc->redo();
  EXPECT_EQ(offsets(*doc), shifted);
}

INSTANTIATE_TEST_SUITE_P(Table, ReplaceAllSpanTest, ::testing::ValuesIn(kSpanCases),
                         [](const ::testing::TestParamInfo<SpanCase> &info) { return info.param.name; });

TEST_F(EditViewTest, ReplaceAllOfALoneCrFallsBackToOneEditPerMatch)
{
  view1->attachDocument(doc.get());
  doc->clearUndo();
  doc->bookmarks().add(u"2", doc->lineStart(2));
  SearchArguments args;
  args.search = u"\r";
  args.replace = u"";
  // Both CRs of the CR LF line ends: the matches end between CR and LF, so the text keeps its
  // line breaks (an offset never splits them) and the bookmark its line.
  view1->replaceAll(args, ReplaceBounds::AllText);
  EXPECT_EQ(doc->lineCount(), 4);
  EXPECT_EQ(doc->bookmarks().lineOf(*doc->bookmarks().at(0)), 2);
}

TEST_F(EditViewTest, BookmarkSymbolsFollowReplaceAllAndItsUndo)
{
  view1->attachDocument(doc.get());
  doc->clearUndo();
  doc->bookmarks().add(u"1", doc->lineStart(2) + 1);
  SearchArguments args;
  args.search = u"line";
  args.replace = u"row\r\n";
  view1->replaceAll(args, ReplaceBounds::AllText);
  // Inside the third match: after its replacement, on the "2" that now has a line of its own.
  EXPECT_EQ(doc->bookmarks().lineOf(*doc->bookmarks().at(0)), 5);
  EXPECT_EQ(view1->SendScintilla(SB::SCI_MARKERNEXT, 0, 1L << 24), 5);
  // Undone in the view (Ctrl+Z).
  view1->SendScintilla(SB::SCI_UNDO);
  doc->flushChange();
  EXPECT_EQ(doc->text(), u"line0\r\nline1\r\nline2\r\nline3");
  EXPECT_EQ(doc->bookmarks().lineOf(*doc->bookmarks().at(0)), 2);
  EXPECT_EQ(view1->SendScintilla(SB::SCI_MARKERNEXT, 0, 1L << 24), 2);
}

TEST_F(EditViewTest, EditsThroughAViewAreReportedOnceDone)
{
  view1->attachDocument(doc.get());
  doc->setModified(false);
  std::vector<std::pair<unsigned, std::u16string>> events;
  doc->onChanged = [&](EditDocument &d, unsigned changes) { events.emplace_back(changes, d.lineText(0)); };
  int textSignals = 0;
  QObject::connect(view1.get(), &QsciScintilla::textChanged, [&] { ++textSignals; });
  view1->setCaretOffset(0);
  ASSERT_TRUE(view1->executeCommand(sedStr, u"<b>"));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().second, u"<b>line0"); // told after the text changed
  EXPECT_TRUE(events.front().first & docModifiedChanged);
  EXPECT_GT(textSignals, 0);
  events.clear();
  pressKey(view1.get(), Qt::Key_X, "x");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], std::make_pair(unsigned(docTextChanged), std::u16string(u"<b>xline0")));
  // An undo that leaves the save point reports the modified state with the text change.
  doc->setModified(false);
  events.clear();
  doc->undo();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().first, unsigned(docTextChanged | docModifiedChanged));
  EXPECT_EQ(events.back().second, u"<b>line0");
}

TEST_F(EditViewTest, ProgramShortcutsAreTakenFromQScintilla)
{
  auto bound = [](EditView &v, int key) {
    for (QsciCommand *c : v.standardCommands()->commands())
      if (c->key() == key || c->alternateKey() == key)
        return true;
    return false;
  };
  const int ctrl = static_cast<int>(Qt::CTRL);
  for (int key : {ctrl | Qt::Key_U, ctrl | Qt::Key_D, ctrl | Qt::Key_L, ctrl | Qt::Key_T})
    EXPECT_FALSE(bound(*view1, key)) << key;
  // Standard editing keys stay until the main window's views remove them.
  EXPECT_TRUE(bound(*view1, ctrl | Qt::Key_Z));
  view1->removeKeyBindings(standardEditingKeys());
  EXPECT_FALSE(bound(*view1, ctrl | Qt::Key_Z));
  EXPECT_TRUE(bound(*view2, ctrl | Qt::Key_Z));
}

// Enter, the clipboard and drops all keep the document's CR LF inside; other programs get LF.
TEST_F(EditViewTest, LineBreaksStayCrLfInsideAndLeaveAsLf)
{
  view1->attachDocument(doc.get());
  view1->setFocus();
  view1->setCaretOffset(5);  // the end of "line0"
  pressKey(view1.get(), Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(doc->text(), u"line0\r\n\r\nline1\r\nline2\r\nline3");
  // A document shown after another and a fresh one: Enter gives CR LF there too.
  EditDocument fresh;
  view1->attachDocument(&fresh);
  pressKey(view1.get(), Qt::Key_A, QStringLiteral("a"));
  pressKey(view1.get(), Qt::Key_Return, QStringLiteral("\r"));
  pressKey(view1.get(), Qt::Key_B, QStringLiteral("b"));
  EXPECT_EQ(fresh.text(), u"a\r\nb");

  view1->attachDocument(doc.get());
  view1->setSelectionOffsets(0, 14);  // "line0", the empty line, "line1"
  view1->copy();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line0\n\nline1"));
  QApplication::clipboard()->setText(QStringLiteral("p\nq\rr\r\n"));
  view1->setSelectionOffsets(0, 0);
  view1->paste();
  EXPECT_EQ(doc->text().substr(0, 9), u"p\r\nq\r\nr\r\n");
  // What a drop brings in is turned into the document's line breaks as well.
  QMimeData dropped;
  dropped.setText(QStringLiteral("x\ny"));
  bool rectangular = false;
  struct Peek : EditView {
    using EditView::fromMimeData;
  } dropTarget;
  const QByteArray taken = dropTarget.fromMimeData(&dropped, rectangular);
  EXPECT_EQ(taken, QByteArray("x\r\ny"));
}

// The caret's line on a coloured line is framed in the line's text colour, not filled: the fill
// would put white text on the pale current-line colour.
TEST_F(EditViewTest, TheCaretLineOnAColouredLineIsFramedNotFilled)
{
  view1->attachDocument(doc.get());
  EditViewSettings s = view1->settings();
  s.highlightCaretLine = true;
  ASSERT_TRUE(view1->applySettings(s));
  view1->setViewColor(ViewColor::CaretLineBackground, 0xCEFFFC);
  view1->onLineColors = [](EditView &v, int displayLine, LineAttributes &a) {
    if (v.lineFromDisplayLine(displayLine) != 1)
      return false;
    a.background = 0x000080;
    a.text = 0xFFFFFF;
    return true;
  };
  const struct {
    int caret;
    long frame;
    long colour;
  } rows[] = {{8, 2, 0xFFFFFF}, {0, 0, 0xCEFFFC}, {9, 2, 0xFFFFFF}};
  for (const auto &row : rows) {
    view1->setCaretOffset(row.caret);
    view1->repaintNow();
    EXPECT_EQ(view1->SendScintilla(SB::SCI_GETCARETLINEFRAME), row.frame) << row.caret;
    EXPECT_EQ(view1->SendScintilla(SB::SCI_GETCARETLINEBACK), row.colour) << row.caret;
  }
  // Without line colours the caret's line is filled again.
  view1->onLineColors = nullptr;
  view1->setCaretOffset(8);
  view1->repaintNow();
  EXPECT_EQ(view1->SendScintilla(SB::SCI_GETCARETLINEFRAME), 0);
}

TEST_F(EditViewTest, TabCharacterOptionAndOverwriteKey)
{
  view1->attachDocument(doc.get());
  view1->setFocus();
  EditViewSettings s = view1->settings();
  s.useTabs = true;
  s.tabWidth = 4;
  s.indentWidth = 1;
  ASSERT_TRUE(view1->applySettings(s));
  view1->setCaretOffset(0);
  pressKey(view1.get(), Qt::Key_Tab, QStringLiteral("\t"));
  EXPECT_EQ(doc->lineText(0), u"\tline0") << "Tab at a line's start inserts a TAB character";
  s.useTabs = false;
  ASSERT_TRUE(view1->applySettings(s));
  view1->setCaretOffset(doc->lineStart(1));
  pressKey(view1.get(), Qt::Key_Tab, QStringLiteral("\t"));
  EXPECT_EQ(doc->lineText(1).find(u'\t'), std::u16string::npos);

  // Insert switches overwrite on and off, and the status hears of it.
  int statusCalls = 0;
  view1->onStatusChanged = [&statusCalls](EditView &, unsigned) { ++statusCalls; };
  ASSERT_FALSE(view1->overwriteMode());
  pressKey(view1.get(), Qt::Key_Insert);
  EXPECT_TRUE(view1->overwriteMode());
  EXPECT_GT(statusCalls, 0);
  view1->setCaretOffset(doc->lineStart(2));
  pressKey(view1.get(), Qt::Key_X, QStringLiteral("X"));
  EXPECT_EQ(doc->lineText(2), u"Xine2");
  pressKey(view1.get(), Qt::Key_Insert);
  EXPECT_FALSE(view1->overwriteMode());
}

TEST_F(EditViewTest, BookmarksAndSettings)
{
  view1->attachDocument(doc.get());
  doc->bookmarks().add(u"3", 14);
  EXPECT_TRUE(view1->gotoBookmark(u"3"));
  EXPECT_EQ(view1->caretOffset(), 14);
  EXPECT_FALSE(view1->gotoBookmark(u"4"));
  EditViewSettings s = view1->settings();
  s.tabWidth = 0;
  EXPECT_FALSE(view1->applySettings(s));
  EXPECT_EQ(view1->settings().tabWidth, 4);
  s.tabWidth = 8;
  s.wrap = EditWrapMode::Window;
  EXPECT_TRUE(view1->applySettings(s));
  EXPECT_EQ(view1->SendScintilla(SB::SCI_GETTABWIDTH), 8);
  EXPECT_EQ(view1->SendScintilla(SB::SCI_GETWRAPMODE), long(SB::SC_WRAP_WORD));
  // Wrapping at the ruler: the text area ends at the ruler's column, also after a resize.
  s.wrap = EditWrapMode::RightMargin;
  s.rightMargin = 10;
  ASSERT_TRUE(view1->applySettings(s));
  const long narrow = view1->SendScintilla(SB::SCI_GETMARGINRIGHT);
  view1->resize(600, 300);
  QApplication::processEvents();
  EXPECT_GT(view1->SendScintilla(SB::SCI_GETMARGINRIGHT), narrow);
}


// Without an assistive technology running the views offer Qt's plain widget interface, not
// QScintilla's text interface, which counts characters from the text's start at every key.
TEST_F(EditViewTest, TheLineNumberMarginGrowsWithTheLineCount)
{
  GutterSettings g = view1->gutter();
  g.lineNumbers = true;
  view1->applyGutter(g);
  view1->attachDocument(doc.get());
  const auto width = [this] { return view1->SendScintilla(SB::SCI_GETMARGINWIDTHN, 1UL); };
  const long four = width();
  const long digit = view1->SendScintilla(SB::SCI_TEXTWIDTH, static_cast<unsigned long>(SB::STYLE_LINENUMBER), "9");
  // A document attached with 100,000 lines and one that grows to them by typing.
  EditDocument big;
  big.setText(std::u16string(99999, u'\n'));
  view1->attachDocument(&big);
  EXPECT_EQ(width(), four + 2 * digit);
  view1->attachDocument(doc.get());
  EXPECT_EQ(width(), four);
  view1->setSelectionOffsets(0, 0);
  view1->replaceSelection(std::u16string(99996, u'\n'));
  QApplication::processEvents();
  EXPECT_EQ(width(), four + 2 * digit);
}

TEST_F(EditViewTest, WithoutAssistiveTechnologyTheViewOffersAPlainInterface)
{
  ASSERT_FALSE(QAccessible::isActive());
  QAccessibleInterface *plain = QAccessible::queryAccessibleInterface(view1.get());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->role(), QAccessible::EditableText);
  EXPECT_EQ(plain->textInterface(), nullptr);
}

// Word wrap measures the lines painted, not the whole document: lines never shown keep one display
// line each, whatever time passes, and are wrapped once they come on screen.
class WrapTest : public EditViewTest {
protected:
  static constexpr int kLines = 3000;
  void SetUp() override
  {
    EditViewTest::SetUp();
    std::u16string text;
    for (int i = 0; i < kLines; ++i) {
      for (int w = 0; w < 40; ++w)
        text += u"word ";
      if (i + 1 < kLines)
        text += u"\r\n";
    }
    doc->setText(text);
  }
  // Runs the event loop until the wrapping asked for has happened (a deadline far above the
  // expected time), then a little longer so any wrapping beyond it would show as well.
  static void settle(const std::function<bool()> &done)
  {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 120000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    t.start();
    while (t.elapsed() < 200)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  static void wrapAtWindow(EditView &v)
  {
    EditViewSettings s = v.settings();
    s.wrap = EditWrapMode::Window;
    v.applySettings(s);
  }
  static long height(EditView &v, int line)
  {
    return v.SendScintilla(SB::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line + 1)) -
           v.SendScintilla(SB::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line));
  }
  static bool caretShown(EditView &v)
  {
    const long y = v.SendScintilla(SB::SCI_POINTYFROMPOSITION, 0UL, v.SendScintilla(SB::SCI_GETCURRENTPOS));
    return y >= 0 && y + v.SendScintilla(SB::SCI_TEXTHEIGHT, 0UL) <= v.viewport()->height();
  }
};

TEST_F(WrapTest, OnlyTheLinesShownAreWrapped)
{
  // A document shown in a view that already wraps.
  wrapAtWindow(*view1);
  EditDocument small;
  small.setText(u"small");
  view1->attachDocument(&small);
  view1->repaintNow();
  view1->attachDocument(doc.get());
  EXPECT_EQ(height(*view1, kLines / 2), 1);
  view1->repaintNow();
  settle([&] { return height(*view1, 0) > 1; });
  EXPECT_GT(height(*view1, 0), 1);
  EXPECT_EQ(height(*view1, kLines / 2), 1);
  EXPECT_EQ(height(*view1, kLines - 2), 1);
  // A narrower view wraps the lines on screen again.
  const long wide = height(*view1, 0);
  view1->resize(250, 300);
  view1->repaintNow();
  settle([&] { return height(*view1, 0) > wide; });
  EXPECT_GT(height(*view1, 0), wide);
  // Going to the end wraps the lines shown there and keeps the caret on screen.
  view1->setCaretOffset(doc->length());
  view1->scrollToCaret();
  view1->repaintNow();
  settle([&] { return height(*view1, kLines - 2) > 1 && caretShown(*view1); });
  EXPECT_GT(height(*view1, kLines - 2), 1);
  EXPECT_TRUE(caretShown(*view1));
  EXPECT_EQ(height(*view1, kLines / 2), 1);
}

// Paging and going to the text's end keep the caret on screen without wrapping the lines passed.
TEST_F(WrapTest, PagingWrapsOnlyThePagesShown)
{
  view1->attachDocument(doc.get());
  wrapAtWindow(*view1);
  view1->setFocus();
  view1->repaintNow();
  auto key = [&](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(view1.get(), &press);
    view1->repaintNow();
    QApplication::processEvents();
  };
  for (int i = 0; i < 5; ++i)
    key(Qt::Key_PageDown);
  const int line = doc->lineFromOffset(view1->caretOffset());
  EXPECT_GT(line, 5);
  EXPECT_TRUE(caretShown(*view1));
  EXPECT_GT(height(*view1, line), 1);
  EXPECT_EQ(height(*view1, kLines / 2), 1);
  key(Qt::Key_PageUp, Qt::ShiftModifier);
  EXPECT_TRUE(view1->hasSelection());
  EXPECT_LT(view1->caretOffset(), view1->anchorOffset());
  key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(view1->caretOffset(), doc->length());
  EXPECT_TRUE(caretShown(*view1));
  EXPECT_EQ(height(*view1, kLines / 2), 1);
  // The arrows, Home and End there find the lines they need wrapped, or wrap no more than those.
  for (int k : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Left, Qt::Key_Home, Qt::Key_End, Qt::Key_Down, Qt::Key_Right})
    key(k);
  EXPECT_EQ(view1->caretOffset(), doc->length());
  EXPECT_EQ(height(*view1, kLines / 2), 1);
  key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(view1->caretOffset(), 0);
  EXPECT_EQ(view1->anchorOffset(), doc->length());
  EXPECT_TRUE(caretShown(*view1));
}

// With word wrap on, the moving keys are done by the view itself (so that no key wraps the whole
// text first); on lines that do not wrap they land where QScintilla's own commands land.
struct MoveCase {
  const char *name;
  int anchor, caret;
  std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
};

class MoveKeysTest : public EditViewTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveKeysTest, LandWhereQScintillaLands)
{
  const MoveCase &c = GetParam();
  doc->setText(u"abcd\r\n  x\r\nabcdef\r\n\r\nlast line");
  view1->attachDocument(doc.get());
  view2->attachDocument(doc.get());
  EditViewSettings s = view1->settings();
  s.wrap = EditWrapMode::Window;
  view1->applySettings(s);
  for (EditView *v : {view1.get(), view2.get()}) {
    v->repaintNow();
    v->setSelectionOffsets(c.anchor, c.caret);
    v->SendScintilla(SB::SCI_CHOOSECARETX);  // the column a click there would choose
    for (const auto &[key, mods] : c.keys) {
      QKeyEvent press(QEvent::KeyPress, key, mods);
      QApplication::sendEvent(v, &press);
      v->repaintNow();
    }
  }
  EXPECT_EQ(view1->caretOffset(), view2->caretOffset()) << c.name;
  EXPECT_EQ(view1->anchorOffset(), view2->anchorOffset()) << c.name;
}

constexpr auto kNone = Qt::NoModifier;
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kCtrl = Qt::ControlModifier;

INSTANTIATE_TEST_SUITE_P(
    Keys, MoveKeysTest,
    ::testing::Values(MoveCase{"right over a line break", 4, 4, {{Qt::Key_Right, kNone}}},
                      MoveCase{"left over a line break", 6, 6, {{Qt::Key_Left, kNone}}},
                      MoveCase{"left ends a selection at its start", 7, 2, {{Qt::Key_Right, kNone}, {Qt::Key_Left, kNone}}},
                      MoveCase{"shift right extends", 1, 1, {{Qt::Key_Right, kShift}, {Qt::Key_Right, kShift}}},
                      MoveCase{"home twice", 9, 9, {{Qt::Key_Home, kNone}, {Qt::Key_Home, kNone}}},
                      MoveCase{"end and shift home", 11, 11, {{Qt::Key_End, kNone}, {Qt::Key_Home, kShift}}},
                      MoveCase{"down keeps its column", 3, 3,
                               {{Qt::Key_Down, kNone}, {Qt::Key_Down, kNone}, {Qt::Key_Down, kNone}, {Qt::Key_Down, kNone}}},
                      MoveCase{"up after right", 27, 27, {{Qt::Key_Left, kNone}, {Qt::Key_Up, kNone}, {Qt::Key_Up, kNone}}},
                      MoveCase{"shift down and up", 2, 2, {{Qt::Key_Down, kShift}, {Qt::Key_Down, kShift}, {Qt::Key_Up, kShift}}},
                      MoveCase{"text end and start", 5, 5, {{Qt::Key_End, kCtrl}, {Qt::Key_Home, kCtrl | kShift}}},
                      MoveCase{"page down and up", 1, 1, {{Qt::Key_PageDown, kNone}, {Qt::Key_PageUp, kShift}}}),
    [](const auto &info) {
      std::string n = info.param.name;
      std::replace(n.begin(), n.end(), ' ', '_');
      return n;
    });

TEST_F(WrapTest, AHiddenViewWrapsWhenShown)
{
  view2->hide();
  view2->attachDocument(doc.get());
  wrapAtWindow(*view2);
  settle([] { return true; }); // a hidden view wraps nothing, however long it waits
  EXPECT_EQ(height(*view2, 0), 1);
  view2->show();
  view2->repaintNow();
  settle([&] { return height(*view2, 0) > 1; });
  EXPECT_GT(height(*view2, 0), 1);
  EXPECT_EQ(view2->SendScintilla(SB::SCI_GETWRAPMODE), long(SB::SC_WRAP_WORD));
}

} // namespace
} // namespace vlm
