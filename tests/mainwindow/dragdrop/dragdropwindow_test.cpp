// The drag-and-drop window on the main window (offscreen): where it is shown, what hiding keeps,
// the focus, the Drag and Drop menu, Revalidate Last Document, a drop run through the engine and
// the status-line hints.
#include "../formworld.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "app/settings/toolsclass.h"
#include "mainwindow/dragdrop/dragdropcommands.h"
#include "mainwindow/dragdrop/dragdropform.h"
#include "mainwindow/dragdrop/droprun.h"
#include "mainwindow/form/statustextlabel.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/results/revalidatelast.h"
#include "mainwindow/wiring/formpanes.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QDropEvent>
#include <QEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <QMenu>
#include <QMenuBar>
#include <QRect>

namespace {

TEST(DropWindowPlace, ARememberedPositionIsKeptOnAnyScreenAndBroughtBackFromNowhere)
{
  const QRect primary(0, 0, 1920, 1080);
  // A second screen lying wholly at negative x, so a left of -600 falls on it and must stay where
  // it is rather than be pulled onto the primary screen.
  const QRect leftOfIt(-1280, 0, 1280, 1024);
  const struct {
    const char* what;
    std::vector<QRect> screens;
    int left, top, wantLeft, wantTop;
  } rows[] = {
    {"one screen, partly above and left", {primary}, -20, -5, 0, 0},
    {"one screen, on it", {primary}, 300, 200, 300, 200},
    {"second screen to the left", {primary, leftOfIt}, -600, 40, -600, 40},
    {"off every screen, far right", {primary, leftOfIt}, 5000, 300, 1920 - 88, 300},
    {"off every screen, far below", {primary}, 100, 4000, 100, 1080 - 31},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    int left = row.left, top = row.top;
    // Left and top are adjusted in place through references. Each row starts from its own copies,
    // so no row's result leaks into the next. The window's size is 88 by 31, so in the "far right"
    // row 5000 is brought back to 1920 - 88 = 1832, putting the right edge on the primary's right
    // edge. In the "far below" row 4000 becomes 1080 - 31 = 1049.
    PlaceOnScreens(left, top, 88, 31, row.screens);
    EXPECT_EQ(left, row.wantLeft);
    EXPECT_EQ(top, row.wantTop);
  }
}

// Each test gets a wired program and a fresh main form. Every status-text request the form makes
// is recorded in asked. A test can then check both the messages that passed through the status
// line and the one it ends with.
class DropWindow : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    wireProgram();
    form_ = std::make_unique<TVLMQEForm>();
    // The form's idle handler runs once here, before any test touches its actions or menus.
    form_->ApplicationEvents1Idle();
    // Each request is kept as its text and its kind. Tests clear the list before the step they
    // check, so earlier messages cannot match.
    form_->statusTextAsked = [this](const std::u16string& text, unsigned kind) {
      asked.push_back({text, kind});
    };
  }
  void TearDown() override
  {
    // The form is destroyed before FormWorld tears down the program it was wired to.
    form_.reset();
    FormWorld::TearDown();
  }
  TVLMQEForm& form() { return *form_; }
  interfaceclass& ui() { return *prg->interfaceSettings; }
  // Reports go to a "Validation Results" subfolder of the data folder, or of the user data folder
  // when no data folder is set. The report paths the tests read from the status line are compared
  // against this.
  static QString resultsFolder()
  {
    const StrStoreW& data = prg->dataFolder.isEmpty() ? prg->userDataFolder : prg->dataFolder;
    return QString::fromStdU16String(data.toU16String()) + QStringLiteral("/Validation Results");
  }

  std::unique_ptr<TVLMQEForm> form_;
  std::vector<std::pair<std::u16string, unsigned>> asked;
};

