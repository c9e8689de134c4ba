// InsertTextPair on an offscreen edit view: wrapping, upper-casing, line breaks, blanks, per-line
// texts, control characters, the undo step and the view settings it borrows.
#include "app/qttestapp.h"

#include "editing/insert/textinsert.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

class TextInsert : public testing::Test {
protected:
  void SetUp() override
  {
    ensureQtTestApp();
    view = std::make_unique<vlm::EditView>();
    doc = std::make_unique<vlm::EditDocument>();
    view->attachDocument(doc.get());
    vlm::EditViewSettings s = view->settings();
    s.autoIndent = false;
    view->applySettings(s);
  }
  void TearDown() override
  {
    view.reset();
    doc.reset();
  }
  void setSettings(void (*change)(vlm::EditViewSettings &))
  {
    vlm::EditViewSettings s = view->settings();
    change(s);
    view->applySettings(s);
  }
  void start(std::u16string_view text, int anchor, int caret)
  {
    doc->setText(text);
    doc->clearUndo();
    view->setSelectionOffsets(anchor, caret);
  }

  std::unique_ptr<vlm::EditView> view;
  std::unique_ptr<vlm::EditDocument> doc;
};

struct PairCase {
  const char *name;
  std::u16string_view text;
  int anchor, caret;
  std::u16string_view start, end;
  unsigned flags;
  bool upper;
  std::u16string_view result;
  int resultAnchor, resultCaret;
};

const PairCase kPairCases[] = {
  {"EmptyBoldCaretBetween", u"", 0, 0, u"<b>", u"</b>", 0, false, u"<b></b>", 3, 3},
  {"UpperCaseOption", u"", 0, 0, u"<b>", u"</b>", 0, true, u"<B></B>", 3, 3},
  {"KeepCaseFlagBeatsOption", u"", 0, 0, u"<b>", u"</b>", kInsertKeepCase, true, u"<b></b>", 3, 3},
  {"LeftToRightSelectionWrappedCaretAtEnd", u"abc", 0, 3, u"<b>", u"</b>", 0, false, u"<b>abc</b>", 3, 6},
  {"RightToLeftSelectionWrappedCaretAtStart", u"abc", 3, 0, u"<b>", u"</b>", 0, false, u"<b>abc</b>", 6, 3},
  {"UpperCaseLeavesSelectedTextAlone", u"abc", 0, 3, u"<b>", u"</b>", 0, true, u"<B>abc</B>", 3, 6},
  {"BreakWithLineBreakReplacesSelection", u"abc", 0, 3, u"<br>", u"", kInsertLineBreak, false, u"<br>\r\n", 6, 6},
  {"WholeLinesKeepFinalLineBreakOutside", u"a\r\nb\r\nc", 0, 6, u"<x>\r", u"\r</x>", 0, false,
   u"<x>\r\na\r\nb\r\n</x>\r\nc", 5, 9},
  {"LeadingBlanksStayBeforeStartText", u"  a\r\nb\r\n", 0, 8, u"<x>\r", u"\r</x>", 0, false,
   u"  <x>\r\na\r\nb\r\n</x>\r\n", 7, 11},
  {"LastLineWithoutLineBreak", u"a\r\nb", 0, 4, u"<x>\r", u"\r</x>", 0, false, u"<x>\r\na\r\nb\r\n</x>", 5, 9},
  {"BlankBeforeAfterALetter", u"abc", 3, 3, u"<i>", u"</i>", kInsertBlankBefore, false, u"abc <i></i>", 7, 7},
  {"NoBlankAfterABlank", u"abc ", 4, 4, u"<i>", u"</i>", kInsertBlankBefore, false, u"abc <i></i>", 7, 7},
  {"NoBlankAtColumnZero", u"x\r\n", 3, 3, u"<i>", u"</i>", kInsertBlankBefore, false, u"x\r\n<i></i>", 6, 6},
  {"BlankBeforeIgnoredWhenWrapping", u"abc", 1, 3, u"<i>", u"</i>", kInsertBlankBefore, false, u"a<i>bc</i>", 4, 6},
  {"SelectionOutsideTheBasicPlane", u"a\U0001F600b", 0, 4, u"<b>", u"</b>", 0, false, u"<b>a\U0001F600b</b>", 3, 7},
  // The line break goes in at the caret between the texts; the wrapped value moves along and
  // stays selected instead of being replaced by the line break.
  {"LineBreakBetweenTextsKeepsWrappedValue", u"Jane", 0, 4, u"<m c=\"", u"\">", kInsertLineBreak, false,
   u"<m c=\"\r\nJane\">", 8, 12},
};

