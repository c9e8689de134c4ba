// Loading the engine for the run: each answer of LoadValidatorDLL with its dialog and the queued
// quit, a library that failed never being called again, an exception during the load, and the
// real engine with its configuration handle.
#include "enginetestworld.h"

#include "app/dialogs/dialoghost.h"
#include "app/dialogs/splashform.h"
#include "foundation/exception.h"
#include "foundation/ui/uihost.h"
#include "validation/engine/enginecalls.h"
#include "validation/engine/engineloader.h"
#include "validation/engine/enginelibrary.h"
#include "validation/jobs/validationjob.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/messages/messageengine.h"

#include <QWidget>

namespace api = vlm::engineapi;

namespace {

using EngineLoad = EngineWorld;

const std::u16string kNotFoundContent =
    u"Cannot load validator DLL (this DLL is required). Reinstalling this software using the setup program may "
    u"correct the problem.";
const std::u16string kPointerContent =
    u"Cannot initialize DLL pointers. This is usually caused by an older version of \"vlmvalidatorliteV120.so\" or "
    u"\"vlmvalidator.so\" on your system.\n\nPlease try reinstalling and/or upgrading to the latest version so that "
    u"the DLL is updated.";
const std::u16string kTooOldContent =
    u"The validator DLL version (12.0059) is too old for this version of the integrated editor (12.0110). "
    u"Reinstalling this software using the setup program may correct the problem.";

TEST_F(EngineLoad, EachLibraryGivesItsAnswerDialogAndQuit)
{
  struct Row {
    const char* variant;  // folder under enginestubs; "" an empty folder
    int result;
    int version;  // kept in the run-time state; 0 when never asked
    const std::u16string* content;
    const char16_t* caption;
    const char16_t* instruction;
  } rows[] = {
      {"current", kEngineLoaded, 120110, nullptr, nullptr, nullptr},
      {"second", kEngineLoaded, 120110, nullptr, nullptr, nullptr},
      {"oldest_accepted", kEngineLoaded, 120060, nullptr, nullptr, nullptr},
      {"without_text", kEngineLoaded, 120110, nullptr, nullptr, nullptr},  // the interface's 57 older names
      {"", kEngineNotFound, 0, &kNotFoundContent, u"vlmvalidatorliteV120.so", u"Can't load DLL. Can't continue."},
      {"incomplete", kEngineEntryMissing, 0, &kPointerContent, u"Velmora: DLL Pointer Initialization Error",
       u"Can't initialize DLL pointers."},
      {"old", kEngineTooOld, 120059, &kTooOldContent, u"Velmora: DLL Version Is Too Old", u"Validator DLL is too old."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.variant);
    makeRoot();
    if (*row.variant)
      useStub(row.variant);
    else
      programFolderIs(path("prog"));
    const size_t shownBefore = dialogs().shown().size();
    QWidget owner;

    EXPECT_EQ(LoadValidatorDLL(run(), &owner, 0), row.result);
    EXPECT_EQ(run().engineVersion, row.version);
    if (!row.content) {
      EXPECT_EQ(dialogs().shown().size(), shownBefore);
      EXPECT_FALSE(run().runFlags & kRunQuitAtFirstIdle);
      ASSERT_NE(UsableEngine(), nullptr);
      EXPECT_EQ(MessageEngine(), UsableEngine()) << "the message readers use the accepted library";
      continue;
    }
    ASSERT_EQ(dialogs().shown().size(), shownBefore + 1);
    const TaskDialogSpec& shown = dialogs().last();
    EXPECT_EQ(shown.content, *row.content);
    EXPECT_EQ(shown.title, row.caption);
    EXPECT_EQ(shown.instruction, row.instruction);
    EXPECT_EQ(shown.icon, TaskDialogIcon::error);
    EXPECT_TRUE(quitQueued());
    EXPECT_EQ(UsableEngine(), nullptr);
    EXPECT_EQ(MessageEngine(), nullptr);
  }
}

// After a missing entry point or a too-old version the library stays loaded, but neither the
// wrappers, the configuration nor a repeated identity step call it. The stand-ins answer 0 to
// every call, so an answer of -1 shows that no call was made.
TEST_F(EngineLoad, AFailedLibraryIsNeverCalledAgain)
{
  for (const char* variant : {"incomplete", "old"}) {
    SCOPED_TRACE(variant);
    makeRoot();
    useStub(variant);
    ASSERT_LT(LoadValidatorDLL(run(), nullptr, 0), 0);
    ASSERT_TRUE(run().engineLibrary && run().engineLibrary->isLoaded()) << "kept loaded";
    const size_t shown = dialogs().shown().size();

    EXPECT_EQ(EngineSetInteger(1, api::kJobKind, api::kJobKindValidate), -1);
    EXPECT_EQ(EngineFreeHandle(5, 0), -1);
    EXPECT_EQ(EngineGetNewHandle(kEngineNewJobHandle), -1);
    EXPECT_EQ(EngineRunJob(0, 1, 2, 0), -1);
    EXPECT_EQ(dialogs().shown().size(), shown) << "no report for calls that were never made";
    try {
      loadDLLConfig(run());
      ADD_FAILURE() << "no configuration from a library that failed";
    } catch (const Exception& error) {
      EXPECT_EQ(error.message(), u"volatileclass::loadDLLConfig(): DLL missing or bad");
    }
    EXPECT_EQ(run().configHandle, -1);
  }

  // Repeating the identity step on a library whose binding failed asks it nothing.
  makeRoot();
  useStub("incomplete");
  ASSERT_EQ(LoadValidatorDLL(run(), nullptr, 0), kEngineEntryMissing);
  EXPECT_EQ(LoadValidatorDLL(run(), nullptr, kEngineLoadRepeatIdentity), kEngineEntryMissing);
  EXPECT_EQ(run().engineVersion, 0);
}

// A document reaches the engine whole where it takes it so, else line by line: from an engine
// without VLMSetTextUtf8 silently, from one that refuses the text with a report naming that call.
TEST_F(EngineLoad, ADocumentIsSentWholeOrLineByLine)
{
  constexpr int32_t kStubDocumentWay = 99001, kStubDocumentText = 99002;  // the stand-in's own codes
  constexpr int32_t kWhole = 1, kLineByLine = 2;
  struct Row {
    const char* variant;
    int32_t way;
    const char16_t* report;  // the failure report shown; null none
  } rows[] = {
      {"current", kWhole, nullptr},
      {"without_text", kLineByLine, nullptr},
      {"refusing_text", kLineByLine, u"VLMSetTextUtf8() failed."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.variant);
    makeRoot();
    useStub(row.variant);
    ASSERT_EQ(LoadValidatorDLL(run(), nullptr, 0), kEngineLoaded);
    const api::EntryPoints* engine = UsableEngine();
    ASSERT_NE(engine, nullptr);
    vlm::EditDocument document;
    document.setLines({u"<p>one", u"two</p>"});
    ValidationRequest request;
    request.document = &document;
    request.jobName = u"page.html";
    std::vector<unsigned> reported;
    request.callFailed = [&reported](unsigned bit) {
      reported.push_back(bit);
      ReportEngineFailure(bit);
    };
    const size_t shownBefore = dialogs().shown().size();
    int result = -1;

    EXPECT_EQ(RunValidationJob(*engine, nullptr, 0, request, result), kValidated);
    EXPECT_EQ(engine->VLMGetInteger3EZ(kStubDocumentWay), row.way);
    const std::u16string received = engine->VLMGetString3W(kStubDocumentText);
    EXPECT_EQ(received, row.way == kWhole ? u"<p>one\r\ntwo</p>" : u"<p>one\ntwo</p>\n");
    if (!row.report) {
      EXPECT_TRUE(reported.empty());
      EXPECT_EQ(dialogs().shown().size(), shownBefore);
      continue;
    }
    EXPECT_EQ(reported, std::vector<unsigned>{kEngineReportSetText});
    ASSERT_EQ(dialogs().shown().size(), shownBefore + 1);
    EXPECT_EQ(dialogs().last().content, row.report);
  }
}

TEST_F(EngineLoad, RepeatingTheIdentityStepKeepsTheLibraryAndReloadingForgetsItsConfiguration)
{
  useStub("current");
  ASSERT_EQ(LoadValidatorDLL(run(), nullptr, 0), kEngineLoaded);
  const QString loaded = run().engineLibrary->loadedPath();
  useStub("second");  // a reload would now find the other library
  EXPECT_EQ(LoadValidatorDLL(run(), nullptr, kEngineLoadRepeatIdentity), kEngineLoaded);
  EXPECT_EQ(run().engineLibrary->loadedPath(), loaded);
  EXPECT_GE(loadDLLConfig(run()), 0);
  EXPECT_EQ(LoadValidatorDLL(run(), nullptr, kEngineLoadRepeatIdentity), kEngineLoaded);
  EXPECT_GE(run().configHandle, 0) << "the same library keeps its configuration";

  EXPECT_EQ(LoadValidatorDLL(run(), nullptr, 0), kEngineLoaded);
  EXPECT_TRUE(run().engineLibrary->loadedPath().endsWith(QStringLiteral("/second/vlmvalidator.so")));
  EXPECT_EQ(run().configHandle, -1) << "a reloaded library has made no configuration yet";
}

// Loading with the main form and no splash shows the hourglass until the load is over, its
// dialog included; with a splash the splash tells the user instead.
TEST_F(EngineLoad, TheHourglassIsShownWhileLoadingWithTheMainFormAndNoSplash)
{
  struct Cursor : vlm::ScreenCursorHost {
    int16_t shape = vlm::crDefault;
    int16_t screenCursor() const override { return shape; }
    void setScreenCursor(int16_t cursor) override { shape = cursor; }
  } cursor;
  struct CursorAtDialog : DialogOwners {
    const Cursor* cursor = nullptr;
    std::vector<int16_t> seen;
    TaskDialogAnswer showTaskDialog(const TaskDialogSpec& desc, QWidget* parent,
                                    const std::function<void(bool)>& verifyClicked) override
    {
      seen.push_back(cursor->shape);
      return DialogOwners::showTaskDialog(desc, parent, verifyClicked);
    }
  } dialogsSeen;
  dialogsSeen.cursor = &cursor;
  vlm::setScreenCursorHost(&cursor);
  QWidget form;
  appHooks().mainForm = [&form] { return &form; };
  programFolderIs(path("prog"));

  EXPECT_EQ(LoadValidatorDLL(run(), &form, 0), kEngineNotFound);
  SplashForm = new TSplashForm;
  EXPECT_EQ(LoadValidatorDLL(run(), &form, 0), kEngineNotFound);
  CloseSplashScreen();
  vlm::setScreenCursorHost(nullptr);

  EXPECT_EQ(dialogsSeen.seen, (std::vector<int16_t>{vlm::crHourGlass, vlm::crDefault}));
  EXPECT_EQ(cursor.shape, vlm::crDefault) << "put back when the load is over";
  EXPECT_EQ(dialogsSeen.owners, (std::vector<QWidget*>{&form, &form}));
}

// The status line breaks down while the library loads: the user still learns that the engine is
// missing and the run still ends, so the program never stays alive without a window.
TEST_F(EngineLoad, AnExceptionWhileLoadingIsShownAndQuits)
{
  struct FailingStatusLine : MemoryDialogLayerHost {
    void setStatusText(const std::u16string&, int) override { throw Exception(u"status line gone"); }
  } host;
  QWidget form;
  host.started = true;
  host.form = &form;
  DialogLayerHost* previous = installDialogLayerHost(&host);
  useStub("current");

  const int result = LoadValidatorDLL(run(), &form, 0);
  installDialogLayerHost(previous);

  EXPECT_EQ(result, kEngineLoadFailed);
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().instruction, u"Can't load DLL. Can't continue.");
  EXPECT_NE(dialogs().last().content.find(u"status line gone"), std::u16string::npos);
  EXPECT_TRUE(quitQueued());
  EXPECT_EQ(UsableEngine(), nullptr);
}

