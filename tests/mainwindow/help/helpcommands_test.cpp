// Help topics and web pages go through the engine (recorded here), dynamic help's F1 says what
// it does, Getting Started waits for the focus, and the program information lists its lines.
#include "helpworld.h"

#include "mainwindow/dynamichelp/dynamichelp.h"
#include "mainwindow/form/statustextlabel.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/help/editortyping.h"
#include "mainwindow/help/helpcommands.h"

#include "app/core/coredialoghost.h"
#include "app/core/prgclass.h"
#include "app/dialogs/dialoghost.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/dialogseam.h"
#include "app/dialogs/taskdialogdescription.h"
#include "app/dialogs/taskdialogwidget.h"
#include "app/settings/interfaceclass.h"
#include "app/ui/shellopen.h"
#include "engine/vlmengineapi.h"
#include "foundation/text/strconv.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace {

using HelpCommands = HelpWorld;

std::string utf8(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

TEST_F(HelpCommands, TopicsOpenTheShippedPages)
{
  TVLMQEForm& f = makeRecordingForm();
  struct Row {
    const char* command;
    const char* menu;
    const char16_t* page;
  } rows[] = {
    {"HelpContents", "Help1", u"/help/getting_started.htm"},
    {"HelpGettingStarted", "Help1", u"/help/getting_started.htm"},
    {"HelpWithTools", "Tools1", u"/help/tools.htm"},
    {"HelpContentsBtn", nullptr, u"/help/getting_started.htm"},
    {"TidyHelp", nullptr, u"/help/html_tidy_tool.htm"},  // the Pretty Print and Fix drop-down's Help
  };
  for (const Row& row : rows) {
    QAction* item = f.action(row.command);
    ASSERT_NE(item, nullptr) << row.command;
    if (row.menu) {
      EXPECT_TRUE(f.menu(row.menu)->actions().contains(item)) << row.command << " in " << row.menu;
    }
    engine().VLMDisplayHelpW(0, vlm::engineapi::kHelpAddress, u"https://example.com/", 0);
    item->trigger();
    EXPECT_TRUE(lastDisplayed().ends_with(row.page)) << row.command << ": " << utf8(lastDisplayed());
  }
  EXPECT_EQ(f.action("HelpContents")->shortcut(), QKeySequence(QStringLiteral("Ctrl+F1")));
}

TEST_F(HelpCommands, EveryWebPageCommandOpensItsAddress)
{
  TVLMQEForm& f = makeRecordingForm();
  const std::u16string maker = MakerWebSite;
  struct Row {
    const char* command;
    std::u16string address;
  } rows[] = {
    {"HelpLinksHome", maker + u"/"},
    {"HelpLinksForum", maker + u"/VLMForum/"},
    {"HelpLinksW3C", u"https://www.w3.org/"},
    {"HelpLinksSection508", u"https://www.section508.gov/?source=Velmora+Lite"},
    {"HelpLinksWCAG10", u"https://www.w3.org/TR/WAI-WEBCONTENT/"},
    {"HelpLinksWCAG20", u"https://www.w3.org/TR/WCAG20/"},
    {"HelpLinksSpecCSS", u"https://www.w3.org/Style/CSS/"},
    {"HelpLinksSpecCSS1", u"https://www.w3.org/TR/REC-CSS1"},
    {"HelpLinksSpecCSS21", u"https://www.w3.org/TR/CSS21/"},
    {"HelpLinksSpecHTML401", u"https://www.w3.org/TR/html401/"},
    {"HelpLinksSpecHTML5", u"https://www.w3.org/TR/html5/"},
    {"HelpLinksSpecXHTML10", u"https://www.w3.org/TR/xhtml1/"},
    {"HelpLinksSpecXHTML11", u"https://www.w3.org/TR/xhtml11/"},
  };
  for (const Row& row : rows) {
    QAction* item = f.action(row.command);
    ASSERT_NE(item, nullptr) << row.command;
    item->trigger();
    EXPECT_EQ(lastDisplayed(), row.address) << row.command;
  }
  // Every row of the table is a menu item that opens a page of its own on the maker's or a
  // standards body's site.
  std::set<std::u16string> addresses;
  for (const WebPageLink& link : webPageLinks()) {
    QAction* item = f.action(link.command);
    ASSERT_NE(item, nullptr) << link.command;
    item->trigger();
    EXPECT_EQ(lastDisplayed(), link.address) << link.command;
    EXPECT_TRUE(addresses.insert(link.address).second) << link.command;
  }
  EXPECT_EQ(webPageLinks().size(), 18u);
}

TEST_F(HelpCommands, DynamicHelpSaysWhyOrOpensTheKeywordsPage)
{
  TVLMQEForm& f = makeRecordingForm();
  CoreDialogLayerHost host;  // the program's: help pages go through the engine
  DialogLayerHost* previous = installDialogLayerHost(&host);
  int beeps = 0;
  uint32_t clock = 100000;
  f.beep = [&] { ++beeps; };
  f.tickCount = [&] { return clock; };
  f.DynamicHelpKind = -1;
  ShowDynamicHelp(f);
  EXPECT_EQ(f.StatusTextStatusBarLabel->message(),
            QStringLiteral("Move cursor near a recognized tag or CSS property before using dynamic help."));
  EXPECT_EQ(beeps, 1);

  clock += 5000;  // past the red message's protection
  f.DynamicHelpKind = kHelpKindCssProperty;
  f.DynamicHelpKeyword.setString(u"color");
  ShowDynamicHelp(f);
  installDialogLayerHost(previous);
  EXPECT_EQ(f.StatusTextStatusBarLabel->message(), QStringLiteral("Opening dynamic help web page, please wait..."));
  EXPECT_EQ(lastDisplayed(), helpPageAddress(kHelpKindCssProperty, u"color"));
}

TEST_F(HelpCommands, GettingStartedWaitsForTheFocusThenOpensThePage)
{
  TVLMQEForm& f = makeRecordingForm();
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(180000);
  QWidget elsewhere;
  elsewhere.show();
  elsewhere.activateWindow();
  elsewhere.setFocus();
  QApplication::processEvents();
  if (QApplication::focusWidget() && f.isAncestorOf(QApplication::focusWidget()))
    GTEST_SKIP() << "the platform kept the focus in the main window";
  GettingStartedTimerTick(f, timer);
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(timer.interval(), kGettingStartedRetry);
  EXPECT_TRUE(dialogs().shown().empty());

  elsewhere.hide();
  f.activateWindow();
  f.LMDEdit1->setFocus();
  QApplication::processEvents();
  if (!(QApplication::focusWidget() && f.isAncestorOf(QApplication::focusWidget())))
    GTEST_SKIP() << "the platform gives no focus to the main window";
  dialogs().answer(IDYES);
  GettingStartedTimerTick(f, timer);
  EXPECT_FALSE(timer.isActive());
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().title, u"Velmora: View Getting Started Page?");
  EXPECT_EQ(dialogs().last().instruction,
            u"Would you like to view the 'Getting Started' documentation page (recommended)?");
  // Asked by the program itself: never with the keyboard.
  EXPECT_EQ(dialogs().shownWithoutFocus(), std::vector<std::u16string>{u"Velmora: View Getting Started Page?"});
  EXPECT_TRUE(lastDisplayed().ends_with(u"/help/getting_started.htm"));
}

