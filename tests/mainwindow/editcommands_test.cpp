// The Edit menu's undo, redo, clipboard and select-all commands in the wired main form: what
// they do to the focused view, their enabling by the idle call, the read-only refusal, the
// clipboard retry, and files dropped on an edit view's viewport.
#include "formworld.h"

#include "app/core/prgclass.h"
#include "editing/edit/editmenucommands.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/panes/documenttabs.h"
#include "mainwindow/wiring/formpanes.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class EditCommands : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    wireProgram();
    form = std::make_unique<TVLMQEForm>();
    form->show();
    form->ApplicationEvents1Idle();
    view = form->LMDEdit1;
    view->setFocus();
    QApplication::processEvents();
  }
  void TearDown() override
  {
    form.reset();
    FormWorld::TearDown();
  }

  vlm::EditDocument& doc() { return *view->document(); }
  std::u16string text() { return doc().text(); }
  // Runs a command as its menu row does, after the idle call has set the states.
  bool run(const char* name)
  {
    form->ApplicationEvents1Idle();
    QAction* item = form->action(name);
    if (!item || !item->isEnabled())
      return false;
    item->trigger();
    return true;
  }
  bool enabled(const char* name)
  {
    form->ApplicationEvents1Idle();
    return form->action(name) && form->action(name)->isEnabled();
  }

  std::unique_ptr<TVLMQEForm> form;
  vlm::EditView* view = nullptr;
};

TEST_F(EditCommands, CopyPasteUndoRedoOnTextOutsideTheBasicPlane)
{
  ASSERT_EQ(form->GetFocusedEditView(), view);
  view->replaceSelection(u"a\U0001F600b");
  EXPECT_TRUE(run("EditSelectAll"));
  EXPECT_EQ(view->selectedText(), u"a\U0001F600b");
  EXPECT_TRUE(run("EditCopy"));
  EXPECT_EQ(QApplication::clipboard()->text().toStdU16String(), u"a\U0001F600b");
  view->clearSelection();
  view->setCaretOffset(4);
  EXPECT_TRUE(run("EditPaste"));
  EXPECT_EQ(text(), u"a\U0001F600ba\U0001F600b");
  EXPECT_TRUE(run("EditUndo"));
  EXPECT_EQ(text(), u"a\U0001F600b");
  EXPECT_TRUE(run("EditRedoHidden"));
  EXPECT_EQ(text(), u"a\U0001F600ba\U0001F600b");
  // Cut takes the selection to the clipboard; the toolbar button runs the same command.
  view->setSelectionOffsets(0, 3);
  EXPECT_TRUE(run("EditCutBtn"));
  EXPECT_EQ(QApplication::clipboard()->text().toStdU16String(), u"a\U0001F600");
  EXPECT_EQ(text(), u"ba\U0001F600b");
  // The editor popup's rows are the same commands.
  view->setSelectionOffsets(0, 1);
  EXPECT_TRUE(run("EditorPopupCopy"));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("b"));
}

TEST_F(EditCommands, EnablingFollowsTheViewAndTheFocus)
{
  QApplication::clipboard()->clear();
  view->replaceSelection(u"text");
  doc().clearUndo();
  // Undo and redo stay enabled with the focus in an edit view, whatever its history: they fall
  // back to the document's major-change versions.
  EXPECT_TRUE(enabled("EditUndo"));
  EXPECT_TRUE(enabled("EditRedoBtn"));
  EXPECT_FALSE(enabled("EditCut"));
  EXPECT_FALSE(enabled("EditCopy"));
  EXPECT_FALSE(enabled("EditPaste"));
  view->setSelectionOffsets(0, 2);
  QApplication::clipboard()->setText(QStringLiteral("x"));
  EXPECT_TRUE(enabled("EditCut"));
  EXPECT_TRUE(enabled("EditCopyBtn"));
  EXPECT_TRUE(enabled("EditPaste"));
  EXPECT_TRUE(enabled("EditorPopupCut"));
  doc().setReadOnly(true);
  EXPECT_FALSE(enabled("EditCut"));
  EXPECT_FALSE(enabled("EditPaste"));
  EXPECT_TRUE(enabled("EditCopy"));
  // The focus in a plain line edit: the clipboard commands stay, undo and redo go.
  auto* edit = new QLineEdit(form.get());
  edit->show();
  edit->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(enabled("EditUndo"));
  EXPECT_TRUE(enabled("EditPaste"));
}