TEST_F(EngineLoad, TheRealEngineLoadsAndMakesAConfiguration)
{
  useRealEngine();
  ASSERT_EQ(LoadValidatorDLL(run(), nullptr, 0), kEngineLoaded);
  EXPECT_EQ(run().engineVersion, api::kEngineVersion);
  const api::EntryPoints* engine = UsableEngine();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(std::u16string(engine->VLMGetString3W(api::kGlobalCallerVersion)), u"12.0110");
  EXPECT_EQ(run().configHandle, -1) << "the configuration comes later";

  const int first = loadDLLConfig(run());
  ASSERT_GE(first, 0);
  EXPECT_EQ(run().configHandle, first);
  EXPECT_EQ(std::u16string(engine->VLMGetStringW(first, api::kTextCaller)), u"VLMEditor");
  EXPECT_FALSE(EngineConfigurationVersion().empty());
  EXPECT_EQ(EngineConfigurationVersion(), std::u16string(engine->VLMGetStringW(first, api::kTextConfigVersion)));
  EXPECT_TRUE(dialogs().shown().empty());

  // A second call frees the first handle before making the next one.
  const int second = loadDLLConfig(run());
  ASSERT_GE(second, 0);
  EXPECT_NE(second, first);
  EXPECT_LT(engine->VLMFreeHandle(first, 0), 0) << "the first handle is gone";
  EXPECT_EQ(run().configHandle, second);
}

TEST_F(EngineLoad, AConfigurationWithoutALibraryLoadsItFirst)
{
  useRealEngine();
  ASSERT_FALSE(run().engineLibrary);
  EXPECT_GE(loadDLLConfig(run()), 0);
  EXPECT_NE(UsableEngine(), nullptr);

  makeRoot();
  programFolderIs(path("prog"));
  EXPECT_THROW(loadDLLConfig(run()), Exception);
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().content, kNotFoundContent);
  EXPECT_TRUE(quitQueued());
}

} // namespace
