// The main form as the program wires it: blank documents in both panes after start-up,
// documents named to the command queue and dropped on the window open in both panes, the File
// commands reach opening and saving, and the caption and status bar follow the document.
#include "../formworld.h"

#include "mainwindow/files/documentfiles.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/panes/panelinks.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTabBar>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Each test gets the program wired before it builds its own form, so the form comes up with the
// run state, documents and panes already in place.
class WiredForm : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    wireProgram();
  }

  // Lists the paths of the open documents in the list's order; the automatic blank document shows
  // up as an empty string, which is how the tests tell it apart.
  static std::vector<std::u16string> documentPaths()
  {
    std::vector<std::u16string> out;
    DocumentList* list = prg->runState->documents.get();
    for (unsigned i = 0; i < list->getCount(); ++i)
      out.push_back(list->getPointer(i)->path.toU16String());
    return out;
  }

  static fileinfoclass* currentDocument(TVLMQEForm& form) { return form.Panes()->tabs().GetCurrentDocument(); }
};

// Nothing is opened here, so the single empty path after the first idle call shows that start-up
// itself makes the blank document.
TEST_F(WiredForm, StartUpLeavesOneBlankDocumentShownInBothPanes)
{
  TVLMQEForm form;
  ASSERT_NE(form.Panes(), nullptr);
  EXPECT_EQ(prg->runState->panes->getCount(), 2u);
  form.ApplicationEvents1Idle();
  ASSERT_EQ(documentPaths(), std::vector<std::u16string>{u""});
  EXPECT_EQ(form.LMDTabControl1->count(), 1);
  EXPECT_EQ(form.LMDTabControl2->count(), 1);
  // The first pane's editor must show the very document object held in the list, not a copy of its
  // text.
  EXPECT_EQ(form.LMDEdit1->document(), prg->runState->documents->getPointer(0)->editDocument);
  EXPECT_TRUE(form.action("FileSave")->isEnabled());
  EXPECT_EQ(dialogs().shown().size(), 0u) << "every shipped scheme loads";
}

TEST_F(WiredForm, QueuedDocumentsReplaceTheBlankOneAndSetTheCaption)
{
  const QString first = writeFile("first page.html", "<p>one</p>\n");
  const QString second = writeFile("second.css", "p { color: red }\n");
  TVLMQEForm form;
  form.ApplicationEvents1Idle();
  // A line handed over by another start: two documents, one of them given twice.
  const QString line = "\"" + first + "\" \"" + second + "\" \"" + first + "\"";
  // The line names three files, and the last one is a repeat of the first.
  formstate::queueCommand(reinterpret_cast<const char16_t*>(line.utf16()), 0);
  form.ProcessCommandQueue();
  // The repeat opens nothing new, so there are exactly two documents in the order first named, and
  // the blank one is gone.
  EXPECT_EQ(documentPaths(), (std::vector<std::u16string>{first.toStdU16String(), second.toStdU16String()}));
  EXPECT_EQ(form.LMDTabControl1->count(), 2);
  EXPECT_EQ(form.LMDTabControl2->count(), 2);
  ASSERT_NE(currentDocument(form), nullptr);
  // The current tab ends on the first file, not on the second, which was opened last.
  EXPECT_EQ(currentDocument(form)->path.toU16String(), first.toStdU16String()) << "the duplicate selects it";
  form.UpdateWindowCaption();
  // The caption is the program name followed by the full path of the current document.
  EXPECT_EQ(form.windowTitle(), "Velmora Lite v12.01 - " + first);
}

TEST_F(WiredForm, FileSaveWritesTheEditInTheOriginalEncodingAndLineBreaks)
{
  // The bytes hold a single-byte e-acute and CRLF line breaks, so a save that re-encoded the text
  // or changed the line breaks would no longer match them byte for byte.
  const QByteArray original = "<p>caf\xe9</p>\r\n<p>two</p>\r\n";
  const QString file = writeFile("latin.html", original);
  TVLMQEForm form;
  form.ApplicationEvents1Idle();
  mainFormHooks().openDocument(file.toStdU16String());
  fileinfoclass* document = currentDocument(form);
  ASSERT_NE(document, nullptr);
  document->editDocument->insertText(0, u"<!-- x -->");
  // The label is read only after the status bar has been refreshed by hand.
  form.UpdateStatusBar(0x40, false, false);
  EXPECT_EQ(form.DocModifiedStatusBarLabel->text(), QStringLiteral("CHANGED"));
  form.action("FileSave")->trigger();
  // Only the inserted prefix differs from the file as it was loaded.
  EXPECT_EQ(readFile(file), "<!-- x -->" + original);
  form.UpdateStatusBar(0x40, false, false);
  EXPECT_EQ(form.DocModifiedStatusBarLabel->text(), QStringLiteral("UNCHANGED"));
}

