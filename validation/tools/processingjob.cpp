// Processing tools run through the engine.
#include "validation/tools/processingjob.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "foundation/strstorew.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/documentwebsource.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/jobs/validationjob.h"
#include "validation/messages/messageengine.h"

namespace api = vlm::engineapi;

namespace {

// Every character that std::to_string produces (digits and '-') is ASCII, so widening each char
// gives the same text in UTF-16: -12 becomes u"-12".
std::u16string numberText(int n)
{
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// Only these tools get the caret and top line back after their output replaces the text.
bool keepsCaret(int tool) { return tool == 1 || tool == 2 || tool == 4 || tool == 11; }

// The guard begins busy mode when it is built and ends it on every return after that, including
// the error returns through finish.
struct BusyGuard {
  explicit BusyGuard(ProcessingHost &h) : host(h) { host.beginBusy(); }
  ~BusyGuard() { host.endBusy(); }
  ProcessingHost &host;
};

} // namespace

void LoadDocumentFromResult(const api::EntryPoints &engine, vlm::EditDocument &document, int result)
{
  // The document is cleared before the count is checked, so a negative count leaves it empty. A
  // null line stops the read but keeps the lines read before it.
  document.clear();
  const int n = engine.VLMGetIntegerEZ(result, api::kResultOutputLines);
  if (n < 0)
    return;
  std::vector<std::u16string> lines;
  lines.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const char16_t *line = engine.VLMGetString2W(result, api::kTextOutputLine, i);
    if (!line)
      break;
    lines.emplace_back(line);
  }
  {
    // The compound edit closes at the end of this block, before clearUndo, so the history of the
    // replacement is dropped as well.
    vlm::CompoundEdit edit(document);
    document.setLines(lines);
  }
  document.clearUndo();
}