TEST_F(DropWindow, ShownWhereRememberedWithoutTakingTheFocusAndHiddenWithItsPosition)
{
  form().show();
  // The main form is made active first, so the test can later show that showing the drop window
  // leaves it active.
  QApplication::setActiveWindow(&form());
  ASSERT_EQ(QApplication::activeWindow(), &form());
  ui().DragDropWindowLeft = 140;
  ui().DragDropWindowTop = 90;
  // With the window flag off, ShowDragDropWindow creates nothing and the global DragDropForm stays
  // null.
  ui().Flags40 &= ~kF40DragDropWindow;
  ShowDragDropWindow(form());
  EXPECT_EQ(DragDropForm, nullptr);  // not made while off

  // Triggering the view action creates and shows the window at the remembered 140,90.
  form().action("DragDropViewDragDropWindow")->trigger();
  ASSERT_NE(DragDropForm, nullptr);
  EXPECT_TRUE(DragDropForm->isVisible());
  EXPECT_EQ(DragDropForm->pos(), QPoint(140, 90));
  // The window has a fixed 88 by 31 size, the same size the placement table works with.
  EXPECT_EQ(DragDropForm->size(), QSize(88, 31));
  EXPECT_EQ(DragDropForm->windowTitle(), QStringLiteral("Velmora Drag and Drop Window"));
  EXPECT_TRUE(DragDropForm->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(DragDropForm->acceptDrops());
  // The main form is still the active window, so showing the drop window did not take the focus.
  EXPECT_EQ(QApplication::activeWindow(), &form());

  // The window is moved first so the test can see that hiding writes its current position back to
  // the settings and clears the window flag.
  DragDropForm->move(333, 222);
  DragDropForm->HideWindowItem->trigger();
  EXPECT_FALSE(DragDropForm->isVisible());
  EXPECT_FALSE(ui().Flags40 & kF40DragDropWindow);
  EXPECT_EQ(ui().DragDropWindowLeft, 333);
  EXPECT_EQ(ui().DragDropWindowTop, 222);
  // Shown again where it was left.
  form().action("DragDropViewDragDropWindow")->trigger();
  // The window is shown again at the saved 333,222, not at the first 140,90.
  EXPECT_EQ(DragDropForm->pos(), QPoint(333, 222));
}

TEST_F(DropWindow, TheMenusShowAndSwitchTheDropActions)
{
  prgconfigclass& config = *prg->editorConfig;
  // The validator is turned on and the tool off, so the steps below can show the tool bit turning
  // on and the validator bit turning off.
  config.Flags40 = (config.Flags40 | kDropUseValidator) & ~kDropUseTool;
  ui().Flags40 |= kF40DragDropWindow;
  ShowDragDropWindow(form());
  ASSERT_NE(DragDropForm, nullptr);
  QMenu* menu = form().menu("DragAndDropMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->menuAction()->text(), QStringLiteral("&Drag and Drop"));
  EXPECT_EQ(form().action("DragDropOptions")->text(), QStringLiteral("&Drag and Drop Options..."));

  // The menu action sets the tool bit. DragAndDropMenuPopup then refreshes the check marks from
  // the settings, so the tool, validator and window items all show checked.
  form().action("DragDropUseTool")->trigger();
  DragAndDropMenuPopup(form());
  EXPECT_TRUE(form().action("DragDropUseTool")->isChecked());
  EXPECT_TRUE(form().action("DragDropUseValidator")->isChecked());
  EXPECT_TRUE(form().action("DragDropViewDragDropWindow")->isChecked());
  // The drop window's own validator item clears the validator bit, leaving only kDropUseTool of
  // the two.
  DragDropForm->UseValidatorItem->trigger();
  EXPECT_EQ(config.Flags40 & (kDropUseTool | kDropUseValidator), kDropUseTool);

  // The popup: the same checks, Revalidate only with a last validated file.
  prg->toolSettings->lastValidatedFile.setString(u"");
  DragDropForm->DragPopupMenuPopup();
  EXPECT_TRUE(DragDropForm->UseToolItem->isChecked());
  EXPECT_FALSE(DragDropForm->UseValidatorItem->isChecked());
  EXPECT_FALSE(DragDropForm->RevalidateLastDocumentItem->isEnabled());
  // Revalidate is the popup's default action and carries F12.
  EXPECT_EQ(DragDropForm->DragDropPopupMenu->defaultAction(), DragDropForm->RevalidateLastDocumentItem);
  EXPECT_EQ(DragDropForm->RevalidateLastDocumentItem->shortcut(), QKeySequence(Qt::Key_F12));
  prg->toolSettings->lastValidatedFile.setString(u"/x.html");
  DragDropForm->DragPopupMenuPopup();
  EXPECT_TRUE(DragDropForm->RevalidateLastDocumentItem->isEnabled());
}

TEST_F(DropWindow, RevalidateLastDocumentValidatesTheLastFileFromDisk)
{
  prg->toolSettings->lastValidatedFile.setString(u"");
  // With no last file the call returns 1 and shows the "no previous document" box instead of
  // validating.
  EXPECT_EQ(RevalidateLastDocument(form()), 1);
  ASSERT_FALSE(dialogs().shown().empty());
  EXPECT_EQ(dialogs().last().title, u"Velmora: No Previous Document");
  EXPECT_EQ(dialogs().last().instruction, u"Validate a document first.");

  // A minimal valid page, so its run should end with 0 errors.
  const QString page = writeFile("page.html", "<!DOCTYPE html><html><head><title>t</title></head><body></body></html>");
  prg->toolSettings->lastValidatedFile.setString(page.toStdU16String().c_str());
  const size_t shown = dialogs().shown().size();
  // With a file on disk the call returns 0, shows no box, and passes the path to the run state as
  // the tool file.
  EXPECT_EQ(RevalidateLastDocument(form()), 0);
  EXPECT_EQ(dialogs().shown().size(), shown);
  EXPECT_EQ(prg->runState->toolFile.toU16String(), page.toStdU16String());
  const std::u16string validating = u"Validating " + page.toStdU16String() + u"...";
  // During the run a "Validating <path>..." message passes through the status line.
  EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [&](const auto& a) { return a.first == validating; }));
  // The run ends with the file's own counts, never with "Validating ...".
  ASSERT_FALSE(asked.empty());
  // The last request is the result: it starts with the file's name and its counts, and the status
  // label shows exactly that text.
  EXPECT_TRUE(asked.back().first.starts_with(u"page.html: 0 errors, ")) << QString::fromStdU16String(asked.back().first).toStdString();
  EXPECT_EQ(form().StatusTextStatusBarLabel->message().toStdU16String(), asked.back().first);
}

