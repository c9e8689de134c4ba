// The results pane of the wired form after a validation: selecting a row moves the caret, next
// and previous message, sorting by a column, message lines following edits, the clipboard
// export and the popup menu's states.
#include "validationworld.h"

#include "app/core/prgclass.h"
#include "app/settings/interfaceclass.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/results/validationcommands.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/messages/messageengine.h"
#include "validation/messages/msginfoclass.h"

#include <QAction>
#include <QFile>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

namespace api = vlm::engineapi;

class ResultsPaneTest : public ValidationWorld {
protected:
  // Validates the HTML fixture and keeps its results pane; the later tests rely on its eight rows
  // in the default order, where row 4 is the error and row 7 the comment. A failed ASSERT here
  // returns only from this helper, not from the test.
  void validateFixture()
  {
    makeForm();
    documentPath = openFixture("unclosed_and_unknown.html");
    run("ToolsValidate");
    // The pane is looked up only after the validation has run.
    pane = ResultsPane::of(*form);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->itemCount(), 8);
  }
  // Changing the tree's current item is what the tests use as a user selection, which moves the
  // caret and fills the message view.
  void selectRow(int index) { form->ResultsListView->setCurrentItem(form->ResultsListView->topLevelItem(index)); }
  // Collects the Line column of every shown row in display order; the comment's row gives an empty
  // string.
  std::vector<std::u16string> lineColumn()
  {
    std::vector<std::u16string> out;
    for (const ShownRow &row : rows())
      out.push_back(row.line);
    return out;
  }

  // Stays null until validateFixture or a test sets it from the form.
  ResultsPane *pane = nullptr;
  // Kept for the clipboard export's header and for reading back the saved file.
  QString documentPath;
};

TEST_F(ResultsPaneTest, SelectingARowMovesTheCaretToItsMessageAndShowsIt)
{
  validateFixture();
  auto *view = qobject_cast<vlm::EditView *>(form->CurrentEditView);
  struct Case {
    int row, line;
    const char16_t *details;
  };
  for (const Case &c : {Case{4, 8, u"<zz> is not recognized!"}, Case{1, 6, u"missing </b> before </p>"},
                        Case{3, 7, u"<blink> is not approved by W3C"}}) {
    selectRow(c.row);
    EXPECT_EQ(caretLine(), c.line) << c.row;
    EXPECT_EQ(pane->messageViewDocument().lineText(0), c.details) << c.row;
    EXPECT_EQ(pane->messageViewDocument().lineText(1), u"---") << c.row;
  }
  // The unclosed element's span starts at its character: "<b>" of line 6 at character 9.
  selectRow(1);
  EXPECT_EQ(view->caretOffset(), view->document()->lineStart(5) + 8);
  // The comment has no line: the caret stays where it is.
  const int before = view->caretOffset();
  // Row 7 is the lineless comment: the caret keeps its offset, but the message view still changes
  // to the comment's text.
  selectRow(7);
  EXPECT_EQ(view->caretOffset(), before);
  EXPECT_EQ(pane->messageViewDocument().lineText(0), u"Document content looks like HTML5");
}

TEST_F(ResultsPaneTest, SelectingTheSameMessageAgainWithinTheDebounceMovesTheCaretOnce)
{
  validateFixture();
  selectRow(4);
  ASSERT_EQ(caretLine(), 8);
  auto *view = qobject_cast<vlm::EditView *>(form->CurrentEditView);
  view->setCaretOffset(0);
  pane->ResultSelected(pane->messageAt(4), 2);
  EXPECT_EQ(caretLine(), 1) << "the same message within 750 ms";
  // A different message is not held back by the debounce.
  pane->ResultSelected(pane->messageAt(1), 2);
  EXPECT_EQ(caretLine(), 6) << "another message goes at once";
}

