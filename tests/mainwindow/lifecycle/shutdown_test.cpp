// Shut-down of the wired main form: the save question for a modified document (Save, Don't
// Save, Cancel), settings written only when closing goes on, the open-document list, a quit
// handed over by another start, and closing refused while a dialog is open.
#include "mainwindow/formworld.h"

#include "mainwindow/form/startupdelays.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/lifecycle/lifecyclehooks.h"
#include "mainwindow/lifecycle/postcreateinit.h"
#include "mainwindow/lifecycle/shutdown.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/volatileclass.h"
#include "app/dialogs/dialogseam.h"
#include "app/dialogs/scripteddialogs.h"
#include "app/instance/messagewindow.h"
#include "foundation/settings/zrregistryexw.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/instance/findwindow.h"
#include "support/loopbackhttpserver.h"
#include "support/otherprocess.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/engine/engineloader.h"
#include "mainwindow/web/openfromweb.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr char16_t kInterfaceKey[] = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\Interface";

// Answers of the save question.
constexpr int kSave = 100;
constexpr int kDontSave = 101;
constexpr int kCancel = 2;

class ShutDownTest : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    savedLifecycle_ = lifecycleHooks();
    wireProgram();
  }
  void TearDown() override
  {
    lifecycleHooks() = savedLifecycle_;
    FormWorld::TearDown();
  }

  // A started form as the program has it once the engine is loaded.
  std::unique_ptr<TVLMQEForm> startedForm()
  {
    auto form = std::make_unique<TVLMQEForm>();
    volatileclass& run = *prg->runState;
    if (!run.engineLibrary) {
      EXPECT_EQ(LoadValidatorDLL(run, form.get(), 0), kEngineLoaded);
    }
    form->ApplicationEvents1Idle();
    return form;
  }

  // Opens a file and types into it.
  fileinfoclass* openModified(const QString& file)
  {
    mainFormHooks().openDocument(file.toStdU16String());
    fileinfoclass* document = VLMQEForm->Panes()->tabs().GetCurrentDocument();
    EXPECT_NE(document, nullptr);
    if (document)
      document->editDocument->insertText(0, u"<!-- edit -->");
    return document;
  }

  // The engine's own settings file, written when it saves its settings.
  bool engineSettingsWritten() const { return QFile::exists(path("config") + "/velmora-lite/vlmvalidatorlite.conf"); }

  static unsigned openDocuments() { return prg->runState->documents->getCount(); }

  // What the user's settings hold, read afresh from the store.
  static std::optional<int> storedInterfaceValue(const char16_t* name)
  {
    ZRRegistryExW store(false);
    store.SetRootKey(vlm::HKEY_CURRENT_USER);
    if (!store.OpenKeyReadOnly(kInterfaceKey) || !store.ValueExists(name))
      return std::nullopt;
    int value = 0;
    store.ReadInteger(name, value, 0);
    return value;
  }

private:
  LifecycleHooks savedLifecycle_;
};

struct AnswerCase {
  const char* name;
  int answer;
  int result;           // CanCloseMainForm
  bool fileHasTheEdit;  // on disk afterwards
};

class SaveQuestionAtShutDown : public ShutDownTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SaveQuestionAtShutDown, DecidesWhetherClosingGoesOnAndWhatIsSaved)
{
  const AnswerCase& c = GetParam();
  const QByteArray original = "<p>caf\xe9</p>\r\n";
  const QString file = writeFile("page.html", original);
  auto form = startedForm();
  ASSERT_NE(openModified(file), nullptr);
  auto* help = new QTimer(form.get());
  help->start(600000);
  form->DynamicHelpTimer = help;
  form->resize(777, 555);
  dialogs().answer(c.answer);