// A dropped style sheet is checked as a style sheet, and what it holds is seen: its own counts on
// the status line and its messages in a report the status line names.
TEST_F(DropWindow, ADroppedStyleSheetIsCheckedAsOneAndItsResultsAreSeen)
{
  // The window is shown with the validator only and no last file. The check after the drop then
  // proves that the drop itself records the sheet as the last validated file.
  ui().Flags40 |= kF40DragDropWindow;
  ShowDragDropWindow(form());
  ASSERT_NE(DragDropForm, nullptr);
  prgconfigclass& config = *prg->editorConfig;
  config.Flags40 = (config.Flags40 | kDropUseValidator) & ~kDropUseTool;
  prg->toolSettings->lastValidatedFile.setString(u"");
  // "colr" is a misspelt property, so the sheet gives at least one message and the status line
  // cannot read "0 errors, 0 warnings".
  const QString sheet = writeFile("bad.css", "p { colr: red; }\n");
  form().StatusTextStatusBarLabel->setMessage(QStringLiteral("Before"));
  EXPECT_TRUE(RunDroppedFiles(form(), *DragDropForm, {sheet.toStdU16String()}));
  EXPECT_EQ(prg->toolSettings->lastValidatedFile.toU16String(), sheet.toStdU16String());
  // Any box shown during the run fails the test, naming the box's title and content.
  for (const TaskDialogSpec& shown : dialogs().shown())
    ADD_FAILURE() << QString::fromStdU16String(shown.title + u": " + shown.content).toStdString();

  const QString said = form().StatusTextStatusBarLabel->message();
  EXPECT_TRUE(said.startsWith(QStringLiteral("bad.css: "))) << said.toStdString();
  EXPECT_FALSE(said.startsWith(QStringLiteral("bad.css: 0 errors, 0 warnings"))) << said.toStdString();
  // The report's path is everything after "Messages in " (12 characters) to the end of the status
  // text.
  const QString report = said.mid(said.indexOf(QStringLiteral("Messages in ")) + 12);
  // The report sits in the results folder, named from the file's name, something after it, and
  // ".results.txt".
  EXPECT_TRUE(report.startsWith(resultsFolder() + QStringLiteral("/bad.css."))) << said.toStdString();
  EXPECT_TRUE(report.endsWith(QStringLiteral(".results.txt"))) << said.toStdString();
  // Cut by the status bar's width, the whole text (the report's path with it) is the tooltip.
  StatusTextLabel* item = form().StatusTextStatusBarLabel;
  // At 160 pixels wide the message is cut on the label, and the tooltip must then carry the whole
  // uncut text.
  item->resize(160, item->height());
  EXPECT_EQ(item->cutMessageTip(), said);
  const QString text = QString::fromUtf8(readFile(report));
  EXPECT_TRUE(text.contains(QStringLiteral("colr"))) << text.toStdString();
  EXPECT_TRUE(text.contains(sheet)) << "the report names the file";
  // A complaint about a missing DOCTYPE would mean the sheet had been checked as a page.
  EXPECT_FALSE(text.contains(QStringLiteral("DOCTYPE"), Qt::CaseInsensitive)) << "checked as a page";
}

