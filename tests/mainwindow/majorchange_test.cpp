// Undo and Redo Last Major Change in the wired main form: a tool's output swapped back for the
// document it replaced in both panes, the question when the view has no undo of its own, the
// question before changes are lost, and a failing step that leaves everything as it was; a tool
// run that puts its output in both panes.
#include "formworld.h"

#include "app/core/prgclass.h"
#include "app/dialogs/scripteddialogs.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/panes/documenttabs.h"
#include "mainwindow/panes/panelinks.h"
#include "mainwindow/wiring/formpanes.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Results the scripted dialogs hand back for the Yes and No buttons of the undo, redo and
// lose-changes questions.
constexpr int kYes = 6, kNo = 7;

class MajorChange : public FormWorld {
protected:
  // Each test starts from the document the form selects after it is shown and one idle pass has
  // run, with the first pane focused.
  void SetUp() override
  {
    FormWorld::SetUp();
    wireProgram();
    form = std::make_unique<TVLMQEForm>();
    form->show();
    form->ApplicationEvents1Idle();
    form->LMDEdit1->setFocus();
    QApplication::processEvents();
    // Taken only after show and the idle pass, so it is the document the tabs actually selected.
    original = current();
    original->editDocument->setText(u"<P>Old</P>");
    // With no undo history in the view, EditUndoClick has nothing to undo in the text and moves on
    // to the major-change question; unmodified, it asks nothing about losing changes.
    original->editDocument->clearUndo();
    original->editDocument->setModified(false);
  }
  void TearDown() override
  {
    // The form goes before the base teardown, the reverse of the order SetUp built them in.
    form.reset();
    FormWorld::TearDown();
  }

  fileinfoclass *current() { return form->Panes()->tabs().GetCurrentDocument(); }
  DocumentList *documents() { return form->Panes()->documents(); }
  std::u16string shown(vlm::EditView *view) { return view->document()->text(); }

  // What a processing tool does: its output takes the document's place, the document kept
  // behind it under the tool's name.
  fileinfoclass *runTool(const char16_t *output)
  {
    fileinfoclass *old = current();
    auto *made = new fileinfoclass(documents());
    made->editDocument->setText(output);
    // The output also starts with no undo history, so an undo in its view falls through to the
    // major change.
    made->editDocument->clearUndo();
    // Puts made in old's place in the panes and the document list, the same step whose failure the
    // last test provokes.
    tabinfoclass::UpdateForFileInfoChange(form->Panes()->panes(), made, old, documents(), 1, form->Panes()->tabs());
    // Links old behind made under the name that the undo and redo questions quote.
    made->SetPreviousVersion(old, u"Quick Lowercase Tags");
    form->Panes()->tabs().selectTabWithIndex(form->Panes()->tabs().GetCurrentTabControl(), -1, nullptr, 0);
    return made;
  }

  std::unique_ptr<TVLMQEForm> form;
  fileinfoclass *original = nullptr;
};

TEST_F(MajorChange, UndoWithEmptyHistoryOffersTheToolThenRedoBringsItBack)
{
  // The output differs from the original only in the case of its tags, so the pane texts show
  // which version is current.
  fileinfoclass *output = runTool(u"<p>Old</p>");
  form->LMDEdit1->setFocus();
  ScriptedDialogs dialogs;
  // Three Yes answers: one for the undo question, then two for the redo, which asks a second time
  // because the restored version is modified.
  dialogs.answer(kYes).answer(kYes).answer(kYes);
  ASSERT_EQ(form->GetFocusedEditView(), form->LMDEdit1);
  form->EditUndoClick();
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].content, u"Are you sure you want to undo \"Quick Lowercase Tags\"?");
  EXPECT_EQ(dialogs.shown()[0].instruction, u"Undo the last major change or tool?");
  EXPECT_EQ(dialogs.shown()[0].title, u"Velmora: Undo?");
  EXPECT_EQ(current(), original);
  // The output leaves the document list but stays reachable through original->nextVersion, which
  // is what Redo brings back.
  EXPECT_EQ(documents()->findPointer(output), -1);
  EXPECT_EQ(original->nextVersion, output);
  EXPECT_EQ(shown(form->LMDEdit1), u"<P>Old</P>");
  EXPECT_EQ(shown(form->LMDEdit2), u"<P>Old</P>");
  EXPECT_TRUE(original->editDocument->isModified());

  // The version shown is marked modified: going forward again also asks whether to lose it.
  form->LMDEdit1->setFocus();
  form->EditRedoClick();
  ASSERT_EQ(dialogs.shown().size(), 3u);
  EXPECT_EQ(dialogs.shown()[1].content, u"Are you sure you want to redo \"Quick Lowercase Tags\"?");
  EXPECT_EQ(dialogs.shown()[1].instruction, u"Redo the major change or tool?");
  EXPECT_EQ(dialogs.shown()[2].instruction, u"Redo and lose changes?");
  // After redo the chain is as the tool left it: output in front, original behind with its
  // description kept.
  EXPECT_EQ(current(), output);
  EXPECT_EQ(shown(form->LMDEdit1), u"<p>Old</p>");
  EXPECT_EQ(output->previousVersion, original);
  EXPECT_EQ(original->changeDescription.toU16String(), u"Quick Lowercase Tags");
}

