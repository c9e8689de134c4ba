// Changes on disk and reloading, as the program wires them: the check queued on activation and
// its question, the editor option that decides, a vanished file, Reload and Reload All, and a
// reload that fails.
#include "../formworld.h"

#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/reload/diskchanges.h"
#include "mainwindow/view/viewoptionbits.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/scripteddialogs.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/toolbars/insertertoolbar.h"
#include "validation/documents/fileinfoclass.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QTabBar>

#include <chrono>
#include <thread>

#include <sys/stat.h>

namespace {

// Answers for the scripted dialogs: the three button ids of the reload question, and the cancel
// result.
constexpr int kReload = 100, kDontReload = 101, kReloadAll = 102, kCancel = 2;

class DiskChanges : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    wireProgram();
    form_ = std::make_unique<TVLMQEForm>();
    form_->ApplicationEvents1Idle();
  }
  void TearDown() override
  {
    form_.reset();
    FormWorld::TearDown();
  }

  TVLMQEForm& form() { return *form_; }

  // Opens the file through the main form's hook and takes the current tab's document, which must
  // be the file just opened.
  fileinfoclass* open(const QString& file)
  {
    mainFormHooks().openDocument(file.toStdU16String());
    fileinfoclass* document = form().Panes()->tabs().GetCurrentDocument();
    EXPECT_NE(document, nullptr);
    EXPECT_EQ(document->path.toU16String(), file.toStdU16String());
    return document;
  }

  // Another program writes the file: new bytes and a later time.
  static void changeOnDisk(const QString& file, const QByteArray& bytes)
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    // The time is moved a minute ahead so it differs from the time recorded at open, even when the
    // write falls in the same second.
    out.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
  }

  static std::u16string text(fileinfoclass* document) { return document->editDocument->text(); }

  // The program comes back to the foreground and the queued check runs.
  void activate()
  {
    // The activation only queues the check. ProcessCommandQueue runs it, and that is where any
    // question is asked.
    ApplicationActivateEvent(form());
    form().ProcessCommandQueue();
  }

  std::unique_ptr<TVLMQEForm> form_;
};

TEST_F(DiskChanges, TheEditorOptionDecidesWhatAChangeOnDiskDoes)
{
  // The row names give what each action value does: 1 asks, 2 reloads, 3 ignores. A modified
  // document asks once more before its changes are lost: in ask mode as a second question, in
  // reload mode as the only one.
  const struct {
    const char* what;
    int action;
    bool modified;
    std::vector<int> answers;
    bool reloaded;
    std::vector<std::u16string> instructions;
  } rows[] = {
    {"ask, Reload", 1, false, {kReload}, true, {u"Reload document?"}},
    {"ask, Don't Reload", 1, false, {kDontReload}, false, {u"Reload document?"}},
    {"ask, modified, Reload twice", 1, true, {kReload, kReload}, true, {u"Reload document?", u"Reload document?"}},
    {"ask, modified, keep changes", 1, true, {kReload, kDontReload}, false, {u"Reload document?", u"Reload document?"}},
    {"reload", 2, false, {}, true, {}},
    {"reload, modified, lose changes", 2, true, {kReload}, true, {u"Reload document?"}},
    {"reload, modified, keep changes", 2, true, {kDontReload}, false, {u"Reload document?"}},
    {"ignore", 3, false, {}, false, {}},
    {"ignore, modified", 3, true, {}, false, {}},
  };
  // n gives each row its own file, so one row's tab and change do not reach the next row.
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    prg->editorConfig->DocChangeAction = row.action;
    const QString file = writeFile(("page" + std::to_string(n++) + ".html").c_str(), "<p>old</p>\n");
    fileinfoclass* document = open(file);
    // One inserted character makes the document modified, which adds the question about losing
    // changes.
    if (row.modified)
      document->editDocument->insertText(0, u"x");
    const std::u16string before = text(document);
    changeOnDisk(file, "<p>new text</p>\n");
    const size_t shownBefore = dialogs().shown().size();
    for (int answer : row.answers)
      dialogs().answer(answer);
    activate();
    // pending() of 0 means every scripted answer was used, so no row asks fewer questions than it
    // scripts.
    EXPECT_EQ(dialogs().pending(), 0u);
    std::vector<std::u16string> instructions;
    for (size_t i = shownBefore; i < dialogs().shown().size(); ++i)
      instructions.push_back(dialogs().shown()[i].instruction);
    EXPECT_EQ(instructions, row.instructions);
    EXPECT_EQ(text(document) == before, !row.reloaded);
    if (row.reloaded) {
      // The loaded text holds \r\n for each \n on disk.
      EXPECT_EQ(text(document), u"<p>new text</p>\r\n");
      EXPECT_FALSE(document->editDocument->isModified());
      // rfind(x, 0) == 0 checks that the caption starts with Reloaded "<name>". section('/', -1)
      // takes the part after the last slash.
      EXPECT_EQ(form().StatusCaption().rfind(u"Reloaded \"" + file.section('/', -1).toStdU16String() + u"\"", 0), 0u);
    }
    // The same change is never reported twice.
    const size_t shownAfter = dialogs().shown().size();
    activate();
    EXPECT_EQ(dialogs().shown().size(), shownAfter);
  }
  // No answer named a button the question did not offer.
  EXPECT_TRUE(dialogs().wrongAnswers().empty());
}

