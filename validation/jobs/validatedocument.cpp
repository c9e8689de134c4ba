#include "validation/jobs/validatedocument.h"

#include "foundation/strstorew.h"
#include "foundation/ui/windowcontrol.h"
#include "validation/documents/documentwebsource.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/jobs/fileresults.h"
#include "validation/jobs/validationjob.h"
#include "validation/messages/messageengine.h"

namespace api = vlm::engineapi;

int ValidateDocument(ValidationHost &host, fileinfoclass *document, int mode, unsigned flags)
{
  const bool fileMode = flags & kValidateFileMode;
  const bool quiet = flags & kValidateQuiet;
  if (!fileMode && !document)
    return kNoDocument;
  const api::EntryPoints *engine = MessageEngine();
  if (!engine)
    return kNoJobHandle;

  ValidationRequest request;
  request.mode = mode;
  request.flags = flags;
  request.callFailed = [&host](unsigned reportBit) { host.reportEngineFailure(reportBit); };
  std::u16string name;
  if (fileMode) {
    request.filePath = host.pathToValidate();
    // A style sheet or script on disk is checked as one, as its document would be.
    request.fileType = GetFileTypeOfPath(request.filePath.c_str(), nullptr, 1);
    name = request.filePath;
  } else {
    StrStoreW text;
    name = document->GetName(text, 10).toU16String();
    request.document = document->editDocument;
    request.fileType = document->GetFileType(3);
    request.saveCodePage = document->saveCodePage;
    request.unicodeCodePage = document->HasUnicodeCodePage();
    request.jobName = document->GetName(text, 0x10A).toU16String();
    if (DocumentWebSource *web = document->webSource(); web && web->hasResponse()) {
      request.passWebMetadata = [engine, web](int job) {
        web->passToJob(job, [engine](int32_t handle, int32_t code, const char16_t *text) {
          engine->VLMSetStringW(handle, code, text);
        });
      };
    }
  }
  // Busy cursor for the run, whoever started it (the drop window's Revalidate too).
  WindowControl hourglass(0x1, nullptr);
  hourglass.setScreenCursor(vlm::crHourGlass);
  if (!quiet)
    host.setStatusText((u"Validating " + name + u"...").c_str(), 4);

  int result = -1;
  const int answer =
      RunValidationJob(*engine, [&host] { return host.configuration(); }, host.ownerWindow(), request, result);
  // Every way out replaces "Validating ...": a refused job setting fails the run as well.
  if (answer != kValidated && !quiet)
    host.setStatusText(u"Validation failed.", 2);
  if (answer != kValidated)
    return answer;

  if (fileMode) {
    host.setLastValidatedFile(request.filePath);
    // No document keeps the result: its counts and messages are taken before it is freed, and
    // the status line tells them in place of "Validating ...", not the current document's.
    const FileResults kept = KeepFileResults(*engine, result, request.filePath, host.fileResultsFolder());
    engine->VLMFreeHandle(result, 0);
    if (!quiet)
      host.setStatusText(kept.statusText.c_str(), 4);
    return kValidated;
  }
  if (document->localFile) {
    StrStoreW path;
    host.setLastValidatedFile(document->GetName(path, 0x402).toU16String());
  }
  document->SetResultsHandle(result);
  if (!quiet && !(flags & kValidateNoCounts))
    host.showMessageCounts();
  document->ApplyFileTypeAndScheme();
  return kValidated;
}
