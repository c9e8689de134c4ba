// The hand-over between two starts: the message window queues what it receives, a line it
// does not take is not reported as handed over, and the real program hands over and exits 7.
#include "appenv.h"

#include "app/core/apphooks.h"
#include "app/core/commandlinetext.h"
#include "app/core/commandqueue.h"
#include "app/core/volatileclass.h"
#include "app/core/winmain.h"
#include "app/dialogs/dialoghost.h"
#include "app/instance/messagewindow.h"
#include "app/settings/interfaceclass.h"
#include "app/instance/windowfront.h"
#include "platform/qt/instance/instancewindow.h"
#include "support/otherprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QWidget>


namespace {

// Copies the texts of the run's command queue, front first.
std::vector<std::u16string> queueOf(const volatileclass& run)
{
  std::vector<std::u16string> out;
  for (unsigned i = 0; i < run.commandQueue.getCount(); ++i)
    out.push_back(run.commandQueue.getPointer(i)->text.toU16String());
  return out;
}

class HandOverTest : public AppEnvironment {};

TEST(MessageWindowCaption, NameAndIniOverride)
{
  // With both null the default caption is used. The first argument replaces it. The second is
  // appended after a "-".
  EXPECT_EQ(messageWindowCaption(nullptr, nullptr), "VLM Editor Message Window");
  EXPECT_EQ(messageWindowCaption(u"Demo", nullptr), "Demo");
  EXPECT_EQ(messageWindowCaption(nullptr, u"Demo"), "VLM Editor Message Window-Demo");
  EXPECT_EQ(messageWindowCaption(u"A", u"B"), "A-B");
}

TEST_F(HandOverTest, ReceivedLinesAreQueuedAtTheEndWithAbsolutePaths)
{
  volatileclass& run = *makeRoot().runState;
  // A line queued beforehand shows that received lines go after it.
  QueueCommand(&run, u"own.html", 0);
  TVLMEditorMessageWindow window(nullptr);
  // Creating the window registers it in VLMEditorMessageWindow. It must be listening before
  // another process can find it.
  ASSERT_TRUE(window.isListening()) << window.errorText().toStdString();
  EXPECT_EQ(VLMEditorMessageWindow, &window);

  // Sent from another process. The relative first word is prefixed with this process's working
  // folder, and the quoted absolute path stays as written.
  const bool sent = runAsOtherProcess([] {
    return SendToRunningInstance(vlm::FindWindowW(kMessageWindowClass, nullptr), u"a.html \"/x/b c.html\"");
  });
  EXPECT_TRUE(sent);
  const std::u16string cwd = QDir::currentPath().toStdU16String();
  EXPECT_EQ(queueOf(run), (std::vector<std::u16string>{u"own.html", cwd + u"/a.html \"/x/b c.html\""}));

  // An empty line still counts as handed over and is queued as "-BringToFront".
  EXPECT_TRUE(runAsOtherProcess([] { return SendToRunningInstance(vlm::FindWindowW(kMessageWindowClass, nullptr), u""); }));
  EXPECT_EQ(queueOf(run).back(), u"-BringToFront");
  // An empty window reference gives false without sending anything.
  EXPECT_FALSE(SendToRunningInstance(vlm::WindowRef{}, u"a.html"));
}

TEST_F(HandOverTest, EveryCharacterOfANameReachesTheRunningInstance)
{
  volatileclass& run = *makeRoot().runState;
  TVLMEditorMessageWindow window(nullptr);
  ASSERT_TRUE(window.isListening());
  const char* argv[] = {"velmora-lite", "a\"b.html", "/x/\"quoted name\".html"};
  // The names hold quote characters, so this checks that building the line and splitting it give
  // back the same words.
  const std::u16string line = commandLineFromArguments(3, argv);
  ASSERT_TRUE(runAsOtherProcess([&] {
    return SendToRunningInstance(vlm::FindWindowW(kMessageWindowClass, nullptr), line.c_str());
  }));
  ASSERT_EQ(queueOf(run).size(), 1u);
  const std::u16string cwd = QDir::currentPath().toStdU16String();
  // Only the relative name gets the working folder in front.
  EXPECT_EQ(splitCommandLineWords(queueOf(run)[0]),
            (std::vector<std::u16string>{cwd + u"/a\"b.html", u"/x/\"quoted name\".html"}));
}

TEST_F(HandOverTest, AWindowStartedWithAnotherTitleIsNotFound)
{
  prgclass& root = makeRoot();
  // The message window takes its title from messageWindowName. A search by class alone or by "A"
  // finds it, but "B" does not.
  root.runState->messageWindowName = std::make_unique<StrStoreW>(u"A");
  TVLMEditorMessageWindow window(nullptr);
  ASSERT_TRUE(window.isListening());
  EXPECT_TRUE(vlm::FindWindowW(kMessageWindowClass, nullptr));
  EXPECT_TRUE(vlm::FindWindowW(kMessageWindowClass, u"A"));
  EXPECT_FALSE(vlm::FindWindowW(kMessageWindowClass, u"B"));
}

TEST_F(HandOverTest, LineArrivingWhileClosingIsDroppedAndNotReportedAsDone)
{
  volatileclass& run = *makeRoot().runState;
  TVLMEditorMessageWindow window(nullptr);
  // With shuttingDown set, the received line is neither queued nor acknowledged, so the sender
  // gets false.
  run.shuttingDown = 1;
  const bool sent = runAsOtherProcess([] {
    return SendToRunningInstance(vlm::FindWindowW(kMessageWindowClass, nullptr), u"a.html");
  });
  EXPECT_FALSE(sent);
  EXPECT_TRUE(queueOf(run).empty());
}

TEST_F(HandOverTest, WinMainOutcomes)
{
  AppHooks saved = appHooks();
  // Restore puts the saved hooks back when the test leaves scope, even after a failed check
  // inside.
  struct Restore { AppHooks& h; AppHooks s; ~Restore() { h = s; } } restore{appHooks(), saved};
  bool mainWindowRan = false;
  // Stands in for the main window and checks the state WinMain has prepared by the time it would
  // run.
  appHooks().runMainWindow = [&] {
    mainWindowRan = true;
    EXPECT_EQ(queueOf(*prg->runState), std::vector<std::u16string>{u"a.html"});
    EXPECT_EQ(prg->runState->ProgramRuns, 1);
    // The dialog layer sees this run's state: quiet start, the interface words.
    EXPECT_TRUE(dialogLayerHost().quietStart());
    EXPECT_EQ(dialogLayerHost().flags5(), prg->interfaceSettings->Flags5);
    return true;
  };
  // "-x" alone with no other instance: the job, 6, no settings read or written.
  EXPECT_EQ(WinMain(start(), u"-x"), 6);
  EXPECT_FALSE(mainWindowRan);
  EXPECT_FALSE(QFile::exists(path("config") + "/velmora-lite/user.reg"));
  EXPECT_EQ(prg, nullptr);

  // A normal start: settings read, the own line queued, the main window run, exit 0.
  EXPECT_EQ(WinMain(start({u"-quietstart", u"a.html"}), u"-quietstart a.html"), 0);
  EXPECT_TRUE(mainWindowRan);
  EXPECT_TRUE(QFile::exists(path("config") + "/velmora-lite/user.reg"));
  EXPECT_EQ(applicationHelpFile().toU16String(), programFolder() + u"/Documentation/vlmvalidator.chm");
}

TEST_F(HandOverTest, ExceptionDuringStartUpIsShownAndTheProgramWindsDown)
{
  AppHooks saved = appHooks();
  // The main window throws. WinMain shows one box with the exception's text, returns 0 and clears
  // prg.
  appHooks().runMainWindow = []() -> bool { throw Exception(u"2026121201: main form failed"); };
  dialogs().answer(1);
  EXPECT_EQ(WinMain(start(), u""), 0);
  appHooks() = saved;
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_NE(dialogs().last().content.find(u"2026121201: main form failed"), std::u16string::npos);
  EXPECT_EQ(prg, nullptr);
}

TEST_F(HandOverTest, OpenEngineWindowEndsWith10BeforeSettingsAreRead)
{
  struct Case { const char* cls; const char* title; };
  // Each class and title pair stands for a window that must be closed first.
  const Case cases[] = {
    {"TValOptionsForm", "Validator Engine Options - Velmora Lite 12.01"},
    {"TConfigEditorForm", "Velmora Pro Configuration Editor"},
  };
  for (const Case& c : cases) {
    vlm::InstanceWindow engineWindow;
    ASSERT_TRUE(engineWindow.listen(c.cls, c.title));
    dialogs().answer(1);
    // While such a window is open, WinMain returns 10 with a box and creates no settings file.
    EXPECT_EQ(WinMain(start(), u"a.html"), 10) << c.title;
    EXPECT_EQ(dialogs().last().title, u"Velmora: Close Window First");
    EXPECT_FALSE(QFile::exists(path("config") + "/velmora-lite/user.reg"));
  }
  // Another class with the options window's title is not the engine's options window.
  vlm::InstanceWindow other;
  // Same title under another class: the start goes on normally and returns 0.
  ASSERT_TRUE(other.listen("TOtherForm", "Validator Engine Options - Velmora Lite 12.01"));
  AppHooks saved = appHooks();
  appHooks().runMainWindow = [] { return true; };
  EXPECT_EQ(WinMain(start(), u""), 0);
  appHooks() = saved;
}

// Settings that cannot be read are said in the window and never written over: the program runs
// on the defaults. Settings that cannot be written end the start with 1, explained.
TEST_F(HandOverTest, UnreadableSettingsRunOnTheDefaultsAndUnwritableOnesEndWith1)
{
  const QString hive = path("config") + "/velmora-lite/user.reg";
  AppHooks saved = appHooks();
  bool mainWindowRan = false;
  appHooks().runMainWindow = [&] { return mainWindowRan = true; };
  // A folder at the settings file's path makes reading fail.
  QDir().mkpath(hive);  // a folder where the settings file belongs: it cannot be read
  dialogs().answer(1);
  EXPECT_EQ(WinMain(start(), u""), 0);
  EXPECT_TRUE(mainWindowRan);
  ASSERT_FALSE(dialogs().shown().empty());
  // The box is shown first and names the file. The main window still runs on the defaults.
  EXPECT_EQ(dialogs().shown().front().title, u"Error - Cannot Read Settings");
  EXPECT_NE(dialogs().shown().front().content.find(u"user.reg"), std::u16string::npos);
  // The folder is neither replaced nor emptied, and no ".bad" copy is made.
  EXPECT_TRUE(QFileInfo(hive).isDir());
  EXPECT_TRUE(QDir(hive).isEmpty());
  EXPECT_FALSE(QFile::exists(hive + ".bad"));

  QDir(hive).removeRecursively();
  QDir(path("config") + "/velmora-lite").removeRecursively();
  // A plain file where the settings folder belongs keeps that folder from being made.
  QFile blocker(path("config") + "/velmora-lite");  // no folder can be made for the settings
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  mainWindowRan = false;
  dialogs().answer(1);
  // Settings that cannot be written end the start with 1 before the main window runs.
  EXPECT_EQ(WinMain(start(), u""), 1);
  EXPECT_FALSE(mainWindowRan);
  EXPECT_EQ(dialogs().last().title, u"Velmora: Settings Unreadable");
  EXPECT_NE(dialogs().last().content.find(u"user.reg"), std::u16string::npos);
  appHooks() = saved;
}

TEST_F(HandOverTest, BringForwardAndWindowState)
{
  // A null form gives -1. A minimized form is shown and un-minimized.
  EXPECT_EQ(BringMainFormToFront(nullptr, 1), -1);
  QWidget form;
  form.showMinimized();
  EXPECT_EQ(BringMainFormToFront(&form, 1), 0);
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.windowState() & Qt::WindowMinimized);