// The real question, as the Qt seam shows it: it holds no window and takes no key. Keys typed
// while it is open reach the page (a Space no longer answers Yes); the page opens only when the
// user clicks Yes.
TEST_F(HelpCommands, GettingStartedQuestionLeavesTheKeysInThePage)
{
  TVLMQEForm& f = makeRecordingForm();
  f.show();
  f.activateWindow();
  f.LMDEdit1->setFocus();
  QApplication::processEvents();
  if (QApplication::focusWidget() != f.LMDEdit1)
    GTEST_SKIP() << "the platform gives no focus to the main window";
  DialogSeam* scripted = installDialogSeam(nullptr);  // the Qt seam shows it for real
  engine().VLMDisplayHelpW(0, vlm::engineapi::kHelpAddress, u"https://example.com/", 0);
  // A question run modally would hold the test here: the first turn of its loop notes it and
  // answers No.
  QPointer<QWidget> modal;
  QTimer::singleShot(0, [&modal] {
    modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QDialog*>(modal.data()))
      dialog->done(IDNO);
  });
  QTimer timer;
  timer.setSingleShot(true);
  GettingStartedTimerTick(f, timer);
  QApplication::processEvents();
  EXPECT_EQ(modal, nullptr) << "the question holds the main window";
  TaskDialogWidget* question = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->windowTitle() == QStringLiteral("Velmora: View Getting Started Page?"))
      question = qobject_cast<TaskDialogWidget*>(window);
  ASSERT_NE(question, nullptr);
  // Not activated where a window manager decides (the offscreen platform activates every window
  // it shows; the real-window scenario getting_started_question_leaves_keys types on).
  EXPECT_TRUE(question->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_FALSE(question->isModal());

  // Keys the window system delivers to the main window (a word, a Space, a Return) go into the page.
  const std::u16string before = f.LMDEdit1->document()->text();
  QTest::keyClick(f.windowHandle(), Qt::Key_W);
  QTest::keyClick(f.windowHandle(), Qt::Key_Space);
  QTest::keyClick(f.windowHandle(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(question->isVisible()) << "a typed key answered the question";
  const std::u16string after = f.LMDEdit1->document()->text();
  EXPECT_NE(after.find(u"w "), std::u16string::npos) << QString::fromStdU16String(after).toStdString();
  EXPECT_GE(after.size(), before.size() + 3) << "the Return is in the page too";
  EXPECT_EQ(lastDisplayed(), u"https://example.com/");

  QPointer<TaskDialogWidget> asked(question);
  question->buttonFor(IDYES)->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(lastDisplayed().ends_with(u"/help/getting_started.htm"));
  EXPECT_TRUE(asked.isNull());
  installDialogSeam(scripted);
}

// A key typed into the editor a moment ago holds the question back like focus elsewhere: its
// Space or Return would answer it. Once the typing has paused, the next tick asks.
TEST_F(HelpCommands, GettingStartedWaitsWhileTheUserTypesInTheEditor)
{
  TVLMQEForm& f = makeRecordingForm();
  int64_t now = 100000;
  new EditorTypingWatch(f, [&now] { return now; });
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(180000);
  f.activateWindow();
  f.LMDEdit1->setFocus();
  QApplication::processEvents();
  if (!(QApplication::focusWidget() && f.isAncestorOf(QApplication::focusWidget())))
    GTEST_SKIP() << "the platform gives no focus to the main window";

  for (EditViewWidget* view : {f.LMDEdit1, f.LMDEdit2}) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(view, &key);
    now += kRecentTypingMs - 1;
    GettingStartedTimerTick(f, timer);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), kGettingStartedRetry);
    EXPECT_TRUE(dialogs().shown().empty());
  }

  now += 1;
  dialogs().answer(IDNO);
  GettingStartedTimerTick(f, timer);
  EXPECT_FALSE(timer.isActive());
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().title, u"Velmora: View Getting Started Page?");
}

