// Every dialog of the program gives each control it shows a letter of its own: with two controls
// on one letter Alt+letter only moves between them (the Replace dialog's Find Next and Forward).
// Each page of a dialog's tabs is checked as it is shown, with the controls around the tabs.
#include "formworld.h"
#include "mnemonics.h"

#include "app/dialogs/tipform.h"
#include "app/options/editoroptionsform.h"
#include "app/options/editparserform.h"
#include "app/tools/dragdroptoolform.h"
#include "mainwindow/encoding/fileencodingdlg.h"
#include "mainwindow/form/gotolineform.h"
#include "mainwindow/web/openfromwebform.h"
#include "mainwindow/web/updatecheckform.h"
#include "platform/base/spell/spellchecker.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/edit/searchdialog.h"
#include "platform/qt/spell/spellcheckdialog.h"
#include "platform/qt/spell/spellsetupdialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The letters the dialog's shown controls claim: buttons, labels of a field, group titles, tabs.
QString clashesOfShownControls(QDialog& dialog)
{
  // clashes() yields text that the test expects to be empty when no two collected texts claim the
  // same letter.
  MnemonicTable table;
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    // Only controls that would be visible with the dialog shown are counted. Controls on hidden
    // tab pages are skipped here, which is why each page is checked separately while it is
    // current.
    if (!w->isVisibleTo(&dialog))
      continue;
    if (auto* button = qobject_cast<QAbstractButton*>(w))
      table.add(button->text());
    else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
      table.add(label->text());
    else if (auto* group = qobject_cast<QGroupBox*>(w))
      table.add(group->title());
    else if (auto* tabs = qobject_cast<QTabBar*>(w))
      for (int i = 0; i < tabs->count(); ++i)
        table.add(tabs->tabText(i));
  }
  return table.clashes();
}

// name becomes the test's name; make builds a new dialog for each run, so no state carries over
// between cases.
struct DialogCase {
  const char* name;
  std::function<std::unique_ptr<QDialog>()> make;
};

class DialogMnemonics : public FormWorld, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogMnemonics, EveryShownControlHasItsOwnLetter)
{
  // ASSERT stops the case when make returns null, before the dialog is dereferenced.
  std::unique_ptr<QDialog> dialog = GetParam().make();
  ASSERT_TRUE(dialog);
  dialog->show();
  // Lets the show take effect before visibility is read.
  QApplication::processEvents();
  // The tab widgets are collected once, before any page is switched.
  const QList<QTabWidget*> tabWidgets = dialog->findChildren<QTabWidget*>();
  EXPECT_EQ(clashesOfShownControls(*dialog).toStdString(), "");
  for (QTabWidget* tabs : tabWidgets)
    for (int page = 0; page < tabs->count(); ++page) {
      // Making each page current in turn, with events processed, shows that page's controls
      // alongside those around the tabs. The failure message names the page.
      tabs->setCurrentIndex(page);
      QApplication::processEvents();
      EXPECT_EQ(clashesOfShownControls(*dialog).toStdString(), "") << "page " << tabs->tabText(page).toStdString();
    }
  dialog->hide();
}

// Created on first use and never deleted, this one edit view is shared by the Find and Replace
// dialogs of every case.
vlm::EditView& editView()
{
  static vlm::EditView* view = new vlm::EditView;
  return *view;
}

// The spelling options dialog takes a checker; one instance is created on first use and kept for
// all runs.
vlm::SpellChecker& spellChecker()
{
  static vlm::SpellChecker* checker = new vlm::SpellChecker;
  return *checker;
}

// replace picks between the Replace dialog and the Find dialog; options and hooks are left at
// their defaults.
std::unique_ptr<QDialog> searchDialog(bool replace)
{
  return std::make_unique<vlm::SearchReplaceDialog>(QStringLiteral("Search"), editView(), vlm::SearchDialogOptions{},
                                                     replace, vlm::SearchDialogHooks{});
}

// One row per dialog; most forms are built with null arguments here.
const DialogCase kDialogs[] = {
  {"Find", [] { return searchDialog(false); }},
  {"Replace", [] { return searchDialog(true); }},
  {"SpellCheck", [] { return std::make_unique<vlm::SpellCheckDialog>(); }},
  {"SpellingOptions", [] { return std::make_unique<vlm::SpellSetupDialog>(spellChecker()); }},
  {"EditorOptions", [] { return std::make_unique<TEditorOptionsForm>(nullptr, nullptr); }},
  {"FileType", [] { return std::make_unique<TEditParserForm>(nullptr); }},
  {"Tips", [] { return std::make_unique<TZRTipForm>(); }},
  {"DropTools", [] { return std::make_unique<TDragDropToolForm>(nullptr); }},
  {"UpdateCheck", [] { return std::make_unique<TUpdateCheckForm>(nullptr); }},
  {"OpenFromTheWeb", [] { return std::make_unique<TOpenFromWebForm>(nullptr); }},
  {"GoToLine", [] { return std::make_unique<TGoToLineForm>(nullptr); }},
  {"FileEncoding", [] { return std::make_unique<TFileEncodingDlg>(); }},
};

// The generator gives each instance its row's name, so a failure reads as
// Dialogs/DialogMnemonics.EveryShownControlHasItsOwnLetter/<name>.
INSTANTIATE_TEST_SUITE_P(Dialogs, DialogMnemonics, ::testing::ValuesIn(kDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