  // Without a root object the state is left alone.
  EXPECT_EQ(SetMainWindowState(&form, 2), 0);
  EXPECT_FALSE(form.windowState() & Qt::WindowMaximized);
  makeRoot();
  // A null form gives -1 even with a root object present.
  EXPECT_EQ(SetMainWindowState(nullptr, 2), -1);
  // 2 maximizes the form, and 0 takes the maximized state back off.
  EXPECT_EQ(SetMainWindowState(&form, 2), 0);
  EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(SetMainWindowState(&form, 0), 0);
  EXPECT_FALSE(form.windowState() & Qt::WindowMaximized);
  // Any other value is the window state itself: 4 full screen.
  EXPECT_EQ(SetMainWindowState(&form, 4), 0);
  EXPECT_EQ(form.windowState(), Qt::WindowFullScreen);
  EXPECT_EQ(SetMainWindowState(&form, 0), 0);  // restores only a minimized or maximized form
  EXPECT_EQ(form.windowState(), Qt::WindowFullScreen);

  // Changing window flags hides a Qt widget, so isVisible checks that the form is shown again
  // after each change.
  EXPECT_TRUE(SetWindowTopmost(&form, true, true));
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(SetWindowTopmost(&form, false, false));
  EXPECT_FALSE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(form.isVisible());
}