// The text without its DATE and TIME values, which are checked on their own.
std::u16string withoutClock(const std::u16string& text, std::u16string& date, std::u16string& time)
{
  std::u16string out;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find(u'\n', start);
    std::u16string line = text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    if (line.starts_with(u"DATE: ")) {
      date = line.substr(6);
      line = u"DATE: ";
    } else if (line.starts_with(u"TIME: ")) {
      time = line.substr(6);
      line = u"TIME: ";
    }
    out += line;
    if (end == std::u16string::npos)
      break;
    out += u'\n';
    start = end + 1;
  }
  return out;
}

TEST_F(HelpCommands, ProgramInfoInRegistryAndPortableMode)
{
  for (const bool portable : {false, true}) {
    SCOPED_TRACE(portable ? "portable" : "registry");
    if (portable) {
      delete form;
      form = nullptr;
      writeFile("../prog/vlmoptions.ini", "");
      makeRoot();
    }
    TVLMQEForm& f = makeRecordingForm();
    prgclass& p = root();
    const std::u16string engineVersion = engine().VLMGetString3W(vlm::engineapi::kGlobalEngineVersionText);
    std::u16string expected = u"PROGRAM NAME: Velmora Lite\nVERSIONSTRING: 12.01\nVERSIONINTERNALSTRING: 12.0110\n"
                              u"DLLVERSIONSTRING: " + engineVersion + u"\nVLMCFGVERSION: ";
    f.action("CopyProgramInfoToClipboard")->trigger();
    const int configuration = p.runState->configHandle;
    ASSERT_GE(configuration, 0) << "made for the configuration's version";
    expected += std::u16string(engine().VLMGetStringW(configuration, vlm::engineapi::kTextConfigVersion));
    expected += u"\nDATE: \nTIME: \nEUREKALOG: NO\nPORTABLE MODE: ";
    expected += portable ? u"true\nPORTABLE INI FILE: " + p.iniFilePath.toU16String() + u"\n" : u"false\n";
    expected += u"TAdvTaskDialog: v" + taskDialogLayerVersion().toStdU16String() + u"\n";
    expected += u"Addict: v" + spellCheckerVersion().toStdU16String() + u"\n";
    expected += u"\n--- ADVANCED ---\nAPP DATA FOLDER: " + p.dataFolder.toU16String() +
                u"\nDOC FOLDER: " + p.runState->documentationFolder.toU16String() +
                u"\nINSTALL FOLDER: " + programFolder() +
                u"\nWINDOWS TEMP FOLDER: " + p.runState->tempFolder.toU16String() +
                u"\nMESSAGEWINDOWNAME: VLM Editor Message Window\n";
    std::u16string date, time;
    const std::u16string copied = QApplication::clipboard()->text().toStdU16String();
    EXPECT_EQ(withoutClock(copied, date, time), expected);
    StrStoreW today;
    formatDate(today, nullptr);
    EXPECT_EQ(date, today.toU16String());
    EXPECT_FALSE(time.empty());
    EXPECT_EQ(dialogs().last().title, u"Velmora: Information Copied");
    // The spell checker's line names the Hunspell library the program runs with.
    const QRegularExpression hunspell(QStringLiteral("^\\d+\\.\\d+(\\.\\d+)? \\(Hunspell\\)$"));
    EXPECT_TRUE(hunspell.match(spellCheckerVersion()).hasMatch()) << spellCheckerVersion().toStdString();
  }
}

} // namespace