  EXPECT_EQ(CanCloseMainForm(), c.result);

  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].title, u"Velmora: Save Changes?");
  EXPECT_TRUE(dialogs().wrongAnswers().empty());
  EXPECT_EQ(readFile(file), c.fileHasTheEdit ? "<!-- edit -->" + original : original);
  if (c.result == 1) {
    // Closing went on: settings written, documents gone, the window disabled.
    EXPECT_EQ(storedInterfaceValue(u"MainFormWidth"), 777);
    EXPECT_EQ(storedInterfaceValue(u"MainFormHeight"), 555);
    EXPECT_TRUE(engineSettingsWritten());
    EXPECT_EQ(openDocuments(), 0u);
    EXPECT_EQ(form->LMDTabControl1->count(), 0);
    EXPECT_EQ(prg->runState->shuttingDown, 1);
    EXPECT_FALSE(form->isEnabled());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Velmora - Exiting..."));
    EXPECT_EQ(form->DynamicHelpTimer, nullptr);
  } else {
    // Refused: nothing written, the document and its edit still there, dynamic help running.
    EXPECT_EQ(storedInterfaceValue(u"MainFormWidth"), std::nullopt);
    EXPECT_FALSE(engineSettingsWritten());
    ASSERT_EQ(openDocuments(), 1u);
    EXPECT_TRUE(prg->runState->documents->getPointer(0)->editDocument->isModified());
    EXPECT_EQ(prg->runState->shuttingDown, 0);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(help->isActive());
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveQuestionAtShutDown,
                         ::testing::Values(AnswerCase{"Save", kSave, 1, true},
                                           AnswerCase{"DontSave", kDontSave, 1, false},
                                           AnswerCase{"Cancel", kCancel, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShutDownTest, TheOpenDocumentListIsSavedWhileTheDocumentsAreStillOpen)
{
  const QString a = writeFile("a.html", "<p>a</p>\n");
  const QString b = writeFile("b.css", "p {}\n");
  std::vector<unsigned> documentsWhenSaved;
  lifecycleHooks().saveOpenFileList = [&](TVLMQEForm&) { documentsWhenSaved.push_back(openDocuments()); };
  auto form = startedForm();
  mainFormHooks().openDocument(a.toStdU16String());
  mainFormHooks().openDocument(b.toStdU16String());
  EXPECT_EQ(CanCloseMainForm(), 1);
  EXPECT_EQ(documentsWhenSaved, std::vector<unsigned>{2u});
  EXPECT_TRUE(dialogs().shown().empty());  // nothing modified, nothing asked
}

// Downloads still running when the program goes end at once, say nothing, open nothing and
// leave no private file behind.
TEST_F(ShutDownTest, RunningDownloadsAreAbortedAndTheirFilesRemoved)
{
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen&) {
    vlmtest::HttpAnswer answer;
    answer.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<p>part";
    answer.keepOpen = true;
    return answer;
  });
  auto form = startedForm();
  QStringList files;
  std::vector<fileinfoextraclass*> running;
  for (const char* name : {"/a.html", "/b.html"}) {
    auto* request = new fileinfoextraclass;
    request->URL.setString(server.url(name).toStdU16String().c_str());
    ASSERT_EQ(StartOpenFromWeb(request, u"VLMOpenFromWeb.txt", kStartWebNoCopy), 0);
    files << QString::fromStdU16String(request->localFile.toU16String());
    running.push_back(request);
  }
  // The requests live until their transfers end.
  ASSERT_TRUE(vlmtest::waitUntil([&] {
    return running[0]->httpClient()->BodyBytes() > 0 && running[1]->httpClient()->BodyBytes() > 0;
  }));
  EXPECT_TRUE(QFile::exists(files[0]));
  const unsigned before = openDocuments();
  EXPECT_EQ(CanCloseMainForm(), 1);
  EXPECT_FALSE(QFile::exists(files[0]));
  EXPECT_FALSE(QFile::exists(files[1]));
  EXPECT_LE(openDocuments(), before);
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ShutDownTest, WithoutTheEngineTheWindowClosesAtOnceAndNothingIsWritten)
{
  bool listSaved = false;
  lifecycleHooks().saveOpenFileList = [&](TVLMQEForm&) { listSaved = true; };
  mainFormHooks().loadValidatorDLL = nullptr;  // as when no library could be found
  TVLMQEForm form;
  ASSERT_EQ(prg->runState->engineLibrary, nullptr);
  EXPECT_EQ(CanCloseMainForm(), 1);
  EXPECT_FALSE(listSaved);
  EXPECT_EQ(storedInterfaceValue(u"MainFormWidth"), std::nullopt);
  EXPECT_FALSE(engineSettingsWritten());
  EXPECT_EQ(prg->runState->shuttingDown, 0);
}