class InsertPair : public TextInsert, public testing::WithParamInterface<PairCase> {};

TEST_P(InsertPair, TextCaretAndSelection)
{
  const PairCase &c = GetParam();
  start(c.text, c.anchor, c.caret);
  EXPECT_EQ(InsertTextPair(*view, c.start, c.end, c.flags, nullptr, c.upper), InsertResult::Done);
  EXPECT_EQ(doc->text(), c.result);
  EXPECT_EQ(view->anchorOffset(), c.resultAnchor);
  EXPECT_EQ(view->caretOffset(), c.resultCaret);
  // One undo step brings back the text as it was.
  doc->undo();
  EXPECT_EQ(doc->text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, InsertPair, testing::ValuesIn(kPairCases),
                         [](const testing::TestParamInfo<PairCase> &info) { return std::string(info.param.name); });

TEST_F(TextInsert, PerLineTextsWrapEveryTrimmedLineAndLeaveNoSelection)
{
  const std::u16string text = u"a\r\n\r\n  b  ";
  start(text, 0, static_cast<int>(text.size()));
  const PerLineTexts li{u"<li>", u"</li>"};
  InsertTextPair(*view, u"", u"", 0, &li, false);
  EXPECT_EQ(doc->text(), u"<li>a</li>\r\n\r\n<li>b</li>");
  EXPECT_FALSE(view->hasSelection());
  EXPECT_EQ(view->caretOffset(), doc->length());
  // A final empty line keeps its line break.
  start(u"a\r\n\r\n", 0, 6);
  InsertTextPair(*view, u"", u"", 0, &li, false);
  EXPECT_EQ(doc->text(), u"<li>a</li>\r\n\r\n");
  // Whole lines with their final line break: every line keeps its break and the next line stays
  // on its own.
  start(u"a();\r\nb();\r\nc();", 0, 12);
  const PerLineTexts comment{u"// ", u""};
  InsertTextPair(*view, u"", u"", 0, &comment, false);
  EXPECT_EQ(doc->text(), u"// a();\r\n// b();\r\nc();");
  start(u"a();\r\n", 0, 6);
  InsertTextPair(*view, u"", u"", 0, &comment, false);
  EXPECT_EQ(doc->text(), u"// a();\r\n");
  // Around whole lines the selection's final line break stays after the end text.
  start(u"a\r\nb\r\nc", 0, 6);
  InsertTextPair(*view, u"<ul>\r", u"\r</ul>", kInsertKeepCase, &li, true);
  EXPECT_EQ(doc->text(), u"<ul>\r\n<li>a</li>\r\n<li>b</li>\r\n</ul>\r\nc");
}

TEST_F(TextInsert, ControlCharactersRunTheEditorsCommands)
{
  // TAB follows the view's tab setting.
  setSettings([](vlm::EditViewSettings &s) { s.useTabs = false; s.tabWidth = 4; });
  start(u"", 0, 0);
  InsertTextPair(*view, u"a\tb", u"", 0, nullptr, false);
  EXPECT_EQ(doc->text(), u"a   b");
  setSettings([](vlm::EditViewSettings &s) { s.useTabs = true; });
  start(u"", 0, 0);
  InsertTextPair(*view, u"a\tb", u"", 0, nullptr, false);
  EXPECT_EQ(doc->text(), u"a\tb");
  // BS in a line's indentation takes one indentation level away, whatever the view's setting.
  setSettings([](vlm::EditViewSettings &s) { s.useTabs = false; s.indentWidth = 4; s.backspaceUnindents = false; });
  start(u"        x", 8, 8);
  InsertTextPair(*view, u"\b", u"", 0, nullptr, false);
  EXPECT_EQ(doc->text(), u"    x");
  EXPECT_FALSE(view->settings().backspaceUnindents);
  // CR is a new line with the indentation of its line; a lone LF is a plain line break.
  setSettings([](vlm::EditViewSettings &s) { s.autoIndent = true; });
  start(u"  a", 3, 3);
  InsertTextPair(*view, u"\r\n<p>", u"", 0, nullptr, false);
  EXPECT_EQ(doc->text(), u"  a\r\n  <p>");
  start(u"  a", 3, 3);
  InsertTextPair(*view, u"\n<p>", u"", 0, nullptr, false);
  EXPECT_EQ(doc->text(), u"  a\r\n<p>");
  doc->undo();
  EXPECT_EQ(doc->text(), u"  a");
}

TEST_F(TextInsert, ACommandThatThrowsLeavesNoOpenUndoStepAndTheSettingsAsTheyWere)
{
  setSettings([](vlm::EditViewSettings &s) { s.keepTrailingBlanks = false; s.backspaceUnindents = false; });
  const vlm::EditViewSettings before = view->settings();
  start(u"", 0, 0);
  view->onBeforeCommand = [](vlm::EditView &, int, std::u16string_view) { throw std::runtime_error("command"); };
  EXPECT_THROW(InsertTextPair(*view, u"<br>", u"", kInsertLineBreak, nullptr, false), std::runtime_error);
  view->onBeforeCommand = nullptr;
  EXPECT_EQ(view->settings(), before);
  EXPECT_EQ(doc->text(), u"<br>");
  // A later edit is an undo step of its own: the insertion's step was closed.
  doc->insertText(4, u"X");
  doc->undo();
  EXPECT_EQ(doc->text(), u"<br>");
}

TEST_F(TextInsert, ReadOnlyViewOrDocumentChangesNothing)
{
  start(u"abc", 0, 3);
  doc->setReadOnly(true);
  EXPECT_EQ(InsertTextPair(*view, u"<b>", u"</b>", 0, nullptr, false), InsertResult::ReadOnly);
  EXPECT_EQ(doc->text(), u"abc");
  doc->setReadOnly(false);
  setSettings([](vlm::EditViewSettings &s) { s.readOnly = true; });
  EXPECT_EQ(InsertTextPair(*view, u"<b>", u"</b>", 0, nullptr, false), InsertResult::ReadOnly);
  EXPECT_EQ(doc->text(), u"abc");
  EXPECT_FALSE(doc->canUndo());
}

} // namespace

