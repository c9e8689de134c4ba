// The main form as the program wires it loads the validator engine: with the engine beside the
// program the form is shown, owns the engine's dialogs and gets its configuration at the second
// idle call, and the documents' result handles are answered and freed by the engine; without it
// the form stays hidden, the user is told why and the first idle call ends the run.
#include "../formworld.h"

#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/wiring/formdocumentservices.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/apphooks.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "validation/engine/enginecalls.h"
#include "validation/engine/engineloader.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

namespace api = vlm::engineapi;

namespace {

using EngineWiring = FormWorld;

bool traced(const TVLMQEForm& form, const char* step)
{
  const auto& trace = form.startupTrace();
  return std::find(trace.begin(), trace.end(), step) != trace.end();
}

TEST_F(EngineWiring, TheRealEngineIsLoadedAndTheFormShown)
{
  wireProgram();
  TVLMQEForm form;
  EXPECT_TRUE(formstate::engineLoaded());
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(dialogs().shown().empty());
  const api::EntryPoints* engine = UsableEngine();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->VLMGetInteger3EZ(api::kGlobalOwnerWindow), static_cast<int32_t>(form.winId()))
      << "the engine's dialogs belong to the main window";
  EXPECT_EQ(formstate::configHandle(), -1);

  form.ApplicationEvents1Idle();
  form.ApplicationEvents1Idle();
  const int configuration = formstate::configHandle();
  EXPECT_GE(configuration, 0) << "made at the second idle call";
  form.ApplicationEvents1Idle();
  EXPECT_EQ(formstate::configHandle(), configuration) << "made once";

  // A result handle as a document keeps it: its counts come from the engine, and freeing it
  // frees it in the engine.
  const int job = EngineGetNewHandle(kEngineNewJobHandle);
  ASSERT_GE(job, 0);
  engine->VLMSetStringW(job, api::kJobTextLine, u"<p><unknownelement></p>");
  engine->VLMSetFlag(job, api::kJobFlags, api::kJobFlagLinesSupplied, 1);
  const int result = EngineRunJob(0, configuration, job, 0);
  EngineFreeHandle(job, 0);
  ASSERT_GE(result, 0);
  FormDocumentServices& services = form.Panes()->services();
  EXPECT_EQ(services.engineInteger(result, api::kResultErrors), engine->VLMGetIntegerEZ(result, api::kResultErrors));
  EXPECT_GT(services.engineInteger(result, api::kResultMessages), 0);
  services.freeResultHandle(result);
  EXPECT_EQ(services.engineInteger(result, api::kResultErrors), api::kErrBadHandle) << "freed";
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(EngineWiring, WithoutTheEngineTheFormStaysHiddenAndTheFirstIdleCallQuits)
{
  wireProgram();
  ASSERT_TRUE(QFile::remove(path("prog") + "/vlmvalidatorliteV120.so"));
  TVLMQEForm form;
  EXPECT_FALSE(formstate::engineLoaded());
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(traced(form, "engine failed"));
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().instruction, u"Can't load DLL. Can't continue.");
  EXPECT_EQ(dialogs().last().title, u"vlmvalidatorliteV120.so");
  EXPECT_EQ(form.Panes()->services().engineInteger(1, api::kResultErrors), -1) << "nothing to ask";

  form.ApplicationEvents1Idle();
  EXPECT_TRUE(traced(form, "quit at first idle"));
  EXPECT_FALSE(traced(form, "finish start-up"));
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(formstate::configHandle(), -1);
}

TEST_F(EngineWiring, EngineReportsGoThroughTheFormAndAddressesThroughTheEngine)
{
  wireProgram();
  {
    TVLMQEForm form;
    form.ApplicationEvents1Idle();
    // A failing engine call while the form is the active window: the report is echoed in red
    // on the status line as well as shown.
    QApplication::setActiveWindow(&form);
    ASSERT_EQ(QApplication::activeWindow(), &form);
    ReportEngineFailure(kEngineReportRunJob);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_FALSE(form.StatusCaption().empty());
    EXPECT_NE(form.StatusCaption().find(dialogs().last().content), std::u16string::npos);
    // An address the engine refuses is not handed to the desktop instead.
    ASSERT_TRUE(appHooks().displayHelpAddress);
    EXPECT_TRUE(appHooks().displayHelpAddress(u"javascript:alert(1)"));
    EXPECT_TRUE(dialogs().opened().empty());
  }
  // Without a usable engine the desktop opens addresses.
  dropRoot();
  EXPECT_FALSE(appHooks().displayHelpAddress(u"https://example.org/"));
}

} // namespace
