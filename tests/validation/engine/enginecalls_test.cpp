// The engine call wrappers against the real engine: which negative answers show which report,
// where the report goes (the main form's user messages or a task dialog of the active window),
// and the engine's options dialog.
#include "enginetestworld.h"

#include "app/dialogs/linkedtext.h"
#include "app/dialogs/zrtdinfo.h"
#include "app/ui/shellopen.h"
#include "validation/documents/documentservices.h"
#include "validation/engine/enginecalls.h"
#include "validation/engine/engineloader.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace api = vlm::engineapi;

namespace {

// Stands for a handle the engine never issued, so each row's call returns api::kErrBadHandle and
// the wrapper reports it.
constexpr int kNoSuchHandle = 987654;

// Every test here starts with the real engine loaded; an ASSERT failing in SetUp skips the test
// body.
class EngineCalls : public EngineWorld {
protected:
  void SetUp() override
  {
    EngineWorld::SetUp();
    useRealEngine();
    ASSERT_EQ(LoadValidatorDLL(run(), nullptr, 0), kEngineLoaded);
  }

  // Dereferences without a null check; this relies on SetUp's load having succeeded.
  const api::EntryPoints& engine() { return *UsableEngine(); }
};

// Activates window (offscreen activation is asynchronous).
void activate(QWidget& window)
{
  window.show();
  window.activateWindow();
  // Polls at most 50 times, processing events for up to 10 ms each, and stops early once the
  // window is active; callers ASSERT afterwards because activation can still time out.
  for (int i = 0; i < 50 && QApplication::activeWindow() != &window; ++i)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST_F(EngineCalls, ANegativeAnswerShowsItsReport)
{
  // This job handle is used by the later, silent part of the test and freed at its end.
  const int job = EngineGetNewHandle(kEngineNewJobHandle);
  ASSERT_GE(job, 0);
  struct Row {
    const char* call;
    std::function<int()> run;
    const char16_t* content;
    const char16_t* caption;
  } rows[] = {
      {"SetFlag", [] { return EngineSetFlag(kNoSuchHandle, api::kFlagLogging, api::kMaskLogging, 1); },
       u"VLMSetFlag() failed.", u"Velmora: VLMSetFlag() Failed"},
      {"GetFlag", [] { return EngineGetFlag(kNoSuchHandle, api::kFlagLogging, api::kMaskLogging); },
       u"VLMGetFlag() failed.", u"Velmora: VLMGetFlag() Failed"},
      {"SetInteger", [] { return EngineSetInteger(kNoSuchHandle, api::kJobKind, 6); }, u"VLMSetInteger() failed.",
       u"Velmora: VLMSetInteger() Failed"},
      {"SetString", [] { return EngineSetString(kNoSuchHandle, api::kJobTextName, u"x"); },
       u"VLMSetStringW() failed.", u"Velmora: VLMSetStringW() Failed"},
      {"FreeHandle", [] { return EngineFreeHandle(kNoSuchHandle, 0); }, u"VLMFreeHandle() failed.",
       u"Velmora: VLMFreeHandle() Failed"},
      {"RunJob", [] { return EngineRunJob(0, kNoSuchHandle, kNoSuchHandle, 0); }, u"VLMRunJob() failed.",
       u"Velmora: VLMRunJob() Failed"},
  };
  // Each row must return the engine's answer unchanged and add exactly one dialog, whose footer
  // links to the feedback form.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.call);
    const size_t before = dialogs().shown().size();
    EXPECT_EQ(row.run(), api::kErrBadHandle) << "the engine's answer comes back unchanged";
    ASSERT_EQ(dialogs().shown().size(), before + 1);
    const TaskDialogSpec& shown = dialogs().last();
    EXPECT_EQ(shown.content, row.content);
    EXPECT_EQ(shown.title, row.caption);
    EXPECT_EQ(shown.instruction, u"Function failure.");
    EXPECT_EQ(shown.icon, TaskDialogIcon::error);
    EXPECT_EQ(plainLinkedText(shown.footer),
              u"Please contact Corvanel if you believe that you've found a bug or need assistance.");
    const auto pieces = splitLinkedText(shown.footer);
    // The footer splits into three pieces, and the middle one carries the link's url.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[1].url, feedbackFormAddress());
    EXPECT_TRUE(shown.linksAllowed);
  }

  // Answers that are not failures, or whose report belongs to the caller, show nothing.
  const size_t before = dialogs().shown().size();
  // Freeing handle -1 answers 0 without a report.
  EXPECT_EQ(EngineFreeHandle(-1, 0), 0);
  // A loaded configuration lets EngineRunJob reach the job's own checks, whose answers
  // kErrJobInput and kErrJobKind are left for the caller to report.
  const int configuration = loadDLLConfig(run());
  EXPECT_EQ(EngineRunJob(0, configuration, job, 0), api::kErrJobInput) << "a job without lines";
  EXPECT_EQ(EngineSetInteger(job, api::kJobKind, 99), 0);
  EXPECT_EQ(EngineRunJob(0, configuration, job, 0), api::kErrJobKind);
  EngineSetCodePage(job, -7);
  EXPECT_EQ(engine().VLMGetIntegerEZ(job, api::kJobCodePage), -1) << "a negative code page asks for detection";
  EngineSetCodePage(job, 1252);
  EXPECT_EQ(engine().VLMGetIntegerEZ(job, api::kJobCodePage), 1252);
  // A code page for handle -1 must not report either; the dialog count is compared once all these
  // calls are done.
  EngineSetCodePage(-1, 1252);
  EXPECT_EQ(EngineFreeHandle(job, 0), 0);
  EXPECT_EQ(dialogs().shown().size(), before);
  EXPECT_EQ(EngineGetNewHandle(0), -1) << "only job handles are made here";
}

TEST_F(EngineCalls, ALaterBitReplacesTheConfigurationFileReport)
{
  // With no configuration yet, the configuration-file report has to make one so it can read the
  // file path.
  ASSERT_EQ(run().configHandle, -1);
  EXPECT_EQ(ReportEngineFailure(kEngineReportConfigurationFile), 0);
  ASSERT_GE(run().configHandle, 0) << "the configuration is made to name its file";
  const std::u16string path(engine().VLMGetStringW(run().configHandle, api::kTextConfigPath));
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().title, u"Velmora: Error Opening Configuration File");
  EXPECT_EQ(dialogs().last().content.rfind(u"There was an error opening the configuration file \"" + path +
                                               u"\". The configuration could not be loaded.\n\n",
                                           0),
            0u);
  EXPECT_NE(dialogs().last().content.find(u"\n\nReinstalling this application may restore the configuration file."),
            std::u16string::npos);

