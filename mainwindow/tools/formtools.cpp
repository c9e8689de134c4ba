// The Tools menu's processing tools on the main form.
#include "mainwindow/tools/formtools.h"

#include <QAction>
#include <QFileDialog>

#include <memory>

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/dialogseam.h"
#include "mainwindow/files/documentfiles.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "app/settings/toolsclass.h"
#include "app/ui/dialogprep.h"
#include "foundation/exception.h"
#include "foundation/ui/windowcontrol.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/panes/tabinfoclass.h"
#include "platform/qt/edit/editview.h"
#include "mainwindow/spelling/formspelling.h"
#include "mainwindow/wiring/formpanes.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/engine/enginecalls.h"
#include "validation/engine/engineloader.h"
#include "validation/tools/processingjob.h"

namespace {

// Adapts the form to ProcessingHost, the interface that RunProcessingJob calls back into while a
// tool runs.
class FormProcessingHost : public ProcessingHost {
public:
  explicit FormProcessingHost(TVLMQEForm &form) : form_(form) {}
  void setStatusText(const char16_t *text, unsigned flags) override { form_.SetStatusText(text, flags); }
  fileinfoclass *currentDocument() override
  {
    return form_.Panes() ? form_.Panes()->tabs().GetCurrentDocument() : nullptr;
  }
  vlm::EditView *currentEditView() override { return form_.CurrentEditView; }
  int configuration() override
  {
    // The engine configuration is loaded on first need. A failed load is reported as -1 instead of
    // letting the exception reach the job.
    if (formstate::configHandle() < 0 && prg && prg->runState) {
      try {
        loadDLLConfig(*prg->runState);
      } catch (const Exception &) {
        return -1;
      }
    }
    // Still negative when no program or run state allowed a load.
    return formstate::configHandle();
  }
  intptr_t mainWindow() override { return static_cast<intptr_t>(form_.winId()); }
  std::u16string fileToProcess() override
  {
    // Returns an empty path without a program or run state; setLastToolFile likewise ignores the
    // path without tool settings.
    return prg && prg->runState ? prg->runState->toolFile.toU16String() : std::u16string();
  }
  void setLastToolFile(const std::u16string &path) override
  {
    if (prg && prg->toolSettings)
      prg->toolSettings->lastToolFile.setString(path.c_str());
  }
  // The panes switch to the new document object before its file type and scheme are applied, and
  // the old one's replacement is then shown. Without panes nothing changes.
  void switchToNewVersion(fileinfoclass *newVersion, fileinfoclass *old) override
  {
    FormPanes *panes = form_.Panes();
    if (!panes)
      return;
    DocumentTabs &tabs = panes->tabs();
    tabinfoclass::UpdateForFileInfoChange(panes->panes(), newVersion, old, panes->documents(), 13, tabs);
    newVersion->ApplyFileTypeAndScheme();
    tabinfoclass::ShowReplacement(panes->panes(), *old, panes->documents(), tabs);
  }
  void beginBusy() override
  {
    // A second beginBusy replaces the earlier control. Any control still held is released when the
    // host is destroyed at the end of RunFormProcessingJob.
    busy_ = std::make_unique<WindowControl>(0x1, nullptr);
    busy_->setScreenCursor(vlm::crHourGlass);
  }
  void endBusy() override { busy_.reset(); }

private:
  TVLMQEForm &form_;
  std::unique_ptr<WindowControl> busy_;
};

} // namespace

int RunFormProcessingJob(TVLMQEForm &form, int tool, unsigned flags)
{
  // The form's own window serves as the owner by default.
  return RunFormProcessingJob(form, tool, flags, static_cast<intptr_t>(form.winId()));
}

int RunFormProcessingJob(TVLMQEForm &form, int tool, unsigned flags, intptr_t owner)
{
  // The host lives on the stack, so it exists only for the duration of the job.
  FormProcessingHost host(form);
  return RunProcessingJob(host, owner, tool, flags);
}