int RunProcessingJob(ProcessingHost &host, intptr_t owner, int tool, unsigned flags)
{
  const api::EntryPoints *engine = MessageEngine();
  const bool silent = flags & kProcessSilent;
  const bool fileMode = flags & kProcessFileMode;
  // The tool name is empty when there is no engine or no name; it is used in the status texts and
  // as the label of the previous version.
  const char16_t *nameText = engine ? engine->VLMGetString6W(api::kToolNames, tool) : nullptr;
  const std::u16string toolName = nameText ? nameText : u"";
  // The status text is set before the checks, so it is shown even when the run ends at once.
  if (!silent)
    host.setStatusText(u"Processing...", 4);
  fileinfoclass *document = host.currentDocument();
  // A missing document is checked before a missing engine, so without either, document mode
  // answers kProcessNoDocument.
  if (!document && !fileMode)
    return kProcessNoDocument;
  if (!engine)
    return kProcessNoJobHandle;
  // Busy mode starts only after the early returns, so those returns never call beginBusy or
  // endBusy.
  BusyGuard busy(host);

  const int job = engine->VLMGetNewHandle(api::kHandleJob);
  if (job < 0)
    return kProcessNoJobHandle;
  // Every answer from here on frees the job (and the result once there is one).
  int result = -1;
  // result is captured by reference, so finish frees whatever result holds at the moment it is
  // called; -1 means there is no result handle yet.
  auto finish = [&](int answer) {
    if (result >= 0)
      engine->VLMFreeHandle(result, 0);
    engine->VLMFreeHandle(job, 0);
    return answer;
  };
  if (engine->VLMSetInteger(job, api::kJobKind, tool) < 0)
    return finish(kProcessToolRefused);

  // In document mode the job gets the document's code-page settings, its web content type when a
  // response exists, and its lines. The flag marks the lines as already supplied. A local file
  // passes its name, and any other document its address when it has one.
  if (!fileMode) {
    ValidationRequest request;
    request.saveCodePage = document->saveCodePage;
    request.unicodeCodePage = document->HasUnicodeCodePage();
    if (DocumentWebSource *web = document->webSource(); web && web->hasResponse()) {
      const std::u16string contentType = web->contentType();
      // The lambda keeps its own copy of the content type, so the copy outlives this block; an
      // empty type sets nothing.
      request.passWebMetadata = [engine, contentType](int j) {
        if (!contentType.empty())
          engine->VLMSetStringW(j, api::kJobTextContentType, contentType.c_str());
      };
    }
    ConfigureValidationJob(*engine, job, request);
    SendDocumentLines(*engine, *document->editDocument, job);
    engine->VLMSetFlag(job, api::kJobFlags, api::kJobFlagLinesSupplied, 1);
    StrStoreW name;
    if (document->localFile)
      engine->VLMSetStringW(job, api::kJobTextName, document->GetName(name, 0x402).toU16String().c_str());
    else if (const char16_t *address = document->GetString(0x10))
      engine->VLMSetStringW(job, api::kJobTextAddress, std::u16string(address).c_str());
  } else {
    const std::u16string path = host.fileToProcess();
    // In file mode the host's path becomes the job's name. If any of these settings is refused,
    // the job is freed and the answer is kProcessJobSettingFailed.
    if (engine->VLMSetStringW(job, api::kJobTextName, path.c_str()) < 0 ||
        engine->VLMSetFlag(job, api::kJobFlags, api::kJobFlagFileMode, 1) < 0 ||
        engine->VLMSetFlag(job, api::kJobFlags, 0x800, 1) < 0 || engine->VLMSetFlag(job, api::kJobFlags, 2, 1) < 0)
      return finish(kProcessJobSettingFailed);
  }

  // An owner of 0 means the host's main window owns the run.
  const intptr_t window = owner ? owner : host.mainWindow();
  const int configuration = host.configuration();
  result = engine->VLMRunJob(window, configuration, job, 0);
  if (result < 0) {
    // Any negative answer is stored as -1, so finish doesn't free it as a handle.
    result = -1;
    if (!silent)
      host.setStatusText(u"Processing not done.", 2);
    return finish(kProcessRunFailed);
  }
  // Only tool 5 in file mode records its file with the host.
  if (fileMode && tool == 5)
    host.setLastToolFile(host.fileToProcess());

  bool applied = false;
  // Output is applied only when the caller asks, a document exists and both output flags are
  // clear. Flag 16 is the one read below as "unchanged".
  if ((flags & kProcessApply) && document && engine->VLMGetFlag(result, api::kResultFlagsOutput, 1) == 0 &&
      engine->VLMGetFlag(result, api::kResultFlagsOutput, 16) == 0) {
    // The nothrow new turns an allocation failure into kProcessNoMemory instead of an exception.
    // The unique_ptr holds the version until the host takes it.
    std::unique_ptr<fileinfoclass> created(new (std::nothrow) fileinfoclass(nullptr));
    if (!created)
      return finish(kProcessNoMemory);
    fileinfoclass *newVersion = created.get();
    vlm::EditView *view = keepsCaret(tool) ? host.currentEditView() : nullptr;
    // A view that shows another document's text is dropped, so no position is carried over from
    // it.
    if (view && view->document() != document->editDocument)
      view = nullptr;
    // The caret is saved as a line and a column because the old offsets don't carry over to the
    // new text.
    int topLine = 0, caretLine = 0, caretColumn = 0;
    if (view) {
      topLine = view->topLine();
      const int caret = view->caretOffset();
      caretLine = document->editDocument->lineFromOffset(caret);
      caretColumn = caret - document->editDocument->lineStart(caretLine);
      // Drawing stays off from here until the position has been restored in the new version.
      view->setUpdatesEnabled(false);
    }
    newVersion->CopyStateFrom(document, kCopyStateBase | kCopyStateNoResults | kCopyStateNoList);
    newVersion->LoadFromResult(result, kLoadResultModified);
    newVersion->SetPreviousVersion(document, toolName.c_str());
    newVersion->editDocument->setModified(true);
    created.release(); // the panes and the open-document list own it now
    host.switchToNewVersion(newVersion, document);
    if (view) {
      const vlm::EditDocument &text = *newVersion->editDocument;
      const int line = std::min(caretLine, std::max(0, text.lineCount() - 1));
      view->setCaretOffset(text.lineStart(line) + std::min(caretColumn, std::max(0, text.lineLength(line))));
      view->setTopLine(topLine);
      view->setUpdatesEnabled(true);
    }
    // From here on, document is the new version, so the results cleared below are its own.
    document = newVersion;
    applied = true;
  }

  int answer = kProcessed;
  // The unchanged flag is read whether or not the output was applied; it only chooses the status
  // text.
  const bool unchanged = engine->VLMGetFlag(result, api::kResultFlagsOutput, 16) != 0;
  // An engine error takes precedence; results are cleared only when output was applied and it
  // changed something.
  if (engine->VLMGetFlag(result, api::kResultFlagsError, 2) != 0)
    answer = kProcessEngineError;
  else if (applied && !unchanged)
    document->ClearResults(kClearResults | kClearRefresh);
  if (!silent) {
    if (answer == kProcessEngineError) {
      host.setStatusText((toolName + u" processing encountered an error.").c_str(), 2);
    } else if (unchanged) {
      host.setStatusText((toolName + u" did not change anything.").c_str(), 4);
    } else if (tool == 11) {
      // Tool 11 reports its count, for example "1 attribute value quoted or changed." or "3
      // attribute values quoted or changed.".
      const int n = engine->VLMGetInteger2EZ(result, api::kResultToolCount, 0);
      host.setStatusText((numberText(n) + (n == 1 ? u" attribute value" : u" attribute values") +
                          u" quoted or changed.").c_str(), 4);
    } else {
      host.setStatusText((toolName + u" processing completed successfully.").c_str(), 4);
    }
  }
  // A successful run also goes through finish, so the result and the job are freed on every path
  // after the job was made.
  return finish(answer);
}
