// The main form's remaining commands: the Edit menu's captions, folding, Tab on a selection in
// both panes, a middle click on a tab, the mouse side buttons and the INS/OVR item.
#include "../formworld.h"

#include "mainwindow/form/formcommands.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/view/mainview.h"
#include "mainwindow/view/viewoptionbits.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/settings/interfaceclass.h"
#include "editing/edit/folding.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTabBar>

#include <Qsci/qsciscintillabase.h>

namespace {

class FormCommands : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    wireProgram();
    form_ = std::make_unique<TVLMQEForm>();
    // One idle pass runs before any test, since the tests in this file read action and menu states
    // right after SetUp.
    form_->ApplicationEvents1Idle();
    // Replaces the fold beep with a counter, so a test can count how many fold commands found no
    // fold instead of sounding the speaker.
    foldBeep() = [this] { ++beeps_; };
  }
  void TearDown() override
  {
    // Puts the real beep back before the form goes. Otherwise the next fixture would inherit a
    // lambda that captures this fixture after it is destroyed.
    foldBeep() = [] { QApplication::beep(); };
    // The form is destroyed before FormWorld tears down the program it was wired to.
    form_.reset();
    FormWorld::TearDown();
  }
  TVLMQEForm& form() { return *form_; }
  // Writes the file, opens it through the main form's hook and returns the tabs' current document.
  // That is the new one when opening selects it; callers assert it is not null where they depend
  // on it.
  fileinfoclass* open(const char* name, const QByteArray& bytes)
  {
    mainFormHooks().openDocument(writeFile(name, bytes).toStdU16String());
    return form().Panes()->tabs().GetCurrentDocument();
  }
  // Asks Scintilla whether the fold at this line is expanded; any nonzero answer counts as open.
  static bool expanded(vlm::EditView* view, int line)
  {
    return view->SendScintilla(QsciScintillaBase::SCI_GETFOLDEXPANDED, static_cast<unsigned long>(line)) != 0;
  }
  // Sends one synthetic Tab press straight to the view, without a release, so the test does not
  // depend on which widget holds focus.
  static void pressTab(vlm::EditView* view)
  {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(view, &press);
  }

  std::unique_ptr<TVLMQEForm> form_;
  int beeps_ = 0;
};

// Edit1Popup rebuilds the captions from the document's version links, so it is called again after
// each change to them.
TEST_F(FormCommands, EditMenuNamesTheMajorChangeVersions)
{
  fileinfoclass* document = open("page.html", "<p>x</p>\n");
  ASSERT_NE(document, nullptr);
  Edit1Popup(form());
  EXPECT_EQ(form().action("EditUndoLastMajorChange")->text(), "Undo Major Change Or Tool");
  EXPECT_EQ(form().action("EditRedoLastMajorChange")->text(), "Redo Major Change Or Tool");
  document->previousVersion = new fileinfoclass(nullptr);
  document->previousVersion->changeDescription = StrStoreW(u"Pretty Print");
  document->nextVersion = new fileinfoclass(nullptr);
  // Only the previous version has a change description. Undo takes its name, while the unnamed
  // next version leaves Redo with the generic caption.
  Edit1Popup(form());
  EXPECT_EQ(form().action("EditUndoLastMajorChange")->text(), "Undo Pretty Print");
  EXPECT_EQ(form().action("EditRedoLastMajorChange")->text(), "Redo Major Change Or Tool") << "a version without a name";
  // Fold needs text; Selection a selection.
  EXPECT_TRUE(form().menu("EditFold")->isEnabled());
  EXPECT_FALSE(form().menu("EditSelection")->isEnabled());
  // Offsets 0 to 3 select "<p>". The Selection submenu is enabled only when the menu is rebuilt by
  // the next popup.
  form().CurrentEditView->setSelectionOffsets(0, 3);
  Edit1Popup(form());
  EXPECT_TRUE(form().menu("EditSelection")->isEnabled());
}