TEST_F(ResultsPaneTest, NextAndPreviousMessageWrapAround)
{
  validateFixture();
  // Validation selects row 0, the first warning, by itself.
  ASSERT_EQ(pane->selectedIndex(), 0);
  run("ViewPreviousMessage");
  EXPECT_EQ(pane->selectedIndex(), 7) << "before the first comes the last";
  run("ViewNextMessage");
  EXPECT_EQ(pane->selectedIndex(), 0) << "after the last comes the first";
  run("ViewNextMessage");
  EXPECT_EQ(pane->selectedIndex(), 1);
  EXPECT_EQ(caretLine(), 6);
  run("ViewPreviousMessage");
  EXPECT_EQ(pane->selectedIndex(), 0);
  EXPECT_EQ(caretLine(), 5);
  // Errors and warnings only: after the last warning only the comment follows.
  selectRow(6);
  form->GoToNextMessage(nullptr, 2);
  EXPECT_EQ(pane->selectedIndex(), 6);
}

TEST_F(ResultsPaneTest, NextMessageWithoutResultsValidatesFirst)
{
  // No validation is run before the command, so the eight rows can only come from ViewNextMessage
  // validating first.
  makeForm();
  openFixture("unclosed_and_unknown.html");
  run("ViewNextMessage");
  EXPECT_EQ(rows().size(), 8u);
  EXPECT_EQ(ResultsPane::of(*form)->selectedIndex(), 0);
}

TEST_F(ResultsPaneTest, ClickingThePlaceholderValidates)
{
  makeForm();
  openFixture("unclosed_and_unknown.html");
  ASSERT_FALSE(form->MessagesPanel->isHidden());
  // Both a press and a release are sent so the panel sees a full click at (5, 5).
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(form->MessagesPanel, &press);
  QApplication::sendEvent(form->MessagesPanel, &release);
  EXPECT_EQ(rows().size(), 8u);
  // Once there are results, the placeholder panel is hidden.
  EXPECT_TRUE(form->MessagesPanel->isHidden());
}

TEST_F(ResultsPaneTest, ClickingAColumnSortsAndAgainReverses)
{
  validateFixture();
  QHeaderView *header = form->ResultsListView->header();
  // Column 1 is Line: ascending puts the comment's empty line last, and a second click reverses
  // the order, putting it first.
  emit header->sectionClicked(1);
  EXPECT_EQ(lineColumn(), (std::vector<std::u16string>{u"5", u"6", u"7", u"7", u"8", u"8", u"8", u""}));
  emit header->sectionClicked(1);
  EXPECT_EQ(lineColumn(), (std::vector<std::u16string>{u"", u"8", u"8", u"8", u"7", u"7", u"6", u"5"}));
  // Column 0 is the message type, and this sort puts Error first and Comment last.
  emit header->sectionClicked(0);
  EXPECT_EQ(rows().front().type, u"Error");
  EXPECT_EQ(rows().back().type, u"Comment");
  // The sort stays with the document: a refill keeps it.
  run("ResultsListRefresh");
  EXPECT_EQ(rows().front().type, u"Error");
}

TEST_F(ResultsPaneTest, MessagesFollowLinesInsertedAboveThem)
{
  validateFixture();
  fileinfoclass *document = currentDocument();
  // Two lines are added at offset 0, so every message with a line moves down by two (5 becomes 7,
  // 8 becomes 10), while the comment stays without a line.
  document->editDocument->insertText(0, u"<!-- added -->\r\n<!-- added -->\r\n");
  // The idle call's refresh, as after typing.
  RefreshResultsOnIdle(*form);
  EXPECT_EQ(lineColumn(), (std::vector<std::u16string>{u"7", u"8", u"9", u"9", u"10", u"10", u"10", u""}));
  selectRow(4);
  EXPECT_EQ(caretLine(), 10);
  const msginfoclass *error = pane->messageAt(4);
  // Row 4 is still the error, and the engine's own stored line for it must read 10 as well.
  EXPECT_EQ(engine().VLMGetInteger2EZ(document->resultHandle, api::kMsgLine, error->number), 10)
      << "the engine is told the new line";
}