void ToolsConvertClick(TVLMQEForm &form)
{
  // Does nothing before start-up has finished or without the interface settings and run state.
  if (!formstate::startupFinished() || !prg || !prg->interfaceSettings || !prg->runState)
    return;
  interfaceclass &settings = *prg->interfaceSettings;
  QFileDialog dialog(&form);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile); // one file for this call
  if (prg->editorConfig)
    dialog.setDefaultSuffix(QString::fromStdU16String(prg->editorConfig->DefaultFileExtension.toU16String()));
  const QStringList filters = qtNameFilters(settings.openFilterText.toU16String());
  dialog.setNameFilters(filters);
  // openFilterIndex is one-based: 1 selects the first filter, and 0 or an index past the end keeps
  // the dialog's default.
  if (settings.openFilterIndex >= 1 && settings.openFilterIndex <= filters.size())
    dialog.selectNameFilter(filters[settings.openFilterIndex - 1]);
  dialog.setWindowTitle(QStringLiteral("Select File to Convert"));
  if (prg->toolSettings)
    setDialogInitialDir(&dialog, prg->toolSettings->lastToolFile.getBuffer());
  // Cancelling or choosing nothing leaves toolFile and the filter index unchanged.
  if (dialogSeam().runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  prg->runState->toolFile.setString(dialog.selectedFiles().first().toStdU16String().c_str());
  // indexOf gives -1 for an unknown filter, which is stored as 0, and the range check above
  // ignores 0 on the next call.
  settings.openFilterIndex = static_cast<int32_t>(filters.indexOf(dialog.selectedNameFilter()) + 1);
  // The chosen file reaches the job through fileToProcess, which reads the toolFile set above.
  RunFormProcessingJob(form, 5, kProcessFileMode);
}

void AttachToolCommands(TVLMQEForm &form)
{
  TVLMQEForm *f = &form;
  const struct {
    const char *name;
    int tool;
  } quickTools[] = {{"ToolsLowercase", 1}, {"ToolsUppercase", 2}, {"ToolsStrip", 3}, {"ToolsTemplate", 4},
                    {"ToolsQuote", 11}};
  for (const auto &row : quickTools) {
    // Copying the tool into a local lets each lambda capture its own value.
    const int tool = row.tool;
    form.AttachCommand(row.name, [f, tool] { RunFormProcessingJob(*f, tool, kProcessApply); });
  }
  form.AttachCommand("ToolsConvert", [f] { ToolsConvertClick(*f); });
  form.AttachCommand("ToolsToolsOptions", [f] {
    if (formstate::startupFinished())
      OpenEngineOptions(f, vlm::engineapi::kPageTools);
  });
  // Only this command and the tools options test startupFinished here. The whole-tab and popup
  // checks call ZRSpellCheckInForm at any time.
  form.AttachCommand("ToolsSpellCheck", [f] {
    if (formstate::startupFinished())
      ZRSpellCheckInForm(*f, nullptr, kSpellCheckView);
  });
  form.AttachCommand("ToolsSpellCheckAll", [f] { ZRSpellCheckInForm(*f, nullptr, kSpellCheckAllTabs); });
  form.AttachCommand("EditorPopupSpellCheck",
                     [f] { ZRSpellCheckInForm(*f, nullptr, kSpellCheckView | kSpellCheckSelection); });
  form.AttachCommand("OptionsSpellChecker", [f] { OptionsSpellCheckerClick(*f); });
  form.AttachCommand("OptionsLiveSpell", [f] { OptionsLiveSpellClick(*f); });
  // The checkmark starts from the saved kF3LiveSpelling bit. Without the action or the settings it
  // stays as built.
  if (QAction *item = form.action("OptionsLiveSpell"); item && prg && prg->interfaceSettings)
    item->setChecked(prg->interfaceSettings->Flags3 & kF3LiveSpelling);
}