TEST_F(FormCommands, FoldingFollowsTheNestedElements)
{
  // Lines: 0 <html>, 1 <body>, 2 <div>, 3 <p>x</p>, 4 </div>, 5 </body>, 6 </html>, 7 after.
  open("nested.html", "<html>\n<body>\n<div>\n<p>x</p>\n</div>\n</body>\n</html>\nafter\n");
  vlm::EditView* view = form().CurrentEditView;
  vlm::EditDocument* doc = view->document();
  ASSERT_EQ(FoldHeaderOf(*view, 3), 2) << "the div holds the paragraph";
  view->setCaretOffset(doc->lineStart(3));
  form().action("EditFoldCurrentTop")->trigger();
  EXPECT_FALSE(expanded(view, 2));
  EXPECT_TRUE(expanded(view, 0));
  form().action("EditUnfoldAll")->trigger();
  EXPECT_TRUE(expanded(view, 2));
  form().action("EditFoldAll")->trigger();
  EXPECT_FALSE(expanded(view, 0));
  EXPECT_FALSE(expanded(view, 1));
  form().action("EditUnfoldAllTopFolds")->trigger();
  EXPECT_TRUE(expanded(view, 0));
  EXPECT_FALSE(expanded(view, 1)) << "only the top fold opens";
  form().action("EditUnfoldAll")->trigger();
  view->setCaretOffset(doc->lineStart(1));
  form().action("EditFoldTopsHere")->trigger();
  EXPECT_TRUE(expanded(view, 0));
  EXPECT_TRUE(expanded(view, 1)) << "the fold holding the caret stays open";
  EXPECT_FALSE(expanded(view, 2));
  // None of the commands so far found itself without a fold, so nothing beeped.
  EXPECT_EQ(beeps_, 0);
  form().action("EditUnfoldAll")->trigger();
  view->setCaretOffset(doc->lineStart(7));
  form().action("EditFoldCurrentTop")->trigger();
  EXPECT_EQ(beeps_, 1) << "no fold holds the last line";
  for (int line = 0; line < 7; ++line)
    EXPECT_TRUE(expanded(view, line)) << line;
}

TEST_F(FormCommands, TabOnASelectionIndentsTheLinesInBothPanes)
{
  for (vlm::EditView* view : {form().LMDEdit1, form().LMDEdit2})
    for (bool toPrevious : {false, true}) {
      SCOPED_TRACE(view->objectName().toStdString() + (toPrevious ? " to previous" : ""));
      // The settings persist across passes, so each pass sets or clears the indent-to-previous bit
      // explicitly.
      uint32_t& flags4 = prg->interfaceSettings->Flags4;
      flags4 = toPrevious ? (flags4 | kF4IndentToPreviousIndent) : (flags4 & ~kF4IndentToPreviousIndent);
      // The first line is indented 4 spaces so the previous-indent mode has something to copy. A
      // new file name per pass opens a fresh document.
      open(toPrevious ? "prev.html" : "plain.html", "    <ul>\n<li>a</li>\n<li>b</li>\n<li>c</li>\n");
      form().Panes()->tabs().selectTab(form().LMDTabControl2, form().Panes()->tabs().GetCurrentDocument(), nullptr, 0x40);
      vlm::EditDocument* doc = view->document();
      ASSERT_NE(doc, nullptr);
      view->setSelectionOffsets(doc->lineStart(1), doc->lineStart(3) + 3);
      pressTab(view);
      // Four text lines plus the empty line after the final newline make 5. A Tab that replaced
      // the selection would join lines.
      EXPECT_EQ(doc->lineCount(), 5) << "the lines stay";
      // One indent width (1), or the previous line's indentation (4 columns).
      const long columns = toPrevious ? 4 : 1;
      for (int line = 1; line <= 3; ++line)
        EXPECT_EQ(view->SendScintilla(QsciScintillaBase::SCI_GETLINEINDENTATION, static_cast<unsigned long>(line)),
                  columns)
            << line;
    }
}

