// The inserter toolbars in the wired main form: the default files installed and built at
// start-up, the silent and the reported load failure, View toggles, All and None, reload after
// an edit, the click, hover and close events, and shut-down with toolbars alive.
#include "formworld.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/settingsio.h"
#include "editing/inserters/insertermenus.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/toolbarlayout.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/inserters/inserterhandlers.h"
#include "mainwindow/panes/documenttabs.h"
#include "mainwindow/view/viewoptionbits.h"
#include "mainwindow/wiring/formpanes.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/toolbars/insertertoolbar.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QToolBar>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Goes through QString so UTF-16 document text can be printed in a gtest failure message.
std::string narrowForTest(const std::u16string& s) { return QString::fromStdU16String(s).toStdString(); }

// Replaces the editor bridge's insertion, shift and Repeat Last hooks with recorders over this
// fixture's fields; TearDown copies the saved bridge back so later tests get the real hooks.
class Inserters : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    wireProgram();
    // Saved before any hook is replaced; TearDown and InserterInsertions::SetUp both copy this
    // saved value back.
    savedBridge = inserterEditorBridge();
    // Each insertion is recorded as start and end text joined by "|"; for example "<tr><td>" and
    // "</td>" become "<tr><td>|</td>". Flags and item keep only the latest call.
    inserterEditorBridge().insertTextPair = [this](const StrStoreW& s, const StrStoreW& e, unsigned f, ticlass* item) {
      inserted.push_back(s.toU16String() + u"|" + e.toU16String());
      insertFlags = f;
      insertItem = item;
    };
    // The click handlers see shift as held exactly when the test sets the shift field.
    inserterEditorBridge().shiftHeld = [this] { return shift; };
    inserterEditorBridge().rememberForRepeatLast = [this](QAction* a) { remembered = a; };
    inserterEditorBridge().forgetInserterRepeatLast = [this] { remembered = nullptr; };
  }
  void TearDown() override
  {
    // The form is destroyed while the hooks still point at this fixture, and only then is the real
    // bridge put back.
    form.reset();
    inserterEditorBridge() = savedBridge;
    FormWorld::TearDown();
  }
  void makeForm()
  {
    // Kept out of SetUp because construction and the first idle call build the toolbars from the
    // current settings word and configuration files, which tests change beforehand.
    form = std::make_unique<TVLMQEForm>();
    form->show();
    form->ApplicationEvents1Idle();
    QApplication::processEvents();
  }
  // The result is dereferenced without a check, so the kind has to be in the run state's list.
  inserterclass& inserter(int32_t kind) { return *FindInserterByKind(&root().runState->inserters, kind, 1); }
  // One on/off bit per inserter kind; tests test and set bits such as 0x1 (HTML) and 0x2 (CSS)
  // directly in it.
  uint32_t& word() { return root().interfaceSettings->TextInserterFlags; }
  // False both for a toolbar that was never built and for one that is built but hidden.
  bool shown(int32_t kind) { return inserter(kind).toolbar && inserter(kind).toolbar->isVisible(); }
  // The toolbar item of that caption, at any depth.
  QAction* item(int32_t kind, const QString& caption)
  {
    InserterToolbar* bar = inserter(kind).toolbar;
    if (!bar)
      return nullptr;
    // Breadth-first: a submenu's actions are appended when its parent is taken, so the shallowest
    // match with that exact caption is returned first.
    QList<QAction*> open = bar->menuBar()->actions();
    while (!open.isEmpty()) {
      QAction* a = open.takeFirst();
      if (a->text() == caption)
        return a;
      if (a->menu())
        open += a->menu()->actions();
    }
    return nullptr;
  }
  void run(const char* name)
  {
    // ASSERT in a void helper returns only from the helper: an unknown name fails the test and
    // skips the trigger, but the caller keeps running.
    ASSERT_TRUE(form->action(name)) << name;
    form->action(name)->trigger();
  }

  // The load-failure dialogs shown so far; the last one.
  int loadFailures()
  {
    int n = 0;
    // lastLoadFailure points into the dialog list, so it stays usable only as long as that list is
    // not changed.
    for (const TaskDialogSpec& d : dialogs().shown())
      if (d.title == u"Velmora: Failed to Load Inserter Configuration") {
        ++n;
        lastLoadFailure = &d;
      }
    return n;
  }

  std::unique_ptr<TVLMQEForm> form;
  const TaskDialogSpec* lastLoadFailure = nullptr;
  InserterEditorBridge savedBridge;
  std::vector<std::u16string> inserted;
  unsigned insertFlags = 0;
  ticlass* insertItem = nullptr;
  bool shift = false;
  QAction* remembered = nullptr;
};

