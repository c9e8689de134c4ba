#include "validation/jobs/validationjob.h"

#include "platform/qt/edit/editdocument.h"

namespace api = vlm::engineapi;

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
  engine.VLMSetInteger(job, api::kJobLines, 0);
  const int lines = document.lineCount();
  for (int i = 0; i < lines; ++i) {
    const std::u16string line = document.lineText(i);
    engine.VLMSetStringW(job, api::kJobTextLine, line.c_str());
  }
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
  const int job = engine.VLMGetNewHandle(api::kHandleJob);
  if (job < 0)
    return kNoJobHandle;
  auto fail = [&](int answer) {
    engine.VLMFreeHandle(job, 0);
    return answer;
  };
  if (!fileMode)
    ConfigureValidationJob(engine, job, request);
  if (engine.VLMSetInteger(job, api::kJobKind, ValidationJobKind(request.mode, request.fileType)) < 0)
    return fail(kJobKindRefused);
  if (request.mode >= 0 && engine.VLMSetInteger(job, api::kJobMode, request.mode) < 0)
    return fail(kJobKindRefused);

  bool ok = true;
  if (request.flags & kValidateMarkJob)
    ok &= engine.VLMSetFlag(job, api::kJobFlags2, 0x20, 1) >= 0;
  if (request.flags & kValidateKeepXhtml)
    ok &= engine.VLMSetFlag(job, api::kJobFlags, 0x40000, 0) >= 0;
  ok &= engine.VLMSetFlag(job, api::kJobFlags, 0x4000, 1) >= 0;
  ok &= engine.VLMSetFlag(job, api::kJobFlags, 0x8000, 1) >= 0;
  if (fileMode) {
    ok &= engine.VLMSetStringW(job, api::kJobTextName, request.filePath.c_str()) >= 0;
    ok &= engine.VLMSetFlag(job, api::kJobFlags, api::kJobFlagFileMode, 1) >= 0;
    ok &= engine.VLMSetFlag(job, api::kJobFlags, 0x800, 1) >= 0;
    ok &= engine.VLMSetFlag(job, api::kJobFlags, 2, 1) >= 0;
  } else {
    SendDocumentLines(engine, *request.document, job);
    ok &= engine.VLMSetFlag(job, api::kJobFlags, api::kJobFlagLinesSupplied, 1) >= 0;
    ok &= engine.VLMSetStringW(job, api::kJobTextName, request.jobName.c_str()) >= 0;
  }
  if (!ok)
    return fail(kJobSettingFailed);

  const int answer = engine.VLMRunJob(window, configuration ? configuration() : -1, job, 0);
  if (answer < 0)
    return fail(kRunFailed);
  engine.VLMFreeHandle(job, 0);
  result = answer;
  return kValidated;
}