TEST_F(FormCommands, MiddleClickOnAModifiedTabAsksWithCancel)
{
  fileinfoclass* document = open("edited.html", "<p>x</p>\n");
  // Inserting text leaves the document modified, so closing it must ask first.
  document->editDocument->insertText(0, u"changed ");
  QTabBar* tabs = form().LMDTabControl1;
  const int index = tabs->currentIndex();
  // The scripted answer is queued before the click. An empty wrongAnswers list shows the dialog
  // offered it, and the tab count staying 1 shows the document was not closed.
  dialogs().answer(2);
  RzTabControl1MouseDown(form(), tabs, Qt::MiddleButton, tabs->tabRect(index).center());
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_TRUE(dialogs().wrongAnswers().empty()) << "Cancel is offered";
  EXPECT_EQ(tabs->count(), 1);
  // Another button on a tab that is not current selects it.
  fileinfoclass* other = open("other.html", "<p>y</p>\n");
  ASSERT_NE(other, document);
  // Tab 0 holds the first document while "other.html" is current, so a right click there must
  // switch back to it.
  RzTabControl1MouseDown(form(), tabs, Qt::RightButton, tabs->tabRect(0).center());
  EXPECT_EQ(form().Panes()->tabs().GetCurrentDocument(), document);
}

TEST_F(FormCommands, SideButtonsMoveThroughDocumentsWithCtrlOnly)
{
  fileinfoclass* first = open("1.html", "1\n");
  fileinfoclass* second = open("2.html", "2\n");
  open("3.html", "3\n");
  // Starting on the second of three documents gives both side buttons a neighbour to move to.
  form().Panes()->tabs().selectTab(form().LMDTabControl1, second, nullptr, 0);
  QApplication::setActiveWindow(&form());
  form().LMDEdit1->setFocus();
  // AppMessageEvent acts only while an editor has focus, so without focus the checks below would
  // prove nothing.
  if (QApplication::focusWidget() != form().LMDEdit1)
    GTEST_SKIP() << "the platform gives no focus";
  // The boolean argument stands for Ctrl held. A true result means the form handled the event.
  EXPECT_TRUE(AppMessageEvent(form(), Qt::BackButton, true));
  EXPECT_EQ(form().Panes()->tabs().GetCurrentDocument(), first) << "first button with Ctrl: previous document";
  form().LMDEdit1->setFocus();
  EXPECT_TRUE(AppMessageEvent(form(), Qt::ForwardButton, true));
  EXPECT_EQ(form().Panes()->tabs().GetCurrentDocument(), second) << "second button with Ctrl: next document";
  form().LMDEdit1->setFocus();
  // Without Ctrl the event is still consumed, but the current document stays the second one.
  EXPECT_TRUE(AppMessageEvent(form(), Qt::ForwardButton, false));
  EXPECT_EQ(form().Panes()->tabs().GetCurrentDocument(), second) << "without Ctrl: a message, not a document";
  // The pass-through is checked only if clearing focus left no widget focused, since another
  // widget could take focus instead.
  form().LMDEdit1->clearFocus();
  if (!QApplication::focusWidget()) {
    EXPECT_FALSE(AppMessageEvent(form(), Qt::BackButton, true)) << "outside the editors the button passes";
  }
}

// Keys typed into the focused editor of the active window.
class FormKeys : public FormCommands {
protected:
  // Shows and activates the window and focuses the current editor. Key sequences reach shortcuts
  // only through the active window, and processEvents delivers the focus change before a test
  // types.
  void SetUp() override
  {
    FormCommands::SetUp();
    form().show();
    form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    form().CurrentEditView->setFocus();
    QApplication::processEvents();
  }
};