TEST_F(WiredForm, FilesDroppedOnTheWindowOpenInOrder)
{
  const QString a = writeFile("a.html", "<p>a</p>\n");
  const QString b = writeFile("b.js", "var b = 1;\n");
  TVLMQEForm form;
  form.ApplicationEvents1Idle();
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
  // As a drag does it: the window takes the entering drag, then the drop comes to it.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &drop);
  EXPECT_EQ(documentPaths(), (std::vector<std::u16string>{a.toStdU16String(), b.toStdU16String()}));
  // The documents open in the order of the URLs, so the last one dropped is the current one.
  EXPECT_EQ(currentDocument(form)->path.toU16String(), b.toStdU16String());
}

TEST_F(WiredForm, EditingTheShownDocumentMarksTheStatusBarTabAndCaption)
{
  const QString file = writeFile("style.css", "body { color: red }\n");
  TVLMQEForm form;
  form.ApplicationEvents1Idle();
  fileinfoclass* blank = currentDocument(form);
  ASSERT_NE(blank, nullptr);
  // Typing into the automatic blank document makes it an ordinary one, which stays open.
  blank->editDocument->insertText(0, u"kept");
  EXPECT_FALSE(blank->stateFlags & kDocAutoBlank);
  mainFormHooks().openDocument(file.toStdU16String());
  // Two documents: the typed-in blank one and the file.
  EXPECT_EQ(documentPaths().size(), 2u);
  fileinfoclass* document = currentDocument(form);
  ASSERT_NE(document, blank);
  ASSERT_EQ(form.CurrentEditView->document(), document->editDocument);

  // The label, caption and tab text below all update on their own, with no explicit refresh call.
  document->editDocument->insertText(0, u"/* x */");
  EXPECT_EQ(form.DocModifiedStatusBarLabel->text(), QStringLiteral("CHANGED"));
  // A changed document has two asterisks after its name in the caption, and after its file name in
  // the tab.
  EXPECT_EQ(form.windowTitle(), "Velmora Lite v12.01 - " + file + "**");
  const int tab = form.LMDTabControl1->currentIndex();
  EXPECT_EQ(form.LMDTabControl1->tabText(tab), QStringLiteral("style.css**"));
  // Undoing back to the loaded text counts as unchanged, so all three marks go away.
  document->editDocument->undo();
  EXPECT_EQ(form.DocModifiedStatusBarLabel->text(), QStringLiteral("UNCHANGED"));
  EXPECT_EQ(form.windowTitle(), "Velmora Lite v12.01 - " + file);
  EXPECT_EQ(form.LMDTabControl1->tabText(tab), QStringLiteral("style.css"));
}

// The blank document that takes the place of the last one closed is shown as unchanged, whether
// the changes of the closed one were dropped (Close, Don't Save) or Close All closed it.
class LastDocumentClosed : public WiredForm, public testing::WithParamInterface<const char*> {};

TEST_P(LastDocumentClosed, TheBlankDocumentInItsPlaceIsUnchanged)
{
  // The answer to the save question is queued before the action runs, because the question comes
  // up while the action is running.
  constexpr int kDontSave = 101;
  const QString file = writeFile("last.html", "<p>last</p>\n");
  TVLMQEForm form;
  form.ApplicationEvents1Idle();
  mainFormHooks().openDocument(file.toStdU16String());
  fileinfoclass* document = currentDocument(form);
  ASSERT_NE(document, nullptr);
  document->editDocument->insertText(0, u"<!-- typed -->");
  ASSERT_EQ(form.DocModifiedStatusBarLabel->text(), QStringLiteral("CHANGED"));
  dialogs().answer(kDontSave);
  form.action(GetParam())->trigger();
  // The changed file is closed without being saved, leaving only a new blank document.
  ASSERT_EQ(documentPaths(), std::vector<std::u16string>{u""});
  fileinfoclass* blank = currentDocument(form);
  ASSERT_NE(blank, nullptr);
  EXPECT_FALSE(blank->editDocument->isModified());
  EXPECT_EQ(form.DocModifiedStatusBarLabel->text(), QStringLiteral("UNCHANGED"));
  // A later idle call must not set the label back to changed.
  form.ApplicationEvents1Idle();
  EXPECT_EQ(form.DocModifiedStatusBarLabel->text(), QStringLiteral("UNCHANGED"));
}

// The test runs once with each action name, as passed to form.action through GetParam.
INSTANTIATE_TEST_SUITE_P(CloseAndCloseAll, LastDocumentClosed, testing::Values("FileClose", "FileCloseAll"));

} // namespace