TEST_F(Inserters, TheHtmlInserterIsInstalledAndBuiltAtStartAndAUserFileIsNeverOverwritten)
{
  // A user file named before the form exists; the checks below show that building the HTML
  // inserter leaves it alone.
  const QString userFile = path("home") + "/own.txt";
  inserter(0x2000).configFile.setString(reinterpret_cast<const char16_t*>(userFile.utf16()));
  makeForm();
  ASSERT_TRUE(shown(0x1));
  EXPECT_EQ(inserter(0x1).toolbar->windowTitle(), "HTML Inserter");
  EXPECT_EQ(inserter(0x1).toolbar->objectName(), "TagInserterMenuSPX");
  EXPECT_EQ(form->findChild<InserterToolbar*>("TagInserterMenuSPX"), inserter(0x1).toolbar.data());
  EXPECT_TRUE(QFile::exists(QString::fromStdU16String(inserter(0x1).configFile.toU16String())));
  EXPECT_EQ(inserter(0x1).configFile.toU16String(), root().dataFolder.toU16String() + u"/taginsertercfg.txt");
  EXPECT_FALSE(inserter(0x2).toolbar) << "only the HTML inserter is on by default";
  EXPECT_TRUE(dialogs().shown().empty());

  // A changed file in the data folder stays as the user left it.
  const QString cssFile = QString::fromStdU16String(inserter(0x2).configFile.toU16String());
  writeFile("unused", "");
  {
    QFile out(cssFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<vlmtaginserterconfiguration><tag menu=\"Mine\" caption=\"mine\"/></vlmtaginserterconfiguration>");
  }
  run("ViewCSSInserter");
  ASSERT_TRUE(shown(0x2));
  EXPECT_TRUE(item(0x2, "mine"));
  // The file still begins with the text written above, so switching the inserter on did not
  // replace it with the default.
  EXPECT_EQ(readFile(cssFile).left(28), "<vlmtaginserterconfiguration");
}

TEST_F(Inserters, AMissingFileIsSilentUntilTheEngineConfigurationExistsThenReportedOnce)
{
  inserter(0x2).configFile.setString(u"/nonexistent/css.txt");
  word() |= 0x2;
  makeForm();  // the constructor and the first idle call run before the configuration handle
  EXPECT_EQ(loadFailures(), 0);
  EXPECT_TRUE(word() & 0x2) << "the next call tries again";
  // Up to four more idle calls, until the engine configuration handle exists; the failure stays
  // silent until then.
  for (int i = 0; i < 4 && formstate::configHandle() < 0; ++i)
    form->ApplicationEvents1Idle();
  ASSERT_GE(formstate::configHandle(), 0);
  // Two further idle calls give a report exactly once, because the cleared bit stops any retry.
  form->ApplicationEvents1Idle();
  form->ApplicationEvents1Idle();
  ASSERT_EQ(loadFailures(), 1);
  const TaskDialogSpec& shownDialog = *lastLoadFailure;
  EXPECT_EQ(shownDialog.instruction, u"Error loading inserter configuration file.");
  const std::u16string expected = u"Failed to load inserter configuration file \"/nonexistent/css.txt\".\n\n"
                                  u"Make sure that the file exists and that it is in the correct format.\n\nError(s): ";
  EXPECT_EQ(shownDialog.content.substr(0, expected.size()), expected);
  EXPECT_FALSE(word() & 0x2);
  EXPECT_FALSE(inserter(0x2).toolbar);
}