TEST_F(ResultsPaneTest, CopyingMessagesPutsTheExportOnTheClipboard)
{
  validateFixture();
  run("ResultsPopupCopyToClipboard");
  const std::u16string text = QApplication::clipboard()->text().toStdU16String();
  // Only this prefix is compared: a CR LF, the quoted document path, then the start of the
  // generator line.
  const std::u16string head = u"\r\nValidator message export for \"" + documentPath.toStdU16String() + u"\":\r\nGenerated by";
  EXPECT_EQ(text.substr(0, head.size()), head);
  // Entries are numbered from 1 in list order and are separated by a blank line. A line-bearing
  // entry reads "Type in line N at character M: text".
  EXPECT_NE(text.find(u"\r\n\r\n1. Warning in line 5 at character 1: <p> proprietary attribute \"colour\"\r\n\r\n"
                      u"2. Warning in line 6 at character 9: missing </b> before </p>\r\n"),
            std::u16string::npos);
  EXPECT_NE(text.find(u"5. Error in line 8 at character 1: <zz> is not recognized!\r\n"), std::u16string::npos);
  // The comment has no line, so its entry has no line or character part.
  EXPECT_NE(text.find(u"8. Comment: Document content looks like HTML5\r\n"), std::u16string::npos);

  // Ctrl+C in the list copies the selected message alone.
  selectRow(4);
  // Ctrl+C copies only the selected row, without a number or a trailing CR LF, and the list
  // accepts the key event.
  QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  QApplication::sendEvent(form->ResultsListView, &copy);
  EXPECT_TRUE(copy.isAccepted());
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Error in line 8 at character 1: <zz> is not recognized!");
}

TEST_F(ResultsPaneTest, PopupOffersClearAndCopyOnlyWithResults)
{
  validateFixture();
  // The popup sets its action states in its aboutToShow handler, so the signal is raised before
  // any state is checked.
  emit form->ResultsPopupMenu->aboutToShow();
  EXPECT_FALSE(form->action("ResultsPopupMessageOptions")->isVisible()) << "no message options here";
  EXPECT_TRUE(form->action("ResultsListClear")->isEnabled());
  EXPECT_TRUE(form->action("ResultsPopupCopyToClipboard")->isEnabled());
  EXPECT_NE(form->StatusCaption().find(u"error"), std::u16string::npos) << "the counts are shown";
  // Clearing sets resultHandle to -1, empties the list and the status counts, and brings back the
  // placeholder with its prompt.
  run("ResultsListClear");
  EXPECT_EQ(currentDocument()->resultHandle, -1);
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(form->StatusCaption(), u"") << "the counts of the cleared results went with them";
  EXPECT_FALSE(form->MessagesPanel->isHidden());
  EXPECT_EQ(form->MessagesPanel->text(),
            QStringLiteral("You must first validate the document (F6 or click here) to see the messages."));
  // With no results left, Clear and Copy are disabled while Validate stays enabled.
  emit form->ResultsPopupMenu->aboutToShow();
  EXPECT_FALSE(form->action("ResultsListClear")->isEnabled());
  EXPECT_FALSE(form->action("ResultsPopupCopyToClipboard")->isEnabled());
  EXPECT_TRUE(form->action("ResultsPopupValidateHTML")->isEnabled());
}

TEST_F(ResultsPaneTest, SelectTextOptionSelectsTheMessageSpanAndShowsItsCheckMark)
{
  makeForm();
  openFixture("unknown_property.css");
  // The bit is cleared first so the run starts with the span only highlighted.
  prg->interfaceSettings->Flags2V45 &= ~kResultsSelectSpan;
  run("ToolsValidate");
  ASSERT_EQ(rows().front(), (ShownRow{u"Warning", u"3", u"Unknown property \"colr\"."}));
  auto *view = qobject_cast<vlm::EditView *>(form->CurrentEditView);
  EXPECT_EQ(view->caretOffset(), view->document()->lineStart(2) + 2);
  EXPECT_FALSE(view->hasSelection()) << "highlighted, not selected";
  // This toggle sets the bit; the check mark is refreshed only when the Options submenu is about
  // to show.
  run("ResultsWindowSelectBtn");
  EXPECT_NE(prg->interfaceSettings->Flags2V45 & kResultsSelectSpan, 0u);
  emit form->menu("ResultsPopupOptions")->aboutToShow();
  EXPECT_TRUE(form->action("ResultsWindowSelectBtn")->isChecked());
  // The option applies to the next jump, so the document is validated again. This time the span
  // "colr" is selected.
  run("ToolsValidate");
  ASSERT_TRUE(view->hasSelection());
  EXPECT_EQ(view->selectedText(), u"colr");
  // Toggling again clears the bit, and the check mark goes with it.
  run("ResultsWindowSelectBtn");
  emit form->menu("ResultsPopupOptions")->aboutToShow();
  EXPECT_FALSE(form->action("ResultsWindowSelectBtn")->isChecked());
}

