/*
 * Builds and runs one validation job through the engine's entry points. RunValidationJob takes a
 * job handle, sets its kind, mode and flags, then either names the file to read (file mode) or
 * sends the document's text, falling back to its lines. It then runs the job with a configuration
 * fetched only at that point. Each refused call goes to request.callFailed. Once the handle
 * exists, every exit frees it, and only a successful run hands a result handle to the caller.
 */
#include "validation/jobs/validationjob.h"

#include "platform/qt/edit/documentbytes.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/engine/enginecalls.h"

namespace api = vlm::engineapi;

// The alternate mode wins over any file type. Otherwise file types 11 and 13 pick their own kinds
// and everything else is validated plainly, so mode 0 with fileType 11 gives kJobKindCss.
int ValidationJobKind(int mode, int fileType)
{
  if (mode == kModeAlternate)
    return api::kJobKindValidateAlt;
  if (fileType == 11)
    return api::kJobKindCss;
  if (fileType == 13)
    return api::kJobKindScript;
  return api::kJobKindValidate;
}

void SendDocumentLines(const api::EntryPoints &engine, const vlm::EditDocument &document, int job)
{
  // Clearing the job's lines first means the per-line sends that follow replace earlier text
  // instead of adding to it.
  engine.VLMSetInteger(job, api::kJobLines, 0);
  document.forEachLine([&](const std::u16string &line) { engine.VLMSetStringW(job, api::kJobTextLine, line.c_str()); });
}

int SendDocumentText(const api::EntryPoints &engine, const vlm::EditDocument &document, int job)
{
  // This is an optional entry point, so it stays null when an older engine lacks it.
  if (!engine.VLMSetTextUtf8)
    return api::kErrUnsupported;
  const std::string_view text = vlm::DocumentUtf8(document);
  // An empty view may carry a null data pointer, so "" is passed with size 0 to keep the engine
  // from receiving null.
  return engine.VLMSetTextUtf8(job, api::kJobTextDocument, text.data() ? text.data() : "",
                               static_cast<intptr_t>(text.size()));
}

int SendDocument(const api::EntryPoints &engine, const vlm::EditDocument &document, int job)
{
  const int answer = SendDocumentText(engine, document, job);
  // Any negative answer, kErrUnsupported included, falls back to sending lines, so the job always
  // gets the document's text.
  if (answer < 0)
    SendDocumentLines(engine, document, job);
  // When the engine has no VLMSetTextUtf8, its kErrUnsupported is turned into kOk, so the caller
  // reports no failure for a call that was never possible.
  return engine.VLMSetTextUtf8 ? answer : api::kOk;
}

void ConfigureValidationJob(const api::EntryPoints &engine, int job, const ValidationRequest &request)
{
  if (job < 0)
    return;
  engine.VLMSetInteger(job, api::kJobCodePage, request.saveCodePage);
  engine.VLMSetFlag(job, api::kJobFlags, api::kJobFlagUnicodeCodePage, request.unicodeCodePage ? 1 : 0);
  if (request.passWebMetadata)
    request.passWebMetadata(job);
}

int RunValidationJob(const api::EntryPoints &engine, const std::function<int()> &configuration, intptr_t window,
                     const ValidationRequest &request, int &result)
{
  result = -1;
  const bool fileMode = request.flags & kValidateFileMode;
  if (!fileMode && !request.document)
    return kNoDocument;
  // An answer of the engine: a refusal is told (with its report bit) and passed on.
  auto checked = [&request](int answer, unsigned reportBit) {
    if (answer < 0 && request.callFailed)
      request.callFailed(reportBit);
    return answer;
  };
  const int job = checked(engine.VLMGetNewHandle(api::kHandleJob), kEngineReportGetNewHandle);
  if (job < 0)
    return kNoJobHandle;
  // After the handle exists, every early return goes through here so the job handle is freed.
  auto fail = [&](int answer) {
    engine.VLMFreeHandle(job, 0);
    return answer;
  };
  if (!fileMode)
    ConfigureValidationJob(engine, job, request);
  auto setInteger = [&](int code, int value) {
    return checked(engine.VLMSetInteger(job, code, value), kEngineReportSetInteger) >= 0;
  };
  auto setFlag = [&](int group, uint32_t mask, int value) {
    return checked(engine.VLMSetFlag(job, group, mask, value), kEngineReportSetFlag) >= 0;
  };
  auto setString = [&](int code, const std::u16string &text) {
    return checked(engine.VLMSetStringW(job, code, text.c_str()), kEngineReportSetString) >= 0;
  };
  if (!setInteger(api::kJobKind, ValidationJobKind(request.mode, request.fileType)))
    return fail(kJobKindRefused);
  // kModeNone (-1) and kModeAlternate (-2) are both negative, so neither sends a mode.
  if (request.mode >= 0 && !setInteger(api::kJobMode, request.mode))
    return fail(kJobKindRefused);

  // Using &= instead of stopping at the first refusal lets every setting be tried and each refusal
  // be reported.
  bool ok = true;
  if (request.flags & kValidateMarkJob)
    ok &= setFlag(api::kJobFlags2, 0x20, 1);
  if (request.flags & kValidateKeepXhtml)
    ok &= setFlag(api::kJobFlags, 0x40000, 0);
  ok &= setFlag(api::kJobFlags, 0x4000, 1);
  ok &= setFlag(api::kJobFlags, 0x8000, 1);
  if (fileMode) {
    ok &= setString(api::kJobTextName, request.filePath);
    ok &= setFlag(api::kJobFlags, api::kJobFlagFileMode, 1);
    ok &= setFlag(api::kJobFlags, 0x800, 1);
    ok &= setFlag(api::kJobFlags, 2, 1);
  } else {
    // A refused text is told, and the lines still go (as to an engine without the call).
    checked(SendDocument(engine, *request.document, job), kEngineReportSetText);
    ok &= setFlag(api::kJobFlags, api::kJobFlagLinesSupplied, 1);
    ok &= setString(api::kJobTextName, request.jobName);
  }
  if (!ok)
    return fail(kJobSettingFailed);

  // configuration() runs only here, after every setting succeeded, so a job that fails earlier
  // never causes a configuration to be made. A null callback sends -1.
  const int answer = engine.VLMRunJob(window, configuration ? configuration() : -1, job, 0);
  if (answer < 0) {
    if (answer != api::kErrJobInput && answer != api::kErrJobKind)
      checked(answer, kEngineReportRunJob);
    return fail(kRunFailed);
  }
  // Only the job handle is freed here; the run's answer is a separate result handle that now
  // belongs to the caller.
  engine.VLMFreeHandle(job, 0);
  result = answer;
  return kValidated;
}