TEST_F(DiskChanges, TheQuestionNamesTheDocumentAndOffersReloadAll)
{
  const QString file = writeFile("named.html", "<p>old</p>\n");
  open(file);
  changeOnDisk(file, "<p>changed</p>\n");
  dialogs().answer(kDontReload);
  activate();
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().content, u"Document \"named.html\" has changed on disk. Reload?");
  EXPECT_EQ(dialogs().last().title, u"Velmora: Reload Document?");
  std::vector<std::u16string> buttons;
  for (const TaskDialogButton& b : dialogs().last().buttons)
    buttons.push_back(b.caption);
  EXPECT_EQ(buttons, (std::vector<std::u16string>{u"&Reload", u"Do&n't Reload", u"Reload &All"}))
      << "the queued check offers Reload All, and no Cancel";
  EXPECT_TRUE(dialogs().wrongAnswers().empty());
}

TEST_F(DiskChanges, AVanishedFileIsWarnedAboutAndMarkedModified)
{
  const QString file = writeFile("gone.html", "<p>here</p>\n");
  fileinfoclass* document = open(file);
  // With the file gone, the next check warns. The text is kept, and the document is marked
  // modified.
  ASSERT_TRUE(QFile::remove(file));
  activate();
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().instruction, u"Warning! Document gone.");
  EXPECT_EQ(dialogs().last().content, u"Warning! Document \"gone.html\" appears to no longer exist.\n\nIt may have been deleted, renamed, "
                                          u"moved.\n\nIf this is a document on a networked drive then the network "
                                          u"connection may have failed.");
  EXPECT_TRUE(document->editDocument->isModified()) << "closing it asks to save";
  EXPECT_EQ(text(document), u"<p>here</p>\r\n");
  activate();
  EXPECT_EQ(dialogs().shown().size(), 2u) << "each check warns again";
}