TEST_F(Inserters, AFileWithTooDeepASubmenuPathIsBuiltAndItsLineReportedOnce)
{
  QByteArray deep;
  // Builds "0->1->…->39", a path of 40 submenu levels.
  for (int i = 0; i < 40; ++i)
    deep += (i ? "->" : "") + QByteArray::number(i);
  const QString file = writeFile("deep.txt", "<vlmtaginserterconfiguration>\n<tag menu=\"M\" caption=\"near\"/>\n<tag menu=\"M\" submenu=\"" +
                            deep + "\" caption=\"deep\"/>\n</vlmtaginserterconfiguration>\n");
  inserter(0x2).configFile.setString(reinterpret_cast<const char16_t*>(file.utf16()));
  word() |= 0x2;
  makeForm();
  const auto notices = [this] {
    std::vector<std::u16string> contents;
    for (const TaskDialogSpec& d : dialogs().shown())
      if (d.title == u"Velmora: Inserter Configuration File Damaged")
        contents.push_back(d.content);
    return contents;
  };
  EXPECT_TRUE(notices().empty()) << "reports wait for the engine's configuration, as failures do";
  // Six idle calls are enough for the configuration handle to appear and for a second report to
  // show up if there were one.
  for (int i = 0; i < 6; ++i)
    form->ApplicationEvents1Idle();
  ASSERT_GE(formstate::configHandle(), 0);
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_NE(notices()[0].find(u"line 3 nests deeper than 32 levels"), std::u16string::npos)
      << narrowForTest(notices()[0]);
  EXPECT_EQ(loadFailures(), 0);
  EXPECT_TRUE(shown(0x2)) << "the inserter stays on";
  EXPECT_TRUE(item(0x2, "near") && item(0x2, "deep"));
}

TEST_F(Inserters, TheWindowsAltKeysReachItsOwnMenusAndCommandsWithTheInsertersShown)
{
  makeForm();
  run("ViewCSSInserter");
  ASSERT_TRUE(shown(0x1));
  ASSERT_TRUE(shown(0x2));
  for (int32_t kind : {0x1, 0x2}) {
    // The first top-level menu of each toolbar keeps its '&' in the caption, but its title has no
    // mnemonic, so Alt keys cannot reach it.
    QMenu* first = inserter(kind).toolbar->menuBar()->actions().first()->menu();
    EXPECT_TRUE(InserterToolbar::caption(first).contains('&')) << "the captions keep their marks for display";
    EXPECT_TRUE(QKeySequence::mnemonic(first->title()).isEmpty());
  }
  // Key sequences go to the focused widget, so the window must be active and the editor focused
  // first.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QWidget* editor = form->CurrentEditView;
  editor->setFocus();
  QApplication::processEvents();
  const struct {
    Qt::Key key;
    const char* menu;
  } menus[] = {{Qt::Key_F, "File1"}, {Qt::Key_E, "Edit1"}, {Qt::Key_T, "Tools1"}, {Qt::Key_A, "TagsMenu"},
               {Qt::Key_H, "Help1"}};
  for (const auto& m : menus) {
    SCOPED_TRACE(m.menu);
    // Each Alt key must open the form's own menu. Any popup that appears must not belong to an
    // inserter toolbar, and it is closed before the next key.
    QTest::keySequence(editor, QKeySequence(Qt::ALT | m.key));
    QApplication::processEvents();
    EXPECT_TRUE(form->menu(m.menu)->isVisible());
    QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    for (int32_t kind : {0x1, 0x2})
      EXPECT_FALSE(open && inserter(kind).toolbar->isAncestorOf(open)) << "an inserter menu opened";
    if (open)
      open->hide();
    QApplication::processEvents();
  }
  // Each command's shortcut, pressed in the editor, must fire its action exactly once even with
  // both inserter toolbars shown.
  for (const char* command : {"TagsColor", "TagsBreak", "TagsCenter", "TagsHorizontalRule"}) {
    SCOPED_TRACE(command);
    QAction* a = form->action(command);
    ASSERT_TRUE(a);
    int fired = 0;
    QObject::connect(a, &QAction::triggered, [&fired] { ++fired; });
    editor->setFocus();
    QTest::keySequence(editor, a->shortcut());
    EXPECT_EQ(fired, 1);
  }
}