// The Options menu's three switches are the results popup's twins: the same bits, the same marks.
TEST_F(ResultsPaneTest, TheOptionsMenuSwitchesTheSameResultsOptions)
{
  makeForm();
  const struct {
    const char *item;
    // A pointer to member picks which settings word holds each row's bit.
    uint32_t interfaceclass::*word;
    uint32_t bit;
    const char *twin;
  } rows[] = {
    {"OptionsSelectText", &interfaceclass::Flags2V45, kResultsSelectSpan, "ResultsWindowSelectBtn"},
    {"OptionsSingleClickFocus", &interfaceclass::Flags2V45, kResultsSingleClickFocus, "ResultsWindowMsgSingleClickBtn"},
    {"OptionsMessageWindowShowsAll", &interfaceclass::Flags5, kMessageWindowShowsAll,
     "ResultsPopupOptionsMsgWindowShowsAll"},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.item);
    // A reference, so the flips made by the commands show in the same word.
    uint32_t &word = prg->interfaceSettings->*row.word;
    const bool before = word & row.bit;
    // The Options item flips the bit, the twin flips it back, and the Options check mark follows
    // each flip after aboutToShow.
    run(row.item);
    EXPECT_NE(bool(word & row.bit), before);
    emit form->menu("Options1")->aboutToShow();
    EXPECT_EQ(form->action(row.item)->isChecked(), !before);
    run(row.twin);
    emit form->menu("Options1")->aboutToShow();
    EXPECT_EQ(form->action(row.item)->isChecked(), before);
  }
}

TEST_F(ResultsPaneTest, TheEditorPopupValidatesSavesAndCloses)
{
  makeForm();
  documentPath = openFixture("unclosed_and_unknown.html");
  // All three editor popup items must be enabled while an unmodified fixture is open.
  emit form->menu("EditorPopupMenu")->aboutToShow();
  for (const char *name : {"EditorPopupValidate", "EditorPopupSave", "EditorPopupClose"})
    EXPECT_TRUE(form->action(name)->isEnabled()) << name;
  run("EditorPopupValidate");
  pane = ResultsPane::of(*form);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->itemCount(), 8);
  auto *view = qobject_cast<vlm::EditView *>(form->CurrentEditView);
  // The prefix modifies the document and gives the saved file known first bytes.
  view->document()->insertText(0, u"<!-- saved -->");
  run("EditorPopupSave");
  QFile saved(documentPath);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll().startsWith("<!-- saved -->"));
  ASSERT_NE(currentDocument(), nullptr);
  run("EditorPopupClose");
  // After closing, there is either no current document or one with a different path.
  EXPECT_TRUE(!currentDocument() || currentDocument()->path.toU16String() != documentPath.toStdU16String());
}

TEST_F(ResultsPaneTest, DraggingTheSplitterStoresTheResultsPaneHeight)
{
  validateFixture();
  QSplitter *splitter = form->EditorAndResultsPanel;
  const int total = splitter->height();
  // setSizes does not emit splitterMoved, so the signal is raised by hand as a drag would raise
  // it.
  splitter->setSizes({total - 300, 300});
  emit splitter->splitterMoved(total - 300, 1);
  // The stored height is the results panel's actual height, which is 300 after the move.
  EXPECT_EQ(prg->interfaceSettings->HorzSplit1Position, form->ResultsPanel->height());
  EXPECT_EQ(form->ResultsPanel->height(), 300);
}

} // namespace
