// The main window around its documents: the editor popup on the tabs, the command states with the
// focus in the read-only message view, the window brought back when a document opens, the Save
// commands before start-up, the engine's counts on the status line, the busy cursor of
// Revalidate Last Document and menu status tips that go with their menu.
#include "editorformworld.h"

#include "app/settings/toolsclass.h"
#include "foundation/ui/uihost.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/panes/documenttabs.h"
#include "mainwindow/results/revalidatelast.h"
#include "mainwindow/wiring/formpanes.h"
#include "platform/qt/toolbars/insertertoolbar.h"
#include "validation/documents/documentservices.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/jobs/validationsummary.h"
#include "validation/messages/validatormessages.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

namespace api = vlm::engineapi;

class FormWindow : public EditorFormWorld {
protected:
  fileinfoclass *current() { return form->Panes()->tabs().GetCurrentDocument(); }
};

TEST_F(FormWindow, RightClickOnATabSelectsItAndOpensTheEditorPopup)
{
  setText(u"kept");  // typed into, the first document stays beside the page
  fileinfoclass *first = current();
  const QString second = writeFile("second.html", "<p>two</p>\n");
  mainFormHooks().openDocument(second.toStdU16String());
  QTabBar *tabs = form->LMDTabControl1;
  ASSERT_EQ(tabs->count(), 2);
  ASSERT_NE(current(), first);
  const int firstTab = tabs->currentIndex() == 0 ? 1 : 0;
  const QPoint at = tabs->tabRect(firstTab).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, tabs->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(tabs, &press);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tabs->mapToGlobal(at));
  QApplication::sendEvent(tabs, &menu);
  EXPECT_EQ(current(), first);
  EXPECT_TRUE(form->EditorPopupMenu->isVisible());
  form->EditorPopupMenu->hide();
}

TEST_F(FormWindow, CutAndPasteGreyInTheReadOnlyMessageView)
{
  QApplication::clipboard()->setText(QStringLiteral("clip"));
  setText(u"<p>some text</p>", 0, 5);
  idle();
  EXPECT_TRUE(form->action("EditCut")->isEnabled());
  EXPECT_TRUE(form->action("EditPaste")->isEnabled());

  vlm::EditView *messages = form->LMDResultsMessageEdit;
  form->ResultsPanel->show();
  vlm::EditDocument details;
  details.setText(u"A message\n---");
  messages->attachDocument(&details);
  messages->setSelectionOffsets(0, 3);
  messages->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(form->focusWidget(), messages);
  idle();
  EXPECT_FALSE(form->action("EditCut")->isEnabled());
  EXPECT_FALSE(form->action("EditPaste")->isEnabled());
  EXPECT_TRUE(form->action("EditCopy")->isEnabled()) << "the message view's selection can be copied";

  view->setFocus();
  QApplication::processEvents();
  idle();
  EXPECT_TRUE(form->action("EditCut")->isEnabled());
  EXPECT_TRUE(form->action("EditPaste")->isEnabled());
  messages->attachDocument(nullptr);
}