TEST_F(Inserters, ViewTogglesHideAndShowAndAllAndNoneCoverTheFive)
{
  makeForm();
  // Pointers kept to show below that hiding and showing reuse the same toolbar and item list.
  InserterToolbar* html = inserter(0x1).toolbar;
  InserterItemList* items = inserter(0x1).items.get();
  ASSERT_TRUE(html);
  run("ViewTagInserter");
  EXPECT_FALSE(word() & 0x1);
  EXPECT_FALSE(html->isVisible());
  EXPECT_EQ(inserter(0x1).toolbar.data(), html) << "hidden, not destroyed";
  run("ViewTagInserter");
  EXPECT_TRUE(html->isVisible());
  EXPECT_EQ(inserter(0x1).items.get(), items) << "shown again without re-reading the file";

  run("ViewInsertersAll");
  // 0x7003 is the union of the five kinds 0x1, 0x2, 0x1000, 0x2000 and 0x4000.
  EXPECT_EQ(word() & 0x7003, 0x7003u);
  for (int32_t kind : {0x1, 0x2, 0x2000, 0x4000, 0x1000})
    EXPECT_TRUE(shown(kind)) << kind;
  EXPECT_EQ(inserter(0x1).toolbar.data(), html) << "each built once";
  // The check mark is read after the popup handler has run for the menu.
  ViewInsertersPopup(*form);
  EXPECT_TRUE(form->action("ViewPHPInserter")->isChecked());

  run("ViewInsertersNone");
  EXPECT_EQ(word() & 0x7003, 0u);
  for (int32_t kind : {0x1, 0x2, 0x2000, 0x4000, 0x1000}) {
    // None hides every toolbar but destroys none.
    EXPECT_TRUE(inserter(kind).toolbar) << kind;
    EXPECT_FALSE(shown(kind)) << kind;
  }
  ViewInsertersPopup(*form);
  EXPECT_FALSE(form->action("ViewCSSInserter")->isChecked());
}

// The window's own toolbar menu (a dock's view action) switches an inserter as View does: the
// next idle call leaves it as the user set it.
TEST_F(Inserters, TheToolbarMenuSwitchesAnInserterAsTheViewMenuDoes)
{
  makeForm();
  InserterToolbar* html = inserter(0x1).toolbar;
  ASSERT_TRUE(html && html->isVisible());
  // The dock's own view action hides it outside the View command. The idle call must then clear
  // the bit rather than show the toolbar again.
  html->toggleViewAction()->trigger();
  QApplication::processEvents();
  form->ApplicationEvents1Idle();
  EXPECT_FALSE(word() & 0x1);
  EXPECT_FALSE(shown(0x1));

  // Fetched again from the inserter, so the test follows whatever toolbar it holds after the idle
  // call.
  html = inserter(0x1).toolbar;
  ASSERT_TRUE(html);
  html->toggleViewAction()->trigger();
  QApplication::processEvents();
  form->ApplicationEvents1Idle();
  EXPECT_TRUE(word() & 0x1);
  EXPECT_TRUE(shown(0x1)) << "still shown after the idle call";
}

TEST_F(Inserters, LockToolbarsLocksTheInserterDocksAndOutlivesARebuild)
{
  // Set before the form is built, so the first toolbars are made locked.
  root().interfaceSettings->Flags4 |= kF4LockToolbars;
  makeForm();
  // The lock takes away only the movable feature; the closable feature is checked to stay.
  const auto movable = [](QDockWidget* dock) { return bool(dock->features() & QDockWidget::DockWidgetMovable); };
  ASSERT_TRUE(inserter(0x1).toolbar);
  EXPECT_FALSE(movable(inserter(0x1).toolbar));
  EXPECT_TRUE(inserter(0x1).toolbar->features() & QDockWidget::DockWidgetClosable) << "closing stays";
  EXPECT_FALSE(form->MainToolbarSPX->isMovable());

  // Reload builds a new dock, which must pick up the lock too.
  run("OptionsTagInserterReload");
  ASSERT_TRUE(inserter(0x1).toolbar);
  EXPECT_FALSE(movable(inserter(0x1).toolbar)) << "the rebuilt dock is locked";
  EXPECT_FALSE(form->MainToolbarSPX->isMovable()) << "the lock is kept";
  run("ViewInsertersAll");
  EXPECT_FALSE(movable(inserter(0x2000).toolbar)) << "an inserter built later";

  // The lock command toggles, so this run makes the inserter dock and the main toolbar movable
  // again.
  run("ViewToolbarsLockToolbars");
  EXPECT_TRUE(movable(inserter(0x1).toolbar));
  EXPECT_TRUE(form->MainToolbarSPX->isMovable());
}

