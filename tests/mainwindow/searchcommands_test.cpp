// The Search menu in the wired main form: what Replace says (not found, a count in a dialog, a
// count or a cancel on the status line only), F3 continuing in the other pane, and the kept
// replace-all summary.
#include "formworld.h"

#include "app/dialogs/scripteddialogs.h"
#include "mainwindow/form/vlmqeform.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/edit/searchdialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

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