namespace {

// Many lines go through a stand-in view: the text must be what the steps on the view itself give,
// line breaks with their indentation included.
TEST(ReinsertManyLines, TheStandInGivesWhatTheStepsOnTheViewGive)
{
  ensureQtTestApp();
  std::u16string selection;
  for (int i = 0; i < 280; ++i)
    selection += i % 7 == 3 ? u"\r\n" : u"  entry " + std::u16string(1, char16_t(u'a' + i % 26)) + u"  \r\n";
  struct Case {
    const char *name;
    std::u16string_view before, after;
    PerLineTexts texts;
    bool autoIndent;
    std::u16string_view selection;
  };
  const std::u16string noFinalBreak = selection.substr(0, selection.size() - 2);
  const Case cases[] = {
    {"IndentedContext", u"<ul>\r\n    ", u"</ul>", {u"<li>", u"</li>"}, true, selection},
    {"BlankPrependGrowsTheIndent", u"x\r\n\r\n", u"", {u"  <li>", u"</li>"}, true, selection},
    {"LineBreakInsideTheTexts", u"  <ol>", u"  tail", {u"<li>\r", u"\r</li>"}, true, noFinalBreak},
    {"NoAutoIndent", u"    <ul>", u"", {u"<li>", u"</li>"}, false, selection},
  };
  for (const Case &c : cases) {
    std::u16string results[2];
    int carets[2] = {};
    for (int road = 0; road < 2; ++road) {
      vlm::EditDocument doc;
      vlm::EditView view;
      view.attachDocument(&doc);
      vlm::EditViewSettings s = view.settings();
      s.autoIndent = c.autoIndent;
      view.applySettings(s);
      doc.setText(std::u16string(c.before) + std::u16string(c.after));
      const int at = doc.length() - static_cast<int>(c.after.size());
      view.setSelectionOffsets(at, at);
      if (road == 0)
        EXPECT_EQ(ReinsertSelectionLines(view, c.selection, &c.texts), kReinsertedPerLine);
      else
        ReinsertSelectionLinesStepwise(view, c.selection, &c.texts);
      results[road] = doc.text();
      carets[road] = view.caretOffset();
    }
    EXPECT_EQ(results[0], results[1]) << c.name;
    EXPECT_EQ(carets[0], carets[1]) << c.name;
  }
}

} // namespace