TEST_F(EditCommands, AReadOnlyDocumentRefusesUndoOnTheStatusLine)
{
  int beeps = 0;
  form->beep = [&] { ++beeps; };
  view->replaceSelection(u"typed");
  doc().setReadOnly(true);
  EXPECT_TRUE(run("EditUndo"));
  EXPECT_EQ(text(), u"typed");
  EXPECT_EQ(form->StatusCaption(), u"Cannot do this with a read-only document or view.");
  EXPECT_EQ(beeps, 1);
  // Cut and paste leave a read-only document alone.
  view->setSelectionOffsets(0, 5);
  form->EditCutClick();
  form->EditPasteClick();
  EXPECT_EQ(text(), u"typed");
}

TEST_F(EditCommands, TheReadOnlyMessageViewStandsForTheCurrentView)
{
  view->replaceSelection(u"typed");
  EditViewWidget* checked = form->LMDResultsMessageEdit;
  ASSERT_NE(checked, form->CurrentEditView);
  EXPECT_TRUE(form->CheckViewEditable(checked, 1));
  EXPECT_EQ(checked, form->CurrentEditView);
  EditViewWidget* none = nullptr;
  EXPECT_FALSE(form->CheckViewEditable(none, 1));
}

TEST_F(EditCommands, ComboBoxesTakeTheCommandsThroughTheirLineEdit)
{
  auto* combo = new QComboBox(form.get());
  combo->setEditable(true);
  combo->show();
  combo->lineEdit()->setText(QStringLiteral("abc"));
  combo->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(enabled("EditUndo"));
  EXPECT_TRUE(run("EditSelectAll"));
  EXPECT_TRUE(run("EditCut"));
  EXPECT_EQ(combo->lineEdit()->text(), QString());
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abc"));
  EXPECT_TRUE(run("EditUndo"));
  EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("abc"));
}

TEST(ClipboardRetry, TriesElevenTimesAHundredMillisecondsApart)
{
  struct Case {
    int failures;
    bool done;
    int tries;
  };
  for (const Case c : {Case{0, true, 1}, Case{3, true, 4}, Case{10, true, 11}, Case{11, false, 11}}) {
    int tries = 0;
    std::vector<int> waits;
    const bool done = RunWithClipboardRetry([&] { return ++tries > c.failures; }, [&](int ms) { waits.push_back(ms); });
    EXPECT_EQ(done, c.done) << c.failures;
    EXPECT_EQ(tries, c.tries) << c.failures;
    EXPECT_EQ(waits, std::vector<int>(static_cast<size_t>(c.tries - 1), 100)) << c.failures;
  }
}

// Sends a drag of these files onto a widget and drops them; whether the drop was taken.
bool dropFiles(QWidget* target, const QStringList& files)
{
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const QString& f : files)
    urls << QUrl::fromLocalFile(f);
  data->setUrls(urls);
  const QPointF at(10, 10);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  const bool taken = drop.isAccepted();
  delete data;
  return taken;
}

TEST_F(EditCommands, FilesDroppedOnAnEditViewOpenWithTheirProgressShown)
{
  const QString a = writeFile("a.html", "<p>a</p>\n");
  const QString b = writeFile("b.html", "<p>b</p>\n");
  // A coloured message is protected for two seconds; the progress is shown all the same.
  form->SetStatusText(u"Earlier error", kStatusError);
  std::vector<std::pair<std::u16string, std::u16string>> progress;  // caption, status item
  QObject::connect(form.get(), &QWidget::windowTitleChanged, form.get(), [&](const QString& title) {
    if (title.startsWith('['))
      progress.emplace_back(title.toStdU16String(), form->StatusCaption());
  });
  EXPECT_TRUE(dropFiles(form->LMDEdit2->viewport(), {a, b}));
  const std::vector<std::pair<std::u16string, std::u16string>> expected = {
    {u"[1<>2] a.html", u"[1<>2] a.html"}, {u"[2<>2] b.html", u"[2<>2] b.html"}};
  EXPECT_EQ(progress, expected);
  fileinfoclass* current = form->Panes()->tabs().GetCurrentDocument();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->editDocument->lineText(0), u"<p>b</p>");
  // The file name was not typed into the view.
  EXPECT_EQ(current->editDocument->text().find(u"file:"), std::u16string::npos);
}

} // namespace