TEST_F(FormWindow, AnOpenedDocumentBringsTheMinimisedWindowBack)
{
  const QString page = writeFile("page.html", "<p>page</p>\n");
  form->showMinimized();
  QApplication::processEvents();
  ASSERT_TRUE(form->windowState() & Qt::WindowMinimized);
  mainFormHooks().openDocument(page.toStdU16String());
  ASSERT_NE(current(), nullptr);
  EXPECT_EQ(current()->path.toU16String(), page.toStdU16String());
  EXPECT_FALSE(form->windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(form->isVisible());
}

TEST_F(FormWindow, StatusLineCountsAreTheEnginesAnswers)
{
  setText(u"<html><body><p><b>x</p><blink>y</blink><zork>z</zork></i></body></html>");
  run("ToolsValidate");
  fileinfoclass *document = current();
  ASSERT_NE(document, nullptr);
  ASSERT_NE(document->resultHandle, -1);
  DocumentServices &engine = documentServices();
  const int handle = document->resultHandle;
  const std::u16string expected =
      MessageCountsText(engine.engineInteger(handle, api::kResultErrors), engine.engineInteger(handle, api::kResultWarnings),
                        engine.engineInteger(handle, api::kResultMessageCount),
                        engine.engineInteger(handle, api::kResultCommentCount));
  ASSERT_GT(engine.engineInteger(handle, api::kResultErrors) + engine.engineInteger(handle, api::kResultWarnings), 0);
  // The document's own counters are not where the status line reads them.
  document->UpdateMessages(8);
  for (int counter : {kCounterErrors, kCounterWarnings, kCounterMessages, kCounterComments})
    document->messageCounters[counter] = 77;
  ticks += 100000;
  form->ShowMessageCounts(0);
  EXPECT_EQ(status(), expected);
}

TEST_F(FormWindow, RevalidateLastDocumentRunsUnderTheBusyCursor)
{
  const QString page = writeFile("page.html", "<!DOCTYPE html><html><head><title>t</title></head><body></body></html>");
  prg->toolSettings->lastValidatedFile.setString(page.toStdU16String().c_str());
  ASSERT_NE(vlm::screenCursorHost(), nullptr);
  std::vector<int> cursors;
  form->statusTextAsked = [&cursors](const std::u16string &text, unsigned) {
    if (text.starts_with(u"Validating "))
      cursors.push_back(vlm::screenCursorHost()->screenCursor());
  };
  EXPECT_EQ(RevalidateLastDocument(*form), 0);
  EXPECT_EQ(cursors, std::vector<int>{vlm::crHourGlass});
  EXPECT_EQ(vlm::screenCursorHost()->screenCursor(), vlm::crDefault) << "the cursor comes back";
  form->statusTextAsked = nullptr;
}

// A menu row's status tip is shown while the row is highlighted only.
TEST_F(FormWindow, AMenuRowsStatusTipGoesWhenTheMenuCloses)
{
  QMenu *file = form->menu("File1");
  ASSERT_NE(file, nullptr);
  const auto hover = [&](const char16_t *tip) {
    file->popup(form->mapToGlobal(QPoint(10, 10)));
    QStatusTipEvent event(QString::fromUtf16(tip));
    QApplication::sendEvent(form.get(), &event);
  };
  hover(u"Save the current document.");
  EXPECT_EQ(status(), u"Save the current document.");
  file->hide();
  EXPECT_EQ(status(), u"");
  // A row without a tip highlighted after one with a tip, then the menu closed.
  hover(u"Save the current document.");
  hover(u"");
  EXPECT_EQ(status(), u"");
  file->hide();
  EXPECT_EQ(status(), u"");

  // An inserter's menu bar left after keyboard navigation (its item highlighted, its tip shown):
  // the click elsewhere takes its focus.
  auto *inserter = form->findChild<InserterToolbar *>(QStringLiteral("TagInserterMenuSPX"));
  ASSERT_NE(inserter, nullptr);
  QStatusTipEvent barTip(QStringLiteral("File commands."));
  QApplication::sendEvent(form.get(), &barTip);
  EXPECT_EQ(status(), u"File commands.");
  QFocusEvent left(QEvent::FocusOut, Qt::MouseFocusReason);
  QApplication::sendEvent(inserter->menuBar(), &left);
  EXPECT_EQ(status(), u"");

  // A message shown while the menu was open stays.
  hover(u"Save the current document.");
  form->SetStatusText(u"Saved.", 4);
  file->hide();
  EXPECT_EQ(status(), u"Saved.");
}

// The Save commands before the first idle call has finished start-up.
class SaveBeforeStartUp : public FormWorld {};

TEST_F(SaveBeforeStartUp, SaveCommandsWaitForStartUp)
{
  wireProgram();
  const QString file = writeFile("page.html", "<p>one</p>\n");
  TVLMQEForm form;
  mainFormHooks().openDocument(file.toStdU16String());
  fileinfoclass *document = form.Panes()->tabs().GetCurrentDocument();
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(document->path.toU16String(), file.toStdU16String());
  document->editDocument->insertText(0, u"<!-- x -->");
  ASSERT_FALSE(formstate::startupFinished());
  for (const char *command : {"FileSave", "FileSaveAll", "FileSaveAs", "FileSaveCopy"})
    form.action(command)->trigger();
  EXPECT_EQ(readFile(file), "<p>one</p>\n");
  EXPECT_TRUE(dialogs().shown().empty()) << "no save dialog asked";

  form.ApplicationEvents1Idle();
  ASSERT_TRUE(formstate::startupFinished());
  fileinfoclass *now = form.Panes()->tabs().GetCurrentDocument();
  ASSERT_EQ(now, document);
  form.action("FileSave")->trigger();
  EXPECT_TRUE(readFile(file).startsWith("<!-- x --><p>one</p>"));
}

} // namespace
