#include "validation/jobs/validatedocument.h"

#include "foundation/strstorew.h"
#include "foundation/ui/windowcontrol.h"
#include "validation/documents/documentwebsource.h"
#include "validation/documents/fileinfoclass.h"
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
  if (answer == kRunFailed && !quiet)
    host.setStatusText(u"Validation failed.", 2);
  if (answer != kValidated)
    return answer;

  if (fileMode) {
    host.setLastValidatedFile(request.filePath);
    engine->VLMFreeHandle(result, 0);
  } else {
    if (document->localFile) {
      StrStoreW path;
      host.setLastValidatedFile(document->GetName(path, 0x402).toU16String());
    }
    document->SetResultsHandle(result);
  }
  if (!quiet && !(flags & kValidateNoCounts))
    host.showMessageCounts();
  if (document)
    document->ApplyFileTypeAndScheme();
  return kValidated;
}