TEST_F(ShutDownTest, AQuitHandedOverByAnotherStartStillAsksBeforeDiscardingEdits)
{
  const QString file = writeFile("kept.html", "<p>kept</p>\r\n");
  auto form = startedForm();
  PostCreateInit(*form);
  fileinfoclass* document = openModified(file);
  ASSERT_NE(document, nullptr);
  bool listSaved = false;
  lifecycleHooks().saveOpenFileList = [&](TVLMQEForm&) { listSaved = true; };
  ASSERT_TRUE(runAsOtherProcess(
      [] { return SendToRunningInstance(vlm::FindWindowW(kMessageWindowClass, nullptr), u"-Quit"); }));

  // The first answer keeps the document: the quit is called off and not asked again.
  dialogs().answer(kCancel);
  form->ApplicationEvents1Idle();  // drains "-Quit" and tries to close
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].title, u"Velmora: Save Changes?");
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(openDocuments(), 1u);
  EXPECT_TRUE(document->editDocument->isModified());
  EXPECT_FALSE(prg->runState->runFlags & kRunQuit);
  form->ApplicationEvents1Idle();
  EXPECT_EQ(dialogs().shown().size(), 1u);

  // A second quit answered with Save closes the window with the edit on disk.
  ASSERT_TRUE(runAsOtherProcess(
      [] { return SendToRunningInstance(vlm::FindWindowW(kMessageWindowClass, nullptr), u"-Quit"); }));
  dialogs().answer(kSave);
  form->ApplicationEvents1Idle();
  EXPECT_EQ(dialogs().shown().size(), 2u);
  EXPECT_EQ(readFile(file), "<!-- edit --><p>kept</p>\r\n");
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(prg->runState->shuttingDown, 1);
  EXPECT_FALSE(listSaved);  // a quit does not replace the last open documents
}

TEST_F(ShutDownTest, ClosingIsRefusedWhileADialogIsOpen)
{
  const QString file = writeFile("open.html", "<p>x</p>\n");
  auto form = startedForm();
  ASSERT_NE(openModified(file), nullptr);
  {
    ModalDialogScope dialogOpen;
    EXPECT_EQ(CanCloseMainForm(), 0);
  }
  EXPECT_TRUE(dialogs().shown().empty());
  EXPECT_EQ(openDocuments(), 1u);
  EXPECT_EQ(prg->runState->shuttingDown, 0);
}

TEST_F(ShutDownTest, ACloseFromInsideTheSaveDialogLeavesTheDocumentAlone)
{
  auto form = startedForm();
  fileinfoclass* blank = form->Panes()->tabs().GetCurrentDocument();  // untitled: Save asks for a name
  ASSERT_NE(blank, nullptr);
  blank->editDocument->insertText(0, u"typed");
  int nested = -1;
  dialogs().answer(kSave);
  dialogs().answerModal([&](QDialog&) {
    nested = CanCloseMainForm();  // the window is closed again while the Save As dialog is open
    return int(QDialog::Rejected);
  });
  EXPECT_EQ(CanCloseMainForm(), 0);  // the save was cancelled
  EXPECT_EQ(nested, 0);
  ASSERT_EQ(openDocuments(), 1u);
  EXPECT_EQ(prg->runState->documents->getPointer(0), blank);
  EXPECT_TRUE(blank->editDocument->isModified());
  EXPECT_EQ(prg->runState->shuttingDown, 0);
}

TEST_F(ShutDownTest, MaximizedWindowStoresItsLastNormalBounds)
{
  auto form = startedForm();
  volatileclass& run = *prg->runState;
  run.savedBoundsValid = 1;
  run.savedLeft = 11, run.savedTop = 22, run.savedWidth = 633, run.savedHeight = 444;
  form->showMaximized();
  ASSERT_TRUE(form->isMaximized());
  EXPECT_EQ(CanCloseMainForm(), 1);
  EXPECT_EQ(storedInterfaceValue(u"MainFormLeft"), 11);
  EXPECT_EQ(storedInterfaceValue(u"MainFormTop"), 22);
  EXPECT_EQ(storedInterfaceValue(u"MainFormWidth"), 633);
  EXPECT_EQ(storedInterfaceValue(u"MainFormHeight"), 444);
  const std::optional<int> flags = storedInterfaceValue(u"Flags40");
  ASSERT_TRUE(flags);
  EXPECT_TRUE(*flags & 0x4000);
}

