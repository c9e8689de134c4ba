/*
 * Runs file-mode validations of a file on disk for Revalidate Last Document and for dropped files.
 * FileValidationHost adapts the form and the program's global state to ValidationHost: it passes
 * status text and message counts to the form, loads the engine configuration when needed, reads
 * the file to validate from the run state's toolFile and records the validated path in the tool
 * settings. ValidateFileOnDisk stores the path in the run state before ValidateDocument runs,
 * because the host reads it back from there. RevalidateLastDocument takes its path from that
 * last-validated-file setting.
 */
#include "mainwindow/results/revalidatelast.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/settings/toolsclass.h"
#include "foundation/exception.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "validation/engine/enginecalls.h"
#include "validation/engine/engineloader.h"
#include "validation/jobs/validatedocument.h"
#include "validation/jobs/validationjob.h"

namespace {

// A file-mode validation: the file is the run state's current file path.
class FileValidationHost : public ValidationHost {
public:
  FileValidationHost(TVLMQEForm& form, intptr_t owner) : form_(form), owner_(owner) {}
  void setStatusText(const char16_t* text, unsigned flags) override { form_.SetStatusText(text, flags); }
  // The configuration is loaded only when the handle is negative and a run state exists; an
  // Exception from loadDLLConfig becomes -1, otherwise the handle is returned as it stands after
  // the attempt, which can still be negative.
  int configuration() override
  {
    if (formstate::configHandle() < 0 && prg && prg->runState) {
      try {
        loadDLLConfig(*prg->runState);
      } catch (const Exception&) {
        return -1;
      }
    }
    return formstate::configHandle();
  }
  intptr_t ownerWindow() override { return owner_; }
  void showMessageCounts() override { form_.ShowMessageCounts(0); }
  std::u16string pathToValidate() override
  {
    // Empty without a program or run state, so the validation then gets no path.
    return prg && prg->runState ? prg->runState->toolFile.toU16String() : std::u16string();
  }
  // The message reports of files validated on disk, in the program's data folder.
  std::u16string fileResultsFolder() override
  {
    if (!prg)
      return {};
    // The data folder wins and the user data folder serves only when it is empty; with neither,
    // the answer is empty rather than a relative folder name.
    const StrStoreW& data = prg->dataFolder.isEmpty() ? prg->userDataFolder : prg->dataFolder;
    return data.isEmpty() ? std::u16string() : data.toU16String() + u"/" + kFileResultsFolderName;
  }
  void setLastValidatedFile(const std::u16string& path) override
  {
    if (prg && prg->toolSettings)
      prg->toolSettings->lastValidatedFile.setString(path.c_str());
  }
  void reportEngineFailure(unsigned reportBit) override { ReportEngineFailure(reportBit); }

private:
  TVLMQEForm& form_;
  intptr_t owner_;
};

} // namespace

int ValidateFileOnDisk(TVLMQEForm& form, const std::u16string& path, intptr_t owner)
{
  // This has to happen before ValidateDocument, since pathToValidate reads the path back from
  // toolFile; without a run state the path is not stored and the host hands out an empty one.
  if (prg && prg->runState)
    prg->runState->toolFile.setString(path.c_str());
  FileValidationHost host(form, owner);
  return ValidateDocument(host, nullptr, 0, kValidateFileMode);
}

int RevalidateLastDocument(TVLMQEForm& form)
{
  const std::u16string last =
      prg && prg->toolSettings ? prg->toolSettings->lastValidatedFile.toU16String() : std::u16string();
  // A missing setting and an empty one are treated alike: a notice is shown and nothing is
  // validated.
  if (last.empty()) {
    form.ShowUserMessage(u"There is no previous document to validate. Please validate a document first.",
                         u"Velmora: No Previous Document", nullptr, u"Validate a document first.", 2);
    return 1;
  }
  // ValidateDocument's answer is dropped, so 0 only says that a run was started, not how it went.
  ValidateFileOnDisk(form, last, static_cast<intptr_t>(form.winId()));
  return 0;
}

void RevalidateLastDocument1Click(TVLMQEForm& form)
{
  if (formstate::startupFinished())
    RevalidateLastDocument(form);
}