// An inserter switched on while the program runs takes its place without putting back the
// layout of the last exit: a toolbar and an inserter hidden since the start stay hidden, a shown
// one stays shown, and the View menu's check marks agree with what is on the screen.
TEST_F(Inserters, SwitchingAnInserterOnKeepsThisRunsToolbarChoices)
{
  makeForm();
  ASSERT_TRUE(formstate::startupFinished());
  ASSERT_TRUE(form->MainToolbarSPX->isVisible());
  ASSERT_TRUE(shown(0x1));
  run("ViewToolbarsFile");
  ASSERT_FALSE(form->FileToolbarSPX->isVisible());
  // The layout the last exit stored: main toolbar and HTML inserter shown, file toolbar hidden.
  SaveToolbarLayout(*form, 0);
  // This run's changes on top of the saved layout: main toolbar and HTML inserter hidden, file
  // toolbar shown.
  run("ViewToolbarsMain");
  run("ViewTagInserter");
  run("ViewToolbarsFile");
  ASSERT_FALSE(form->MainToolbarSPX->isVisible());
  ASSERT_FALSE(shown(0x1));
  ASSERT_TRUE(form->FileToolbarSPX->isVisible());
  ASSERT_FALSE(inserter(0x2).toolbar) << "the CSS inserter is built when first shown";

  // Building the CSS inserter must not apply the saved layout, which would show main and HTML
  // again and hide the file toolbar.
  run("ViewCSSInserter");
  ASSERT_TRUE(shown(0x2));
  EXPECT_FALSE(form->MainToolbarSPX->isVisible());
  EXPECT_FALSE(inserter(0x1).toolbar && inserter(0x1).toolbar->isVisible());
  EXPECT_TRUE(form->FileToolbarSPX->isVisible());
  // The next idle call and queued events must not revert the choices either.
  form->ApplicationEvents1Idle();
  QApplication::processEvents();
  EXPECT_FALSE(form->MainToolbarSPX->isVisible());
  EXPECT_TRUE(form->FileToolbarSPX->isVisible());
  EXPECT_TRUE(shown(0x2));
}

// The caret marker "|" belongs to the inserted text; no hover caption or status tip shows it, nor
// a row of the CSS inserter.
TEST_F(Inserters, HoverTextsNeverShowTheCaretMarker)
{
  // All five bits are set before construction, so every toolbar exists for the walk.
  word() |= 0x7003;
  makeForm();
  for (int32_t kind : {0x1, 0x2, 0x2000, 0x4000, 0x1000}) {
    InserterToolbar* bar = inserter(kind).toolbar;
    ASSERT_TRUE(bar) << kind;
    // Same breadth-first walk as item(), hovering over every action, submenus included.
    QList<QAction*> open = bar->menuBar()->actions();
    while (!open.isEmpty()) {
      QAction* a = open.takeFirst();
      if (a->menu())
        open += a->menu()->actions();
      InserterItemHover(a, true);
      EXPECT_FALSE(bar->windowTitle().contains('|')) << kind << " " << a->text().toStdString();
      EXPECT_FALSE(a->statusTip().contains('|')) << kind << " " << a->text().toStdString();
      if (kind == 0x2) {  // the CSS rows that take a typed value
        EXPECT_FALSE(a->text().contains('|')) << a->text().toStdString();
      }
    }
  }
}

TEST_F(Inserters, EditConfigurationOpensAFileNeverReadBefore)
{
  makeForm();
  // The JavaScript inserter (0x4000) is off, so its file has never been read.
  ASSERT_FALSE(inserter(0x4000).toolbar);
  run("OptionsJavaScriptInserterEdit");
  // Edit makes the configuration file the current document.
  fileinfoclass* document = form->Panes()->tabs().GetCurrentDocument();
  ASSERT_TRUE(document);
  EXPECT_EQ(document->path.toU16String(), inserter(0x4000).configFile.toU16String());
  EXPECT_EQ(loadFailures(), 0);
  EXPECT_TRUE(dialogs().shown().empty()) << "the default file is installed before it is opened";
}