// An activation that follows one or more inactive changes is a return. It counts as a return
// around our own box only when every inactive change since the last activation had the box flag
// set. In the last two rows, a single plain inactive change makes it a return from away.
TEST(ForegroundReturnsTest, EveryComingBackIsAReturnAndOneAroundABoxOfOursIsToldApart)
{
  constexpr auto none = ForegroundReturns::kNoReturn, away = ForegroundReturns::kReturnFromAway,
                 box = ForegroundReturns::kReturnAroundOwnBox;
  const struct {
    const char* what;
    std::vector<std::pair<bool, bool>> changes;  // active, a box of ours open or just closed
    std::vector<ForegroundReturns::Kind> returns;
  } rows[] = {
    {"first activation at start-up", {{true, false}}, {none}},
    {"away and back", {{false, false}, {true, false}}, {none, away}},
    {"back twice counts once", {{false, false}, {true, false}, {true, false}}, {none, away, none}},
    {"a box closing, slow window manager", {{false, true}, {true, false}}, {none, box}},
    {"a box opening", {{false, true}, {true, true}}, {none, box}},
    {"away, then a box's moment while away", {{false, false}, {false, true}, {true, false}}, {none, none, away}},
    {"a box's moment, then away for real", {{false, true}, {false, false}, {true, false}}, {none, none, away}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ForegroundReturns returns;
    std::vector<ForegroundReturns::Kind> got;
    for (const auto& [active, box] : row.changes)
      got.push_back(returns.stateChanged(active, box));
    EXPECT_EQ(got, row.returns);
  }
}

// A seam whose task dialogs do what a real box's event loop and window system do while it is up:
// the box takes the activation, and the command queue is drained.
class BoxesWithTheirOwnLoop : public ScriptedDialogs {
public:
  // The scope marks a box of ours as open while the simulated loop runs. depth_ counts boxes
  // opened inside one another, and deepest keeps the largest count, so a check that shows a box
  // from inside a box makes it 2. The base class then records the box and gives the scripted
  // answer.
  explicit BoxesWithTheirOwnLoop(TVLMQEForm& form) : form_(form) {}
  int deepest = 0;

  TaskDialogAnswer showTaskDialog(const TaskDialogSpec& desc, QWidget* parent,
                                  const std::function<void(bool)>& verifyClicked) override
  {
    ModalDialogScope open;
    deepest = std::max(deepest, ++depth_);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    ApplicationActivateEvent(form_);  // as the main window's own activation once did
    form_.ProcessCommandQueue();
    --depth_;
    return ScriptedDialogs::showTaskDialog(desc, parent, verifyClicked);
  }

private:
  TVLMQEForm& form_;
  int depth_ = 0;
};

// Sleeps in 50 ms steps while modalDialogClosedWithin(1600) holds, so the next activation is not
// taken as one around a box that just closed.
void waitPastBoxMoment()
{
  while (modalDialogClosedWithin(1600))
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST_F(DiskChanges, AGoneFileWarnsOnceForEachReturnToTheProgramAndNeverFromItsOwnBox)
{
  const QString file = writeFile("gone.html", "<p>here</p>\n");
  open(file);
  ASSERT_TRUE(QFile::remove(file));
  BoxesWithTheirOwnLoop boxes(form());
  // Starting outside any box's moment makes the first comeBack a real return.
  waitPastBoxMoment();
  auto comeBack = [&] {
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    form().ProcessCommandQueue();
  };
  // The warning box runs its own activation and queue drain. deepest staying at 1 shows that this
  // nested check showed nothing.
  comeBack();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().instruction, u"Warning! Document gone.");
  EXPECT_EQ(boxes.deepest, 1) << "no second box over the first";
  // The box closed; the window manager left the program without an active window for a moment.
  comeBack();
  // Draining a few more times shows nothing was left queued to warn later.
  for (int i = 0; i < 3; ++i)
    form().ProcessCommandQueue();
  EXPECT_EQ(boxes.shown().size(), 1u) << "dismissing the warning brings no other";
  waitPastBoxMoment();
  comeBack();
  EXPECT_EQ(boxes.shown().size(), 2u) << "a real return warns again";
}

TEST_F(DiskChanges, AChangeMadeRightAfterABoxOfOursClosedIsAskedAboutOnReturn)
{
  const QString file = writeFile("quick.html", "<p>one</p>\n");
  fileinfoclass* document = open(file);
  {
    // A box of ours closes and the user goes straight to another program: the program loses the
    // activation while the box's moment lasts.
    ModalDialogScope box;
    // Going inactive while the scope is alive puts the absence inside a box's moment. The change
    // made afterwards must still be asked about on return.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
  }
  changeOnDisk(file, "<p>two</p>\n");
  dialogs().answer(kReload);
  emit qApp->applicationStateChanged(Qt::ApplicationActive);
  form().ProcessCommandQueue();
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().instruction, u"Reload document?");
  // kReload was scripted, so the document now holds the new text.
  EXPECT_EQ(text(document), u"<p>two</p>\r\n");

  // Deleted in the same moment: warned about once, and again only after a real return.
  {
    ModalDialogScope box;
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
  }
  ASSERT_TRUE(QFile::remove(file));
  emit qApp->applicationStateChanged(Qt::ApplicationActive);
  form().ProcessCommandQueue();
  ASSERT_EQ(dialogs().shown().size(), 2u);
  EXPECT_EQ(dialogs().last().instruction, u"Warning! Document gone.");
  {
    // The warning's own close is simulated the same way. Coming back from it must not warn again.
    ModalDialogScope warningClosing;
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
  }
  emit qApp->applicationStateChanged(Qt::ApplicationActive);
  form().ProcessCommandQueue();
  EXPECT_EQ(dialogs().shown().size(), 2u) << "the warning's own close brings no second one";
}

