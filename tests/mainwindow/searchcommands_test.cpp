// The Search menu in the wired main form: what Replace says (not found, a count in a dialog, a
// count or a cancel on the status line only, where a Replace All from the cursor looked), F3
// continuing in the other pane, the carets of both panes staying with their text through Replace
// All and Replace in All Open Documents, and the kept replace-all summary.
#include "formworld.h"

#include "app/dialogs/scripteddialogs.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/panes/panelinks.h"
#include "mainwindow/wiring/formpanes.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/edit/searchdialog.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

constexpr int kNo = 7;

class SearchCommands : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    wireProgram();
    form = std::make_unique<TVLMQEForm>();
    form->show();
    form->ApplicationEvents1Idle();
    form->LMDEdit1->setFocus();
    QApplication::processEvents();
    form->LMDEdit1->document()->setText(u"a div b");
    // Each status message comes after any colour protection ran out.
    form->tickCount = [this] { return now += 5000; };
  }
  void TearDown() override
  {
    form.reset();
    FormWorld::TearDown();
  }
  std::u16string status() const { return form->StatusCaption(); }

  // Answers the next search dialog: the search text, the replacement, confirm on or off, and
  // the button (null: Escape).
  static std::function<int(QDialog&)> fill(QString search, QString replace, bool confirm,
                                           QPushButton* (vlm::SearchReplaceDialog::*button)() const)
  {
    return [=](QDialog& d) {
      auto& dialog = static_cast<vlm::SearchReplaceDialog&>(d);
      dialog.searchBox()->setEditText(search);
      dialog.replaceBox()->setEditText(replace);
      if (QCheckBox* box = dialog.optionBox(vlm::soConfirmReplace))
        box->setChecked(confirm);
      if (button)
        (dialog.*button)()->click();
      else
        dialog.reject();
      return 0;
    };
  }

  std::unique_ptr<TVLMQEForm> form;
  uint32_t now = 100000;
};