TEST_F(FormKeys, CtrlDigitGoesToABookmarkSetAfterTheGotoSubmenuWasOpened)
{
  open("marks.html", "zero\none\ntwo\nthree\n");
  vlm::EditView* view = form().CurrentEditView;
  QMenu* go = form().menu("EditorPopupGotoBookmark");
  ASSERT_NE(go, nullptr);
  // Showing the submenu greys out the items of bookmarks that do not exist yet, item 5 among them.
  // The test then checks that Ctrl+5 still works once bookmark 5 is set after the submenu has
  // closed.
  go->popup(QPoint(10, 10));
  QApplication::processEvents();
  EXPECT_FALSE(go->actions().at(5)->isEnabled()) << "no bookmark 5 yet: greyed while the submenu shows";
  go->hide();
  QApplication::processEvents();
  view->setCaretOffset(10);  // line 2
  form().SetBookmarkClick(5);
  view->setCaretOffset(0);
  // The caret is moved away to offset 0 first, so ending at 10 proves the jump happened.
  QTest::keySequence(view, QKeySequence(Qt::CTRL | Qt::Key_5));
  EXPECT_EQ(view->caretOffset(), 10);
}

TEST_F(FormKeys, AltOneRunsTheValidateDropDownsFullItemAfterEachRebuild)
{
  MainWindowView& view = mainWindowView(form());
  for (int build = 0; build < 2; ++build) {
    SCOPED_TRACE(build);
    // Each rebuild puts a new Full item at the top of the drop-down, so Alt+1 must reach the item
    // of the latest build.
    view.UpdateInterface(kUiValidateDropDown);
    QAction* full = view.validateDropDown()->actions().first();
    ASSERT_EQ(full->shortcut(), QKeySequence(Qt::ALT | Qt::Key_1));
    int fired = 0;
    // The counter is connected to this build's item only. A count of exactly 1 shows the key fires
    // it once and is not taken by another holder of Alt+1.
    QObject::connect(full, &QAction::triggered, [&fired] { ++fired; });
    QTest::keySequence(form().CurrentEditView, QKeySequence(Qt::ALT | Qt::Key_1));
    EXPECT_EQ(fired, 1);
  }
}

TEST_F(FormCommands, TheInsOvrItemTogglesOverwrite)
{
  vlm::EditView* view = form().CurrentEditView;
  const bool before = view->overwriteMode();
  // Clicking status-bar label 2 flips the editor's overwrite mode. The label then names the new
  // mode: OVR when overwrite is on, INS when it is off.
  EditorStatusBarLabelClick(form(), 2);
  EXPECT_NE(view->overwriteMode(), before);
  EXPECT_EQ(form().EditorStatusBarInsOvrLabel->text(), before ? "INS" : "OVR");
  EditorStatusBarLabelClick(form(), 2);
  EXPECT_EQ(view->overwriteMode(), before);
  EXPECT_EQ(form().EditorStatusBarInsOvrLabel->text(), before ? "OVR" : "INS");
}

} // namespace

namespace {

TEST_F(FormCommands, PrettyPrintButtonOffersItsHelpWithTheInertItemsDisabled)
{
  open("page.html", "<p>x</p>\n");
  // A second idle pass after opening a document refreshes the Pretty Print button and its menu
  // items for that document.
  form().ApplicationEvents1Idle();
  QAction* button = form().action("TidyBtn");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isEnabled());
  QMenu* menu = form().findChild<QMenu*>("TidyBtnMenu");
  ASSERT_NE(menu, nullptr);
  // The button is enabled while these two menu items stay disabled.
  EXPECT_FALSE(form().action("ToolsTidy")->isEnabled());
  EXPECT_FALSE(form().action("ToolsTidyNoDialog")->isEnabled());
  bool helped = false;
  // The trigger must reach the command attached here, which shows the help item in the button's
  // menu runs its command.
  form().AttachCommand("TidyHelp", [&] { helped = true; });
  form().action("TidyHelp")->trigger();
  EXPECT_TRUE(helped);
}

} // namespace