TEST_F(DiskChanges, ReloadAllChosenInTheQuestionReloadsTheOtherChangedDocuments)
{
  // a and c change on disk and b does not. Answering Reload All to the question about c reloads a
  // as well, leaves b alone, and counts 2.
  const QString a = writeFile("a.html", "a\n"), b = writeFile("b.html", "b\n"), c = writeFile("c.html", "c\n");
  fileinfoclass* da = open(a);
  fileinfoclass* db = open(b);
  fileinfoclass* dc = open(c);
  changeOnDisk(a, "a2\n");
  changeOnDisk(c, "c2\n");
  dialogs().answer(kReloadAll);
  activate();  // c is current
  EXPECT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(text(da), u"a2\r\n");
  EXPECT_EQ(text(db), u"b\r\n");
  EXPECT_EQ(text(dc), u"c2\r\n");
  EXPECT_EQ(form().StatusCaption(), u"2 documents reloaded.");
  EXPECT_EQ(form().Panes()->tabs().GetCurrentDocument(), dc);
}

TEST_F(DiskChanges, ReloadAllOfChangedDocumentsFollowsTheDocumentsNotTheTabPositions)
{
  const QString a = writeFile("a.html", "a\n"), b = writeFile("b.html", "b\n"), c = writeFile("c.html", "c\n");
  fileinfoclass* da = open(a);
  fileinfoclass* db = open(b);
  fileinfoclass* dc = open(c);
  // The blank start document went when the first file opened; the tabs are moved around.
  QTabBar* tabs = form().LMDTabControl1;
  ASSERT_EQ(tabs->count(), 3);
  // moveTab(0, 2) puts a after c, so the tab order becomes b, c, a. The reload follows the
  // documents, not these positions.
  tabs->moveTab(0, 2);
  changeOnDisk(a, "a2\n");
  changeOnDisk(b, "b2\n");
  // b is both changed on disk and edited, so it is the only one that asks before its edit is lost.
  // a reloads without a question, and c is unchanged.
  db->editDocument->insertText(0, u"edit ");
  dialogs().answer(kReload);  // lose the changes of b
  ReloadAllDocuments(form(), nullptr, kReloadAllChangedOnly);
  EXPECT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().content, u"Lose changes and reload \"b.html\"?");
  EXPECT_EQ(text(da), u"a2\r\n");
  EXPECT_EQ(text(db), u"b2\r\n");
  EXPECT_EQ(text(dc), u"c\r\n");
  EXPECT_EQ(form().StatusCaption(), u"2 documents reloaded.");
  EXPECT_EQ(form().Panes()->tabs().GetCurrentDocument(), dc) << "the current document comes back";
}

