// Find Matching Tag and the automatic end tags in the wired main form: Ctrl+M, typed "</" and
// ">" in a pane view with the typed-character buffer, Insert Auto End Tag with its refusals, the
// engine's answer, the upper-case option and Repeat Last.
#include "editorformworld.h"

#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"
#include "editing/tags/autoclose.h"
#include "editing/tags/findmatchingtag.h"

#include <QTest>

namespace {

class EndTags : public EditorFormWorld {
protected:
  void setOption(uint32_t &word, uint32_t bit, bool on)
  {
    word = on ? (word | bit) : (word & ~bit);
  }
  void autoType(bool on) { setOption(root().interfaceSettings->Flags3, kIfaceAutoTypeEndTags, on); }
  void autoComplete(bool on) { setOption(root().interfaceSettings->Flags4, kIfaceAutoCompleteEndTags, on); }
  // ul, p, div and b take end tags; "bad" cannot be answered; the rest do not.
  void useTestEngine()
  {
    form->endTagQuestion = [](std::u16string_view name) {
      for (std::u16string_view yes : {u"ul", u"p", u"div", u"b"})
        if (sameTagName(name, yes))
          return 1;
      return name == u"bad" ? -1 : 0;
    };
  }
  void activate()
  {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    view->setFocus();
    QApplication::processEvents();
  }
};

TEST_F(EndTags, FindMatchingTagMovesTheCaretToTheMatchAndSaysWhichItIs)
{
  activate();
  const std::u16string page = u"<div id=\"outer\">\r\n  <div>\r\n    <p>x</p>\r\n  </div>\r\n</div>\r\n";
  const int innerName = static_cast<int>(page.find(u"<div>")) + 1;
  const int endName = static_cast<int>(page.find(u"</div>")) + 2;
  setText(page, innerName + 1, innerName + 1);
  idle();  // the item follows the text's presence
  QTest::keySequence(view, QKeySequence(Qt::CTRL | Qt::Key_M));
  EXPECT_EQ(view->caretOffset(), endName);
  EXPECT_EQ(status(), u"Found possible matching end tag - </div>");
  // And back from the end tag to its start tag.
  QTest::keySequence(view, QKeySequence(Qt::CTRL | Qt::Key_M));
  EXPECT_EQ(view->caretOffset(), innerName);
  EXPECT_EQ(status(), u"Found possible matching start tag - <div>");
  EXPECT_EQ(beeps, 0);
  // Nothing to search for: red with a beep, the caret stays.
  setText(u"plain text", 3, 3);
  QTest::keySequence(view, QKeySequence(Qt::CTRL | Qt::Key_M));
  EXPECT_EQ(status(), u"Can't find tag to search for.");
  EXPECT_EQ(view->caretOffset(), 3);
  EXPECT_EQ(beeps, 1);
}

TEST_F(EndTags, TypedEndTagIsCompletedWithTheEnginesAnswer)
{
  setText(u"<ul><li>x</li>");
  QTest::keyClicks(view, "</");
  EXPECT_EQ(text(), u"<ul><li>x</li></ul>");
  EXPECT_EQ(view->caretOffset(), doc().length());
  // The upper-case option applies to the completion.
  setUpperCase(true);
  setText(u"<ul><li>x</li>");
  QTest::keyClicks(view, "</");
  EXPECT_EQ(text(), u"<ul><li>x</li></UL>");
  // Switched off: nothing is completed.
  autoComplete(false);
  setText(u"<ul>");
  QTest::keyClicks(view, "</");
  EXPECT_EQ(text(), u"<ul></");
}

TEST_F(EndTags, TypedBufferFollowsTheKeys)
{
  useTestEngine();
  // A caret move between "<" and "/" empties the buffer.
  setText(u"<p>x");
  QTest::keyClick(view, '<');
  QTest::keyClick(view, Qt::Key_Left);
  QTest::keyClick(view, Qt::Key_Right);
  QTest::keyClick(view, '/');
  EXPECT_EQ(text(), u"<p>x</");
  // Backspace drops the last typed character: "<" is what counts again.
  setText(u"<p>x");
  QTest::keyClicks(view, "<a");
  QTest::keyClick(view, Qt::Key_Backspace);
  QTest::keyClick(view, '/');
  EXPECT_EQ(text(), u"<p>x</p>");
  // A "/" not right after a typed "<" is plain text.
  setText(u"<p>x");
  QTest::keyClicks(view, "a/");
  EXPECT_EQ(text(), u"<p>xa/");
}

TEST_F(EndTags, CompletionInAViewIsRememberedForRepeatLastButF4DoesNothing)
{
  useTestEngine();
  setText(u"<p>x");
  QTest::keyClicks(view, "</");
  EXPECT_EQ(form->RepeatLastCommand.item.data(), static_cast<QObject *>(view));
  EXPECT_EQ(ZRTipForm, nullptr);
  // A second completion in the same view meets the tip's condition.
  setText(u"<b>y");
  QTest::keyClicks(view, "</");
  EXPECT_EQ(text(), u"<b>y</b>");
  EXPECT_NE(ZRTipForm, nullptr);
  DeleteTipForm();
  run("TagsRepeatLast");
  EXPECT_EQ(text(), u"<b>y</b>");
}

TEST_F(EndTags, TypedGreaterThanTypesTheEndTagOfAListedElement)
{
  autoType(true);
  setUpperCase(true);
  struct Case {
    std::u16string_view before;
    std::u16string_view after;
    int caret;
  };
  const Case cases[] = {
    {u"<br", u"<br>", 4},
    {u"<br /", u"<br />", 6},
    {u"<!-- x --", u"<!-- x -->", 10},
    {u"<div class=\"x\"", u"<div class=\"x\"></div>", 15},
    {u"<td><b", u"<td><b></b>", 7},
  };
  for (const Case &c : cases) {
    setText(c.before);
    QTest::keyClick(view, '>');
    EXPECT_EQ(text(), c.after) << QString::fromStdU16String(std::u16string(c.before)).toStdString();
    EXPECT_EQ(view->caretOffset(), c.caret);
    EXPECT_FALSE(view->hasSelection());
  }
  // Not remembered for Repeat Last; the typed end tag empties the buffer before the ">" goes in.
  EXPECT_EQ(form->RepeatLastCommand.kind, RepeatLastKind::None);
  EXPECT_EQ(form->TypedText.view(), u">");
  // Off by default.
  autoType(false);
  setText(u"<p");
  QTest::keyClick(view, '>');
  EXPECT_EQ(text(), u"<p>");
}

TEST_F(EndTags, InsertAutoEndTagRefusesInsideATagAndCompletesABareEndTag)
{
  useTestEngine();
  setText(u"<ul><li>x</li>");
  run("TagsInsertAutoEndTag");
  EXPECT_EQ(text(), u"<ul><li>x</li></ul>");
  // Inside a start tag: refused, red with a beep.
  setText(u"<p><a href=\"x\"");
  run("TagsInsertAutoEndTag");
  EXPECT_EQ(text(), u"<p><a href=\"x\"");
  EXPECT_EQ(status(), u"The caret cannot be in a tag when auto-inserting end tags.");
  EXPECT_EQ(beeps, 1);
  // Right after "</" only the name is completed.
  setText(u"<p>text</");
  run("TagsInsertAutoEndTag");
  EXPECT_EQ(text(), u"<p>text</p>");
  // At column 0 the search starts on the previous line, not on the "<" after the caret.
  setText(u"<p>a\r\n<p>b", 6, 6);
  run("TagsInsertAutoEndTag");
  EXPECT_EQ(text(), u"<p>a\r\n</p><p>b");
  // A failed answer is no end tag: the search goes on.
  setText(u"<div><bad>");
  run("TagsInsertAutoEndTag");
  EXPECT_EQ(text(), u"<div><bad></div>");
  // Nothing left open.
  setText(u"<p>x</p>");
  run("TagsInsertAutoEndTag");
  EXPECT_EQ(text(), u"<p>x</p>");
  EXPECT_EQ(status(), u"Unable to auto-insert end tag. Can a valid end tag be here?");
}

TEST_F(EndTags, InsertAutoEndTagIsUpperCasedAndRepeated)
{
  useTestEngine();
  setUpperCase(true);
  setText(u"<b><b>");
  run("TagsInsertAutoEndTag");
  EXPECT_EQ(text(), u"<b><b></B>");
  run("TagsRepeatLast");
  EXPECT_EQ(text(), u"<b><b></B></B>");
}

TEST_F(EndTags, TheRunKeepsTheAutoCloseList)
{
  ASSERT_NE(root().runState->autoCloseElements, nullptr);
  EXPECT_EQ(root().runState->autoCloseElements->getCount(), 111u);
}

} // namespace
