// The Tags menu in the wired main form: its insertion items in HTML and XHTML documents, the
// declarations, the read-only refusal, Repeat Last (F4) with its tip, colour and time/date
// insertion, and its keys reaching the program from a focused edit view.
#include "editorformworld.h"

#include "app/dialogs/tipform.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "editing/insert/datetimetext.h"
#include "editing/tags/tagstable.h"
#include "mainwindow/form/vlmqeform.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Putting this doctype before the text makes the document XHTML for the element items below.
constexpr const char16_t *kXhtmlDoctype =
    u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n";

// The real status clock: the time/date captions and the Repeat Last tip read it.
class TagsMenu : public EditorFormWorld {
protected:
  // A fixed en_US locale gives the date and time captions the formats the tests expect; the real
  // clock is used as the class comment says.
  TagsMenu() : EditorFormWorld({.testClock = false, .locale = "en_US"}) {}
};

TEST_F(TagsMenu, ElementItemsFollowTheDocumentType)
{
  // With upper case set and no doctype the element is upper-cased, and the caret lands between the
  // tags at offset 3.
  setUpperCase(true);
  setText(u"");
  run("TagsBold");
  EXPECT_EQ(text(), u"<B></B>");
  EXPECT_EQ(view->caretOffset(), 3);
  // In an XHTML document the element keeps its case; Start Tag has no letters to change.
  const std::u16string x = kXhtmlDoctype;
  setText(x);
  run("TagsBold");
  EXPECT_EQ(text(), x + u"<b></b>");
  // The selection covers "word", so the break replaces it and only `<br />` follows the doctype.
  setText(x + u"word", static_cast<int>(x.size()), static_cast<int>(x.size()) + 4);
  run("TagsBreak");
  EXPECT_EQ(text(), x + u"<br />");
  setText(x + u"a");
  run("TagsBreakAndNewline");
  EXPECT_EQ(text(), x + u"a<br />\r\n");
  // The caret ends after the inserted line break, at the end of the document.
  EXPECT_EQ(view->caretOffset(), doc().length());
  // A meta item's line break goes in between its texts.
  setUpperCase(false);
  setText(u"");
  run("TagsMetaAuthor");
  EXPECT_EQ(text(), u"<meta name=\"author\" content=\"\r\n\">");
  // `<meta name="author" content="` is 29 characters; the CRLF adds 2, so the caret sits at 31, on
  // the line before `">`.
  EXPECT_EQ(view->caretOffset(), 31);
  // An entity replaces the selection.
  setText(u"a<b", 1, 2);
  run("TagsEntitiesLessThan");
  EXPECT_EQ(text(), u"a&lt;b");
  // The comment wraps a selection with a blank inside on each side.
  setText(u"note", 0, 4);
  run("TagsComment");
  EXPECT_EQ(text(), u"<!-- note -->");
}

TEST_F(TagsMenu, EveryInsertionItemIsAttachedAndEveryShortcutRowExists)
{
  // The table holds 94 rows; each must name an action on the form and be attached to its command.
  EXPECT_EQ(tagsRows().size(), 94u);
  for (const TagsRow &row : tagsRows()) {
    ASSERT_NE(form->action(row.item.c_str()), nullptr) << row.item;
    EXPECT_TRUE(form->CommandAttached(row.item.c_str())) << row.item;
  }
  // The date/time items and the three items outside the table are checked for attachment as well.
  for (int i = 0; i < kDateTimeItemCount; ++i)
    EXPECT_TRUE(form->CommandAttached(DateTimeItemName(static_cast<DateTimeItem>(i))));
  for (const char *name : {"TagsRepeatLast", "TagsColor", "TagsDateTimeSetFormat"})
    EXPECT_TRUE(form->CommandAttached(name)) << name;
}

// One declaration item and the exact text it must insert.
struct DeclarationCase {
  const char *item;
  std::u16string_view text;
};

