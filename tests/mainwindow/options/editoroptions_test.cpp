// Options > Editor Options on the wired form: the menu item and the queued commands open the
// dialog, OK saves and applies the settings to the pane views, and each page's help topic
// reaches the engine (recorded).
#include "../help/helpworld.h"

#include "app/core/commandqueue.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/options/editoroptionsform.h"
#include "app/settings/prgconfigclass.h"
#include "app/ui/treehelpers.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/options/editoroptions.h"
#include "platform/qt/edit/editview.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using EditorOptionsCommand = HelpWorld;

TEST_F(EditorOptionsCommand, MenuOpensTheDialogAndOkAppliesTheTabWidthToThePanes)
{
  TVLMQEForm &f = makeForm();
  QAction *item = f.action("OptionsEditorOptions");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+F3")));
  // The callback acts as the user inside the modal dialog: it types 8, presses OK and returns the
  // result OK set.
  dialogs().answerModal([](QDialog &d) {
    auto &o = static_cast<TEditorOptionsForm &>(d);
    EXPECT_EQ(o.windowTitle(), QStringLiteral("Velmora Editor Options"));
    EXPECT_EQ(o.HeaderLabel->text(), QStringLiteral("Please select an options page"));
    o.TabWidthEdit->setText(QStringLiteral("8"));
    o.OKBtn->click();
    return d.result();
  });
  item->trigger();
  // No answer left over means the dialog really opened and used the scripted one.
  EXPECT_EQ(dialogs().pending(), 0u);
  // The value is both stored in the configuration and applied to both pane views.
  EXPECT_EQ(prg->editorConfig->TabWidth, 8);
  EXPECT_EQ(f.LMDEdit1->settings().tabWidth, 8);
  EXPECT_EQ(f.LMDEdit2->settings().tabWidth, 8);
}

TEST_F(EditorOptionsCommand, QueuedFileTypesCommandOpensThatPageAndTheNextOpeningKeepsIt)
{
  TVLMQEForm &f = makeForm();
  QString header;
  // Records the header of the page the dialog opened on, then cancels so that nothing is saved.
  auto cancelAndRecord = [&header](QDialog &d) {
    header = static_cast<TEditorOptionsForm &>(d).HeaderLabel->text();
    return int(QDialog::Rejected);
  };
  dialogs().answerModal(cancelAndRecord);
  formstate::queueCommand(u"-EditorOptionsOpenFileTypesPage", 0);
  f.ProcessCommandQueue();
  EXPECT_EQ(header, QStringLiteral("Files > File Types"));

  dialogs().answerModal(cancelAndRecord);
  // A second opening through a different queued command still shows File Types, and the two modal
  // forms seen show that the dialog opened twice.
  formstate::queueCommand(u"-4", 0);
  f.ProcessCommandQueue();
  EXPECT_EQ(header, QStringLiteral("Files > File Types"));
  EXPECT_EQ(dialogs().modalForms().size(), 2u);
}

TEST_F(EditorOptionsCommand, HelpShowsTheTopicOfThePageShown)
{
  TVLMQEForm &f = makeRecordingForm();
  // Selects each options tree row in turn and presses Help; on the recording form, the last topic
  // displayed must end in /help/ followed by that row's topic.
  dialogs().answerModal([this](QDialog &d) {
    auto &o = static_cast<TEditorOptionsForm &>(d);
    for (const OptionsTreeRow &row : optionsTreeRows()) {
      selectTreeNode(o.EditorOptionsTreeView, row.node);
      o.HelpBtn->click();
      EXPECT_TRUE(lastDisplayed().ends_with(u"/help/" + std::u16string(row.helpTopic)))
          << QString::fromUtf16(row.node).toStdString();
    }
    return int(QDialog::Rejected);
  });
  ShowEditorOptions(f, 0);
  EXPECT_EQ(dialogs().pending(), 0u);
}

} // namespace