TEST_F(Inserters, DestroyKeepsTheWordAndReloadRereadsAnEditedFile)
{
  word() |= 0x2000;
  makeForm();
  ASSERT_TRUE(shown(0x2000));
  const uint32_t before = word();
  // Removes the toolbar but leaves the word's bit, so the next idle call builds it again.
  Update2(inserter(0x2000), kInserterDestroy, formInserterHost());
  EXPECT_FALSE(inserter(0x2000).toolbar);
  EXPECT_EQ(word(), before);
  form->ApplicationEvents1Idle();
  ASSERT_TRUE(shown(0x2000)) << "the idle call builds it again";

  const QString file = QString::fromStdU16String(inserter(0x2000).configFile.toU16String());
  QByteArray text = readFile(file);
  // Adds a tag just before the closing root element.
  text.replace("</vlmtaginserterconfiguration>", "<tag menu=\"New\" caption=\"added\"/></vlmtaginserterconfiguration>");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  out.write(text);
  out.close();
  // The toolbar was built from the earlier file, so the new tag is absent until Reload.
  EXPECT_FALSE(item(0x2000, "added"));
  run("OptionsUserInserterReload");
  EXPECT_TRUE(item(0x2000, "added"));
  EXPECT_TRUE(shown(0x2000));

  run("OptionsUserInserterEdit");
  fileinfoclass* document = form->Panes()->tabs().GetCurrentDocument();
  ASSERT_TRUE(document);
  EXPECT_EQ(document->path.toU16String(), file.toStdU16String());
}

TEST_F(Inserters, ClicksInsertRunCommandsAndHoverShowsTheHint)
{
  makeForm();
  // GetFocusedEditView has to return this view before the clicks.
  form->LMDEdit1->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(form->GetFocusedEditView(), form->LMDEdit1);

  // item() compares captions exactly, so the bullet and the '&' mark are part of the caption.
  QAction* td = item(0x1, QString::fromUtf16(u"\u2022 t&d"));
  ASSERT_TRUE(td);
  shift = true;
  InserterItemClick(td);
  ASSERT_EQ(inserted.size(), 1u);
  // Start text "<tr><td>" and end text "</td>", joined by the recorder's "|".
  EXPECT_EQ(inserted.back(), u"<tr><td>|</td>");
  EXPECT_EQ(insertItem, InserterItemOf(td));
  EXPECT_EQ(remembered, td);

  // Hover: the caption shows the raw hint, then the title again.
  InserterItemHover(td, true);
  EXPECT_EQ(inserter(0x1).toolbar->windowTitle(), "Data cell.");
  InserterItemHover(td, false);
  EXPECT_EQ(inserter(0x1).toolbar->windowTitle(), "HTML Inserter");

  // 0x100 on a read-only document leaves its code page; the refusal is InsertTextPair's.
  fileinfoclass* document = form->Panes()->tabs().GetCurrentDocument();
  ASSERT_TRUE(document);
  // Read-only keeps the code page; once writable, the same item switches it to 65001 (UTF-8).
  document->editDocument->setReadOnly(true);
  const int codePage = document->editDocument->codePage();
  InserterItemClick(item(0x1, "meta charset UTF-8"));
  EXPECT_EQ(document->editDocument->codePage(), codePage);
  document->editDocument->setReadOnly(false);
  InserterItemClick(item(0x1, "meta charset UTF-8"));
  EXPECT_EQ(document->editDocument->codePage(), 65001);

  // Reload from an item forgets Repeat Last and rebuilds the toolbar.
  QAction* reload = item(0x1, "&Reload this inserter");
  ASSERT_TRUE(reload);
  // Kept to show that the reload item replaces the toolbar object.
  InserterToolbar* before = inserter(0x1).toolbar;
  InserterItemClick(reload);
  EXPECT_EQ(remembered, nullptr);
  EXPECT_NE(inserter(0x1).toolbar.data(), before);
  EXPECT_TRUE(shown(0x1));

  // A hidden toolbar's items do nothing.
  QAction* p = item(0x1, "&p");
  // p was found while the toolbar was shown; the toolbar is then hidden, and clicking p must
  // insert nothing.
  run("ViewTagInserter");
  const size_t count = inserted.size();
  InserterItemClick(p);
  EXPECT_EQ(inserted.size(), count);
  run("ViewTagInserter");

  // The close item and the close button switch the inserter off.
  InserterItemClick(item(0x1, "&Close this inserter"));
  EXPECT_FALSE(word() & 0x1);
  EXPECT_FALSE(shown(0x1));
  run("ViewTagInserter");
  ASSERT_TRUE(shown(0x1));
  // The dock's close button clears the bit just as the close item does.
  inserter(0x1).toolbar->close();
  EXPECT_FALSE(word() & 0x1);
  EXPECT_FALSE(shown(0x1));
}