// The last row, index 11, is the WML prologue reused in the selection check.
const DeclarationCase kDeclarations[] = {
  {"TagsHTML5", u"<!DOCTYPE html>\r\n"},
  {"TagsHTML401Strict",
   u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\r\n"},
  {"TagsHTML401Transitional",
   u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">\r\n"},
  {"TagsHTML401Frameset",
   u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\" \"http://www.w3.org/TR/html4/frameset.dtd\">\r\n"},
  {"TagsXHTML10Strict",
   u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
   u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"
   u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\r\n"},
  {"TagsXHTML10Transitional",
   u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
   u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
   u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
   u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\r\n"},
  {"TagsXHTML10Frameset",
   u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
   u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Frameset//EN\" "
   u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd\">\r\n"
   u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\r\n"},
  {"TagsXHTMLBasic",
   u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML Basic 1.0//EN\" "
   u"\"http://www.w3.org/TR/xhtml-basic/xhtml-basic10.dtd\">\r\n"},
  {"XHTML111",
   u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
   u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\r\n"
   u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\">\r\n"},
  {"TagsXMLDeclaration", u"<?xml version=\"1.0\"?>\r\n"},
  {"TagsXMLUTF8Declaration", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"},
  {"TagsWMLPrologue",
   u"<?xml version=\"1.0\"?>\r\n"
   u"<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.2//EN\" \"http://www.wapforum.org/DTD/wml12.dtd\">\r\n"},
};

TEST_F(TagsMenu, DeclarationsInsertTheirPublishedLinesNeverUpperCased)
{
  // Upper case is on, yet each declaration must come out exactly as listed.
  setUpperCase(true);
  for (const DeclarationCase &c : kDeclarations) {
    setText(u"");
    run(c.item);
    EXPECT_EQ(text(), c.text) << c.item;
  }
  // With a selection the first line replaces it and the others follow.
  setText(u"old", 0, 3);
  run("TagsWMLPrologue");
  EXPECT_EQ(text(), kDeclarations[11].text);
}

TEST_F(TagsMenu, ReadOnlyDocumentIsRefusedAndTheResultsListChangesNothing)
{
  // A read-only document refuses the insertion: the text is unchanged and a refusal dialog with
  // these title, content and instruction is shown.
  setText(u"abc", 0, 3);
  doc().setReadOnly(true);
  run("TagsBold");
  EXPECT_EQ(text(), u"abc");
  ASSERT_FALSE(dialogs().shown().empty());
  EXPECT_EQ(dialogs().last().content, u"Document is read only. Cannot insert text.");
  EXPECT_EQ(dialogs().last().title, u"Velmora: Read Only");
  EXPECT_EQ(dialogs().last().instruction, u"Can't insert text.");
  doc().setReadOnly(false);
  // The count is kept so the second attempt can be shown to add no dialog.
  const std::size_t messages = dialogs().shown().size();
  // The list as validation shows it, in the results pane (hidden in a new window).
  if (!form->ResultsPanel->isVisible())
    form->action("ViewResults")->trigger();
  form->ResultsListView->show();
  form->ResultsListView->setFocus();
  QApplication::processEvents();
  // Focus must really be on the results list, or the next run would be judged with the wrong
  // widget focused.
  ASSERT_EQ(form->focusWidget(), form->ResultsListView);
  // With the results list focused the item inserts nothing and shows no refusal.
  run("TagsBold");
  EXPECT_EQ(text(), u"abc");
  EXPECT_EQ(dialogs().shown().size(), messages);
}

TEST_F(TagsMenu, RepeatLastRepeatsTheLastItemAndShowsItsTipOnce)
{
  // With nothing yet to repeat, Repeat Last explains itself on the status line and beeps once.
  run("TagsRepeatLast");
  EXPECT_EQ(form->StatusCaption(), u"The repeat last text insertion command is not currently available.");
  EXPECT_EQ(beeps, 1);

  // The same item twice in a row shows the tip, once per run.
  setText(u"");
  // The first run of an item shows no tip; the same item again shows one; after the tip form is
  // deleted a third run shows none.
  run("TagsParagraph");
  EXPECT_EQ(ZRTipForm, nullptr);
  run("TagsParagraph");
  ASSERT_NE(ZRTipForm, nullptr);
  DeleteTipForm();
  run("TagsParagraph");
  EXPECT_EQ(ZRTipForm, nullptr);

  // After the italic item the text is "<i>one</i> two"; "<i>one</i> " is 11 characters, so offsets
  // 11 to 14 select "two".
  setText(u"one two", 0, 3);
  run("TagsItalic");
  view->setSelectionOffsets(11, 14);
  run("TagsRepeatLast");
  EXPECT_EQ(text(), u"<i>one</i> <i>two</i>");
  // F4 taught the user: its tip's bit is cleared, so even in a new run it shows no more.
  EXPECT_FALSE(root().interfaceSettings->TipFlags & TIP_F4_REPEATS);
  // The per-run memory is reset, but the cleared tip bit still keeps the tip from showing.
  ForgetRepeatLastTipShown();
  run("TagsItalic");
  run("TagsItalic");
  EXPECT_EQ(ZRTipForm, nullptr);

  // A time/date item is repeated too.
  form->timeNow = [] { return vlm::SystemTime{2024, 3, 0, 2, 14, 5, 9, 0}; };
  setText(u"");
  run("TagsDateTimeDate2");
  run("TagsRepeatLast");
  // Repeat Last inserts the same month/day/year text again right after the first, so the text is
  // that string twice.
  EXPECT_EQ(text(), u"3/2/20243/2/2024");
}

TEST_F(TagsMenu, RepeatLastOfADestroyedSenderDoesNothing)
{
  // The action is registered and then deleted, so Repeat Last must notice its sender is gone and
  // change neither the text nor the status caption.
  auto *gone = new QAction(form.get());
  form->RegisterRepeatLast(RepeatLastKind::MenuCommand, gone);
  delete gone;
  setText(u"abc");
  const std::u16string before = form->StatusCaption();
  run("TagsRepeatLast");
  EXPECT_EQ(text(), u"abc");
  EXPECT_EQ(form->StatusCaption(), before);
  // An inserter item goes to the inserters' hook; none set: nothing happens.
  QObject item;
  // The object lives on the stack through the runs. With no inserter hook set the repeat does
  // nothing; once set, the hook receives the registered object and the text stays unchanged.
  form->RegisterRepeatLast(RepeatLastKind::InserterItem, &item);
  run("TagsRepeatLast");
  QObject *asked = nullptr;
  form->inserterItemClick = [&asked](QObject *i) { asked = i; };
  run("TagsRepeatLast");
  EXPECT_EQ(asked, &item);
  EXPECT_EQ(text(), u"abc");
}

TEST_F(TagsMenu, ColourGoesInAsHexadecimalText)
{
  // This answer to the modal colour dialog picks pure red and accepts.
  auto red = [](QDialog &d) {
    static_cast<QColorDialog &>(d).setCurrentColor(QColor(255, 0, 0));
    return int(QDialog::Accepted);
  };
  setText(u"");
  dialogs().answerModal(red);
  run("TagsColor");
  // The colour goes in as `#` and six lowercase hex digits, and in uppercase when the upper-case
  // setting is on.
  EXPECT_EQ(text(), u"#ff0000");
  setUpperCase(true);
  setText(u"");
  dialogs().answerModal(red);
  run("TagsColor");
  EXPECT_EQ(text(), u"#FF0000");
  // Cancelled: nothing goes in.
  setText(u"");
  dialogs().answerModal([](QDialog &) { return int(QDialog::Rejected); });
  run("TagsColor");
  EXPECT_EQ(text(), u"");
}

TEST_F(TagsMenu, TimeDateCaptionsShowTheValuesOnOpening)
{
  form->timeNow = [] { return vlm::SystemTime{2024, 3, 0, 2, 14, 5, 9, 0}; };
  // Opening the submenu rebuilds each caption from the hook's time: the quoted value, a tab, then
  // the format's name in brackets.
  emit form->menu("TagsInsertTimeDateSubmenu")->aboutToShow();
  EXPECT_EQ(form->action("TagsDateTimeDate2")->text(), QStringLiteral("\"3/2/2024\" \t(Month/Day/Year)"));
  EXPECT_EQ(form->action("TagsDateTimeDate3")->text(),
            QStringLiteral("\"Saturday, March 2, 2024\" \t(Date with Full Names)"));
  EXPECT_EQ(form->action("TagsDateTimeDateTime2")->text(),
            QStringLiteral("\"3/2/2024 2:05:09 PM\" \t(Month/Day/Year Time)"));
  EXPECT_EQ(form->action("TagsDateTimeDateTime3")->text(), QStringLiteral("\"Saturday, March 2, 2024 2:05:09 PM\""));
  // Only the endings are checked for these two, whose names carry mnemonic ampersands.
  EXPECT_TRUE(form->action("TagsDateTimeDate")->text().endsWith(QStringLiteral("\" \t(&Date Only)")));
  EXPECT_TRUE(form->action("TagsDateTimeTimeDate")->text().endsWith(QStringLiteral("\" \t(Ti&me then Date)")));
}

TEST_F(TagsMenu, TagsKeysInAFocusedEditViewRunTheTagsCommands)
{
  // The window must be active and the view focused, or the key sequences would not reach the
  // form's shortcuts.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  view->setFocus();
  QApplication::processEvents();
  struct Key {
    QKeySequence keys;
    std::u16string_view inserted;
  };
  const Key keys[] = {
    {QKeySequence(Qt::CTRL | Qt::Key_B), u"<strong></strong>"},  // the editor option's default
    {QKeySequence(Qt::CTRL | Qt::Key_I), u"<em></em>"},
    {QKeySequence(Qt::CTRL | Qt::Key_U), u"<u></u>"},
    {QKeySequence(Qt::ALT | Qt::Key_Comma), u"<>"},
    {QKeySequence(Qt::ALT | Qt::Key_N), u"<noframes></noframes>"},
    {QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_3), u"<h3></h3>"},
    {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L), u"<li></li>"},
    {QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Comma), u"&lt;"},
    {QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Apostrophe), u"&quot;"},
    {QKeySequence(Qt::ALT | Qt::Key_M), u"<!--  -->"},
  };
  // Each key starts from an empty document, so the text afterwards is exactly what that key
  // inserted.
  for (const Key &k : keys) {
    setText(u"");
    QTest::keySequence(view, k.keys);
    EXPECT_EQ(text(), k.inserted) << k.keys.toString().toStdString();
  }
}

} // namespace