// Files of the same name from two folders dropped together keep a report each, with their own
// messages; dropped again, each replaces its own report. The status line names the last one.
TEST_F(DropWindow, SameNamedFilesFromTwoFoldersKeepAReportEach)
{
  ui().Flags40 |= kF40DragDropWindow;
  ShowDragDropWindow(form());
  ASSERT_NE(DragDropForm, nullptr);
  prgconfigclass& config = *prg->editorConfig;
  config.Flags40 = (config.Flags40 | kDropUseValidator) & ~kDropUseTool;
  // Each folder gets a same.css with a different misspelt property, so each report can be traced
  // to its file by the message it holds.
  ASSERT_TRUE(QDir().mkpath(path("home") + "/one") && QDir().mkpath(path("home") + "/two"));
  const QString first = writeFile("one/same.css", "p { colr: red; }\n");
  const QString second = writeFile("two/same.css", "p { widht: 1px; }\n");
  const std::vector<std::u16string> dropped = {first.toStdU16String(), second.toStdU16String()};
  // The same two files are dropped twice. The second drop must replace each file's report rather
  // than add new ones, so the count is 2 both times.
  for (int drop = 1; drop <= 2; ++drop) {
    SCOPED_TRACE(drop);
    EXPECT_TRUE(RunDroppedFiles(form(), *DragDropForm, dropped));
    for (const TaskDialogSpec& shown : dialogs().shown())
      ADD_FAILURE() << QString::fromStdU16String(shown.title + u": " + shown.content).toStdString();
    const QStringList reports = QDir(resultsFolder()).entryList({QStringLiteral("same.css*")}, QDir::Files);
    ASSERT_EQ(reports.size(), 2) << reports.join(u' ').toStdString();
    QString ofFirst, ofSecond;
    for (const QString& name : reports) {
      const QString text = QString::fromUtf8(readFile(resultsFolder() + "/" + name));
      (text.contains(first) ? ofFirst : ofSecond) = resultsFolder() + "/" + name;
      // Each report holds exactly one of the two misspellings, and "colr" appears only together
      // with the first file's path.
      EXPECT_NE(text.contains(QStringLiteral("colr")), text.contains(QStringLiteral("widht"))) << text.toStdString();
      EXPECT_EQ(text.contains(QStringLiteral("colr")), text.contains(first)) << "each file's own messages";
    }
    ASSERT_FALSE(ofFirst.isEmpty());
    ASSERT_FALSE(ofSecond.isEmpty());
    const QString said = form().StatusTextStatusBarLabel->message();
    EXPECT_TRUE(said.startsWith(QStringLiteral("same.css: "))) << said.toStdString();
    // The second file was dropped last, so the status line ends with its report's path.
    EXPECT_TRUE(said.endsWith(QStringLiteral("Messages in ") + ofSecond)) << said.toStdString();
  }
}

TEST_F(DropWindow, TheSelectedToolRewritesTheDroppedFileAndAnOpenCopyIsOfferedForReload)
{
  ui().Flags40 |= kF40DragDropWindow;
  ShowDragDropWindow(form());
  ASSERT_NE(DragDropForm, nullptr);
  prgconfigclass& config = *prg->editorConfig;
  // The tool is on and the validator off. DocChangeAction 1 makes a change to an open document ask
  // before reloading.
  config.Flags40 = (config.Flags40 | kDropUseTool) & ~kDropUseValidator;
  config.DocChangeAction = 1;  // ask
  prg->toolSettings->toolId = 1;  // Quick Lowercase
  prg->toolSettings->flags &= ~1u;
  // Lowercasing this markup keeps the file's size unchanged.
  const QString page = writeFile("upper.html", "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>Text</P></BODY></HTML>\n");
  {
    // Written a while ago, as a user's page is: the tool's rewrite has the same size, so only its
    // newer time tells the change, and the file system's clock may not have moved on yet.
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
  }
  // The page is opened in the editor so the rewrite on disk raises the reload question. Its answer
  // is queued before the drop.
  mainFormHooks().openDocument(page.toStdU16String());
  dialogs().answer(100);  // Reload
  EXPECT_TRUE(RunDroppedFiles(form(), *DragDropForm, {page.toStdU16String()}));
  // The file on disk is lowercased, the queued answer has been used, and the open tab holds the
  // reloaded text.
  EXPECT_EQ(readFile(page), QByteArray("<html><head><title>t</title></head><body><p>Text</p></body></html>\n"));
  EXPECT_EQ(dialogs().pending(), 0u);
  fileinfoclass* open = form().Panes()->tabs().GetCurrentDocument();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(QString::fromStdU16String(open->editDocument->text()).left(6), QStringLiteral("<html>"));
}