TEST_F(DiskChanges, ReloadAllValidatesEachReloadedDocumentAndKeepsTheStatusLineOnTheShownOne)
{
  prg->interfaceSettings->Flags2V45 |= kF2RevalidateOnReload;
  const QByteArray page = "<!DOCTYPE html><html><head><title>t</title></head><body><p>x</body></html>\n";
  const QString a = writeFile("a.html", page), c = writeFile("c.html", page);
  fileinfoclass* da = open(a);
  form().action("ToolsValidate")->trigger();
  // Each validation leaves the document with a results handle other than -1.
  ASSERT_NE(da->resultHandle, -1);
  fileinfoclass* dc = open(c);
  form().action("ToolsValidate")->trigger();
  ASSERT_NE(dc->resultHandle, -1);
  // One edit makes c, the shown document, modified. Its CHANGED label must survive a reload of a.
  dc->editDocument->insertText(0, u" ");
  ASSERT_EQ(form().DocModifiedStatusBarLabel->text(), QStringLiteral("CHANGED"));

  // A background document reloads: the status line stays with the shown one, and the reloaded
  // one gets results of its new text.
  changeOnDisk(a, page + "<!-- a2 -->\n");
  ReloadAllDocuments(form(), nullptr, kReloadAllChangedOnly);
  EXPECT_TRUE(text(da).ends_with(u"<!-- a2 -->\r\n"));
  EXPECT_EQ(form().Panes()->tabs().GetCurrentDocument(), dc);
  EXPECT_EQ(form().DocModifiedStatusBarLabel->text(), QStringLiteral("CHANGED"));
  EXPECT_NE(da->resultHandle, -1) << "the reloaded background document is validated again";
  EXPECT_EQ(form().StatusCaption(), u"1 document reloaded.");

  // Both reload: each is validated again, the shown one last.
  changeOnDisk(a, page + "<!-- a3 -->\n");
  changeOnDisk(c, page + "<!-- c2 -->\n");
  // c is now modified and changed on disk, so it asks. kReload drops the edit, and the label reads
  // UNCHANGED afterwards.
  dialogs().answer(kReload);
  ReloadAllDocuments(form(), nullptr, kReloadAllChangedOnly);
  EXPECT_TRUE(text(da).ends_with(u"<!-- a3 -->\r\n"));
  EXPECT_TRUE(text(dc).ends_with(u"<!-- c2 -->\r\n"));
  EXPECT_EQ(form().DocModifiedStatusBarLabel->text(), QStringLiteral("UNCHANGED"));
  EXPECT_NE(dc->resultHandle, -1);
  EXPECT_NE(da->resultHandle, -1);
  EXPECT_EQ(form().Panes()->tabs().GetCurrentDocument(), dc);
}

// A style sheet without messages: F6 says so in the usual box; File > Reload validates it again by
// itself and says the same without taking the keyboard (the user may be typing on meanwhile).
TEST_F(DiskChanges, ARevalidationAfterAReloadSaysNoMessagesWithoutTheKeyboard)
{
  prg->interfaceSettings->Flags2V45 |= kF2RevalidateOnReload;
  const QString file = writeFile("clean.css", "body {\n  color: #333;\n}\n");
  fileinfoclass* document = open(file);
  form().action("ToolsValidate")->trigger();
  ASSERT_NE(document->resultHandle, -1);
  ASSERT_FALSE(dialogs().shown().empty());
  ASSERT_EQ(dialogs().last().title, u"Velmora: No Messages") << "the page is clean";
  EXPECT_TRUE(dialogs().shownWithoutFocus().empty()) << "F6 is the user's command";

  changeOnDisk(file, "body {\n  color: #444;\n}\n");
  // The reload validates again by itself. Its box carries the same title but is shown without
  // focus, so exactly one title is listed there.
  FileReloadClick(form());
  EXPECT_NE(text(document).find(u"#444"), std::u16string::npos);
  EXPECT_EQ(dialogs().last().title, u"Velmora: No Messages");
  EXPECT_EQ(dialogs().shownWithoutFocus(), std::vector<std::u16string>{u"Velmora: No Messages"});
}