TEST_F(MajorChange, AToolRunShowsItsOutputInBothPanesAndTheStatusBarFollows)
{
  // An idle pass refreshes the status bar label before its first reading.
  form->ApplicationEvents1Idle();
  ASSERT_EQ(form->DocModifiedStatusBarLabel->text(), QStringLiteral("UNCHANGED"));
  ASSERT_EQ(shown(form->LMDEdit2), u"<P>Old</P>");
  // The real menu action is used here, not runTool.
  form->action("ToolsLowercase")->trigger();
  fileinfoclass *output = current();
  ASSERT_NE(output, original);
  EXPECT_EQ(output->previousVersion, original);
  EXPECT_EQ(shown(form->LMDEdit1), u"<p>Old</p>");
  EXPECT_EQ(shown(form->LMDEdit2), u"<p>Old</p>") << "the other pane shows no version set aside";
  EXPECT_TRUE(output->editDocument->isModified());
  EXPECT_EQ(form->DocModifiedStatusBarLabel->text(), QStringLiteral("CHANGED"));
}

TEST_F(MajorChange, UndoWithHistoryUndoesTheEditFirst)
{
  runTool(u"<p>Old</p>");
  form->LMDEdit1->setFocus();
  // Typing gives the view its own undo history, so Undo takes back the "x" without asking and the
  // tool output stays.
  form->LMDEdit1->replaceSelection(u"x");
  ScriptedDialogs dialogs;
  form->EditUndoClick();
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(shown(form->LMDEdit1), u"<p>Old</p>");
}

TEST_F(MajorChange, ModifiedDocumentAsksBeforeLosingChanges)
{
  fileinfoclass *output = runTool(u"<p>Old</p>");
  // Marked modified, so undoing the major change first asks whether to lose changes; No leaves the
  // output current.
  output->editDocument->setModified(true);
  ScriptedDialogs dialogs;
  dialogs.answer(kNo);
  // The direct command asks no "are you sure" question, so the lose-changes question is the only
  // one shown.
  form->EditUndoLastMajorChangeClick();
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].instruction, u"Undo and lose changes?");
  EXPECT_EQ(dialogs.shown()[0].content, u"You will lose your changes if you undo. Do you still want to undo?");
  EXPECT_EQ(dialogs.shown()[0].footer, u"You will lose your changes if you undo.");
  EXPECT_EQ(current(), output);
}

TEST_F(MajorChange, FailingStepLeavesListPanesAndChainAsTheyWere)
{
  fileinfoclass *output = runTool(u"<p>Old</p>");
  tabinfoclass *second = form->Panes()->panes()->getPointer(1);
  ASSERT_NE(second, nullptr);
  QTabBar *tabs = second->tabControl;
  // With the second pane's tab bar gone, UpdateForFileInfoChange fails partway through the undo;
  // it is put back right after the call, before any assertion can end the test.
  second->tabControl = nullptr;
  ScriptedDialogs dialogs;
  form->EditUndoLastMajorChangeClick();
  second->tabControl = tabs;
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_NE(dialogs.shown()[0].content.find(u"tabinfoclass::UpdateForFileInfoChange() failed"), std::u16string::npos);
  EXPECT_EQ(current(), output);
  // Nothing is left half done: the chain is unchanged, the original is not back in a list, and the
  // other pane still shows the output.
  EXPECT_EQ(output->previousVersion, original);
  EXPECT_EQ(original->nextVersion, nullptr);
  EXPECT_EQ(original->documents, nullptr);
  EXPECT_EQ(shown(form->LMDEdit2), u"<p>Old</p>");
}

} // namespace