  // With the configuration-file, RunJob and GetNewHandle bits together, the second dialog shows
  // RunJob's text, not the configuration-file report.
  ReportEngineFailure(kEngineReportConfigurationFile | kEngineReportRunJob | kEngineReportGetNewHandle);
  EXPECT_EQ(dialogs().last().content, u"VLMRunJob() failed.");
  // These bits have no report text, so the count stays at the two dialogs shown so far.
  ReportEngineFailure(0x2 | 0x200);
  EXPECT_EQ(dialogs().shown().size(), 2u) << "no report for bits without a text";
}

TEST_F(EngineCalls, TheReportGoesToTheActiveWindow)
{
  // Records the arguments of showUserMessage; instruction starts non-null, so the later nullptr
  // check proves the wrapper passed null.
  struct Messages : DocumentServices {
    std::u16string content, caption, footer;
    const char16_t* instruction = u"unset";
    unsigned flags = 0;
    int showUserMessage(const char16_t* c, const char16_t* t, ZRTDInfo* extras, const char16_t* i, unsigned f) override
    {
      content = c;
      caption = t;
      footer = extras ? extras->footer.toU16String() : u"";
      instruction = i;
      flags = f;
      return 0;
    }
  } messages;
  // The previous services are put back at the end of the test.
  DocumentServices* previous = installDocumentServices(&messages);
  QWidget mainForm, optionsDialog;
  // The wrappers compare the active window with this form to choose between a user message and a
  // task dialog.
  appHooks().mainForm = [&mainForm] { return &mainForm; };
  // Collects the parent window of each task dialog shown while it is alive.
  DialogOwners owners;

  // The main form active: the report is its user message, an error without instruction.
  activate(mainForm);
  ASSERT_EQ(QApplication::activeWindow(), &mainForm);
  EngineSetFlag(kNoSuchHandle, api::kFlagLogging, api::kMaskLogging, 1);
  EXPECT_EQ(messages.content, u"VLMSetFlag() failed.");
  EXPECT_EQ(messages.caption, u"Velmora: VLMSetFlag() Failed");
  EXPECT_EQ(messages.instruction, nullptr);
  EXPECT_EQ(messages.flags, 1u);
  EXPECT_EQ(plainLinkedText(messages.footer),
            u"Please contact Corvanel if you believe that you've found a bug or need assistance.");
  // The main-form path reports through showUserMessage only, so no task dialog is recorded.
  EXPECT_TRUE(dialogs().shown().empty());

  // Another window active: a task dialog owned by it.
  activate(optionsDialog);
  ASSERT_EQ(QApplication::activeWindow(), &optionsDialog);
  EngineSetFlag(kNoSuchHandle, api::kFlagLogging, api::kMaskLogging, 1);
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().instruction, u"Function failure.");
  ASSERT_EQ(owners.owners.size(), 1u);
  EXPECT_EQ(owners.owners[0], &optionsDialog);

  installDocumentServices(previous);
}

TEST_F(EngineCalls, TheOptionsDialogGetsAConfigurationAndCountsAsOpen)
{
  ASSERT_EQ(run().configHandle, -1);
  QWidget owner;
  int openDuring = -1;
  QWidget* parent = nullptr;
  // The zero-delay timer fires inside the dialog's modal loop. It records the open count and the
  // parent, then queues accept or reject so the dialog closes after the lambda returns. Capturing
  // locals by reference works because OpenEngineOptions blocks until then.
  auto closeWhenShown = [&](bool accept) {
    QTimer::singleShot(0, [&, accept] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      openDuring = openModalDialogs();
      parent = dialog->parentWidget();
      QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject", Qt::QueuedConnection);
    });
  };

  closeWhenShown(true);
  // Accepting returns true and makes the missing configuration.
  EXPECT_TRUE(OpenEngineOptions(&owner, api::kPageGeneral));
  EXPECT_GE(run().configHandle, 0);
  EXPECT_EQ(openDuring, 1);
  EXPECT_EQ(parent, &owner);
  // The dialog no longer counts as open once it has closed.
  EXPECT_EQ(openModalDialogs(), 0);

  const int configuration = run().configHandle;
  closeWhenShown(false);
  // Rejecting returns false, and a null owner is allowed; the configuration made by the first call
  // is kept.
  EXPECT_FALSE(OpenEngineOptions(nullptr, api::kPageProxy));
  EXPECT_EQ(run().configHandle, configuration) << "an existing configuration is used";
}

} // namespace
