// The engine call wrappers, their failure reports and the engine's options dialog.
#include "validation/engine/enginecalls.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/core/apphooks.h"
#include "app/dialogs/dialogseam.h"
#include "app/dialogs/linkedtext.h"
#include "app/dialogs/taskdialog.h"
#include "app/ui/shellopen.h"
#include "validation/documents/documentservices.h"
#include "validation/engine/engineloader.h"

#include <QApplication>
#include <QWidget>

#include <string>

namespace api = vlm::engineapi;

namespace {

// The answer of every wrapper when the engine is not usable; the engine is then not called.
constexpr int kNotCalled = -1;

// One fixed report: its bit, the dialog text and the caption.
struct ReportText {
  unsigned bit;
  const char16_t* content;
  const char16_t* caption;
};

// The fixed reports after the configuration file's, in the order a later one wins.
constexpr ReportText kReports[] = {
    {kEngineReportGetNewHandle, u"VLMGetNewHandle() or GetNewHandle() failed.", u"Velmora: VLMGetNewHandle() Failed"},
    {kEngineReportSetInteger, u"VLMSetInteger() failed.", u"Velmora: VLMSetInteger() Failed"},
    {kEngineReportRunJob, u"VLMRunJob() failed.", u"Velmora: VLMRunJob() Failed"},
    {kEngineReportFreeHandle, u"VLMFreeHandle() failed.", u"Velmora: VLMFreeHandle() Failed"},
    {kEngineReportSetString, u"VLMSetStringW() failed.", u"Velmora: VLMSetStringW() Failed"},
    {kEngineReportGetFlag, u"VLMGetFlag() failed.", u"Velmora: VLMGetFlag() Failed"},
    {kEngineReportSetFlag, u"VLMSetFlag() failed.", u"Velmora: VLMSetFlag() Failed"},
    {kEngineReportSetText, u"VLMSetTextUtf8() failed.", u"Velmora: VLMSetTextUtf8() Failed"},
};

// The path of the configuration file the run's configuration handle names (created first when
// there is none); empty when the engine cannot be asked.
std::u16string configurationFilePath()
{
  // The engine is asked again after loadDLLConfig, and a configuration handle still below zero
  // gives no path.
  volatileclass* run = prg ? prg->runState : nullptr;
  if (!run || !UsableEngine(run))
    return {};
  if (run->configHandle == -1)
    loadDLLConfig(*run);
  const api::EntryPoints* engine = UsableEngine(run);
  const char16_t* path = engine && run->configHandle >= 0 ? engine->VLMGetStringW(run->configHandle, api::kTextConfigPath)
                                                          : nullptr;
  return path ? std::u16string(path) : std::u16string();
}

// A negative answer shows the report of bit; the answer is passed on unchanged.
int reported(int answer, unsigned bit)
{
  // Only negative answers are reported; zero and positive answers pass silently.
  if (answer < 0)
    ReportEngineFailure(bit);
  return answer;
}

} // namespace

int EngineFreeHandle(int32_t handle, int32_t flags)
{
  // A negative handle answers 0 without calling the engine.
  if (handle < 0)
    return 0;
  const api::EntryPoints* engine = UsableEngine();
  return engine ? reported(engine->VLMFreeHandle(handle, flags), kEngineReportFreeHandle) : kNotCalled;
}

int EngineGetFlag(int32_t handle, int32_t group, uint32_t mask)
{
  const api::EntryPoints* engine = UsableEngine();
  return engine ? reported(engine->VLMGetFlag(handle, group, mask), kEngineReportGetFlag) : kNotCalled;
}

int EngineGetNewHandle(unsigned kindFlags)
{
  const api::EntryPoints* engine = UsableEngine();
  // A request without the job bit answers -1 without calling the engine and without a report.
  if (!engine || !(kindFlags & kEngineNewJobHandle))
    return -1;
  // After the report, any negative answer becomes -1.
  const int handle = reported(engine->VLMGetNewHandle(api::kHandleJob), kEngineReportGetNewHandle);
  return handle < 0 ? -1 : handle;
}