TEST_F(DiskChanges, CancellingReloadAllStopsAndSaysSo)
{
  const QString a = writeFile("a.html", "a\n"), b = writeFile("b.html", "b\n"), c = writeFile("c.html", "c\n");
  fileinfoclass* da = open(a);
  fileinfoclass* db = open(b);
  open(c);
  da->editDocument->insertText(0, u"x");
  changeOnDisk(a, "a2\n");
  changeOnDisk(b, "b2\n");
  dialogs().answer(kCancel);
  form().action("FileReloadAll")->trigger();
  EXPECT_EQ(form().StatusCaption(), u"0 documents reloaded. Operation cancelled by user.");
  EXPECT_EQ(text(db), u"b\r\n") << "nothing after the cancel";
  EXPECT_TRUE(dialogs().wrongAnswers().empty()) << "the question offers Cancel";
}

// File > Reload keeps the caret of both panes on its line and column, or the nearest the new text
// has.
TEST_F(DiskChanges, ReloadKeepsBothPanesCaretsOnTheirLines)
{
  // Makes count lines, each one the prefix followed by its number, so the old and new texts differ
  // on every line.
  auto lines = [](int count, const char* line) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
      bytes += QByteArray(line) + QByteArray::number(i) + "\n";
    return bytes;
  };
  const struct {
    const char* name;
    int lines;
    int pane2Line, pane2Column;
  } rows[] = {
      {"SameLines", 60, 50, 2},
      {"ShortenedBelowTheSecondCaret", 42, 42, 0},
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const QString file = writeFile(("long" + std::to_string(n++) + ".html").c_str(), lines(60, "<p>old line "));
    fileinfoclass* document = open(file);
    vlm::EditDocument* doc = document->editDocument;
    // The document is shown in the second pane first so its caret can be set, then in the first
    // pane. Both panes share one EditDocument, as the ASSERT checks.
    form().Panes()->tabs().selectTab(form().LMDTabControl2, document, nullptr, 0);
    ASSERT_EQ(form().LMDEdit2->document(), doc);
    form().LMDEdit2->setCaretOffset(doc->lineStart(50) + 2);
    form().Panes()->tabs().selectTab(form().LMDTabControl1, document, nullptr, 0);
    form().LMDEdit1->setCaretOffset(doc->lineStart(40) + 3);
    changeOnDisk(file, lines(row.lines, "<p>new "));
    FileReloadClick(form());
    ASSERT_EQ(doc->lineText(0), u"<p>new 0");
    EXPECT_EQ(form().LMDEdit1->caretOffset(), doc->lineStart(40) + 3);
    EXPECT_EQ(form().LMDEdit2->caretOffset(), doc->lineStart(row.pane2Line) + row.pane2Column);
  }
}