// A seam whose questions stay open a while: whileOpen runs (with the event loop) before the
// queued answer is given.
class QuestionHeldOpen : public ScriptedDialogs {
public:
  explicit QuestionHeldOpen(std::function<void()> whileOpen) : whileOpen_(std::move(whileOpen)) {}
  TaskDialogAnswer showTaskDialog(const TaskDialogSpec& desc, QWidget* parent,
                                  const std::function<void(bool)>& verifyClicked) override
  {
    whileOpen_();
    return ScriptedDialogs::showTaskDialog(desc, parent, verifyClicked);
  }

private:
  std::function<void()> whileOpen_;
};

struct QuickCheckCase {
  const char* name;
  bool startedBeforeTheClose;  // idle call 10 before the close, else while its question is open
  int answer;
};

class QuickCheckAtShutDown : public ShutDownTest, public ::testing::WithParamInterface<QuickCheckCase> {};

// The quick update check goes a while after idle call 10. A close begun before it went holds it:
// nothing reaches the server while the save question is open. A close called off lets it go
// afterwards; a close that goes on never sends it.
TEST_P(QuickCheckAtShutDown, NoRequestWhileTheSaveQuestionIsOpen)
{
  const QuickCheckCase& c = GetParam();
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen&) {
    return vlmtest::HttpAnswer{200, "OK", {}, "A::Velmora Lite 13 is available"};
  });
  {
    ZRRegistryExW store(false);
    ASSERT_TRUE(store.OpenKey(u"Software\\Corvanel\\Velmora Lite v6\\Editor\\Options", true));
    ASSERT_TRUE(store.WriteString(u"UpdateCheckBaseAddress", server.url(QString()).toStdU16String().c_str(), 0));
    store.CloseKeyAndFlush();
  }
  struct ShortDelay {
    int kept = quickUpdateCheckDelayMs();
    ShortDelay() { quickUpdateCheckDelayMs() = 100; }
    ~ShortDelay() { quickUpdateCheckDelayMs() = kept; }
  } shortDelay;
  const QString file = writeFile("page.html", "<p>text</p>\n");
  auto form = startedForm();
  ASSERT_NE(openModified(file), nullptr);
  auto startIsOver = [&] {
    while (form->idleCallCounter() < 10)
      form->ApplicationEvents1Idle();
  };
  if (c.startedBeforeTheClose) {
    startIsOver();
    ASSERT_TRUE(form->QuickCheckDelay->counting());
  }
  bool countingWhileAsked = true;
  size_t requestsWhileAsked = 0;
  QuestionHeldOpen question([&] {
    if (!c.startedBeforeTheClose)
      startIsOver();
    // Many times the delay: a check not held would have reached the server.
    QElapsedTimer open;
    open.start();
    while (open.elapsed() < 1500)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    countingWhileAsked = form->QuickCheckDelay->counting();
    requestsWhileAsked = server.requests().size();
  });
  question.answer(c.answer);

  const bool calledOff = c.answer == kCancel;
  EXPECT_EQ(CanCloseMainForm(), calledOff ? 0 : 1);
  ASSERT_EQ(question.shown().size(), 1u);
  EXPECT_EQ(question.shown()[0].title, u"Velmora: Save Changes?");
  EXPECT_FALSE(countingWhileAsked);
  EXPECT_EQ(requestsWhileAsked, 0u);
  if (calledOff) {
    EXPECT_TRUE(form->QuickCheckDelay->counting());
    EXPECT_TRUE(vlmtest::waitUntil([&] { return server.requests().size() == 1; }));
  } else {
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 1000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(form->QuickCheckDelay->counting());
    EXPECT_TRUE(server.requests().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Closes, QuickCheckAtShutDown,
                         ::testing::Values(QuickCheckCase{"StartedBeforeCancelled", true, kCancel},
                                           QuickCheckCase{"StartedWhileAskingCancelled", false, kCancel},
                                           QuickCheckCase{"StartedBeforeClosed", true, kDontSave}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