int EngineRunJob(intptr_t window, int32_t configuration, int32_t job, int32_t flags)
{
  const api::EntryPoints* engine = UsableEngine();
  if (!engine)
    return kNotCalled;
  const int answer = engine->VLMRunJob(window, configuration, job, flags);
  // These two answers skip the report, so the caller can show its own.
  if (answer == api::kErrJobInput || answer == api::kErrJobKind)
    return answer;
  return reported(answer, kEngineReportRunJob);
}

int EngineSetInteger(int32_t handle, int32_t code, int32_t value)
{
  const api::EntryPoints* engine = UsableEngine();
  return engine ? reported(engine->VLMSetInteger(handle, code, value), kEngineReportSetInteger) : kNotCalled;
}

int EngineSetString(int32_t handle, int32_t code, const char16_t* text)
{
  const api::EntryPoints* engine = UsableEngine();
  return engine ? reported(engine->VLMSetStringW(handle, code, text), kEngineReportSetString) : kNotCalled;
}

int EngineSetFlag(int32_t handle, int32_t group, uint32_t mask, int32_t value)
{
  const api::EntryPoints* engine = UsableEngine();
  return engine ? reported(engine->VLMSetFlag(handle, group, mask, value), kEngineReportSetFlag) : kNotCalled;
}

void EngineSetCodePage(int32_t job, int32_t codePage)
{
  const api::EntryPoints* engine = UsableEngine();
  // The engine's answer is ignored, and a failure is not reported.
  if (engine && job >= 0)
    engine->VLMSetInteger(job, api::kJobCodePage, codePage < 0 ? -1 : codePage);
}

// The configuration file text is set first. Each fixed entry whose bit is set then overwrites it,
// so only the last one in table order is shown. For example, bits 0x1, 0x10 and 0x40 show the
// VLMSetStringW text. Bits with no entry, such as 0x2, show nothing when alone.
int ReportEngineFailure(unsigned bits)
{
  std::u16string content, caption;
  if (bits & kEngineReportConfigurationFile) {
    content = u"There was an error opening the configuration file \"" + configurationFilePath() +
              u"\". The configuration could not be loaded.\n\nIf Velmora was trying to load the default "
              u"configuration file (for example, at startup) then it may have tried to load an incorrect or "
              u"missing configuration file.\n\nReinstalling this application may restore the configuration file.";
    caption = u"Velmora: Error Opening Configuration File";
  }
  for (const ReportText& report : kReports)
    if (bits & report.bit) {
      content = report.content;
      caption = report.caption;
    }
  if (content.empty())
    return 0;

  // Both ways of showing the report carry the footer with the feedback link.
  ZRTDInfo extras;
  extras.setFooterInfo((u"Please " + taskDialogLink(feedbackFormAddress(), u"contact Corvanel") +
                        u" if you believe that you've found a bug or need assistance.")
                           .c_str(),
                       2);
  QWidget* active = QApplication::activeWindow();
  QWidget* mainForm = appHooks().mainForm ? appHooks().mainForm() : nullptr;
  // When the main form is active, the user messages are used. Otherwise the task dialog is owned
  // by whatever window is active, which may be none.
  if (mainForm && active == mainForm)
    documentServices().showUserMessage(content.c_str(), caption.c_str(), &extras, nullptr, 1);
  else
    ShowTaskDialog(active, content.c_str(), caption.c_str(), 0x10010, u"Function failure.", &extras);
  return 0;
}

bool OpenEngineOptions(QWidget* owner, int32_t page)
{
  // Counted as an open modal dialog for as long as the engine's dialog runs: the main window
  // keeps its commands quiet and does not close meanwhile.
  ModalDialogScope engineDialog;
  // The scope lasts to the end of the function, so early returns also end the modal count.
  volatileclass* run = prg ? prg->runState : nullptr;
  if (!run)
    return false;
  if (run->configHandle == -1)
    loadDLLConfig(*run);
  const api::EntryPoints* engine = UsableEngine(run);
  if (!engine)
    return false;
  // The id of the owner's top-level window is used, and 0 means no owner.
  const intptr_t window = owner ? static_cast<intptr_t>(owner->window()->winId()) : 0;
  // Only the answer 1 counts as accepted; any other answer, including a failure, gives false.
  return engine->VLMOpenValidatorOptions(window, run->configHandle, page) == 1;
}