TEST_F(DiskChanges, AFailedReloadKeepsTheTextAndIsNotCounted)
{
  const QString file = writeFile("fails.html", "<p>kept</p>\n");
  fileinfoclass* document = open(file);
  // Between the check and the reload the file stops being a readable regular file.
  ASSERT_TRUE(QFile::remove(file));
  // A named pipe now exists at the path, so the check does not warn that the file is gone; it asks
  // about reloading, and the reload then fails.
  ASSERT_EQ(::mkfifo(file.toLocal8Bit().constData(), 0600), 0);
  dialogs().answer(kReload);
  int reloadAll = 0;
  EXPECT_EQ(CheckDocumentOnDisk(form(), document, 0, &reloadAll), 2);
  // Two boxes are shown: the reload question, answered kReload, and then the error.
  ASSERT_EQ(dialogs().shown().size(), 2u);
  EXPECT_EQ(dialogs().last().instruction, u"Can't reload document.");
  EXPECT_EQ(dialogs().last().content,
            u"Error reloading \"fails.html\". The document may have been renamed, deleted, or moved.");
  EXPECT_EQ(text(document), u"<p>kept</p>\r\n");
  // The error stays on the status line for its two seconds; then the count shows.
  uint32_t now = 0;
  // Each tickCount call returns 5000 more than the last, so the clock has passed the error's hold
  // by the time the count is shown.
  form().tickCount = [&now] { return now += 5000; };
  // With flags 0, every document is reloaded. The failing one keeps its text and is not counted.
  ReloadAllDocuments(form(), nullptr, 0);
  EXPECT_EQ(form().StatusCaption(), u"0 documents reloaded.");
  EXPECT_EQ(text(document), u"<p>kept</p>\r\n");
}

TEST_F(DiskChanges, ADocumentWithoutFileCannotBeReloaded)
{
  // The blank start document has no local file behind it.
  fileinfoclass* blank = form().Panes()->tabs().GetCurrentDocument();
  ASSERT_NE(blank, nullptr);
  ASSERT_FALSE(blank->localFile);
  EXPECT_EQ(ReloadDocument(form(), blank, kReloadOfferCancel), kReloadNotPossible);
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().content, u"This document cannot be reloaded.");
  EXPECT_EQ(dialogs().last().title, u"Velmora: Can't Reload");
}

TEST_F(DiskChanges, ActivationQueuesOneCheckAndAsksNothingItself)
{
  const QString file = writeFile("queued.html", "<p>old</p>\n");
  open(file);
  changeOnDisk(file, "<p>new</p>\n");
  // Two activations in a row still queue a single check, and neither shows a box itself.
  ApplicationActivateEvent(form());
  ApplicationActivateEvent(form());
  EXPECT_TRUE(dialogs().shown().empty()) << "no question inside the activation";
  EXPECT_EQ(prg->runState->commandQueue.getCount(), 1u);
  dialogs().answer(kDontReload);
  form().ProcessCommandQueue();
  EXPECT_EQ(dialogs().shown().size(), 1u);
}

TEST_F(DiskChanges, ACheckDrainedWhileABoxIsOpenWaitsForIt)
{
  const QString file = writeFile("asked.html", "<p>old</p>\n");
  open(file);
  changeOnDisk(file, "<p>new</p>\n");
  ApplicationActivateEvent(form());
  {
    ModalDialogScope saveQuestion;  // the question to save this document at exit, say
    // The drain runs while the scope is alive, so the check only waits.
    form().ProcessCommandQueue();
    EXPECT_TRUE(dialogs().shown().empty()) << "no second box about the document over the first";
  }
  dialogs().answer(kDontReload);
  // Once the scope has closed, processing events lets the waiting check run, and it asks once.
  QApplication::processEvents();
  ASSERT_EQ(dialogs().shown().size(), 1u) << "asked once the box has closed";
  EXPECT_EQ(dialogs().last().instruction, u"Reload document?");
}

TEST_F(DiskChanges, ActivationBuildsTheInsertersSwitchedOnMeanwhile)
{
  ASSERT_EQ(form().findChild<InserterToolbar*>("CSSInserterMenuSPX"), nullptr);
  prg->interfaceSettings->TextInserterFlags |= 0x2;  // switched on elsewhere (another window's settings)
  // The activation reads the inserter flags again, and builds and shows the CSS toolbar that is
  // now switched on.
  ApplicationActivateEvent(form());
  auto* css = form().findChild<InserterToolbar*>("CSSInserterMenuSPX");
  ASSERT_NE(css, nullptr);
  EXPECT_FALSE(css->isHidden());
}

} // namespace