// The built program, twice: the second start hands its file over to the first and exits 7.
class TwoProcessTest : public AppEnvironment {
protected:
  // Each process runs offscreen with leak detection in the home folder. processes_ owns it, so
  // TearDown can stop it.
  QProcess* startProgram(const QStringList& args)
  {
    auto* p = new QProcess;
    processes_.emplace_back(p);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", "detect_leaks=1");
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(path("home"));
    p->start(QString(VLM_BIN_DIR) + "/velmora-lite", args);
    return p;
  }
  void TearDown() override
  {
    // Any process still running is killed, with up to 5 s to finish, before the base fixture tears
    // down.
    for (auto& p : processes_)
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
    processes_.clear();
    AppEnvironment::TearDown();
  }
  std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(TwoProcessTest, SecondStartHandsOverAndExits7)
{
  // The test needs the built program; without it there is nothing to start.
  ASSERT_TRUE(QFile::exists(QString(VLM_BIN_DIR) + "/velmora-lite"));
  QProcess* first = startProgram({});
  ASSERT_TRUE(first->waitForStarted(120000));
  // The first instance is reachable once its message window listens.
  QElapsedTimer clock;
  clock.start();
  // Polls every 50 ms, for up to 120 s, until the first instance's message window can be found.
  while (!vlm::FindWindowW(kMessageWindowClass, nullptr) && clock.elapsed() < 120000)
    QThread::msleep(50);
  ASSERT_TRUE(vlm::FindWindowW(kMessageWindowClass, nullptr)) << first->readAllStandardError().toStdString();

  // The handed-over document exists, so the first instance opens it without a question.
  {
    // The file exists before the hand-over, so the first instance opens it without asking.
    QFile page(path("home") + "/my page.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<p>handed over</p>\n");
  }
  QProcess* second = startProgram({"my page.html"});
  ASSERT_TRUE(second->waitForFinished(120000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  // 7 means the second start handed its line over and exited instead of opening a window.
  EXPECT_EQ(second->exitCode(), 7) << second->readAllStandardError().toStdString();

  // "-Quit" is handed over too, so it exits 7, and the first instance then closes with 0.
  QProcess* quit = startProgram({"-Quit"});
  ASSERT_TRUE(quit->waitForFinished(120000));
  EXPECT_EQ(quit->exitCode(), 7);
  ASSERT_TRUE(first->waitForFinished(120000));
  EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first->exitCode(), 0) << first->readAllStandardError().toStdString();

  // Alone again, "-x" is the command-line job: 6.
  QProcess* job = startProgram({"-x"});
  ASSERT_TRUE(job->waitForFinished(120000));
  EXPECT_EQ(job->exitCode(), 6);
}

} // namespace