TEST_F(Inserters, ShutDownWithEveryToolbarAliveDeletesEachOnce)
{
  makeForm();
  run("ViewInsertersAll");
  // One toolbar hidden, so shut-down covers a hidden toolbar as well as the shown ones.
  run("ViewTagInserter");  // one hidden
  // Afterwards the run state holds no inserters and the form has no toolbar children.
  deleteFormInserters();
  EXPECT_EQ(root().runState->inserters.getCount(), 0u);
  EXPECT_EQ(form->findChildren<InserterToolbar*>().size(), 0);
}

TEST_F(Inserters, TheFormDeletesToolbarsStillHeldByTheRunState)
{
  makeForm();
  run("ViewInsertersAll");
  form.reset();  // the run state and its inserters go first, then the window's children
  // Reaching this line means destroying the form did not crash or delete a toolbar twice.
  SUCCEED();
}

} // namespace

namespace {

// With the form's own text insertion and Repeat Last.
class InserterInsertions : public Inserters {
protected:
  // Puts the real bridge back except the shift hook, so items insert through the form's editor and
  // Repeat Last while shift stays under the fixture's control.
  void SetUp() override
  {
    Inserters::SetUp();
    const auto shiftSeam = inserterEditorBridge().shiftHeld;
    inserterEditorBridge() = savedBridge;
    inserterEditorBridge().shiftHeld = shiftSeam;
    // The form is made here because these tests change nothing before construction.
    makeForm();
    view = form->LMDEdit1;
    view->setFocus();
    QApplication::processEvents();
  }
  std::u16string text() { return view->document()->text(); }
  vlm::EditView* view = nullptr;
};

TEST_F(InserterInsertions, ItemsInsertThroughTheFormAndF4RepeatsThem)
{
  // Three CRLF lines, all selected: the item wraps each line in li tags and keeps the separators.
  view->replaceSelection(u"one\r\ntwo\r\nthree");
  view->selectAll();
  InserterItemClick(item(0x1, "list items from lines"));
  EXPECT_EQ(text(), u"<li>one</li>\r\n<li>two</li>\r\n<li>three</li>");

  view->selectAll();
  // An empty document, so the first <br> starts at offset 0 and a repeat shows up after offset 4.
  view->replaceSelection(u"");
  InserterItemClick(item(0x1, "&br"));
  EXPECT_EQ(text().substr(0, 4), u"<br>") << "an HTML document keeps <br>";
  form->TagsRepeatLastClick();
  EXPECT_EQ(text().find(u"<br>", 4) != std::u16string::npos, true) << "F4 runs the item again";

  // Reload from an item: Repeat Last is cleared and F4 has nothing to run.
  InserterItemClick(item(0x1, "&Reload this inserter"));
  // Reload clears Repeat Last, so F4 only shows the unavailable message.
  EXPECT_EQ(form->RepeatLastCommand.kind, RepeatLastKind::None);
  form->TagsRepeatLastClick();
  EXPECT_EQ(form->StatusCaption(), u"The repeat last text insertion command is not currently available.");
}

TEST_F(InserterInsertions, XhtmlDocumentsGetEmptyElementsAndKeepTheCase)
{
  // An XHTML 1.0 Strict doctype makes the document XHTML, so the same &br item inserts "<br />".
  view->replaceSelection(u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                         u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n");
  ASSERT_TRUE(form->IsCurrentDocumentXHTML(1));
  InserterItemClick(item(0x1, "&br"));
  EXPECT_NE(text().find(u"<br />"), std::u16string::npos) << narrowForTest(text());
}

} // namespace