TEST_F(SearchCommands, ReplaceSaysWhatHappened)
{
  using D = vlm::SearchReplaceDialog;
  struct Case {
    const char* name;
    const char* search;
    bool confirm;
    QPushButton* (D::*button)() const;
    std::u16string dialogContent;  // empty: no dialog of the command's own
    std::u16string statusText;
    std::u16string text;
  };
  const Case cases[] = {
      {"NoMatch", "zzz", false, &D::replaceAllButton, u"Search string 'zzz' not found", u"", u"a div b"},
      {"One", "div", false, &D::replaceAllButton, u"1 replacement made.", u"1 replacement made.", u"a p b"},
      {"ZeroAfterNo", "div", true, &D::replaceAllButton, u"", u"0 replacements made.", u"a div b"},
      {"Cancelled", "div", false, nullptr, u"", u"Replace cancelled.", u"a div b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->LMDEdit1->document()->setText(u"a div b");
    form->SetStatusText(nullptr, 0x1);
    form->LMDEdit1->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(form->GetFocusedEditView(), form->LMDEdit1);
    ScriptedDialogs dialogs;
    dialogs.answerModal(fill(QString::fromLatin1(c.search), QStringLiteral("p"), c.confirm, c.button));
    if (c.confirm)
      dialogs.answer(kNo);
    form->SearchReplaceClick();
    EXPECT_EQ(form->LMDEdit1->document()->text(), c.text);
    const size_t own = dialogs.shown().size() - (c.confirm ? 1 : 0);
    if (c.dialogContent.empty()) {
      EXPECT_EQ(own, 0u);
      EXPECT_EQ(status(), c.statusText);
    } else {
      ASSERT_EQ(own, 1u);
      EXPECT_EQ(dialogs.last().content, c.dialogContent);
      if (c.search == std::string("zzz")) {
        EXPECT_EQ(dialogs.last().title, u"Velmora: Not Found");
        EXPECT_EQ(dialogs.last().instruction, u"Search string not found.");
      } else {
        EXPECT_EQ(dialogs.last().title, u"Velmora: Replace Results");
        EXPECT_EQ(dialogs.last().instruction, u"Replace results.");
      }
    }
  }
}

// A page whose first lines hold the searched word and whose later lines do not.
std::u16string pageWithWordAbove(const char16_t *word)
{
  std::u16string text;
  for (int i = 0; i < 60; ++i)
    text += (i < 5 ? u"<" + std::u16string(word) + u"> " : u"") + u"line " + QString::number(i).toStdU16String() + u"\r\n";
  return text;
}

// The caret's line (0-based) and column in a view.
std::pair<int, int> lineAndColumn(const vlm::EditView* view)
{
  const vlm::EditDocument* doc = view->document();
  const int caret = view->caretOffset();
  const int line = doc->lineFromOffset(caret);
  return {line, caret - doc->lineStart(line)};
}

// Replace All with the whole text as its origin, from the caret on line 40: the caret and the
// selection of the pane that replaced, and the caret of the other pane on the same document, stay
// with their text; the next typed key lands there.
TEST_F(SearchCommands, ReplaceAllKeepsBothPanesCaretsWithTheirText)
{
  vlm::EditDocument* doc = form->LMDEdit1->document();
  ASSERT_EQ(form->LMDEdit2->document(), doc);
  doc->setText(pageWithWordAbove(u"dialog"));
  form->LMDEdit1->setSelectionOffsets(doc->lineStart(40) + 1, doc->lineStart(40) + 4);
  form->LMDEdit2->setCaretOffset(doc->lineStart(45) + 2);
  form->LMDEdit1->setFocus();
  QApplication::processEvents();
  ScriptedDialogs dialogs;
  dialogs.answerModal([](QDialog& d) {
    auto& dialog = static_cast<vlm::SearchReplaceDialog&>(d);
    dialog.searchBox()->setEditText(QStringLiteral("dialog"));
    dialog.replaceBox()->setEditText(QStringLiteral("dialog class=\"wide\""));
    dialog.entireScopeButton()->setChecked(true);
    dialog.replaceAllButton()->click();
    return 0;
  });
  form->SearchReplaceClick();
  EXPECT_EQ(dialogs.last().content, u"5 replacements made.");
  EXPECT_EQ(doc->lineText(0), u"<dialog class=\"wide\"> line 0");
  EXPECT_EQ(form->LMDEdit1->anchorOffset(), doc->lineStart(40) + 1);
  EXPECT_EQ(lineAndColumn(form->LMDEdit1), std::make_pair(40, 4));
  EXPECT_EQ(lineAndColumn(form->LMDEdit2), std::make_pair(45, 2));
  form->LMDEdit1->replaceSelection(u"X");
  EXPECT_EQ(doc->lineText(40), u"lX 40");
}

// With the dialog's first origin, from the cursor, a Replace All that finds nothing on its side of
// the caret says where it looked when the other side has matches, and replaces nothing.
TEST_F(SearchCommands, ReplaceAllFromTheCursorSaysWhereItLooked)
{
  const struct {
    const char* name;
    bool backward;
    int caretLine;
    std::u16string content;
  } rows[] = {
      {"ForwardBelowTheMatches", false, 40,
       u"Search string 'dialog' not found from the cursor to the end of the text. There are matches before the "
       u"cursor: Replace All with the origin \"Entire scope\" replaces them all."},
      {"BackwardAboveTheMatches", true, 2,
       u"Search string 'line 5' not found from the start of the text to the cursor. There are matches after the "
       u"cursor: Replace All with the origin \"Entire scope\" replaces them all."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    vlm::EditDocument* doc = form->LMDEdit1->document();
    doc->setText(pageWithWordAbove(u"dialog"));
    const std::u16string before = doc->text();
    form->LMDEdit1->setCaretOffset(doc->lineStart(row.caretLine));
    form->LMDEdit1->setFocus();
    QApplication::processEvents();
    ScriptedDialogs dialogs;
    dialogs.answerModal([&](QDialog& d) {
      auto& dialog = static_cast<vlm::SearchReplaceDialog&>(d);
      dialog.searchBox()->setEditText(QString::fromStdU16String(row.backward ? u"line 5" : u"dialog"));
      dialog.replaceBox()->setEditText(QStringLiteral("x"));
      dialog.backwardButton()->setChecked(row.backward);
      EXPECT_FALSE(dialog.entireScopeButton()->isChecked());
      dialog.replaceAllButton()->click();
      return 0;
    });
    form->SearchReplaceClick();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.last().content, row.content);
    EXPECT_EQ(dialogs.last().title, u"Velmora: Not Found");
    EXPECT_EQ(doc->text(), before);
  }
  // Nothing anywhere: the plain message.
  ScriptedDialogs dialogs;
  dialogs.answerModal(fill(QStringLiteral("zzz"), QStringLiteral("x"), false, &vlm::SearchReplaceDialog::replaceAllButton));
  form->SearchReplaceClick();
  EXPECT_EQ(dialogs.last().content, u"Search string 'zzz' not found");
}

// Replace in All Open Documents: in every document, the caret each pane keeps for it (shown or
// not) stays with its text.
TEST_F(SearchCommands, ReplaceInAllOpenDocumentsKeepsEveryKeptCaretWithItsText)
{
  form->LMDEdit1->document()->setText(u"kept");  // typed into: the first document stays open
  std::vector<fileinfoclass*> pages;
  for (const char* name : {"a.html", "b.html", "c.html"}) {
    const QString file = writeFile(name, QString::fromStdU16String(pageWithWordAbove(u"dialog")).toUtf8());
    mainFormHooks().openDocument(file.toStdU16String());
    pages.push_back(form->Panes()->tabs().GetCurrentDocument());
  }
  DocumentTabs& tabs = form->Panes()->tabs();
  // Pane 1 keeps line 40, column 3 of each page; pane 2 line 45, column 1.
  for (fileinfoclass* page : pages) {
    tabs.selectTab(form->LMDTabControl1, page, nullptr, 0);
    ASSERT_EQ(form->LMDEdit1->document(), page->editDocument);
    form->LMDEdit1->setCaretOffset(page->editDocument->lineStart(40) + 3);
    tabs.selectTab(form->LMDTabControl2, page, nullptr, 0);
    ASSERT_EQ(form->LMDEdit2->document(), page->editDocument);
    form->LMDEdit2->setCaretOffset(page->editDocument->lineStart(45) + 1);
  }
  tabs.selectTab(form->LMDTabControl1, pages[1], nullptr, 0);
  form->LMDEdit1->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(form->CurrentEditView, form->LMDEdit1);
  form->SearchDisplayContinueMessageClick();  // no question between the documents
  ScriptedDialogs dialogs;
  dialogs.answerModal(fill(QStringLiteral("dialog"), QStringLiteral("dialog open"), false,
                           &vlm::SearchReplaceDialog::replaceAllButton));
  form->SearchReplaceAllOpenClick();
  const std::u16string summary = dialogs.last().content;
  EXPECT_EQ(summary.substr(summary.rfind(u'\n') + 1), u"15 total replacements");
  for (fileinfoclass* page : pages) {
    SCOPED_TRACE(QString::fromStdU16String(page->path.toU16String()).toStdString());
    EXPECT_EQ(page->editDocument->lineText(0), u"<dialog open> line 0");
    tabs.selectTab(form->LMDTabControl1, page, nullptr, 0);
    EXPECT_EQ(lineAndColumn(form->LMDEdit1), std::make_pair(40, 3));
    tabs.selectTab(form->LMDTabControl2, page, nullptr, 0);
    EXPECT_EQ(lineAndColumn(form->LMDEdit2), std::make_pair(45, 1));
  }
}

TEST_F(SearchCommands, F3ContinuesInTheOtherPaneWithTheSameSearch)
{
  form->LMDEdit1->document()->setText(u"div x div y div");
  form->LMDEdit2->setCaretOffset(0);
  ScriptedDialogs dialogs;
  dialogs.answerModal(fill(QStringLiteral("div"), QString(), false, &vlm::SearchReplaceDialog::findNextButton));
  form->SearchFindClick();
  EXPECT_EQ(form->LMDEdit1->selectionStart(), 0);
  form->LMDEdit2->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(form->GetFocusedEditView(), form->LMDEdit2);
  form->SearchFindAgainClick();
  form->SearchFindAgainClick();
  EXPECT_EQ(form->LMDEdit2->selectionStart(), 6);
  EXPECT_EQ(form->LMDEdit2->selectionEnd(), 9);
  EXPECT_EQ(form->LMDEdit1->selectionStart(), 0);  // pane 1 stays where it was
}

// F3 past the last match says so as Find does (dialog and status line, so no menu hint stays
// there); F3 that finds says nothing.
TEST_F(SearchCommands, F3PastTheLastMatchSaysNotFound)
{
  using D = vlm::SearchReplaceDialog;
  struct Case {
    const char* name;
    bool replace;
  };
  for (const Case& c : {Case{"AfterFind", false}, Case{"AfterFindNextInReplace", true}}) {
    SCOPED_TRACE(c.name);
    form->LMDEdit1->document()->setText(u"strong x strong");
    form->LMDEdit1->setCaretOffset(0);
    form->LMDEdit1->setFocus();
    QApplication::processEvents();
    ScriptedDialogs dialogs;
    dialogs.answerModal(fill(QStringLiteral("strong"), QStringLiteral("b"), false, &D::findNextButton));
    if (c.replace)
      form->SearchReplaceClick();
    else
      form->SearchFindClick();
    EXPECT_EQ(form->LMDEdit1->selectionStart(), 0);
    const size_t before = dialogs.shown().size();
    form->SearchFindAgainClick();  // the second one
    EXPECT_EQ(dialogs.shown().size(), before);
    EXPECT_EQ(form->LMDEdit1->selectionStart(), 9);
    form->SetStatusText(u"Find/replace next in current document. (F3)", 0);
    form->SearchFindAgainClick();  // past the last one
    ASSERT_EQ(dialogs.shown().size(), before + 1);
    EXPECT_EQ(dialogs.last().content, u"Search string 'strong' not found");
    EXPECT_EQ(dialogs.last().title, u"Velmora: Not Found");
    EXPECT_EQ(status(), u"Search string 'strong' not found");
    EXPECT_EQ(form->LMDEdit1->document()->text(), u"strong x strong");
  }
}

TEST_F(SearchCommands, LastReplaceAllResultsAreShownAgain)
{
  ScriptedDialogs dialogs;
  form->ViewLastReplaceAllOpenResultsClick();
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.last().content, u"No results available.");
  EXPECT_EQ(dialogs.last().title, u"Velmora: Not Available");
  dialogs.answerModal(fill(QStringLiteral("div"), QStringLiteral("p"), false, &vlm::SearchReplaceDialog::replaceAllButton));
  form->SearchReplaceAllOpenClick();
  const std::u16string summary = dialogs.last().content;
  EXPECT_EQ(summary.substr(summary.rfind(u'\n') + 1), u"1 total replacement");
  form->ViewLastReplaceAllOpenResultsClick();
  EXPECT_EQ(dialogs.last().content, summary);
  EXPECT_EQ(dialogs.last().instruction, u"Replace results.");
}

TEST_F(SearchCommands, DisplayContinueMessageTogglesItsOptionAndCheckMark)
{
  QAction* item = form->action("SearchDisplayContinueMessage");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isChecked());
  form->SearchDisplayContinueMessageClick();
  EXPECT_FALSE(item->isChecked());
  form->SearchDisplayContinueMessageClick();
  EXPECT_TRUE(item->isChecked());
}

} // namespace