TEST_F(DropWindow, ItsHintIsWhereTheMouseIsAndAFolderAloneIsRefused)
{
  ui().Flags40 |= kF40DragDropWindow;
  ShowDragDropWindow(form());
  ASSERT_NE(DragDropForm, nullptr);
  // The hover goes to whatever widget takes the mouse at the window's middle.
  const QPoint middle = DragDropForm->rect().center();
  // childAt returns null when no child covers the point, and then the window itself takes the
  // hover.
  QWidget* hovered = DragDropForm->childAt(middle);
  if (!hovered)
    hovered = DragDropForm;
  EXPECT_EQ(hovered->toolTip(), QStringLiteral("Drag and Drop Window"));
  EXPECT_EQ(hovered->statusTip(), QStringLiteral("Drag and Drop Window"));

  int runs = 0;
  // dropFiles is replaced so runs can be counted without starting the engine.
  DragDropForm->dropFiles = [&runs](const std::vector<std::u16string>&) { ++runs; };
  QMimeData folderOnly;
  folderOnly.setUrls({QUrl::fromLocalFile(path("home"))});
  // As a drag does it: the window takes the entering drag, then the drop comes to it.
  QDragEnterEvent folderEnter(middle, Qt::CopyAction, &folderOnly, Qt::LeftButton, Qt::NoModifier);
  // The drag enters first, then the drop arrives. A folder alone leaves no file to run, so the
  // drop is not accepted and dropFiles is not called.
  QApplication::sendEvent(DragDropForm, &folderEnter);
  QDropEvent folderDrop(QPointF(middle), Qt::CopyAction, &folderOnly, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(DragDropForm, &folderDrop);
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(folderDrop.isAccepted());
  QMimeData page;
  // A real file is dropped the same way: it gives one run and an accepted drop.
  page.setUrls({QUrl::fromLocalFile(writeFile("b.html", "x"))});
  QDragEnterEvent pageEnter(middle, Qt::CopyAction, &page, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(DragDropForm, &pageEnter);
  QDropEvent pageDrop(QPointF(middle), Qt::CopyAction, &page, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(DragDropForm, &pageDrop);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(pageDrop.isAccepted());
}

// The user works in the editor: the drop window is never the active one. Its tip still shows on
// hover, and its hint reaches the main window's status line and goes when the mouse leaves.
TEST_F(DropWindow, HoveredWhileTheEditorIsActiveItsHintReachesTheStatusLine)
{
  ui().Flags40 |= kF40DragDropWindow;
  ShowDragDropWindow(form());
  ASSERT_NE(DragDropForm, nullptr);
  // The window is shown but not active, as when the user works in the editor.
  EXPECT_FALSE(DragDropForm->isActiveWindow());
  // This attribute lets the tooltip show although the window is inactive.
  EXPECT_TRUE(DragDropForm->testAttribute(Qt::WA_AlwaysShowToolTips));
  asked.clear();
  const QPointF middle = QPointF(DragDropForm->rect().center());
  // An enter event at the middle sets the form's HintText and sends the window's hint to the
  // status line.
  QEnterEvent enter(middle, middle, DragDropForm->mapToGlobal(middle));
  QApplication::sendEvent(DragDropForm, &enter);
  EXPECT_EQ(form().HintText.toU16String(), u"Drag and Drop Window");
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().first, u"Drag and Drop Window");
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(DragDropForm, &leave);
  // Leaving clears the hint again.
  EXPECT_EQ(form().HintText.toU16String(), u"");
}

TEST_F(DropWindow, AMenuItemsHintReachesTheStatusLineAsAPlainMessage)
{
  QAction* item = form().action("DragDropOptions");
  ASSERT_NE(item, nullptr);
  // The status tip is set here so the expected message is known.
  item->setStatusTip(QStringLiteral("Choose the tool for dropped files."));
  asked.clear();
  // The tip is sent through the main menu widget. It reaches the form's status line with kind 0
  // and also becomes HintText.
  item->showStatusText(form().EditorMainMenuSPX);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().first, u"Choose the tool for dropped files.");
  EXPECT_EQ(asked.back().second, 0u);
  EXPECT_EQ(form().HintText.toU16String(), u"Choose the tool for dropped files.");
}

} // namespace
